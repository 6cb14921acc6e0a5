// One reset returns the records and hook tables of every layer to their
// start state: a record that is left out keeps a value here.
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "flib/casedata/datastep/xreads.h"
#include "flib/casedata/records/formst.h"
#include "flib/casedata/transform/random.h"
#include "flib/casedata/transform/trans.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/trace.h"

namespace {

using namespace zolm;

TEST(LibraryReset, EveryLayerStartsAgain) {
    // Resets once first, so the copies taken next hold the start state and not what an earlier
    // test left behind.
    reset_library();
    const PCUNITS units = pcunits();
    const MEMDIR dir = memdir();

    // Runtime records and hooks.
    pcstuff().PGMID = {'X', 'D'};
    // Each assignment below puts a value other than its start value into one record or hook of one
    // layer, so a record the reset misses keeps that value and fails its check.
    pcunits().line_size() = 80;
    pcunits().page_lines() = 17;
    ctlerr().highest = 3;
    trace().TRACEC = 9;
    problm().ninput = 12;
    memdir().LEXICN = 99;
    memory().words[5] = 7;
    pcmiss().word[0] = 1.0f;
    bool wrote = false;
    // The hook only sets a flag; after the reset, the write below must not reach it.
    services().runtime.write_record = [&wrote](std::int32_t, char, std::string_view) { wrote = true; };
    // Instruction records.
    probop().echo = true;
    ctlrdr().nchar = 40;
    tranbk().entry[0].ncode = 5;
    // Case-data records.
    ranseed().word = {1, 2};
    caserd().rec.assign(16, 'x');
    formst().start[0] = 4;
    tranwk().block.resize(3);

    reset_library();

    EXPECT_EQ(pcstuff().PGMID[0], ' ');
    // Compares every byte of the record with the copy taken after the first reset.
    EXPECT_EQ(std::memcmp(&pcunits(), &units, sizeof units), 0);
    EXPECT_EQ(ctlerr().highest, 0);
    // The start value of TRACEC is 1, not zero.
    EXPECT_EQ(trace().TRACEC, 1);
    EXPECT_EQ(problm().ninput, 0);
    EXPECT_EQ(memdir().LEXICN, dir.LEXICN);
    EXPECT_EQ(memory().words[5], 0);
    EXPECT_EQ(pcmiss().word[0], 0.0f);
    write_record(6, ' ', "to standard output");
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(probop().echo);
    EXPECT_EQ(ctlrdr().nchar, 0);
    EXPECT_EQ(tranbk().entry[0].ncode, 0);
    // These are the same components the random tests expect after start_ranseed.
    EXPECT_EQ(ranseed()[1], 3429);
    EXPECT_EQ(ranseed()[2], 502);
    EXPECT_TRUE(caserd().rec.empty());
    EXPECT_EQ(formst().start[0], 0);
    EXPECT_TRUE(tranwk().block.empty());
}

}  // namespace
