// The group store's category names as value labels: codes with names, the
// blocks that name ranges, and tables whose positions point outside.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "flib/instructions/paragraphs/ingrp.h"
#include "hosts/datamgr/dmcategories.h"

namespace zolm::dm {
namespace {

constexpr float kM = 1e30f;

// A group store built block by block, each with its two header slots.
struct Store {
    std::vector<float> vals;
    std::vector<Name8> nams;
    std::vector<std::int32_t> lval, lnam;

    // Variable v's block: count as the store keeps it (negative: codes;
    // positive: cut points), its values and names ("" the empty name).
    // sign -1 marks a default or implied block; head < 0 text codes.
    void add(float head, float count, const std::vector<float>& values, const std::vector<std::string>& names,
             int sign = 1) {
        vals.push_back(head);
        vals.push_back(count);
        lval.push_back(sign * static_cast<std::int32_t>(vals.size() + 1));
        vals.insert(vals.end(), values.begin(), values.end());
        nams.push_back(nams_header(head < 0 ? -head : head));
        nams.push_back(nams_header(static_cast<double>(names.size())));
        lnam.push_back(sign * static_cast<std::int32_t>(nams.size() + 1));
        for (const auto& n : names) nams.push_back(n.empty() ? Name8{} : name8(n));
    }
    void none() {
        lval.push_back(0);
        lnam.push_back(0);
    }
    std::vector<Categories> read(std::int32_t n) const { return categories(n, vals, nams, lval, lnam, kM); }
};

using Labels = std::vector<std::pair<double, std::string>>;

TEST(Categories, CodesWithNamesBecomeLabels) {
    Store s;
    s.add(1, -2, {1, 2}, {"MALE", "FEMALE"});
    s.none();
    s.add(3, -3, {7, 8, 9}, {"A", "", "C"});                                      // an unnamed code goes
    s.add(4, 3, {20, 40, kM}, {"YOUNG", "MIDDLE", "OLD"});                        // cut points: ranges
    s.add(-5, -2, {1.5f, 2.5f}, {"ABCD", "EFGH"});                                // ALPHA: codes are the names
    s.add(6, -2, {1, 2}, {"YES", "NO"}, -1);                                      // names without codes: 1, 2 implied
    s.add(7, -10, std::vector<float>(10, kM), std::vector<std::string>(10), -1);  // default block
    s.add(8, -3, {kM, 2 * kM, 5}, {"MISS", "HIGH", "FIVE"});                      // missing codes are no values
    const auto c = s.read(8);
    ASSERT_EQ(c.size(), 8u);
    const std::vector<std::pair<Labels, bool>> want = {
        {{{1, "MALE"}, {2, "FEMALE"}}, false}, {{}, false}, {{{7, "A"}, {9, "C"}}, false}, {{}, true}, {{}, false},
        {{{1, "YES"}, {2, "NO"}}, false},      {{}, false}, {{{5, "FIVE"}}, false},
    };
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(c[i].labels, want[i].first) << "variable " << i + 1;
        EXPECT_EQ(c[i].unkept, want[i].second) << "variable " << i + 1;
    }
}

// Positions and counts that point beyond the tables give nothing, and
// more variables than the tables cover are left without categories.
TEST(Categories, TablesThatPointOutsideGiveNothing) {
    Store s;
    s.add(1, -2, {1, 2}, {"MALE", "FEMALE"});
    Store beyond = s;
    beyond.lval[0] = 99;
    Store counted = s;
    counted.vals[1] = -50;
    Store named = s;
    named.nams[1] = nams_header(1e20);
    Store low = s;
    low.lnam[0] = 2;
    for (const Store* t : {&beyond, &counted, &named, &low}) {
        const auto c = t->read(3);
        ASSERT_EQ(c.size(), 3u);
        for (const auto& k : c) {
            EXPECT_TRUE(k.labels.empty());
            EXPECT_FALSE(k.unkept);
        }
    }
    EXPECT_TRUE(categories(-1, s.vals, s.nams, s.lval, s.lnam, kM).empty());
}

}  // namespace
}  // namespace zolm::dm
