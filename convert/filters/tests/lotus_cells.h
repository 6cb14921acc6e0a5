// Helpers of the Lotus, DIF and separated-value tests: building records,
// comparing a handle's cells with a cell list ("row col kind value" per
// line, kind num or text), and running the xlsx package in node.
#pragma once

#include "convert/filters/dfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zolm::filters::test {

inline std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A record of a Lotus worksheet: type, length and body.
inline std::string Record(unsigned type, const std::vector<int>& body) {
    std::string r;
    r += static_cast<char>(type & 0xFF);
    r += static_cast<char>(type >> 8);
    r += static_cast<char>(body.size() & 0xFF);
    r += static_cast<char>(body.size() >> 8);
    for (int b : body) r += static_cast<char>(b & 0xFF);
    return r;
}

inline void Add16(std::vector<int>& v, unsigned x) {
    v.push_back(static_cast<int>(x & 0xFF));
    v.push_back(static_cast<int>((x >> 8) & 0xFF));
}

// Cells as "row col" -> "kind value".
using CellList = std::map<std::pair<int, int>, std::pair<std::string, std::string>>;

inline CellList ParseCells(const std::string& text) {
    CellList cells;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        int r = 0, c = 0;
        std::string kind;
        if (!(ls >> r >> c >> kind)) continue;
        std::string value;
        std::getline(ls, value);
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        cells[{r, c}] = {kind, value};
    }
    return cells;
}

// The non-empty cells of an open handle as a cell list.
inline CellList HandleCells(DFileHandle* h) {
    CellList cells;
    std::uint32_t rows = 0, cols = 0;
    DFileGetDimensions(h, &rows, &cols, nullptr);
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t c = 0; c < cols; ++c) {
            if (!DFileSetCursor(h, r, c, 0)) continue;
            int type = 0;
            DFileCellGetAttributes(h, &type, nullptr, nullptr, nullptr);
            char buf[600] = {};
            if (type == kCellInteger) {
                std::int16_t v = 0;
                DFileCellGetInteger(h, &v);
                cells[{int(r), int(c)}] = {"num", std::to_string(v)};
            } else if (type == kCellDouble) {
                double v = 0;
                DFileCellGetDouble(h, &v);
                std::snprintf(buf, sizeof buf, "%.17g", v);
                cells[{int(r), int(c)}] = {"num", buf};
            } else if (type == kCellText) {
                DFileCellGetText(h, buf, sizeof buf);
                cells[{int(r), int(c)}] = {"text", buf};
            }
        }
    return cells;
}

// Numbers compare by value (to 12 digits), texts exactly.
inline void ExpectSameCells(const CellList& got, const CellList& want, const std::string& what) {
    for (const auto& [at, cell] : want) {
        const auto it = got.find(at);
        if (it == got.end()) {
            ADD_FAILURE() << what << ": no cell at " << at.first << "," << at.second;
            continue;
        }
        EXPECT_EQ(it->second.first, cell.first) << what << " at " << at.first << "," << at.second;
        if (cell.first == "num" && it->second.first == "num") {
            const double a = std::strtod(it->second.second.c_str(), nullptr);
            const double b = std::strtod(cell.second.c_str(), nullptr);
            EXPECT_NEAR(a, b, 1e-12 * std::max(1.0, std::fabs(b))) << what << " at " << at.first << "," << at.second;
        } else {
            EXPECT_EQ(it->second.second, cell.second) << what << " at " << at.first << "," << at.second;
        }
    }
    for (const auto& [at, cell] : got)
        if (!want.count(at))
            ADD_FAILURE() << what << ": extra cell at " << at.first << "," << at.second << ": " << cell.second;
}

// The xlsx package in node, or an empty string when it is not installed.
inline std::string XlsxModule() {
    const std::string module = std::string(ZOLM_SOURCE_DIR) + "/.npm-tools/node_modules/xlsx";
    if (!std::filesystem::exists(module)) return "";
    if (std::system("node --version >/dev/null 2>&1") != 0) return "";
    return module;
}

// Cells of a file as the xlsx package reads them.
inline CellList CellsByXlsx(const std::string& file) {
    const std::string script = std::string(ZOLM_TEST_DATA) + "/read_with_xlsx.js";
    const std::string out = file + ".xlsx-cells";
    const std::string cmd = "node '" + script + "' '" + XlsxModule() + "' '" + file + "' > '" + out + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return ParseCells(ReadFile(out));
}

}  // namespace zolm::filters::test
