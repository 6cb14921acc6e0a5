// The port file: the golden file of a data file with all four variable
// types, the widths and names of the output variables, and the cases a
// selection leaves.
#include <gtest/gtest.h>

#include <cstring>

#include <bit>
#include <cstdlib>

#include "dataentry/store/kiport.h"
#include "dataentry/tests/survey.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;
using namespace survey_test;
using testkit::read_text;

const zolm::kit::DateTime kWhen{2026, 12, 13, 0, 9, 5, 7, 0};

TEST(PortFile, GoldenFileForAllFourTypes) {
    Survey s;
    const std::string path = s.dir / "survey.por";
    const auto r = putport(s.f, &s.store, path, {}, kWhen);
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(*r, "SURVEY");
    const std::string golden = std::string(ZOLM_TEST_DATA) + "/survey.por";
    if (const char* u = std::getenv("ZOLM_UPDATE_GOLDEN"); u && *u == '1')
        std::filesystem::copy_file(path, golden, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(read_text(path), read_text(golden));
    EXPECT_EQ(s.store.current(), 3);

    // A port file that cannot be made or written is reported.
    for (const auto& [target, message] : std::vector<std::pair<std::string, std::string>>{
             {s.dir / "no/such/dir/x.por", "Error in opening save file: "},
             {"/dev/full", "Operation canceled, please check disk space. Cannot write "}}) {
        const auto bad = putport(s.f, &s.store, target, {}, kWhen);
        EXPECT_FALSE(bad) << target;
        EXPECT_EQ(bad.message().rfind(message, 0), 0u) << bad.message();
    }
}

TEST(PortFile, SelectionWritesOnlyTheCasesItTakesAndKeepsTheCurrentCase) {
    Survey s;
    s.store.isgoto(2);
    const auto all_text = port_text(s.f, &s.store, {}, kWhen);
    const auto some_text = port_text(
        s.f, &s.store, [](std::int64_t n, const std::string&) { return n != 2; }, kWhen);
    ASSERT_TRUE(all_text && some_text);
    const std::string &all = *all_text, &some = *some_text;
    EXPECT_EQ(s.store.current(), 2);
    // The second case's line is the only one missing.
    const auto line2 = all.find("**********", all.find(")\r\n"));
    ASSERT_NE(line2, std::string::npos);
    const auto start = all.rfind("\r\n", line2) + 2;
    const std::string case2 = all.substr(start, all.find("\r\n", line2) + 2 - start);
    EXPECT_EQ(some.size() + case2.size(), all.size());
    EXPECT_EQ(some.find(case2), std::string::npos);
}

TEST(PortFile, OutputVariablesTakeTheirWidthsAndNames) {
    struct Case {
        double max, min;
        int decimals;
        int code;
        const char* item;
    };
    for (const Case c : {Case{99.5, -150, 2, 72, "F10.2"}, Case{5, 0, 0, 20, "F10.1"}, Case{1e12, 0, 3, 183, "F18.3"},
                         Case{150000000, -150000000, 0, 100, "F10.1"}}) {
        DataFile f;
        Variable v = mkvar("x", 0);
        v.maximum = c.max;
        v.minimum = c.min;
        v.decimals = c.decimals;
        f.vars = {v};
        const auto out = port_variables(f);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].width_code, c.code) << c.max;
        EXPECT_EQ(out[0].item, c.item) << c.max;
    }
    DataFile f;
    Variable text = mkvar("questionnaire", 0);
    text.type = kText;
    text.length = 10;
    Variable date = mkvar("birthdate", 0);
    date.type = kDate;
    f.vars = {text, date, mkvar("variable1", 0), mkvar("variable2", 0), mkvar("birthdam", 0)};
    std::string names;
    for (const auto& o : port_variables(f)) names += o.name + "(" + std::to_string(o.width_code) + ") ";
    EXPECT_EQ(names,
              "questa(-40) questb(-40) questc(-20) birthdam(20) birthdad(20) birthday(40) variable(100) "
              "variabl1(100) birthda1(100) ");
}

TEST(PortFile, FormatTextLengthCountsTheWordsWritten) {
    // 13 items fill one line; 14 need a second one of two words; a value
    // too wide for its field keeps the columns.
    for (const auto& [count, words] : std::vector<std::pair<int, int>>{{13, 20}, {14, 22}, {26, 40}, {27, 42}}) {
        DataFile f;
        f.name = "W";
        for (int i = 0; i < count; ++i) {
            Variable v = mkvar("v" + std::to_string(i), 0);
            v.maximum = 5;
            v.minimum = 0;
            f.vars.push_back(v);
        }
        const auto port = port_text(f, nullptr, {}, kWhen);
        ASSERT_TRUE(port);
        const std::string& text = *port;
        EXPECT_EQ(std::atoi(text.substr(72, 4).c_str()), words) << count;
        // Numbers only: kind 3, and the descriptor block right after the names.
        EXPECT_EQ(text.substr(0, 4), "   3");
        char head[32];
        std::snprintf(head, sizeof head, "\r\n   5   1   0%4d\r\n", 4 * count);
        const auto at = text.find(head);
        ASSERT_NE(at, std::string::npos) << count;
        EXPECT_EQ(text[text.rfind("\r\n", at - 1) + 2], 'v') << count;
        const auto open = text.find("\r\n(");
        const std::string fmt = text.substr(open + 2);
        const auto lines = std::count(fmt.begin(), fmt.end(), '\n');
        EXPECT_EQ(lines, (count + 12) / 13) << count << fmt;
        EXPECT_EQ(fmt.find('/') != std::string::npos, count > 8) << count;
    }
}

// A value the width from the limits cannot hold widens its field (and its
// decimals, when it has more than the variable states); one no fixed field
// can hold is written in exponent form with every digit. Each reads back
// as it was held.
TEST(PortFile, FieldsHoldEveryValueOfTheCases) {
    const struct {
        double value;
        const char* item;
        const char* field;
        const char* first;  // the first case's height in the same field
    } cases[] = {
        {123456789.0, "F12.1", " 123456789.0", "       172.5"},
        {-0.000125, "F11.6", "  -0.000125", " 172.500000"},
        // Wider than the other programs read: the exponent form, in 16 columns.
        {1e300, "E16.9", " 1.00000000E+300", " 1.725000000E+02"},
        {172.5, "F10.1", "     172.5", "     172.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Survey s;
        s.store.isrewr(real_slot(c.value) + std::string(42, '\1'), 3);
        const auto text = port_text(s.f, &s.store, {}, kWhen);
        ASSERT_TRUE(text);
        EXPECT_NE(text->find(std::string("(") + c.item + ",6X,A4"), std::string::npos) << *text;
        // The third case's line starts with the value.
        const auto at = text->find(std::string("\r\n") + c.field + "      ****");
        ASSERT_NE(at, std::string::npos) << *text;
        EXPECT_EQ(std::strtod(text->substr(at + 2, std::strlen(c.field)).c_str(), nullptr), c.value);
        // The other cases keep their columns in the wider field.
        EXPECT_NE(text->find(std::string(")\r\n") + c.first + "      Pari"), std::string::npos) << *text;
    }
}

}  // namespace
