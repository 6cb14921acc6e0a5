// Variable table: stated values, codes, cut-point intervals, text codes,
// created category names, the stack section and the stated-values switch;
// PRTCDB over the workspace arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/print/ritecb.h"
#include "flib/runtime/tests/print_support.h"
#include "flib/runtime/tests/ws_support.h"

namespace zolm {
namespace {

using test::expect_golden;
using test::Listing;
using test::names8;

constexpr float kM = 1.0e30f;

float text4(const char (&s)[5]) {
    float f;
    std::memcpy(&f, s, 4);
    return f;
}

// A group store in the GROUP paragraph's layout, NAMS parallel to VALS.
struct Store {
    std::vector<float> vals;
    std::vector<Name8> nams;
    std::vector<std::int32_t> lval, lnam;

    explicit Store(std::size_t nv) : lval(nv, 0), lnam(nv, 0) {}

    void block(std::int32_t v, float marker, float count, const std::vector<float>& values,
               const std::vector<Name8>& names) {
        vals.push_back(marker);
        vals.push_back(count);
        nams.resize(vals.size(), Name8{});
        const auto p = static_cast<std::int32_t>(vals.size() + 1);
        lval[static_cast<std::size_t>(v - 1)] = p;
        vals.insert(vals.end(), values.begin(), values.end());
        nams.resize(vals.size(), Name8{});
        if (!names.empty()) {
            lnam[static_cast<std::size_t>(v - 1)] = p;
            for (std::size_t k = 0; k < names.size(); ++k) nams[static_cast<std::size_t>(p - 1) + k] = names[k];
        }
    }
};

class Codebook : public ::testing::Test {
protected:
    void SetUp() override {
        reset_library();
        pcmiss().word[0] = kM;
    }
    void TearDown() override {
        pcmiss().word[0] = 0;
        reset_library();
    }

    // Variables: 1 ID (nothing stated), 2 AGE (cut points 20, 40), 3 SEX
    // (codes 1-3, the third unnamed), 4 INCOME (minimum only), 5 REGION (text
    // codes), 6 CELL (stacked: SEX by REGION), 7 SCORE (implicit codes, one
    // slot filled).
    const std::vector<Name8> vnam = names8({"ID", "AGE", "SEX", "INCOME", "REGION", "CELL", "SCORE"});
    const std::vector<float> xmin{kM, 18, kM, 0, kM, kM, kM};
    const std::vector<float> xmax{kM, 99, kM, kM, kM, kM, kM};
    const std::vector<float> xmis{kM, -1, 9, kM, kM, kM, 99.5f};

    Store store() const {
        Store s(7);
        Name8 empty{};
        s.block(2, 2, 3, {20, 40, kM}, {name8("YOUNG"), name8("MIDDLE"), empty});
        s.block(3, 3, -3, {1, 2, 3}, {name8("MALE"), name8("FEMALE"), empty});
        s.block(5, -5, -2, {text4("NORT"), text4("SOUT")}, {name8("NORTH"), name8("SOUTH")});
        s.block(6, -6, 6, {2, 3, 5, 3, 2}, {});
        s.block(7, 7, -3, {5, kM, kM}, {});
        return s;
    }

    std::string run(const std::vector<std::int32_t>& list, Store& s, Listing& out) {
        RITECB(static_cast<std::int32_t>(list.size()), vnam, xmin, xmax, xmis, s.vals, s.lval, s.nams, s.lnam, list);
        return out.text();
    }
};

TEST_F(Codebook, TableWithStatedValuesCodesIntervalsAndStack) {
    Listing out(test::kAsSetUp, 80);
    Store s = store();
    const std::string t = run({1, 2, 3, 0, 4, 5, 6, 7}, s, out);
    expect_golden("print_ritecb.txt", t);
    // Created names went into the category store: the last interval of AGE
    // and code 3 of SEX; SCORE has no names block to receive one.
    EXPECT_EQ(s.nams[static_cast<std::size_t>(s.lnam[1] + 1)], name8("*LAST"));
    EXPECT_EQ(s.nams[static_cast<std::size_t>(s.lnam[2] + 1)], name8("*3"));
    // The heading asks for AGE's three intervals, 5 lines and the 6 its
    // writer counts; the 8 are counted as it starts.
    const auto again = [&] {
        Store fresh = store();
        run({1, 2, 3, 0, 4, 5, 6, 7}, fresh, out);
    };
    EXPECT_EQ(out.cap.lines_reserved(again), 14);
    EXPECT_EQ(out.records().front().page_line, pcunits().page_length() - 14 + 8);
}

TEST_F(Codebook, SwitchClearListsOnlyGroupingVariables) {
    services().codebook.stated_values = [] { return false; };
    Listing out(test::kAsSetUp, 80);
    Store s = store();
    expect_golden("print_ritecb_nostated.txt", run({1, 2, 3, 4, 6}, s, out));
}

TEST_F(Codebook, NothingListedWritesNothing) {
    Listing out(test::kAsSetUp, 80);
    Store s = store();
    EXPECT_EQ(run({1, 0, -3, 40}, s, out), "");
    // Not a line asked for: a full page does not start a new one.
    EXPECT_TRUE(out.cap.page_breaks(0, [&] { run({1, 0, -3, 40}, s, out); }).empty());
    EXPECT_TRUE(out.records().empty());
    EXPECT_EQ(pcunits().page_lines(), pcunits().page_length());
}

TEST_F(Codebook, DamagedStoreIsReadWithinItsBounds) {
    // Positions and counts past the store: the variable is listed with what
    // the store holds and nothing is read or written outside it.
    Listing out(test::kAsSetUp, 80);
    Store s(3);
    s.vals = {3, 1.0e9f, 7};
    s.nams.assign(3, Name8{});
    s.lval = {40, 3, -2};
    s.lnam = {0, 2000, 0};
    const std::vector<std::int32_t> list{1, 2, 3};
    RITECB(3, vnam, xmin, xmax, xmis, s.vals, s.lval, s.nams, s.lnam, list);
    const std::string t = out.text();
    EXPECT_NE(t.find("   2  AGE"), std::string::npos) << t;
}

TEST_F(Codebook, PrtcdbGrowsTheGroupArraysAndPrintsFromTheWorkspace) {
    test::fresh_workspace({});
    Listing out(test::kAsSetUp, 80);
    const auto put_names = [](std::int32_t j, const std::vector<Name8>& v) {
        RESYZE(j, static_cast<std::int32_t>(v.size()), -1, 1);
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::int32_t w = (IVLOC(j) + static_cast<std::int32_t>(i) - 1) * 2 + 1;
            memory().set_chars(w, Tag{v[i][0], v[i][1], v[i][2], v[i][3]});
            memory().set_chars(w + 1, Tag{v[i][4], v[i][5], v[i][6], v[i][7]});
        }
    };
    const auto put_floats = [](std::int32_t j, const std::vector<float>& v) {
        RESYZE(j, static_cast<std::int32_t>(v.size()), -1, 1);
        for (std::size_t i = 0; i < v.size(); ++i) memory().set_RB(IVLOC(j) + static_cast<std::int32_t>(i), v[i]);
    };
    const auto put_ints = [](std::int32_t j, const std::vector<std::int32_t>& v) {
        RESYZE(j, static_cast<std::int32_t>(v.size()), -1, 1);
        for (std::size_t i = 0; i < v.size(); ++i) memory().IB(IVLOC(j) + static_cast<std::int32_t>(i)) = v[i];
    };
    put_names(-8, names8({"AGE", "SEX"}));
    put_floats(-7, {18, kM});
    put_floats(-6, {99, kM});
    put_floats(-5, {-1, 9});
    // SEX's block: header at 1-2, codes 1 and 2 at 3-4; VALS holds only the
    // first code, NAMS as much and LNAM is missing: PRTCDB grows all three.
    put_ints(-16, {0, 3});
    put_floats(-18, {2, -2, 1});
    put_names(-19, {Name8{}, Name8{}, name8("MALE")});
    const std::vector<std::int32_t> list{1, 2};
    PRTCDB(2, list);
    EXPECT_EQ(IVSIZE(-18), 4);
    EXPECT_EQ(IVSIZE(-19), 4);
    EXPECT_EQ(IVSIZE(-17), 2);
    const std::string t = out.text();
    EXPECT_NE(t.find("\n    1  AGE         18.00   99.00  -1.000\n"), std::string::npos) << t;
    // LNAM was grown with zeros: no names block, so the names are created.
    EXPECT_NE(t.find("\n    2  SEX                         9.000   1.000    1  *1      \n"), std::string::npos) << t;
    EXPECT_NE(t.find("\n                                           0.000    2  *0      \n"), std::string::npos) << t;
}

}  // namespace
}  // namespace zolm
