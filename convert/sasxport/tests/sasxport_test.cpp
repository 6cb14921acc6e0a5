// The SAS transport reader on a version-5 file built from the format's
// published layout by tests/data/make_xpt.py (its listing beside it), and
// on files it refuses; and on a file written by R's haven.
#include "convert/sasxport/sasxport.h"

#include <gtest/gtest.h>

#include "convert/convert_test_support.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zolm::convert;

std::string fixture(const std::string& name) { return test::read_file(std::string(ZOLM_TEST_DATA) + "/" + name); }

struct Read {
    int recognised = 0;
    std::int32_t nvars = 0;
    bool described = false;
    std::vector<SasVariable> vars;
    std::vector<std::vector<SasValue>> obs;
    int end = 0;
    std::string message;
};

Read read_all(const std::string& bytes) {
    zolm::kit::MemorySource src(bytes);
    SasTransportReader r(src);
    Read out;
    out.recognised = r.is_SASFile(out.nvars);
    if (out.recognised == 1 && (out.described = r.SASgetFileInfo())) {
        std::vector<SasValue> o;
        while ((out.end = r.next_observation(o)) == 1 && out.obs.size() < 1000) out.obs.push_back(o);
        out.vars = r.variables();
    }
    out.message = r.message();
    return out;
}

TEST(IBMtoIEEE, Conversions) {
    const struct {
        std::vector<std::uint8_t> bytes;
        double value;
        int result;
    } cases[] = {
        {{0x41, 0x10, 0, 0, 0, 0, 0, 0}, 1.0, 0},
        {{0xC2, 0x64, 0, 0, 0, 0, 0, 0}, -100.0, 0},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0.0, 0},
        {{0x42, 0x64, 0x00}, 100.0, 0},
        {{0x40, 0x80, 0, 0, 0, 0, 0, 0}, 0.5, 0},
        {{0x41, 0x01, 0, 0, 0, 0, 0, 0}, 1.0 / 16, 0},  // a fraction that is not normalised
        {{0x2E, 0, 0, 0, 0, 0, 0, 0}, 0.0, 9},          // "."
        {{0x41, 0, 0}, 0.0, 9},                         // ".A"
        {{0x5A, 0, 0, 0, 0, 0, 0, 0}, 0.0, 9},          // ".Z"
        {{0x5F, 0, 0, 0, 0, 0, 0, 0}, 0.0, 9},          // "._"
        // A zero fraction is 0 whatever its exponent, keeping its sign:
        // only SAS's own marks make a missing value.
        {{0x40, 0, 0, 0, 0, 0, 0, 0}, 0.0, 0},
        {{0x80, 0, 0, 0, 0, 0, 0, 0}, -0.0, 0},
        {{0xC1, 0, 0, 0, 0, 0, 0, 0}, -0.0, 0},
        {{0x01, 0, 0}, 0.0, 0},
        {{0x7F, 0, 0, 0, 0, 0, 0, 0}, 0.0, 0},
    };
    for (const auto& c : cases) {
        double v = -7;
        EXPECT_EQ(IBMtoIEEE(c.bytes, v), c.result);
        if (c.result == 0) {
            EXPECT_EQ(v, c.value);
            if (c.value == 0) {
                EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << "a zero keeps its sign";
            }
        }
    }
    // The largest and smallest exponents stay finite.
    double v = 0;
    IBMtoIEEE(std::vector<std::uint8_t>{0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, v);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GT(v, 7e75);
    IBMtoIEEE(std::vector<std::uint8_t>{0x00, 0x10, 0, 0, 0, 0, 0, 0}, v);
    EXPECT_GT(v, 0);
}

// The variables and every value of the fixture, against its listing
// (people.listing.txt); the blank fill after the last observation ends
// the data.
TEST(SasTransportReader, ReadsTheFixture) {
    const Read r = read_all(fixture("people.xpt"));
    ASSERT_EQ(r.recognised, 1);
    EXPECT_EQ(r.nvars, 6);
    ASSERT_TRUE(r.described) << r.message;
    const char* names[] = {"ID", "NAME", "SCORE", "BIG", "SMALL", "SHORT"};
    ASSERT_EQ(r.vars.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(r.vars[i].name, names[i]);
    EXPECT_EQ(r.vars[1].type, 2);
    EXPECT_EQ(r.vars[5].length, 3);
    EXPECT_EQ(r.vars[0].label, "Case number");
    ASSERT_EQ(r.obs.size(), 4u) << r.message;
    EXPECT_EQ(r.end, 0) << r.message;
    const double m = NAN;
    const double values[4][5] = {{1, 12.5, 123456789012.0, 0.000123, 100},
                                 {2, -3.25, -987654321.0, 1.5e-10, -2},
                                 {3, m, 0, -2.5e-7, 0.5},
                                 {4, m, 1e15, m, 1}};
    const char* text[4] = {"Ann", "Bob Smith", nullptr, "Dee"};
    for (std::size_t o = 0; o < 4; ++o) {
        EXPECT_EQ(r.obs[o][1].missing, text[o] == nullptr) << o;
        if (text[o]) {
            EXPECT_EQ(r.obs[o][1].text, text[o]);
        }
        const std::size_t at[5] = {0, 2, 3, 4, 5};
        test::expect_numbers(r.obs[o], at, values[o], 1e-14, "observation " + std::to_string(o + 1));
    }
}

// Zeros in every form and SAS's missing values, and Latin-1 texts with a
// TAB (zeros_texts.xpt, zeros_texts.listing.txt): the zeros are 0, the texts come
// in the package's character set, never missing; a letter the package's
// set lacks is "?" and counted.
TEST(SasTransportReader, ZerosAndLatin1Texts) {
    const Read r = read_all(fixture("zeros_texts.xpt"));
    ASSERT_TRUE(r.described) << r.message;
    ASSERT_EQ(r.obs.size(), 8u) << r.message;
    const struct {
        bool missing;
        const char* text;  // code page 437; null: missing
    } want[8] = {
        {false, "caf\x82"}, {false, "M\x81ll"}, {false, "tab\there"}, {false, "\x8E\x99"},
        {true, "?o"},       {true, nullptr},    {true, "\xA8\xAB"},   {false, "x"},
    };
    for (std::size_t o = 0; o < 8; ++o) {
        const auto& z = r.obs[o][1];
        EXPECT_EQ(z.missing, want[o].missing) << o;
        if (!want[o].missing) {
            EXPECT_EQ(z.number, o == 7 ? 1.0 : 0.0) << o;
        }
        EXPECT_EQ(r.obs[o][2].missing, want[o].text == nullptr) << o;
        if (want[o].text) {
            EXPECT_EQ(r.obs[o][2].text, want[o].text) << o;
        }
    }
    EXPECT_EQ(r.vars[2].lost_characters, 1);
}

TEST(SasText, TranslatesBetweenLatin1AndThePackagesSet) {
    std::int64_t lost = 0;
    EXPECT_EQ(sas_text_to_package("caf\xE9 \xC4\xD6\xDC\xDF\t\xA3", &lost), "caf\x82 \x8E\x99\x9A\xE1\t\x9C");
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(sas_text_to_package("\xE3\x85", &lost), "??");
    EXPECT_EQ(lost, 2);
    lost = 0;
    EXPECT_EQ(package_text_to_sas("caf\x82 \x8E\x99\x9A\xE1\t\x9C", &lost), "caf\xE9 \xC4\xD6\xDC\xDF\t\xA3");
    EXPECT_EQ(lost, 0);
    // Box drawing and Greek letters have no place in Latin-1.
    EXPECT_EQ(package_text_to_sas("\xC4\xE0", &lost), "??");
    EXPECT_EQ(lost, 2);
}

// One listing cell of haven.listing.txt: a quoted text, "." or ".A" for
// missing, or a number written to 17 digits.
struct Cell {
    bool text = false;
    bool missing = false;
    double number = 0;
    std::string value;
};

std::vector<Cell> listing_row(const std::string& line) {
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < line.size();) {
        Cell c;
        if (line[i] == '\'') {
            const std::size_t end = line.find('\'', i + 1);
            c.text = true;
            c.value = line.substr(i + 1, end - i - 1);
            i = end + 2;
        } else {
            std::size_t end = line.find(' ', i);
            if (end == std::string::npos) end = line.size();
            c.value = line.substr(i, end - i);
            c.missing = c.value[0] == '.';
            if (!c.missing) c.number = std::stod(c.value);
            i = end + 1;
        }
        cells.push_back(c);
    }
    return cells;
}

// A version-5 file written by R's haven (write_xpt; tests/data/make_haven.R
// wrote it and R's listing of what it reads back): names, labels and every
// value as R reads them, to the last bit. Numbers range from 5.4e-79 (the
// smallest the format holds) to 1e70; .A is a special missing value.
TEST(SasTransportReader, ReadsAFileWrittenByHaven) {
    std::istringstream listing(fixture("haven.listing.txt"));
    std::string names, labels, line;
    std::getline(listing, names);
    std::getline(listing, labels);
    std::vector<std::vector<Cell>> rows;
    while (std::getline(listing, line)) rows.push_back(listing_row(line));
    ASSERT_EQ(rows.size(), 5u);

    const Read r = read_all(fixture("haven.xpt"));
    ASSERT_EQ(r.recognised, 1);
    ASSERT_TRUE(r.described) << r.message;
    std::string got_names, got_labels;
    for (const SasVariable& v : r.vars) {
        got_names += (got_names.empty() ? "" : " ") + v.name;
        got_labels += (&v == &r.vars.front() ? "" : "|") + v.label;
    }
    EXPECT_EQ(got_names, names);
    EXPECT_EQ(got_labels, labels);
    ASSERT_EQ(r.obs.size(), rows.size()) << r.message;
    EXPECT_EQ(r.end, 0) << r.message;
    for (std::size_t o = 0; o < rows.size(); ++o) {
        ASSERT_EQ(r.obs[o].size(), rows[o].size());
        for (std::size_t k = 0; k < rows[o].size(); ++k) {
            const Cell& want = rows[o][k];
            const SasValue& got = r.obs[o][k];
            const std::string where = "observation " + std::to_string(o + 1) + " value " + want.value;
            if (want.text) {
                EXPECT_EQ(r.vars[k].type, 2) << where;
                // An empty text is stored as blanks, which read as missing.
                if (!want.value.empty()) {
                    EXPECT_EQ(got.text, want.value) << where;
                }
            } else {
                EXPECT_EQ(got.missing, want.missing) << where;
                if (!want.missing) {
                    EXPECT_EQ(got.number, want.number) << where;
                }
            }
        }
    }
}

// Files that are not version-5 transport files, and damaged ones: a
// message, never made-up observations.
TEST(SasTransportReader, RefusesWhatItCannotRead) {
    const std::string good = fixture("people.xpt");
    ASSERT_EQ(good.size(), 1840u);
    const auto with = [&](std::size_t at, const std::string& bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    const struct {
        std::string bytes;
        int recognised;
        const char* message;
    } cases[] = {
        {"", -9, ""},
        {std::string(2000, 'x'), -9, ""},
        {with(20, "LIBV8   "), -1, "* This is a SAS transport file of version 8"},
        {with(7 * 80 + 54, "0300"), -9, "* This is SAS file with 300 variables which exceed the limit."},
        {with(7 * 80 + 54, "0000"), -9, "* This is SAS file with 0 variables which exceed the limit."},
        {with(8 * 80 + 5, "\x09"), 1, "* Variable 1 has type 1 and length 9"},
        {with(8 * 80 + 140 + 5, std::string(1, '\0')), 1, "* Variable 2 has type 2 and length 0"},
        {good.substr(0, 8 * 80 + 300), 1, "* SYSERR: error in fgetc() from SASgetFileInfo()."},
        {with(19 * 80, std::string(80, ' ')), 1, "* SYSERR: from SASgetFileInfo() (error=100)."},
        {with(19 * 80 + 1, "X"), 1, "* SYSERR: from SASgetFileInfo() (error=3)."},
        {good.substr(0, 20 * 80 + 47 + 10), 1, "* SYSERR: from DisplaySAScells() (error=7)."},
        {good.substr(0, 20 * 80 + 47 + 8), 1, "* SYSERR: from DisplaySAScells() (error=5)."},
    };
    for (const auto& c : cases) {
        const Read r = read_all(c.bytes);
        EXPECT_EQ(r.recognised, c.recognised) << c.message;
        EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << c.message << " / " << r.message;
        EXPECT_NE(r.end, 1);
        if (*c.message != 0 && c.recognised == 1) {
            EXPECT_LE(r.obs.size(), 1u) << c.message;
        }
    }
}

}  // namespace

// A file of two data sets: the first one's observations end at the second
// one's header, which is named, never read as observations.
TEST(SasTransportReader, StopsAtASecondDataSet) {
    const std::string good = fixture("people.xpt");
    std::string second = good.substr(3 * 80);
    second.replace(2 * 80 + 8, 8, "SECOND  ");
    const std::string two = good + second;
    const Read one = read_all(good);
    const Read both = read_all(two);
    EXPECT_EQ(both.message, "");
    EXPECT_EQ(both.end, 0);
    ASSERT_EQ(both.obs.size(), one.obs.size());
    zolm::kit::MemorySource src(two);
    SasTransportReader r(src);
    std::int32_t n = 0;
    ASSERT_EQ(r.is_SASFile(n), 1);
    ASSERT_TRUE(r.SASgetFileInfo());
    std::vector<SasValue> o;
    while (r.next_observation(o) == 1) {
    }
    EXPECT_EQ(r.next_member(), "SECOND");
}
