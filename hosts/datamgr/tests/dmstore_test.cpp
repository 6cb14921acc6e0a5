// The work-file store: record look-ups, row space, rows in memory and on
// scratch units, the saved table sizes and the small routines.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/tests/host_support.h"
#include "hosts/datamgr/dmstore.h"
#include "hosts/datamgr/tests/dm_fixture.h"

namespace zolm::dm {
namespace {

using test::HostCapture;

TEST(DmSmall, AdindxTurnsCellsIntoSubscripts) {
    struct Case {
        std::int32_t cell;
        std::vector<std::int32_t> dim, sub;
    };
    const Case cases[] = {{4, {2, 3}, {2, 1}},
                          {6, {2, 3}, {2, 3}},
                          {1, {2, 3}, {1, 1}},
                          {24, {2, 3, 4}, {2, 3, 4}},
                          {5, {2, 3, 4}, {1, 2, 1}}};
    for (const auto& c : cases) {
        std::vector<std::int32_t> sub(c.dim.size(), -9);
        ADINDX(c.cell, sub, c.dim, static_cast<std::int32_t>(c.dim.size()));
        EXPECT_EQ(sub, c.sub) << "cell " << c.cell;
    }
}

TEST(DmSmall, AcompPutsDollarFirstAndDarighJustifies) {
    EXPECT_EQ(ACOMP("AB$C", "ABAC"), -1 - 'A');
    EXPECT_GT(ACOMP("ABAC", "AB$C"), 0);
    EXPECT_EQ(ACOMP("ABCD", "ABCD"), 0);
    EXPECT_EQ(ACOMP("ABCX", "ABCA"), 'X' - 'A');
    std::array<char, 6> out{};
    DARIGH("AB  ", out, 6);
    EXPECT_EQ(std::string(out.data(), 6), "    AB");
    DARIGH("AB   XYZ", out, 6);  // only the first N characters count
    EXPECT_EQ(std::string(out.data(), 6), "AB   X");
    DARIGH("      ", out, 6);
    EXPECT_EQ(std::string(out.data(), 6), "      ");
}

// Count, sum, sum of squared deviations, minimum and maximum of a list.
struct Stats {
    float n = 0, sum = 0, ss = 0, min = 0, max = 0;
};
Stats direct(const std::vector<float>& v) {
    Stats s;
    s.n = static_cast<float>(v.size());
    if (v.empty()) return s;
    s.sum = std::accumulate(v.begin(), v.end(), 0.0f);
    const float mean = s.sum / s.n;
    for (float x : v) s.ss += (x - mean) * (x - mean);
    s.min = *std::min_element(v.begin(), v.end());
    s.max = *std::max_element(v.begin(), v.end());
    return s;
}

TEST(DmSmall, AdstatPoolsLikeADirectComputation) {
    // Variable 1: both groups have cases; 2: the first group is empty;
    // 3: the second group is empty and is left alone.
    const std::vector<std::vector<float>> a = {{1, 2, 3, 10}, {}, {4, 5}};
    const std::vector<std::vector<float>> b = {{7, -2, 5}, {3, 8}, {}};
    std::array<float, 3> nb{}, sumb{}, ssb{}, minb{}, maxb{}, na{}, suma{}, ssa{}, mina{}, maxa{};
    for (std::size_t i = 0; i < 3; ++i) {
        const Stats sa = direct(a[i]), sb = direct(b[i]);
        na[i] = sa.n, suma[i] = sa.sum, ssa[i] = sa.ss, mina[i] = sa.min, maxa[i] = sa.max;
        nb[i] = sb.n, sumb[i] = sb.sum, ssb[i] = sb.ss, minb[i] = sb.min, maxb[i] = sb.max;
    }
    ADSTAT(3, nb, sumb, ssb, minb, maxb, na, suma, ssa, mina, maxa);
    for (std::size_t i = 0; i < 3; ++i) {
        std::vector<float> all = a[i];
        all.insert(all.end(), b[i].begin(), b[i].end());
        const Stats s = direct(all);
        EXPECT_EQ(na[i], s.n) << i;
        EXPECT_NEAR(ssa[i], s.ss, 1e-4) << i;
        EXPECT_EQ(mina[i], s.min) << i;
        EXPECT_EQ(maxa[i], s.max) << i;
        EXPECT_EQ(nb[i], 0) << i;
    }
    EXPECT_NEAR(suma[0], 26, 1e-5);
    EXPECT_NEAR(suma[2], 9, 1e-5);
    // An empty first group starts its sum from the second group's.
    EXPECT_NEAR(suma[1], 11, 1e-5);
}

class DmStore : public ::testing::Test {
protected:
    void SetUp() override { start_store(); }
    HostCapture cap;
};

TEST_F(DmStore, IvaluReadsFileAndRecordTypeWords) {
    const std::int32_t one = add_file("ONE", {{"R1", {"A", "B"}}, {"R2", {"C"}}}, 7);
    const std::int32_t two = add_file("TWO", {{"T", {"X", "Y", "Z"}}}, 3);
    EXPECT_EQ(IVALU(one, 0, 2), 2);  // record types
    EXPECT_EQ(IVALU(one, 0, 3), 7);  // cases
    EXPECT_EQ(IVALU(two, 0, 1), 2);  // record types ahead of it
    EXPECT_EQ(IVALU(two, 1, 5), 3);  // variables of its record type
    EXPECT_EQ(IVALU(one, 2, 4), 2);  // offset of R2's names in VNAM
    EXPECT_EQ(memory().IB(IPOINT(two, 1) + 6 + 1), 3);
    EXPECT_EQ(memory().IB(IPOINT(one, 0) + 4 + 1), 7);
    // Outside the tables, and without a file table.
    EXPECT_EQ(IVALU(3, 0, 1), 0);
    EXPECT_EQ(IVALU(one, 9, 1), 0);
    EXPECT_EQ(IVALU(0, 0, 1), 0);
    RESYZE(FTAB, 0, -1, 1);
    for (std::int32_t k = 0; k < 6; ++k) EXPECT_EQ(IVALU(one, 0, k), 0);
}

// Writes rows 1..last (row r holds r*10 + i) and reads them back.
void round_trip(std::int32_t where, std::int32_t n, std::int32_t last) {
    std::int32_t r = 0, status = -1;
    std::vector<std::int32_t> row(static_cast<std::size_t>(n));
    for (std::int32_t k = 1; k <= last; ++k) {
        for (std::int32_t i = 0; i < n; ++i) row[static_cast<std::size_t>(i)] = k * 10 + i;
        PUTROW(where, n, r, last, row, status);
        ASSERT_EQ(status, 0);
    }
    EXPECT_EQ(r, last);
    PUTROW(where, n, r, last, row, status);
    EXPECT_EQ(status, 1);  // the file is full
    r = 0;
    for (std::int32_t k = 1; k <= last; ++k) {
        GETROW(where, n, r, last, row, status);
        ASSERT_EQ(status, 0);
        for (std::int32_t i = 0; i < n; ++i) EXPECT_EQ(row[static_cast<std::size_t>(i)], k * 10 + i);
    }
    GETROW(where, n, r, last, row, status);
    EXPECT_EQ(status, 1);
}

TEST_F(DmStore, RowsInMemoryRoundTrip) {
    const std::int32_t f = add_file("F", {{"R", {"A", "B", "C"}}}, 4, 3);
    std::int32_t where = -1, extra = 0, rows = 4, status = -1;
    ADSPAC(f, where, extra, rows, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(where, 0);
    EXPECT_EQ(IVALU(f, 0, 4), 0);
    EXPECT_EQ(extra, 3);
    EXPECT_GE(ws::size(ROWS), 3 * 4 + 6);
    round_trip(where, 3, 4);
    // A second file's rows follow the first's.
    const std::int32_t g = add_file("G", {{"S", {"X", "Y"}}}, 2, 2);
    std::int32_t where2 = -1, extra2 = 0, rows2 = 2;
    const std::int32_t before = ws::size(ROWS);
    ADSPAC(g, where2, extra2, rows2, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(where2, before);
    round_trip(where2, 2, 2);
    std::int32_t r = 0;
    std::vector<std::int32_t> row(3);
    GETROW(where, 3, r, 4, row, status);
    EXPECT_EQ(row, (std::vector<std::int32_t>{10, 11, 12}));
}

TEST_F(DmStore, TooManyRowsFailWithoutChangingTheFile) {
    const std::int32_t f = add_file("F", {{"R", {"A", "B"}}}, 0, 2);
    set_value(f, 0, 4, 77);
    std::int32_t where = 0, extra = 0, rows = 100000, status = -1;
    ADSPAC(f, where, extra, rows, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(IVALU(f, 0, 4), 77);
    EXPECT_NE(cap.listing.find("NOT ENOUGH MEMORY"), std::string::npos) << cap.listing;
    // rows = 0 asks for as many as fit.
    rows = 0;
    ADSPAC(f, where, extra, rows, status);
    EXPECT_EQ(status, 0);
    EXPECT_GT(rows, 1000);
    EXPECT_LE(static_cast<std::int64_t>(rows) * 2, kWorkspaceWords);
}

class DmScratch : public DmStore {
protected:
    void SetUp() override {
        DmStore::SetUp();
        for (const int w : {8, 9, 27}) {
            units::OpenSpec s;
            s.status = units::Status::Scratch;
            s.form = units::Form::Unformatted;
            ASSERT_EQ(run_units().open(60 + w, s), 0);
            pcunits()[w] = 60 + w;
        }
    }
    void TearDown() override {
        for (const int w : {8, 9, 27}) run_units().close(60 + w);
    }
};

TEST_F(DmScratch, RowsOnScratchUnitsRoundTrip) {
    const std::int32_t f = add_file("F", {{"R", {"A", "B", "C"}}}, 5, 3);
    std::int32_t where = 0, extra = 9, rows = 0, status = -1;
    ADSPAC(f, where, extra, rows, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(where, -68);
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(rows, 1073676289);  // 32767 squared with a real of one word
    round_trip(where, 3, 5);
    round_trip(where, 3, 5);  // rewound after the last row
    // The next file takes the next free unit; with word 24 = 2 rows are 32767.
    pcunits()[24] = 2;
    const std::int32_t g = add_file("G", {{"S", {"X"}}}, 1, 1);
    rows = 0;
    ADSPAC(g, where, extra, rows, status);
    EXPECT_EQ(where, -69);
    EXPECT_EQ(rows, 32767);
    const std::int32_t h = add_file("H", {{"T", {"X"}}}, 1, 1);
    ADSPAC(h, where, extra, rows, status);
    EXPECT_EQ(where, -87);
    // All three taken: the rows go to memory.
    const std::int32_t k = add_file("K", {{"U", {"X"}}}, 1, 1);
    rows = 1;
    ADSPAC(k, where, extra, rows, status);
    EXPECT_GE(where, 0);
}

TEST_F(DmScratch, ShortOrDamagedScratchFiles) {
    const std::int32_t where = -68;
    std::int32_t r = -1, status = -1;
    std::vector<std::int32_t> row{1, 2};
    // r < 0 only ends the writing: nothing is written.
    PUTROW(where, 2, r, 5, row, status);
    EXPECT_EQ(status, 0);
    r = 0;
    GETROW(where, 2, r, 5, row, status);
    EXPECT_EQ(status, 1);  // a short file ends like a read file
    // A record shorter than a row is a read error.
    r = 0;
    PUTROW(where, 1, r, 1, row, status);
    r = 0;
    GETROW(where, 2, r, 1, row, status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(cap.listing.find(" *** I/O ERROR -- READING FROM UNIT NUMBER  68"), std::string::npos) << cap.listing;
}

TEST_F(DmStore, MemsavRestoresTheTableSizesAndDefaultFile) {
    add_file("ONE", {{"R", {"A", "B"}}}, 1, 2);
    dmcom().default_file = 1;
    MEMSAV(0);
    const std::vector<std::int32_t> sizes{ws::size(1), ws::size(2), ws::size(3), ws::size(4), ws::size(5)};
    const std::int32_t names = ws::size(ws::VNAM);
    add_file("TWO", {{"S", {"X", "Y", "Z"}}}, 1, 3);
    dmcom().default_file = 2;
    RESYZE(ws::LVAL, 40, -1, 1);
    MEMSAV(1);
    EXPECT_EQ((std::vector<std::int32_t>{ws::size(1), ws::size(2), ws::size(3), ws::size(4), ws::size(5)}), sizes);
    EXPECT_EQ(ws::size(ws::VNAM), names);
    EXPECT_EQ(ws::size(ws::LVAL), names);
    EXPECT_EQ(dmcom().default_file, 1);
    EXPECT_EQ(ws::name(FNAM, 1), name8("ONE"));
}

}  // namespace
}  // namespace zolm::dm
