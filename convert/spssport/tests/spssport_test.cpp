// The SPSS portable-file reader on a file written by GNU PSPP (its listing
// beside it in tests/data) and on damaged and hand-made files.
#include "convert/spssport/spssport.h"

#include <gtest/gtest.h>

#include "convert/convert_test_support.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zolm::convert;

std::string fixture(const std::string& name) { return test::read_file(std::string(ZOLM_TEST_DATA) + "/" + name); }

std::string portable(const std::string& records) { return test::spss_portable(records); }

struct Read {
    int recognised = 0;
    bool described = false;
    std::vector<SpssVariable> vars;
    std::vector<std::vector<SpssValue>> cases;
    int end = 0;  // the last result of next_case
    std::string message;
};

Read read_all(const std::string& bytes) {
    zolm::kit::MemorySource src(bytes);
    SpssPortReader r(src);
    Read out;
    out.recognised = r.is_SPSSFile();
    if (out.recognised == 1 && (out.described = r.SPSSgetFileInfo())) {
        out.vars = r.variables();
        std::vector<SpssValue> c;
        while ((out.end = r.next_case(c)) == 1 && out.cases.size() < 1000) out.cases.push_back(c);
    }
    out.message = r.message();
    return out;
}

TEST(SpssNumber, Base30Fields) {
    const struct {
        const char* field;
        double value;
    } cases[] = {{"A.F", 10.5}, {"1+2", 900}, {"-B", -11}, {"0", 0}, {"  T ", 29}, {"1-1", 1.0 / 30}, {"", 0}};
    for (const auto& c : cases) {
        double v = -1;
        ASSERT_TRUE(spss_number(c.field, v)) << c.field;
        EXPECT_DOUBLE_EQ(v, c.value) << c.field;
    }
    for (const char* bad : {"U", "1.2.3", "1+", "--1"}) {
        double v = 0;
        EXPECT_FALSE(spss_number(bad, v)) << bad;
    }
    // Fields other writers give: the largest double as the HIGHEST of a
    // missing-value range (a hair above it after base-30 rounding), a
    // magnitude beyond the doubles, and a fraction of more than 30 digits.
    const struct {
        const char* field;
        double value;
    } wide[] = {{"A9E17IR6IG+6J", std::numeric_limits<double>::max()},
                {"-1+TTTTTTTT", -std::numeric_limits<double>::max()},
                {"0.002KTTTTTTTTTPO3QG3JFE77NOA2", 1e-4}};
    for (const auto& c : wide) {
        double v = 0;
        ASSERT_TRUE(spss_number(c.field, v)) << c.field;
        EXPECT_DOUBLE_EQ(v, c.value) << c.field;
    }
}

// A field is read as the double nearest to its exact value, however many
// digits it has: a half goes to the even double, and a digit far below
// the double's last bit still decides. The values beside the fields were
// worked out in exact fractions: fields of PSPP's files (people.por,
// wide.por, limits.por), 2^53 + 1 and 2^53 + 3 (halves), 2^53 + 1 and a
// little more, and fields of 20 and more digits.
TEST(SpssNumber, ReadsTheNearestDouble) {
    const struct {
        const char* field;
        double value;
    } cases[] = {
        {"1KO4M3B7130", 999999999999990.0},
        {".3", 0.1},
        {"-.9TL", -0.333},
        {"38CDF-B", 1.5e-10},
        {"19A71PDHRM+I", 0x1.d6329f1c35caep+132},
        {".1CPLCPLCPL", 0x1.86186186185b0p-5},
        {"7LCPLCPLCQ-C", 0x1.2b97d835d5498p-12},
        {"LFD7NO93SB-73", 0x1.56e1fc2f8f355p-997},
        {"11C0N4SSIF-22", 0x1.001d133a949e5p-260},
        {"110L930ITL+D", 0x1.ffffff9f29931p+107},
        {"15C6AJR73T+H", 0x1.c363cbf21f2d7p+127},
        {"F7IBOFTROD3", 0x1p+53},
        {"F7IBOFTROD3.00001", 0x1.0000000000001p+53},
        {"F7IBOFTROD5", 0x1.0000000000002p+53},
        {"-F7IBOFTROD3.00001", -0x1.0000000000001p+53},
        {"HCI1QA7KFMFGQBK02EIT+K", 0x1.67e3cee90edbdp+195},
        {"JSNB8RG5TQB1LJ0HRLRQ-16", 0x1.de5363c551879p-80},
        {"1-TTTTTTTT", 0},
        {"1FMLHT11T4NK-7K", 0x0.0000000000001p-1022},
    };
    for (const auto& c : cases) {
        double v = -1;
        ASSERT_TRUE(spss_number(c.field, v)) << c.field;
        EXPECT_EQ(v, c.value) << c.field << ": " << std::hexfloat << v << " for " << c.value;
    }
}

// Every double written by spss_number_text reads back as itself: 1/3,
// 0.1, 1e-300, the neighbours of 2^53, the largest double, negative
// numbers, subnormal ones down to the least, and doubles of every bit
// pattern. Whole numbers below 30^11 keep their digits.
TEST(SpssNumber, WrittenNumbersReadBack) {
    std::vector<double> values = {1.0 / 3,
                                  0.1,
                                  1e-300,
                                  0x1p53,
                                  0x1p53 + 2,
                                  std::nextafter(0x1p53, 0.0),
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  -2.5,
                                  -1e22,
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min(),
                                  std::nextafter(std::numeric_limits<double>::min(), 0.0),
                                  17714700000000000.0,
                                  -0.0};
    std::uint64_t bits = 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < 20000; ++i) {
        bits = bits * 6364136223846793005ULL + 1442695040888963407ULL;
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) values.push_back(d);
    }
    for (const double d : values) {
        const std::string text = spss_number_text(d);
        double back = 1;
        ASSERT_TRUE(spss_number(text, back)) << text;
        ASSERT_EQ(back, d) << std::hexfloat << d << " written " << text;
        EXPECT_EQ(std::signbit(back), std::signbit(d)) << text;
    }
    EXPECT_EQ(spss_number_text(900), "100");
    EXPECT_EQ(spss_number_text(-11), "-B");
    EXPECT_EQ(spss_number_text(10.5), "AF-1");
    // A decimal takes the fewest digits that give it back, so that a reader
    // that rounds in floating point finds it too.
    EXPECT_EQ(spss_number_text(0.1), "3-1");
    EXPECT_EQ(spss_number_text(0.3), "9-1");
    EXPECT_EQ(spss_number_text(3.1), "33-1");
    EXPECT_EQ(spss_number_text(-4.9), "-4R-1");
    EXPECT_EQ(spss_number_text(123.456), "43DKC-3");
    EXPECT_EQ(spss_number_text(0x1p53 + 2), "F7IBOFTROD4");
    // Twelve digits (or fewer that give the number back) are the nearest
    // ones, not one off in the last.
    EXPECT_EQ(spss_number_text(0x1.1bd301816b29dp-943), "I39877PBLF3-6N");
    EXPECT_EQ(spss_number_text(-0x1.a3d9f904a0ea3p+729), "-B7TGT0FDMOR+4I");
}

// A file of PSPP's with a date variable, a print format of 32 columns, a
// missing-value range up to HIGHEST and one from LOWEST, values beyond
// single precision and values with more decimals than their print format
// shows (wide.sps beside it): every value is read as PSPP reads it
// (wide.listing.txt shows them by their print formats).
TEST(SpssPortReader, ReadsWideValuesOfPspp) {
    const Read r = read_all(fixture("wide.por"));
    ASSERT_TRUE(r.described) << r.message;
    ASSERT_EQ(r.vars.size(), 7u);
    EXPECT_EQ(r.vars[1].print_type, 20) << "DATE11";
    EXPECT_EQ(r.vars[2].print_width, 32);
    EXPECT_EQ(r.vars[2].print_decimals, 10);
    ASSERT_EQ(r.cases.size(), 3u) << r.message;
    const double values[3][7] = {
        {1, 12906777600.0, 0.3333333333333333 / 7, -483.7, -5.25, 1e40, 1.1234567 / 9e5},
        {2, 13166064000.0, 0.002 / 7, 12.49, -0.5, 2.5, 2.1234567 / 9e5},
        {3, 13928544000.0, 2.718281828459045 / 7, 999, -7, -1e-3, 3.1234567 / 9e5},
    };
    const std::size_t at[7] = {0, 1, 2, 3, 4, 5, 6};
    for (std::size_t c = 0; c < 3; ++c)
        test::expect_numbers(r.cases[c], at, values[c], 1e-12, "case " + std::to_string(c + 1));
}

// A number field longer than 30 characters, as another writer gives the
// fraction of a double, is read.
TEST(SpssPortReader, LongNumberFields) {
    const Read r = read_all(portable("41/70/1/X5/8/2/5/8/2/F0.002KTTTTTTTTTPO3QG3JFE77NOA2/Z"));
    ASSERT_TRUE(r.described) << r.message;
    ASSERT_EQ(r.cases.size(), 1u) << r.message;
    EXPECT_DOUBLE_EQ(r.cases[0][0].number, 1e-4);
}

// Every variable, label and value of PSPP's file, against PSPP's listing
// (people.listing.txt): a number's value labels are kept, a string's are
// counted; missing-value records (a value, a range and a string), a
// variable label between variable records and a document record are
// passed over.
TEST(SpssPortReader, ReadsTheFileWrittenByPspp) {
    const Read r = read_all(fixture("people.por"));
    ASSERT_EQ(r.recognised, 1);
    ASSERT_TRUE(r.described) << r.message;
    const char* names[] = {"ID", "NAME", "SCORE", "BIG", "SMALL", "PAY", "PART"};
    ASSERT_EQ(r.vars.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(r.vars[i].name, names[i]);
    EXPECT_EQ(r.vars[1].width, 12);
    EXPECT_EQ(r.vars[0].label, "Case number");
    EXPECT_EQ(r.vars[2].label, "Test score");
    EXPECT_EQ(r.vars[2].print_type, 5);
    EXPECT_EQ(r.vars[2].print_decimals, 2);
    EXPECT_FALSE(r.vars[5].is_string()) << "a DOLLAR format is a number";
    EXPECT_EQ(r.vars[2].labels, (std::vector<std::pair<double, std::string>>{{99, "Not taken"}}));
    EXPECT_EQ(r.vars[1].value_labels, 1);
    EXPECT_TRUE(r.vars[1].labels.empty());
    ASSERT_EQ(r.cases.size(), 4u) << r.message;
    EXPECT_EQ(r.end, 0);
    const double m = NAN;
    const double values[4][6] = {{1, 12.5, 123456789012.0, 0.000123, 1234.5, 0.1},
                                 {2, -3.25, -987654321.0, 1.5e-10, 0, -0.333},
                                 {3, 99, 0, -2.5e-7, 99.99, 1},
                                 {4, m, 1e15, m, 10, m}};
    const char* text[4] = {"Ann         ", "Bob Smith   ", "            ", "Dee         "};
    for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_EQ(r.cases[c][1].text, text[c]);
        const std::size_t at[6] = {0, 2, 3, 4, 5, 6};
        test::expect_numbers(r.cases[c], at, values[c], 1e-12, "case " + std::to_string(c + 1));
    }
}

// What is not an SPSS portable file is not taken for one; damaged files
// end with a message, never with cases made up or a hang.
TEST(SpssPortReader, RefusesWhatItCannotRead) {
    EXPECT_EQ(read_all("").recognised, -9);
    EXPECT_EQ(read_all(std::string(2000, 'x')).recognised, -9);
    const std::string var = "70/1/X5/8/2/5/8/2/";
    const struct {
        std::string records;
        const char* message;  // empty: read, and the data end at the case given
    } cases[] = {
        {"41/" + var + "F1/2/Z", ""},
        {var + "F", "* The file is not SPSS portfile format."},
        {"F1/2/Z", "* The file is not SPSS portfile format."},
        {"42/" + var + "F", "* Error: Number of variables not matched in SPSS portfile"},
        {"41/" + var + var + "F", "* Error: Number of variables not matched in SPSS portfile"},
        {"4TTTT/" + var + "F", "* Error: the number of variables 809999 is outside 1 to 32767."},
        {"41/70/1/X5/8/2/5/8/2/D1/1/Y1/1/1/AF", "* Error: value labels for the unknown variable Y."},
        {"41/" + var + "F1/2", "* Error in getval() - the file is cut short: it ends inside a field."},
        {"41/70/1/X5/8", "* Error in getlen() - the file is cut short: it ends inside a field."},
        {"41/" + var + "F1/2/", "* Error in getval() - the file is cut short: it ends inside a field."},
        {"41/" + var + "F1/U/", "* Error in getval() - invalid data (at )"},
        {"41/" + var + "F1-/", "* Error: illegal number (for base 30) found at 1-"},
        {"41/70/1/X5/8/2/5/8/2/1TTTT/", "* Error: a string's length"},
        {"41/" + var, "* The file ends before its data."},
        {"41/" + var + "E1/TT/ab", "* Error: the file ends inside a string."},
    };
    for (const auto& c : cases) {
        const Read r = read_all(portable(c.records));
        ASSERT_EQ(r.recognised, 1) << c.records;
        if (*c.message == 0) {
            EXPECT_TRUE(r.described) << c.records << r.message;
            EXPECT_EQ(r.cases.size(), 2u) << c.records;
            EXPECT_EQ(r.end, 0) << c.records;
            continue;
        }
        EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << c.records << ": " << r.message;
        EXPECT_NE(r.end, 1) << c.records;
    }
}

// A case cut off by the data's end mark is an error, not a shorter case;
// a line cut short of 80 columns reads as padded with blanks.
TEST(SpssPortReader, CaseEndsAndShortLines) {
    const std::string two = "42/70/1/X5/8/2/5/8/2/73/1/S1/3/0/1/3/0/1/";
    Read r = read_all(portable(two + "F1/Z"));
    ASSERT_TRUE(r.described) << r.message;
    EXPECT_TRUE(r.cases.empty());
    EXPECT_EQ(r.end, -1);
    EXPECT_EQ(r.message, "* Error: the data end inside a case.");

    std::string text = portable(two + "F2/3/ab");
    text += "Z\r\n";  // the string's third character stood in a trimmed column
    r = read_all(text);
    ASSERT_EQ(r.cases.size(), 1u) << r.message;
    EXPECT_EQ(r.cases[0][1].text, "ab ");
    EXPECT_EQ(r.end, 0);
}

// Strings with letters above 127, written by PSPP (texts.sps, its listing
// beside it) as UTF-8 bytes outside the file's character table, and a TAB:
// each character the package's set holds comes in that set; one it lacks
// is "?" and counted. Never a missing value.
TEST(SpssPortReader, TextsKeepTheirCharacters) {
    const Read r = read_all(fixture("texts.por"));
    ASSERT_EQ(r.cases.size(), 6u) << r.message;
    const char* want[] = {"caf\x82", "M\x81ll", "tab\there", "\x8E\x99", "?o", "\xF1 5\xF8"};
    for (std::size_t i = 0; i < 6; ++i) {
        std::string t = r.cases[i][1].text;
        t.erase(t.find_last_not_of(' ') + 1);
        EXPECT_EQ(t, want[i]) << i;
        EXPECT_FALSE(r.cases[i][1].missing) << i;
    }
}

// The table the package writes: the places of the portable character set
// that the package's set holds beyond ASCII carry its bytes, and a file
// with it reads back those characters; one the set lacks is "?".
TEST(SpssCharset, ThePackagesTableRoundTrips) {
    const std::string table = spss_character_table();
    ASSERT_EQ(table.size(), 256u);
    EXPECT_EQ(table.substr(64, 10), "0123456789");
    EXPECT_EQ(table[151], '#');
    EXPECT_EQ(table[158], '\xF1');  // the plus-minus sign
    std::int64_t lost = 0;
    const std::string bytes = package_text_to_spss("a\tb\xF1\xF8\x8E", &lost);
    EXPECT_EQ(bytes, "a\tb\xF1\xF8?");
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(SpssCharset(table).to_package(bytes), "a\tb\xF1\xF8?");
    // A file whose table gives other bytes for letters is read through it.
    std::string shifted = table;
    shifted[74] = 'a';  // "A" is written as "a"
    shifted[100] = 'A';
    EXPECT_EQ(SpssCharset(shifted).to_package("aA"), "Aa");
}

}  // namespace
