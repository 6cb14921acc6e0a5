// The data manager's writers of SPSS portable and SAS transport files: the
// number forms they write, read back by the converter's readers, and a
// small file of each, read back whole.
#include "hosts/datamgr/dmforeign_write.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "convert/sasxport/sasxport.h"
#include "convert/single.h"
#include "convert/spssport/spssport.h"
#include "platform/kit/files/bytesource.h"

namespace {

using namespace zolm;

// Single-precision values of every kind come back exactly from both
// number forms, and so does the double of a single's shortest decimal,
// which is what the writers write: read back, it is no value changed.
TEST(OutsideWriter, NumberFormsGiveTheValueBack) {
    const float values[] = {
        0.0f,   1.0f,        -11.0f,    900.0f,   10.5f,  -483.7f,    0.1f,
        1e30f,  2.5e-30f,    1.5e-10f,  3e38f,    -3e38f, 1.2898e10f, 0.047619048f,
        1e-38f, 16777217.0f, 123456.5f, -0.0001f, 7e-45f, 123456.79f, std::numeric_limits<float>::max()};
    for (const float v : values) {
        for (const double d : {static_cast<double>(v), convert::single_as_double(v)}) {
            double back = -1;
            ASSERT_TRUE(convert::spss_number(dm::base30(d), back)) << d << " " << dm::base30(d);
            EXPECT_EQ(back, d) << dm::base30(d);
            const auto ibm = dm::ieee_to_ibm(d);
            EXPECT_EQ(convert::IBMtoIEEE(ibm, back), 0) << d;
            EXPECT_EQ(back, d) << d;
        }
    }
    // Zero keeps its sign in both forms.
    double back = 1;
    ASSERT_TRUE(convert::spss_number(dm::base30(-0.0), back));
    EXPECT_TRUE(back == 0 && std::signbit(back)) << dm::base30(-0.0);
    EXPECT_EQ(convert::IBMtoIEEE(dm::ieee_to_ibm(-0.0), back), 0);
    EXPECT_TRUE(back == 0 && std::signbit(back));
    EXPECT_EQ(dm::base30(900), "100");
    EXPECT_EQ(dm::base30(-11), "-B");
    EXPECT_EQ(dm::base30(10.5), "AF-1");
    const auto one = dm::ieee_to_ibm(1.0), hundred = dm::ieee_to_ibm(-100.0);
    EXPECT_EQ(std::memcmp(one.data(), "\x41\x10\0\0\0\0\0\0", 8), 0);
    EXPECT_EQ(std::memcmp(hundred.data(), "\xC2\x64\0\0\0\0\0\0", 8), 0);
}

// Names each form's readers take: SPSS wants a letter first and refuses
// its own words, also one that a cut and the "_" at its end leave; SAS
// takes "_" first. Names that meet after the change are
// made different, and every changed name is noted, its control characters
// shown.
TEST(OutsideWriter, NamesEachFormTakes) {
    const std::vector<std::string> given = {"_x",        "#a",        "@b",  "$c",        "ALL",  "BY",
                                            "1st",       "x(1)",      "X_1", "M\x81ller", "a.b.", "ok",
                                            "\x1b]0;PW", "ABCDEFGHI", "X-1", "OR______X"};
    const std::vector<std::string> spss = {"V_X",  "V_A",    "V_B", "V_C", "VALL",    "VBY",      "V1ST", "X_1",
                                           "X_12", "M_LLER", "A.B", "OK",  "V__0_PW", "ABCDEFGH", "X_13", "VOR"};
    const std::vector<std::string> sas = {"_X",   "_A",     "_B",  "_C", "ALL",    "BY",       "V1ST", "X_1",
                                          "X_12", "M_LLER", "A_B", "OK", "__0_PW", "ABCDEFGH", "X_13", "OR______"};
    for (const auto form : {dm::OutsideForm::spss, dm::OutsideForm::sas}) {
        std::vector<std::string> changed;
        const auto& want = form == dm::OutsideForm::spss ? spss : sas;
        EXPECT_EQ(dm::outside_names(given, changed, form), want);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < given.size(); ++i) differ += given[i] != want[i];
        EXPECT_EQ(changed.size(), differ);
        for (const std::string& line : changed) EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    }
    std::vector<std::string> changed;
    dm::outside_names(std::vector<std::string>{"x(1)", "\x1b[2J"}, changed, dm::OutsideForm::spss);
    EXPECT_EQ(changed,
              (std::vector<std::string>{"VARIABLE x(1) IS WRITTEN AS X_1.", "VARIABLE ^[[2J IS WRITTEN AS V__2J."}));
}

// A file of each format with a number, a text and the package's three
// missing codes, read back by the converter's readers.
TEST(OutsideWriter, FilesReadBackWhole) {
    const float m = std::ldexp(1.0f, 108);
    float text;
    std::memcpy(&text, "Ann ", 4);
    // Variable labels: SPSS keeps them whole, SAS its 40 characters.
    const std::string long_label = "Score of the test, on a scale of 0 to 100 points";
    // Value labels: SPSS keeps those of a number; a text variable has none.
    const std::vector<dm::OutVariable> vars = {{"ID", false, 40, "Case\x1b number", {{1, "ONE"}, {2.5, "TWO\x1b"}}},
                                               {"NAME", true, -40, "", {{1, "IGNORED"}}},
                                               {"SCORE", false, 82, long_label, {}}};
    // Case 3's text holds control characters: a line end would break the
    // file's lines.
    float controls;
    std::memcpy(&controls, "\r\n\x1bX", 4);
    // A TAB is text.
    float tab;
    std::memcpy(&tab, "a\tb ", 4);
    const std::vector<std::vector<float>> rows = {{1, text, 12.25f},
                                                  {2, m, m},
                                                  {3, controls, 2 * m},
                                                  {4, text, -2 * m},
                                                  {0.1f, tab, 45.2f},
                                                  // Any magnitude that reaches M is missing in the package, so in
                                                  // the file too; one just below M is a number.
                                                  {5, text, -m},
                                                  {6, text, 4.0e32f},
                                                  {7, text, -3.245e32f}};
    std::tm now{};
    now.tm_year = 126;
    now.tm_mday = 14;
    now.tm_mon = 11;
    for (const bool sas : {false, true}) {
        std::string bytes;
        const dm::ByteSink sink = [&](std::string_view b) {
            bytes += b;
            return true;
        };
        auto w = sas ? dm::make_sas_writer(sink, m, "PEOPLE") : dm::make_spss_writer(sink, m);
        ASSERT_TRUE(w->start(vars, "LABEL", now));
        for (const auto& r : rows) ASSERT_TRUE(w->add(r));
        ASSERT_TRUE(w->finish());
        kit::MemorySource src{std::string_view(bytes)};
        std::vector<double> numbers;
        std::vector<bool> missing;
        std::vector<std::string> texts;
        if (sas) {
            EXPECT_EQ(bytes.size() % 80, 0u);
            convert::SasTransportReader r(src);
            std::int32_t n = 0;
            ASSERT_EQ(r.is_SASFile(n), 1);
            ASSERT_TRUE(r.SASgetFileInfo()) << r.message();
            ASSERT_EQ(r.variables().size(), 3u);
            // The data set keeps its LABEL.
            EXPECT_EQ(r.label(), "LABEL");
            EXPECT_EQ(r.variables()[1].name, "NAME");
            EXPECT_EQ(r.variables()[0].label, "Case? number");
            EXPECT_EQ(r.variables()[1].label, "");
            EXPECT_EQ(r.variables()[2].label, long_label.substr(0, 40));
            std::vector<convert::SasValue> v;
            while (r.next_observation(v) == 1)
                for (const auto& x : v) {
                    numbers.push_back(x.number);
                    missing.push_back(x.missing);
                    texts.push_back(x.text);
                }
        } else {
            convert::SpssPortReader r(src);
            ASSERT_EQ(r.is_SPSSFile(), 1);
            ASSERT_TRUE(r.SPSSgetFileInfo()) << r.message();
            ASSERT_EQ(r.variables().size(), 3u);
            EXPECT_EQ(r.variables()[1].width, 4);
            EXPECT_EQ(r.variables()[0].label, "Case? number");
            EXPECT_EQ(r.variables()[1].label, "");
            EXPECT_EQ(r.variables()[2].label, long_label);
            EXPECT_EQ(r.variables()[2].print_width, 8);
            EXPECT_EQ(r.variables()[2].print_decimals, 2);
            EXPECT_EQ(r.variables()[0].value_labels, 2);
            EXPECT_EQ(r.variables()[1].value_labels, 0);
            EXPECT_EQ(r.variables()[2].value_labels, 0);
            std::vector<convert::SpssValue> v;
            while (r.next_case(v) == 1)
                for (const auto& x : v) {
                    numbers.push_back(x.number);
                    missing.push_back(x.missing);
                    texts.push_back(x.text);
                }
            EXPECT_EQ(r.message(), "");
        }
        ASSERT_EQ(numbers.size(), 24u) << sas;
        // A single leaves as the shortest decimal that gives it back.
        EXPECT_EQ(numbers[12], 0.1) << sas;
        EXPECT_EQ(numbers[14], 45.2) << sas;
        // SAS keeps a TAB; the SPSS portable file's character set has
        // none: a blank, counted for a note.
        EXPECT_EQ(texts[13].substr(0, 3), sas ? "a\tb" : "a b") << sas;
        EXPECT_EQ(w->tabs()[1], sas ? 0 : 1) << sas;
        EXPECT_EQ(numbers[2], 12.25);
        EXPECT_EQ(texts[1].substr(0, 3), "Ann");
        EXPECT_EQ(texts[4].find_first_not_of(' '), std::string::npos) << "a missing text is blank";
        EXPECT_EQ(texts[7], "???X") << sas;
        EXPECT_EQ(w->lost_characters()[1], 3) << sas;
        EXPECT_EQ(w->missing_texts()[1], 1) << sas;
        for (const std::size_t i : {5u, 8u, 11u, 17u, 20u}) EXPECT_TRUE(missing[i]) << sas << " value " << i;
        EXPECT_FALSE(missing[23]) << sas;
        EXPECT_NEAR(numbers[23], -3.245e32, 1e26) << sas;
        EXPECT_EQ(numbers[9], 4);
    }
}

}  // namespace
