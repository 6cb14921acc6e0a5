/*
 * Test helpers that check a converted sheet against an expected CSV file. ReadCsv parses the file
 * into rows of fields that remember whether they were quoted. CompareCells loads each expected
 * position from the handle with DFileLoadCell and matches it by the field's form (empty, quoted
 * text, TRUE/FALSE, a ten-character date or a number). It then scans the rest of the sheet for
 * stray values, writes up to eight mismatches and gives an empty text when all match. Shell and
 * PythonWith run commands and look for a Python interpreter that can import a given module.
 */
#include "dbase_excel_expected.h"

#include "convert/filters/values.h"
#include "platform/kit/base/cp437.h"
#include "platform/kit/base/trim.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zolm::filters::test {

// An unreadable path reads as no bytes and gives no rows. A doubled quote inside quotes is one
// quote, CR LF is one line end and a lone CR ends a line too. any tracks whether a last line
// without a line end has content, so a trailing newline adds no empty row.
CsvRows ReadCsv(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(in)), {});
    CsvRows rows;
    std::vector<CsvField> row;
    CsvField field;
    bool inQuotes = false, any = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (inQuotes) {
            if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                field.text += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                field.text += c;
            }
            continue;
        }
        if (c == '"') {
            inQuotes = true;
            field.quoted = true;
            any = true;
        } else if (c == ',') {
            row.push_back(field);
            field = {};
            any = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field = {};
            any = false;
        } else {
            field.text += c;
            any = true;
        }
    }
    if (any) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

namespace {

// Text is shown in UTF-8 and numbers with 17 significant digits, so different doubles never print
// alike.
std::string Describe(const DFileCell& c) {
    char b[80];
    switch (c.type) {
        case kCellText:
            return "text \"" + kit::pc_to_utf8(c.text) + "\"";
        case kCellInteger:
            std::snprintf(b, sizeof b, "integer %d flags %#x", c.intValue, c.flags);
            return b;
        case kCellDouble:
            std::snprintf(b, sizeof b, "number %.17g flags %#x", c.doubleValue, c.flags);
            return b;
        default:
            std::snprintf(b, sizeof b, "missing flags %#x", c.flags);
            return b;
    }
}

// The cells' texts are in the PC set, the expected ones in UTF-8: compared
// as the PC set holds them (a letter it lacks is "?").
bool Matches(const DFileCell& c, const CsvField& f, bool trim) {
    const std::string text = c.type == kCellText ? (trim ? std::string(kit::trim(c.text)) : std::string(c.text)) : "";
    // Checks run in order: empty, quoted text, logical, date, number. A date must be exactly ten
    // characters with nothing after the day, which sscanf shows by giving 3 rather than 4, and it
    // matches a dated double equal to DateToDay's count.
    if (f.text.empty()) return c.type == kCellEmpty || (c.type == kCellText && text.empty());
    if (f.quoted) return c.type == kCellText && text == kit::utf8_to_pc(f.text);
    if (f.text == "TRUE" || f.text == "FALSE")
        return c.type == kCellInteger && (c.flags & kFmtLogical) && c.intValue == (f.text == "TRUE" ? 1 : 0);
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (f.text.size() == 10 && std::sscanf(f.text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3)
        return c.type == kCellDouble && FormatHasDate(c.flags) && c.doubleValue == DateToDay(d, m, y);
    char* end = nullptr;
    const double want = std::strtod(f.text.c_str(), &end);
    // The whole text must be a number: "12a" fails.
    if (end == nullptr || *end != '\0') return false;
    const double got = c.type == kCellInteger ? c.intValue : c.doubleValue;
    if (c.type != kCellInteger && c.type != kCellDouble) return false;
    return got == want;  // the expected texts round-trip to the exact double
}

}  // namespace

// Expected position (r, k) is sheet cell (r - skipRows, k - skipColumns). Ignored columns still
// widen maxCol, so the later scan does not report them.
std::string CompareCells(DFileHandle* h, const CsvRows& rows, const CompareOptions& o) {
    std::ostringstream out;
    int bad = 0;
    std::uint32_t height = 0, width = 0;
    DFileGetDimensions(h, &height, &width, nullptr);
    std::uint32_t maxRow = 0, maxCol = 0;
    for (std::size_t r = o.skipRows; r < rows.size(); ++r) {
        const std::uint32_t row = static_cast<std::uint32_t>(r - o.skipRows);
        maxRow = std::max(maxRow, row + 1);
        for (std::size_t k = o.skipColumns; k < rows[r].size(); ++k) {
            const std::uint32_t col = static_cast<std::uint32_t>(k - o.skipColumns);
            maxCol = std::max(maxCol, col + 1);
            if (o.ignoreColumns.count(static_cast<int>(col))) continue;
            DFileCell c;
            c.row = static_cast<std::uint16_t>(row);
            c.column = static_cast<std::uint16_t>(col);
            // Positions beyond the sheet's dimensions are taken as empty without loading.
            if (row >= height || col >= width) c.type = kCellEmpty;
            else DFileLoadCell(h, c);
            // A correction for the sheet position replaces the CSV field.
            const auto fix = o.corrections.find({static_cast<int>(row), static_cast<int>(col)});
            const CsvField& want = fix != o.corrections.end() ? fix->second : rows[r][k];
            // bad counts every mismatch, but only the first eight are written.
            if (!Matches(c, want, o.trimText) && bad++ < 8)
                out << "row " << row << " column " << col << ": expected " << (want.quoted ? "\"" : "") << want.text
                    << (want.quoted ? "\"" : "") << ", got " << Describe(c) << "\n";
        }
    }
    // Nothing with a value beyond the expected cells.
    for (std::uint32_t row = 0; row < height; ++row)
        for (std::uint32_t col = 0; col < width; ++col) {
            // Only cells outside the expected rectangle are checked here, and text of blanks only
            // counts as empty.
            if (row < maxRow && col < maxCol) continue;
            DFileCell c;
            c.row = static_cast<std::uint16_t>(row);
            c.column = static_cast<std::uint16_t>(col);
            DFileLoadCell(h, c);
            if (c.type != kCellEmpty && !(c.type == kCellText && kit::trim(c.text).empty()) && bad++ < 8)
                out << "row " << row << " column " << col << ": unexpected " << Describe(c) << "\n";
        }
    return out.str();
}

std::string Shell(const std::string& command) {
    std::string out;
    // Gives everything the command wrote to standard output, or empty text if it could not be
    // started; a nonzero exit status adds a marker line.
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        if (::pclose(p) != 0) out += "\n[exit status not 0]";
    }
    return out;
}

std::string PythonWith(const std::string& module) {
    // The fixed path is tried before a PATH lookup. The echo runs only when the import succeeds,
    // so exactly "yes\n" means the module is there. Gives the interpreter as tried, or empty text.
    for (const char* p : {"/usr/bin/python3", "python3"})
        if (Shell(std::string(p) + " -c 'import " + module + "' 2>/dev/null && echo yes") == "yes\n") return p;
    return "";
}

}  // namespace zolm::filters::test
