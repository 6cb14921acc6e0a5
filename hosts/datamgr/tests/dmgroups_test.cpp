// The index kind chosen for each grouping variable's codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/instructions/paragraphs/ingrp.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/tests/host_support.h"
#include "hosts/datamgr/dmgroups.h"
#include "hosts/datamgr/dmlist.h"
#include "hosts/datamgr/tests/dm_fixture.h"

namespace zolm::dm {
namespace {

using test::HostCapture;

// Code tables of one variable: its head, count and codes, the names.
struct Table {
    // Head and count first, then one value per code.
    std::vector<float> values;
    // Names only, one per code, with no header slots.
    std::vector<Name8> names;
};
// The count's sign is passed through as given, and the cases below show it changes the kind
// chosen.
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

// lval 3 is the 1-based position just past head and count, where the first code sits. ln 1 is the
// first name, since these names have no header slots. Other lval values test positions outside the
// table.
std::int32_t kind_of(const Table& t, std::int32_t lval = 3) {
    std::vector<std::int32_t> field{0}, kind{0};
    const std::vector<std::int32_t> lv{lval}, ln{1};
    ADTIND(1, t.values, t.names, lv, ln, field, kind);
    return kind[0];
}

// Each case gives one variable's codes and the index kind ADTIND chooses for them.
TEST(DmGroups, KindsByTheCodes) {
    std::vector<float> eleven;
    for (int c = 1; c <= 11; ++c) eleven.push_back(static_cast<float>(c));
    std::vector<float> one_down = eleven;
    // The sixth code becomes 3 after a 5, which makes one step down in an otherwise ascending run.
    one_down[5] = 3;
    std::vector<float> by_two;
    for (int c = 1; c <= 11; ++c) by_two.push_back(static_cast<float>(2 * c));
    // The codes run 1.5 to 11.5 by 1 and are still kind 3, like the steps of 2, and not kind 4.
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
    // A count of 30 over three stored codes reaches past the table and also gives kind 6.
    EXPECT_EQ(kind_of(table(30, {1, 2, 3})), 6);
}

// ADTIND also sets the print field: an ALPHA list forces -40 where the field was 0. Where a field
// of 5 was given, the field is kept and a warning is listed.
TEST(DmGroups, AlphaListsAndTheirField) {
    HostCapture cap;
    workspace_startup(false, kWorkspaceWords, {}, {});
    // The integer list covers both variables here.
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

// Two grouping variables whose blocks begin with their numbers: variable
// 1 codes 10, 20 and variable 2 codes 1, 2, 3, and their category names.
void group_tables() {
    // The sizes of XMIS, XMAX, XMIN and VNAM are set to match the two variables.
    start_store();
    for (const std::int32_t j : {ws::XMIS, ws::XMAX, ws::XMIN, ws::VNAM}) ws::resize(j, 2);
    ws::assign(ws::LVAL, std::vector<std::int32_t>{3, 7});
    ws::assign(ws::LNAM, std::vector<std::int32_t>{3, 7});
    // VALS(1) and VALS(5) are the heads 1 and 2, each followed by its count, so LVAL points at the
    // first code of each block.
    ws::assign(ws::VALS, std::vector<float>{1, -2, 10, 20, 2, -3, 1, 2, 3});
    ws::assign(ws::NAMS,
               std::vector<Name8>{nams_header(1), nams_header(-2), name8("TEN"), name8("TWENTY"), nams_header(2),
                                  nams_header(-3), name8("ONE"), name8("TWO"), name8("THREE")});
}

// DMPCCN lists nothing when all sizes and block heads agree.
TEST(DmGroups, DmpccnReportsOnlyWhatDisagrees) {
    HostCapture cap;
    group_tables();
    DMPCCN(2, "ADFILE  ");
    EXPECT_EQ(cap.listing, "");
    // A block whose head is not its variable's number, and sizes that differ.
    std::vector<float> vals = ws::floats(ws::VALS);
    // VALS(5) is the head of block 2, now 5 instead of 2.
    vals[4] = 5;
    ws::store_floats(ws::VALS, vals);
    ws::resize(ws::XMIN, 3);
    DMPCCN(2, "ADFILE  ");
    // With one size and one head off, all six sizes are listed, followed by the block whose head
    // differs.
    EXPECT_EQ(cap.listing,
              " FROM ADFILE   -- XMIS SIZE =     2\n"
              " FROM ADFILE   -- XMAX SIZE =     2\n"
              " FROM ADFILE   -- XMIN SIZE =     3\n"
              " FROM ADFILE   -- VNAM SIZE =     2\n"
              " FROM ADFILE   -- LVAL SIZE =     2\n"
              " FROM ADFILE   -- LNAM SIZE =     2\n"
              " FROM ADFILE   --  LVAL(   2)=     7,  VALS(     5)=     5\n");
}

TEST(DmGroups, DmpccnDumpsTheBlocksInDebug) {
    HostCapture cap;
    group_tables();
    // At debug level 3, every block is dumped even when the tables agree.
    pcunits().ndebug() = 3;
    DMPCCN(2, "TEST");
    EXPECT_NE(cap.listing.find(" FROM TEST     --  LVAL(   1)=     3,  VALS(     1)=     1\n"
                               "                         VALS(     2)=      -2.0\n"
                               "                        10.0000    20.0000\n"),
              std::string::npos)
        << cap.listing;
    // The names block is dumped the same way: header values, then the names.
    EXPECT_NE(cap.listing.find(" FROM TEST     --  LNAM(   2)=     7,  NAMS(     5)=     2\n"
                               "                         NAMS(     6)=      -3.0\n"
                               "                    ONE        TWO        THREE      \n"),
              std::string::npos)
        << cap.listing;
}

TEST(DmGroups, OnlyTheGroupHostsStoreListingChecksTheTables) {
    for (const bool reduced : {false, true}) {
        HostCapture cap;
        group_tables();
        ws::resize(ws::XMIN, 3);
        // With XMIN's size off, ADFILE lists the table check only when the data manager is not
        // reduced.
        services().data_manager.reduced = reduced;
        ADFILE(1);
        EXPECT_EQ(cap.listing.find("FROM ADFILE") == std::string::npos, reduced) << cap.listing;
    }
}

}  // namespace
}  // namespace zolm::dm
