// Case listing: which cases are listed, their values with MISSING, LT MIN,
// GT MAX, text and category names, the headings, passes over the scratch
// file for variables that do not fit, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/print/inprn.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/tests/print_support.h"
#include "flib/runtime/tests/ws_support.h"
#include "platform/units/units.h"

namespace zolm {
namespace {

using test::expect_golden;
using test::Listing;
using test::names8;

constexpr float kM = 1.0e30f;
constexpr std::int32_t kList = 1, kNames = 2, kData = 3;  // program arrays

float text4(const char (&s)[5]) {
    float f;
    std::memcpy(&f, s, 4);
    return f;
}

void put_word(std::vector<std::uint8_t>& r, std::uint32_t w) {
    for (int b = 0; b < 4; ++b) r.push_back(static_cast<std::uint8_t>(w >> (8 * b)));
}
void put_float(std::vector<std::uint8_t>& r, float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    put_word(r, w);
}

// The data step's scratch units 2 and 1: unformatted scratch files of the
// run's units, open entries of the unit table. Records written go to the
// end, so the listing reads them only after rewinding.
class ScratchUnits {
public:
    ScratchUnits() {
        const std::int32_t units[] = {2, 1};
        FLINIT(units, 2);
        for (const std::int32_t unit : units) {
            flunit().open[static_cast<std::size_t>(2 - unit)] = 1;
            units::OpenSpec spec;
            spec.status = units::Status::Scratch;
            spec.form = units::Form::Unformatted;
            EXPECT_EQ(run_units().open(unit, spec), 0);
        }
    }
    ~ScratchUnits() {
        run_units().close(2);
        run_units().close(1);
    }
    ScratchUnits(const ScratchUnits&) = delete;
    ScratchUnits& operator=(const ScratchUnits&) = delete;

    void write(std::int32_t unit, const std::vector<std::uint8_t>& record) {
        EXPECT_EQ(run_units().write_record(unit, record), 0);
    }
};

class Cases : public ::testing::Test {
protected:
    void SetUp() override {
        reset_library();
        scratch.emplace();
        pcmiss().word[0] = kM;
        test::fresh_workspace({1, 4, 2});
        auto& h = services().case_listing;
        h.problem = [this] { return problem; };
        h.clear_news = [this] { problem.news = false; };
        h.category_name = [](std::int32_t v, float x) -> std::optional<Name8> {
            if (v != 4) return std::nullopt;
            if (x == 1) return name8("LOW");
            if (x == 2) return name8("HIGH");
            return name8("");
        };
    }
    void TearDown() override {
        scratch.reset();
        reset_library();
    }

    void set_ints(std::int32_t j, const std::vector<std::int32_t>& v) {
        RESYZE(j, static_cast<std::int32_t>(v.size()), -1, 1);
        for (std::size_t i = 0; i < v.size(); ++i) memory().IB(IVLOC(j) + static_cast<std::int32_t>(i)) = v[i];
    }
    void set_names(const std::vector<Name8>& v) {
        RESYZE(kNames, static_cast<std::int32_t>(v.size()), -1, 1);
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::int32_t w = (IVLOC(kNames) + static_cast<std::int32_t>(i) - 1) * 2 + 1;
            memory().set_chars(w, Tag{v[i][0], v[i][1], v[i][2], v[i][3]});
            memory().set_chars(w + 1, Tag{v[i][4], v[i][5], v[i][6], v[i][7]});
        }
    }
    // A case on unit 2: flag count, case number, use value, values.
    void add_case(std::int32_t flags, std::int32_t number, float use, const std::vector<float>& values) {
        std::vector<std::uint8_t> r;
        put_word(r, static_cast<std::uint32_t>(flags));
        put_word(r, static_cast<std::uint32_t>(number));
        put_float(r, use);
        for (float v : values) put_float(r, v);
        scratch->write(2, r);
    }
    void end_data() { add_case(0, 0, -100.0f, {}); }

    // Seven variables: 1 LABEL (text, the case label), 2 SCORE (82), 3 COUNT
    // (80), 4 LEVEL (20, category names), 5 TEXT (-40), 6 SMALL (82),
    // 7 WIDE (82).
    void seven_variables() {
        set_names(names8({"LABEL", "SCORE", "COUNT", "LEVEL", "TEXT", "SMALL", "WIDE"}));
        set_ints(ws::INTS, {-40, 82, 80, 20, -40, 0, 82});
        set_ints(ws::VUSE, {2, 3, 4, 5, 6, 7});
        set_ints(kList, {2, 3, 4, 5, 6, 7});
        problem.labels = {1, 0, 0};
        problem.nv = 7;
        problem.kept = true;
    }

    CaseListingProblem problem;
    std::optional<ScratchUnits> scratch;
    std::vector<std::string> events;
};

TEST_F(Cases, FirstFiveUsedCasesWithTheirMarksAndFormats) {
    seven_variables();
    problem.category_names = true;
    add_case(0, 1, 1, {text4("AB01"), 3, 12.4f, 1, text4("XY  "), 0.0001f, 123456789.0f});
    add_case(1, 2, 1, {text4("AB02"), kM, -12.5f, 2, kM, 0.5f, 1.0e10f});
    add_case(0, 3, 0, {text4("SKIP"), 1, 1, 1, text4("SKIP"), 1, 1});  // not used
    add_case(2, 4, 1, {kM, -2 * kM, 2 * kM, 3, text4("Q   "), -0.25f, -7});
    add_case(0, 5, 1, {text4("AB05"), 2.25f, 0, 9, text4("ZZZZ"), 0, 0});
    add_case(0, 6, 1, {text4("AB06"), 4, 4, 1, text4("W   "), 4, 4});
    add_case(0, 7, 1, {text4("AB07"), 5, 5, 1, text4("V   "), 5, 5});
    end_data();
    Listing out(test::kAsSetUp, 80);
    INPRN2(6, 5, kList, kNames, kData, 2, 0);
    expect_golden("print_inprn2_first5.txt", out.text());
    // The print code 0 was stored back as 82 when the heading was built.
    EXPECT_EQ(memory().IB(IVLOC(ws::INTS) + 5), 82);
    EXPECT_EQ(IVSIZE(kData), 7);
    // The five cases and their heading are one block of 5 + 10 lines,
    // counted as it starts; after it only the lines written are counted.
    for (std::size_t k = 0; k < out.records().size(); ++k)
        EXPECT_EQ(out.records()[k].page_line, 15 + static_cast<std::int32_t>(k)) << k;
    EXPECT_EQ(out.cap.lines_reserved([] { INPRN2(6, 5, kList, kNames, kData, 2, 0); }), 15);
}

// A number read into a label or text variable is shown by its bytes as
// the PC shows them: a zero byte blank, a control character "?"; the
// listing holds no control character.
TEST_F(Cases, NumbersInTextVariablesStayText) {
    seven_variables();
    add_case(0, 1, 1, {1.0f, 1, 1, 1, 9.0f, 1, 1});  // bytes 00 00 80 3F and 00 00 10 41
    add_case(0, 2, 1, {text4("A\tB\x7f"), 1, 1, 1, text4("OK  "), 1, 1});
    end_data();
    Listing out(test::kAsSetUp, 80);
    INPRN2(6, 2, kList, kNames, kData, 2, 0);
    const std::string text = out.text();
    EXPECT_NE(text.find("    1   \x80?"), std::string::npos) << text;
    EXPECT_NE(text.find("  ?A"), std::string::npos) << text;
    EXPECT_NE(text.find("    2 A?B?"), std::string::npos) << text;
    for (const char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        EXPECT_TRUE(u >= 0x20 || ch == '\n' || ch == '\f') << static_cast<int>(u);
    }
}

TEST_F(Cases, SelectionSwitchesListFlaggedAndOutOfLimitCases) {
    seven_variables();
    problem.list_missing = true;
    problem.list_above = true;
    add_case(0, 1, 1, {text4("AAAA"), 1, 1, 1, text4("A   "), 1, 1});
    add_case(1, 2, 1, {text4("BBBB"), kM, 1, 1, text4("B   "), 1, 1});       // flagged
    add_case(0, 3, 1, {text4("CCCC"), 1, -2 * kM, 1, text4("C   "), 1, 1});  // below: switch off
    add_case(0, 4, 1, {text4("DDDD"), 1, 1, 1, text4("D   "), 1, 2 * kM});   // above
    end_data();
    Listing out(test::kAsSetUp, 80);
    INPRN2(6, 0, kList, kNames, kData, 2, 0);
    const std::string t = out.text();
    EXPECT_EQ(t.find("    1 AAAA"), std::string::npos) << t;
    EXPECT_NE(t.find("    2 BBBB   MISSING"), std::string::npos) << t;
    EXPECT_EQ(t.find("    3 CCCC"), std::string::npos) << t;
    EXPECT_NE(t.find("    4 DDDD"), std::string::npos) << t;
    EXPECT_NE(t.find(" GT MAX"), std::string::npos) << t;
    // No unconditional cases: the block height is 99 + 10, more than a
    // page, so each listed case starts a page and a block of its own,
    // counted after the two lines of the page heading.
    const auto& r = out.records();
    std::vector<std::size_t> pages;
    for (std::size_t k = 0; k < r.size(); ++k)
        if (r[k].cc == '1') pages.push_back(k);
    ASSERT_EQ(pages, (std::vector<std::size_t>{0, 9}));
    for (const std::size_t k : pages) EXPECT_EQ(r[k + 2].page_line, 2 + 109);
    EXPECT_EQ(r[8].text.substr(0, 10), "    2 BBBB");
}

TEST_F(Cases, FortyVariablesTakeSeveralPassesEachWithHeadings) {
    std::vector<Name8> names;
    std::vector<std::int32_t> list, codes;
    for (int v = 1; v <= 40; ++v) {
        names.push_back(name8("VAR" + std::to_string(v)));
        list.push_back(v);
        codes.push_back(72);
    }
    set_names(names);
    set_ints(ws::INTS, codes);
    set_ints(kList, list);
    problem.nv = 30;  // variables 31-40 come from unit 1
    problem.kept = true;
    for (int c = 1; c <= 3; ++c) {
        std::vector<float> vals;
        for (int v = 1; v <= 30; ++v) vals.push_back(static_cast<float>(100 * c + v));
        add_case(0, c, 1, vals);
        std::vector<std::uint8_t> rest;
        for (int v = 31; v <= 40; ++v) put_float(rest, static_cast<float>(100 * c + v));
        scratch->write(1, rest);
    }
    end_data();
    Listing out(test::kAsSetUp, 80);
    INPRN2(40, -3, kList, kNames, kData, 2, 1);
    // Nine fields of 8 columns fit after the label area of 5: five passes,
    // each after a rewind of both units (the records were written to their
    // ends), every pass with all three cases and the values of unit 1.
    expect_golden("print_inprn2_passes.txt", out.text());
    // Each block is counted as it starts: the first pass's 2 * 3 + 4 lines
    // before its opening blank line, each later pass's and each case's that
    // no longer fits max(3 + 4, 12) lines after the line before it or after
    // the two lines of a new page's heading. The page line of each block's
    // "CASE" line shows them.
    std::vector<std::int32_t> case_lines;
    for (const auto& r : out.records())
        if (r.text.starts_with(" CASE")) case_lines.push_back(r.page_line);
    EXPECT_EQ(case_lines,
              (std::vector<std::int32_t>{10 + 1, 17 + 12 + 1, 36 + 12 + 1, 2 + 12, 19 + 12 + 1, 38 + 12 + 1, 2 + 12}));
}

TEST_F(Cases, RefusalsNewsAndTheErrorDecision) {
    seven_variables();
    problem.news = true;
    problem.kept = false;
    Listing out(test::kAsSetUp, 80);
    INPRN2(6, 5, kList, kNames, kData, 2, 0);
    // The news first (no news file is named), then the refusal.
    EXPECT_EQ(out.text(),
              "  *** NO NEWS FILE NAMED\n *** WARNING *** RAW DATA WAS NOT INPUT, SO DATA CANNOT BE PRINTED.      \n");
    EXPECT_EQ(ctlerr().highest, 1);
    EXPECT_FALSE(problem.news);
    // The news asks for 20 lines and 1 more for its line, which the buffer's
    // writer counts with 1 more; the refusal asks for 3.
    EXPECT_EQ(out.records()[0].page_line, 20 + 1);
    EXPECT_EQ(out.records()[1].page_line, 20 + 1 + 3);
    const auto refused = [this] {
        problem.news = true;
        pcnews().unit = 0;  // the missing news file not said yet
        ctlerr().highest = 0;
        INPRN2(6, 5, kList, kNames, kData, 2, 0);
    };
    EXPECT_EQ(out.cap.lines_reserved(refused), 20 + 1 + 1);
    EXPECT_EQ(out.cap.page_breaks(20 + 1 + 1, refused), (std::vector<std::size_t>{1}));
    EXPECT_TRUE(out.cap.page_breaks(20 + 1 + 3, refused).empty());
    pcunits().page_lines() = 0;

    // Nothing to list: no message.
    events.clear();
    out.clear();
    INPRN2(0, 5, kList, kNames, kData, 2, 0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(out.records().empty());

    // The error decision answers 0 (the problem is being skipped): the
    // listing stops before any heading.
    problem.kept = true;
    add_case(0, 1, 1, {text4("AB01"), 3, 1, 1, text4("XY  "), 1, 1});
    end_data();
    ctlerr().highest = -1;
    out.clear();
    INPRN2(6, 5, kList, kNames, kData, 2, 0);
    EXPECT_TRUE(out.records().empty());
}

TEST_F(Cases, DamagedScratchRecordsEndTheDataSafely) {
    seven_variables();
    // A record with fewer values than NV lists the rest as missing; a record
    // too short for its header ends the data.
    add_case(0, 1, 1, {text4("AB01"), 3});
    scratch->write(2, {1, 2, 3});
    add_case(0, 9, 1, {text4("LOST"), 1, 1, 1, text4("X   "), 1, 1});
    Listing out(test::kAsSetUp, 80);
    INPRN2(6, 5, kList, kNames, kData, 2, 0);
    const std::string t = out.text();
    EXPECT_NE(t.find("    1 AB01      3.00  MISSING"), std::string::npos) << t;
    EXPECT_EQ(t.find("LOST"), std::string::npos) << t;
}

// A value that would fill its whole field (a sign or an exponent leaves no
// blank) is edited into one column less, so neighbouring columns never run
// together.
TEST_F(Cases, WideValuesKeepABlankBetweenColumns) {
    set_names(names8({"A", "B", "C", "D", "E"}));
    set_ints(ws::INTS, {82, 82, 82, 80, 82});
    problem.labels = {0, 0, 0};
    problem.nv = 5;
    Listing out(test::kAsSetUp, 80);
    const float x[] = {14610.0f, -21914.0f, -679400.0f, -12345678.0f, -1234.5f};
    const std::int32_t list[] = {1, 2, 3, 4, 5};
    PRTCAS(1, x, list, 5);
    EXPECT_NE(out.text().find("    1 14610.00 -2.19E+4 -6.79E+5 -1.23E+7 -1234.50"), std::string::npos) << out.text();
}

TEST_F(Cases, HeadingsWithVerticalNamesAndLabelAreas) {
    set_names(names8({"ID", "LONGNAME", "AB", "MIDDLE"}));
    set_ints(ws::INTS, {-40, 32, 32, 42});
    const std::vector<std::int32_t> list{2, 3, 4};
    Listing out(test::kAsSetUp, 80);
    std::int32_t nfit = 0;
    const auto names = names8({"ID", "LONGNAME", "AB", "MIDDLE"});
    problem.labels = {1, 0, 0};  // label area 11
    PRTCAL(names, list, 3, nfit, 0);
    EXPECT_EQ(nfit, 3);
    problem.labels = {0, 0, 0};  // label area 5, names kept on one line
    PRTCAL(names, list, 3, nfit, -1);
    expect_golden("print_prtcal.txt", out.text());
}

}  // namespace
}  // namespace zolm
