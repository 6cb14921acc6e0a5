// Shared by the converter's reader and writer tests: a fixture file's
// bytes, a database and a worksheet of as many columns as asked, a case's
// numbers checked against a listing (NaN: missing), and an SPSS portable
// file around records given.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "testkit/files.h"

namespace zolm::convert::test {

inline std::string read_file(const std::string& path) { return testkit::read_text(path); }

// Little-endian words of the binary forms built below.
inline std::string le_bytes(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// A dBASE III Plus table of `columns` numeric fields F1, F2, ... and two
// records.
inline std::string wide_dbase(std::uint32_t columns) {
    std::string s = "\x03" + std::string("\x5E\x01\x01", 3) + le_bytes(2, 4) + le_bytes(32 * columns + 33, 2) +
                    le_bytes(1 + 3 * columns, 2) + std::string(20, '\0');
    for (std::uint32_t c = 1; c <= columns; ++c) {
        std::string d = "F" + std::to_string(c);
        d.resize(11, '\0');
        s += d + "N" + std::string(4, '\0') + "\x03" + std::string(15, '\0');
    }
    s += "\x0D";
    for (int r = 1; r <= 2; ++r) {
        s += ' ';
        for (std::uint32_t c = 0; c < columns; ++c) s += std::string(2, ' ') + std::to_string(r);
    }
    return s + "\x1A";
}

// An Excel 4 sheet of `columns` columns: names in row 0, a number below
// each.
inline std::string wide_excel(std::uint32_t columns) {
    const auto rec = [](unsigned type, const std::string& body) {
        return le_bytes(type, 2) + le_bytes(body.size(), 2) + body;
    };
    std::string s =
        rec(0x0409, le_bytes(0, 2) + le_bytes(0x10, 2) + le_bytes(0, 2)) + rec(0x0443, std::string(12, '\0')) +
        rec(0x0200, le_bytes(0, 2) + le_bytes(2, 2) + le_bytes(0, 2) + le_bytes(columns, 2) + le_bytes(0, 2));
    for (std::uint32_t c = 0; c < columns; ++c) {
        const std::string name = "V" + std::to_string(c + 1);
        const double v = c + 0.5;
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        s += rec(0x0204, le_bytes(0, 2) + le_bytes(c, 2) + le_bytes(0, 2) + le_bytes(name.size(), 2) + name);
        s += rec(0x0203, le_bytes(1, 2) + le_bytes(c, 2) + le_bytes(0, 2) + le_bytes(bits & 0xFFFFFFFF, 4) +
                             le_bytes(bits >> 32, 4));
    }
    return s + rec(0x000A, "");
}

// A Lotus 1-2-3 sheet (WK1) of `columns` columns: the number 1 in each
// cell of row 0.
inline std::string wide_lotus(std::uint32_t columns) {
    const auto rec = [](unsigned type, const std::string& body) {
        return le_bytes(type, 2) + le_bytes(body.size(), 2) + body;
    };
    std::string s = rec(0x0000, le_bytes(0x0406, 2));
    for (std::uint32_t c = 0; c < columns; ++c)
        s += rec(0x000E, "\xFF" + le_bytes(c, 2) + le_bytes(0, 2) + std::string("\0\0\0\0\0\0\xF0\x3F", 8));
    return s + rec(0x0001, "");
}

// An SPSS portable file of 80-column lines around the records given (the
// header, the character-set table and the tag before them).
inline std::string spss_portable(const std::string& records) {
    std::string text(200, ' ');
    text += std::string(256, '0');
    text += "SPSSPORTA8/202601016/120000" + records;
    std::string lines;
    for (std::size_t i = 0; i < text.size(); i += 80) lines += text.substr(i, 80) + "\r\n";
    return lines;
}

// Values with .missing and .number: those at positions at against want,
// to a relative tolerance.
template <class Value>
void expect_numbers(const std::vector<Value>& row, std::span<const std::size_t> at, std::span<const double> want,
                    double tolerance, const std::string& where) {
    for (std::size_t k = 0; k < at.size() && k < want.size(); ++k) {
        const Value& v = row.at(at[k]);
        if (std::isnan(want[k])) {
            EXPECT_TRUE(v.missing) << where << " value " << k;
        } else {
            EXPECT_FALSE(v.missing) << where << " value " << k;
            EXPECT_NEAR(v.number, want[k], std::fabs(want[k]) * tolerance) << where << " value " << k;
        }
    }
}

}  // namespace zolm::convert::test
