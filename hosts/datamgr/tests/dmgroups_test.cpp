// The index kind chosen for each grouping variable's codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/runtime/tests/host_support.h"
#include "flib/runtime/workspace.h"
#include "flib/runtime/wsarrays.h"
#include "hosts/datamgr/dmgroups.h"

namespace zolm::dm {
namespace {

using test::HostCapture;

// Code tables of one variable: its head, count and codes, the names.
struct Table {
    std::vector<float> values;
    std::vector<Name8> names;
};
Table table(float count, const std::vector<float>& codes, const std::vector<const char*>& names = {}) {
    Table t;
    t.values = {1, count};
    t.values.insert(t.values.end(), codes.begin(), codes.end());
    // Without names given, each code has a name of its own.
    for (std::size_t j = 0; j < codes.size(); ++j)
        t.names.push_back(name8(j < names.size() ? names[j] : "C" + std::to_string(j)));
    return t;
}
// The same codes with empty (zero-byte) names.
Table unnamed(float count, const std::vector<float>& codes) {
    Table t = table(count, codes);
    for (Name8& n : t.names) n = Name8{};
    return t;
}

std::int32_t kind_of(const Table& t, std::int32_t lval = 3) {
    std::vector<std::int32_t> field{0}, kind{0};
    const std::vector<std::int32_t> lv{lval}, ln{1};
    ADTIND(1, t.values, t.names, lv, ln, field, kind);
    return kind[0];
}

TEST(DmGroups, KindsByTheCodes) {
    std::vector<float> eleven;
    for (int c = 1; c <= 11; ++c) eleven.push_back(static_cast<float>(c));
    std::vector<float> one_down = eleven;
    one_down[5] = 3;
    std::vector<float> by_two;
    for (int c = 1; c <= 11; ++c) by_two.push_back(static_cast<float>(2 * c));
    std::vector<float> half = eleven;
    for (float& c : half) c += 0.5f;
    struct Case {
        const char* what;
        Table t;
        std::int32_t kind;
    };
    const Case cases[] = {
        {"11 ascending by 1, negative count", table(-11, eleven), 4},
        {"11 ascending by 1, positive count", table(11, eleven), 3},
        {"one descending step", table(-11, one_down), 2},
        {"11 ascending by 2", table(-11, by_two), 3},
        {"11 ascending by 1 from a fraction", table(-11, half), 3},
        {"3 codes, positive count", table(3, {1, 5, 9}), 5},
        {"3 codes, negative count", table(-3, {1, 5, 9}), 2},
        {"a repeated name", table(3, {1, 2, 3}, {"LOW", "LOW", "HIGH"}), -5},
        {"blank names repeat", table(3, {1, 2, 3}, {"", "", "X"}), -5},
        {"empty names do not", unnamed(3, {1, 2, 3}), 5},
    };
    for (const auto& c : cases) EXPECT_EQ(kind_of(c.t), c.kind) << c.what;
    // No codes, and positions outside the tables.
    EXPECT_EQ(kind_of(table(3, {1, 2, 3}), 0), 6);
    EXPECT_EQ(kind_of(table(3, {1, 2, 3}), 99), 6);
    EXPECT_EQ(kind_of(table(30, {1, 2, 3})), 6);
}

TEST(DmGroups, AlphaListsAndTheirField) {
    HostCapture cap;
    workspace_startup(false, kWorkspaceWords, {}, {});
    ws::resize(ws::INTS, 2);
    // Two variables whose blocks are ALPHA lists (head and count negative).
    const std::vector<float> values{-1, -2, 0, 0, -2, -2, 0, 0};
    const std::vector<Name8> names(4, name8("A"));
    const std::vector<std::int32_t> lval{3, 7}, lnam{1, 3};
    std::vector<std::int32_t> field{0, 5}, kind{0, 0};
    ADTIND(2, values, names, lval, lnam, field, kind);
    EXPECT_EQ(kind, (std::vector<std::int32_t>{8, 8}));
    EXPECT_EQ(field, (std::vector<std::int32_t>{-40, 5}));
    EXPECT_NE(cap.listing.find(" *** WARNING *** F-FORMAT WILL BE USED IN PRINTING\n"
                               "                 VALUES OF VARIABLE      2, WHICH IS SPECIFIED\n"),
              std::string::npos)
        << cap.listing;
    // A variable beyond the integer list stops the routine.
    ws::resize(ws::INTS, 1);
    kind = {0, 0};
    field = {0, 0};
    ADTIND(2, values, names, lval, lnam, field, kind);
    EXPECT_EQ(kind, (std::vector<std::int32_t>{8, 6}));
    EXPECT_NE(cap.listing.find("INTERNAL PROGRAMMING ERROR IN SUBROUTINE ADTIND."), std::string::npos) << cap.listing;
}

}  // namespace
}  // namespace zolm::dm
