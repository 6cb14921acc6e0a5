// Group index, category names and stacked cells over hand-built stores.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/grpidx.h"
#include "flib/runtime/base/pcunits.h"
#include "instr_support.h"

using namespace zolm;
using test::Session;

namespace {

constexpr float kMiss = 1.0e10f;

// A group store built block by block; variables 1..nv.
struct Store {
    // Every variable starts with zero value and name positions and kind 6, which the lookups treat
    // as having no definition (see the "no definition" row, where kind 6 gives 0 for every value).
    explicit Store(std::int32_t nv) : lval(nv), lnam(nv), tind(nv, 6) {}
    // Values block of v (count as stored) with optional names; returns p.
    std::int32_t add(std::int32_t v, std::int32_t number, float count, std::vector<float> values, std::int32_t kind,
                     std::vector<std::string> names = {}) {
        // Each block is laid out as a header of two words (the number, then the count), followed
        // by the values. After the header is pushed, p is the 1-based position of the first value.
        // For example, in an empty store the size becomes 2, so p is 3.
        vals.push_back(static_cast<float>(number));
        vals.push_back(count);
        const auto p = static_cast<std::int32_t>(vals.size()) + 1;
        vals.insert(vals.end(), values.begin(), values.end());
        lval[static_cast<std::size_t>(v - 1)] = p;
        tind[static_cast<std::size_t>(v - 1)] = kind;
        if (!names.empty()) {
            // Two filler names go before the block's names so that the name block has the same
            // two-entry lead as the values. lnam then holds the 1-based position of the first real
            // name, and an empty string is stored as kEmptyName.
            nams.push_back(name8("hdr"));
            nams.push_back(name8("hdr"));
            lnam[static_cast<std::size_t>(v - 1)] = static_cast<std::int32_t>(nams.size()) + 1;
            for (const auto& n : names) nams.push_back(n.empty() ? kEmptyName : name8(n));
        }
        return p;
    }
    GroupStore view() { return GroupStore{lval, lnam, tind, vals, nams}; }
    // Builds a case vector in which only v carries x. The output is seeded with -9 so that a call
    // that writes nothing is visible to the test.
    std::int32_t index(std::int32_t v, float x) {
        std::vector<float> xs(lval.size(), 0.0f);
        xs[static_cast<std::size_t>(v - 1)] = x;
        const std::int32_t list[1] = {v};
        std::int32_t out[1] = {-9};
        group_index(view(), xs, list, out, 1);
        return out[0];
    }
    std::string name(std::int32_t v, std::int32_t g) {
        const std::int32_t list[1] = {v}, grp[1] = {g};
        Name8 out[1];
        group_names(view(), out, list, grp, 1);
        return std::string(name_view(out[0]));
    }
    std::vector<std::int32_t> lval, lnam, tind;
    std::vector<float> vals;
    std::vector<Name8> nams;
};

// Packs the first four bytes of s into a float, so alpha codes compare as four-character words. s
// must have at least four bytes.
float chars(const char* s) {
    float f;
    std::memcpy(&f, s, 4);
    return f;
}

struct IndexTest : ::testing::Test {
    Session s;
    // Installs kMiss as the missing value before each test, so a kMiss case value and a kMiss
    // cut-point terminator are read as missing.
    void SetUp() override { pcmiss().word[0] = kMiss; }
};

struct IndexCase {
    const char* what;
    std::int32_t kind;
    float count;
    std::vector<float> values;
    // Each pair is a case value and the group index expected for it. A positive count marks cut
    // points and a negative count marks codes.
    std::vector<std::pair<float, std::int32_t>> cases;  // value -> index
};

TEST_F(IndexTest, IndexByKind) {
    std::vector<float> twelve;
    for (int i = 1; i <= 12; ++i) twelve.push_back(static_cast<float>(i));
    std::vector<float> cuts12;
    // Eleven cut points 10..110 end with kMiss, so any value above 110 falls into category 12.
    for (int i = 1; i <= 11; ++i) cuts12.push_back(static_cast<float>(10 * i));
    cuts12.push_back(kMiss);
    // Worked row: with cut points 10, 20 and kMiss, the value 15 lies above 10 and at or below 20,
    // so it gets 2. The value 10 gets 1, and -5 also gets 1 because it is below the first cut
    // point. The missing value gets 0, and a code not in the list gets 0.
    const std::vector<IndexCase> table = {
        {"cut points, few", 5, 3, {10, 20, kMiss}, {{10, 1}, {15, 2}, {20, 2}, {25, 3}, {-5, 1}, {kMiss, 0}}},
        {"cut points not ascending", 5, 3, {20, 10, kMiss}, {{5, 2}, {15, 1}, {25, 3}}},
        {"cut points, bisection", 3, 12, cuts12, {{10, 1}, {15, 2}, {110, 11}, {111, 12}, {-1e9f, 1}}},
        {"codes, linear", 2, -3, {5, 1, 3}, {{1, 2}, {3, 3}, {5, 1}, {2, 0}, {1.5f, 0}, {-kMiss, 0}}},
        {"codes, bisection",
         3,
         -12,
         {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233},
         {{1, 1}, {13, 6}, {233, 12}, {4, 0}, {300, 0}}},
        {"consecutive codes", 4, -12, twelve, {{3, 3}, {3.5f, 3}, {13, 0}, {0, 0}, {12.9f, 12}, {1, 1}}},
        {"stacked", 7, 6, {2, 1, 2, 2, 3}, {{1, 1}, {6, 6}, {6.5f, 6}, {7, 0}, {0, 0}}},
        {"no definition", 6, -2, {1, 2}, {{1, 0}, {2, 0}}},
    };
    // Each case gets a fresh one-variable store holding only its own block.
    for (const auto& c : table) {
        Store st(1);
        st.add(1, 1, c.count, c.values, c.kind);
        for (const auto& [x, want] : c.cases) EXPECT_EQ(st.index(1, x), want) << c.what << " x=" << x;
    }
}

TEST_F(IndexTest, AlphaCodesIgnoreCase) {
    Store st(1);
    // Kind 8 stores four-character words. The lookup ignores case, so "male" finds MALE and "Fema"
    // finds FEMA.
    st.add(1, -1, -2, {chars("MALE"), chars("FEMA")}, 8, {"MALE", "FEMALE"});
    EXPECT_EQ(st.index(1, chars("male")), 1);
    EXPECT_EQ(st.index(1, chars("Fema")), 2);
    EXPECT_EQ(st.index(1, chars("OTHE")), 0);
}

TEST_F(IndexTest, UndefinedOrDamagedEntriesGiveZero) {
    Store st(3);
    st.add(1, 1, -2, {1, 2}, 2);
    // Variable 2's value position points past the end of vals and variable 3's points before its
    // start. Both must give 0 rather than read outside the store.
    st.lval[1] = 9999;  // beyond the store
    st.lval[2] = -1;    // header before the start
    st.tind[1] = st.tind[2] = 2;
    EXPECT_EQ(st.index(2, 1), 0);
    EXPECT_EQ(st.index(3, 1), 0);
    std::vector<float> xs = {1, 1, 1};
    // List entries 0, -4 and 7 lie outside variables 1..3, and each must still give 0.
    const std::int32_t list[3] = {0, -4, 7};
    std::int32_t out[3] = {5, 5, 5};
    group_index(st.view(), xs, list, out, 3);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);  // v beyond the case values
    // Overwrites the first header word of variable 1's block with a huge value. With kind 2, the
    // lookup of 2 still finds category 2.
    st.vals[0] = 1e30f;    // a count larger than the store
    st.tind[0] = 2;
    EXPECT_EQ(st.index(1, 2), 2);
}

TEST_F(IndexTest, ImplicitCodesFillSlotsThenOverflow) {
    Store st(1);
    // Kind 1 starts with ten kMiss slots. Each new value takes the next free slot, so 100 down to
    // 91 get 1..10, a repeated 97 keeps 4, and the first slot (vals[2]) now holds 100.
    st.add(1, 1, -10, std::vector<float>(10, kMiss), 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(st.index(1, static_cast<float>(100 - i)), i + 1);
    EXPECT_EQ(st.index(1, 97), 4);
    EXPECT_EQ(st.vals[2], 100.0f);
    s.listing.clear();
    // With the hook returning 1 for mode 0, the eleventh distinct value prints the error. With it
    // returning 0 nothing is printed. In both cases the output stays at its seeded -9.
    services().instructions.iuserr = [](std::int32_t mode) { return mode == 0 ? 1 : 0; };
    EXPECT_EQ(st.index(1, 5), -9);  // output left unchanged
    EXPECT_EQ(s.listing,
              " \n"
              " *** ERROR ***  FOR VARIABLE     1\n"
              " GROUP OR CATEGORY CODES CAN BE DEFINED IMPLICITLY AS THE\n"
              " VALUES FOUND IN THE DATA IF THE NUMBER OF DISTINCT VALUES IS\n"
              " LESS THAN OR EQUAL TO   10.  MORE THAN   10 DISTINCT VALUES\n"
              " HAVE BEEN FOUND FOR VARIABLE     1\n");
    s.listing.clear();
    services().instructions.iuserr = [](std::int32_t) { return 0; };
    EXPECT_EQ(st.index(1, 6), -9);
    EXPECT_EQ(s.listing, "");
}

TEST_F(IndexTest, MergedNames) {
    Store st(1);
    // Kind -2 merges codes that share a name: codes 1 and 2 (both "A") form group 1, code 3 forms
    // group 2, and there is no group 3.
    st.add(1, 1, -3, {1, 2, 3}, -2, {"A", "A", "B"});
    EXPECT_EQ(st.index(1, 1), 1);
    EXPECT_EQ(st.index(1, 2), 1);
    EXPECT_EQ(st.index(1, 3), 2);
    EXPECT_EQ(st.index(1, 4), 0);  // no group stays no group
    EXPECT_EQ(st.name(1, 1), "A");
    EXPECT_EQ(st.name(1, 2), "B");
    EXPECT_EQ(st.name(1, 3), "");
    // Without merging every category is its own group.
    st.tind[0] = 2;
    EXPECT_EQ(st.index(1, 3), 3);
    EXPECT_EQ(st.name(1, 2), "A");
    EXPECT_EQ(st.name(1, 0), "");
    EXPECT_EQ(st.name(1, 4), "");
}

TEST_F(IndexTest, EmptyNamesAreSeparateGroups) {
    Store st(1);
    // Empty names are never merged: codes 1 and 2 stay groups 1 and 2, while the two "C" codes
    // share group 3.
    st.add(1, 1, -4, {1, 2, 3, 4}, -2, {"", "", "C", "C"});
    EXPECT_EQ(st.index(1, 2), 2);
    EXPECT_EQ(st.index(1, 4), 3);
    EXPECT_EQ(st.name(1, 1), "");
    EXPECT_EQ(st.name(1, 3), "C");
}

TEST_F(IndexTest, StackedCells) {
    // Variables: 1 (2 codes), 2 (3 codes), 3 = stack of 1 and 2, 4 (2 codes),
    // 5 = stack of 3 and 4.
    Store st(5);
    st.add(1, 1, -2, {1, 2}, 2);
    st.add(2, 2, -3, {10, 20, 30}, 2);
    // A stacked block reads as: component count 2, components 1 and 2, and their category counts 2
    // and 3. The stored count is the cell total, 2 × 3 = 6.
    st.add(3, -3, 6, {2, 1, 2, 2, 3}, 7);
    st.add(4, 4, -2, {0, 1}, 2);
    st.add(5, -5, 12, {2, 3, 4, 6, 2}, 7);
    const std::int32_t stacked[2] = {3, 5};
    // Writes each stacked variable's cell into its slot, in list order, so variable 5 can use
    // variable 3's cell computed in the same call.
    auto run = [&](float a, float b, float d) {
        std::vector<float> x = {a, b, 0, d, 0};
        stack_fill(st.view(), x, stacked, 2);
        return std::make_pair(x[2], x[4]);
    };
    // The first component varies fastest. For a=2 and b=30, the categories are 2 and 3, so cell 3
    // = 2 + (3-1) × 2 = 6. With d=0, category 1 gives cell 5 = 6 + 0 × 6 = 6.
    EXPECT_EQ(run(2, 30, 0), std::make_pair(6.0f, 6.0f));
    EXPECT_EQ(run(1, 20, 1), std::make_pair(3.0f, 9.0f));
    EXPECT_EQ(run(1, 10, 1), std::make_pair(1.0f, 7.0f));
    EXPECT_EQ(run(kMiss, 10, 1), std::make_pair(kMiss, kMiss));
    // A value with no category in any component makes every stack built on it missing. A miss only
    // in variable 4 leaves variable 3's cell intact.
    EXPECT_EQ(run(1, 15, 0), std::make_pair(kMiss, kMiss));
    EXPECT_EQ(run(2, 10, 7), std::make_pair(2.0f, kMiss));
}

// A stacked block damaged where a whole number belongs (the missing value, a
// huge value): the stacked variable gets no cell; a damaged component count
// leaves it alone.
TEST_F(IndexTest, DamagedStackedBlocksGiveNoCell) {
    struct Case {
        std::vector<float> block;  // component count, variables, categories
        float cell;
    };
    // A bad component variable or category count gives the missing value. A bad component count
    // leaves the preset -1 untouched.
    const Case cases[] = {
        {{2, kMiss, 2, 2, 3}, kMiss},  {{2, 1, -1e30f, 2, 3}, kMiss}, {{2, 1, 2, kMiss, 3}, kMiss},
        {{2, 1, 2, 2, -1e30f}, kMiss}, {{kMiss, 1, 2, 2, 3}, -1},     {{-1e30f, 1, 2, 2, 3}, -1},
    };
    for (const Case& c : cases) {
        Store st(3);
        st.add(1, 1, -2, {1, 2}, 2);
        st.add(2, 2, -3, {10, 20, 30}, 2);
        st.add(3, -3, 6, c.block, 7);
        std::vector<float> x = {2, 30, -1};
        const std::int32_t stacked[1] = {3};
        stack_fill(st.view(), x, stacked, 1);
        EXPECT_EQ(x[2], c.cell) << c.block[0] << " " << c.block[1] << " " << c.block[3];
    }
}

}  // namespace
