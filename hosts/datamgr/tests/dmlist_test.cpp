// The work-file listings in the group host's layout and in the reduced
// data-manager host's.
#include <gtest/gtest.h>

#include <cmath>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/tests/host_support.h"
#include "hosts/datamgr/dmlist.h"
#include "hosts/datamgr/tests/dm_fixture.h"

namespace zolm::dm {
namespace {

using test::HostCapture;

// Each test builds files with add_file after SetUp has called start_store, then checks what DAPNAM
// or ADFILE wrote into cap.listing.
class DmList : public ::testing::Test {
protected:
    void SetUp() override { start_store(); }
    // Calls DAPNAM with the blanked file, record-type and variable name tables at level 1. The
    // tests show that role -1 heads the summary INPUT FILE, role 1 heads it OUTPUT FILE, and role
    // 0 gives the record-type table.
    void describe(std::int32_t f, std::int32_t role) {
        DAPNAM(ws::blanked_names(FNAM), ws::blanked_names(RNAM), ws::blanked_names(ws::VNAM), f, 1, role);
    }
    // The listing from its first line that starts with `from`.
    std::string from(const std::string& start) const {
        const auto at = cap.listing.find(start);
        // Without a match the whole listing comes back, so a failing EXPECT_EQ prints everything
        // captured instead of an empty string.
        return at == std::string::npos ? cap.listing : cap.listing.substr(at);
    }
    HostCapture cap;
};

// Seven names are enough to wrap the VARIABLES line, which holds five items in both layouts.
const std::vector<std::string_view> kSeven{"A", "B", "C", "D", "E", "F", "G"};

TEST_F(DmList, SummaryOfAFileWithOneRecordType) {
    // The 2 in the record-type entry shows up as label variable B, the second name, and 12 is the
    // case count printed.
    const std::int32_t f = add_file("PUPILS", {{"R", kSeven, 0, 2, 0}}, 12);
    describe(f, -1);
    const std::string rule79 = " " + std::string(79, '-') + "\n";
    // Anchoring at the newline before the first 79-dash rule skips whatever DAPNAM writes ahead of
    // the summary.
    EXPECT_EQ(from("\n " + std::string(79, '-')),
              "\n" + rule79 +
                  "      INPUT FILE : PUPILS  \n"
                  "    NO. OF CASES :    12\n"
                  " LABEL VARIABLES : B               \n"
                  " VARIABLES:    1 A          2 B          3 C          4 D          5 E       \n"
                  "               6 F          7 G       \n" +
                  rule79 + " \n");
}

TEST_F(DmList, ReducedHostListsFourteenCharacterItems) {
    // With the reduced flag the opening rule has 80 dashes and the closing one 79, and each
    // variable item is one column wider than in the group layout.
    services().data_manager.reduced = true;
    const std::int32_t f = add_file("PUPILS", {{"R", kSeven}}, 3);
    describe(f, 1);
    EXPECT_EQ(from("\n " + std::string(80, '-')),
              "\n " + std::string(80, '-') +
                  "\n"
                  "     OUTPUT FILE : PUPILS  \n"
                  "    NO. OF CASES :     3\n"
                  " LABEL VARIABLES :                 \n"
                  " VARIABLES:    1 A           2 B           3 C           4 D           5 E       \n"
                  "               6 F           7 G       \n"
                  " " +
                  std::string(79, '-') + "\n \n");
}

TEST_F(DmList, RecordTypeTableAndStoreListingIndentByLevel) {
    const std::int32_t f =
        add_file("NEST", {{"TOP", {"A", "B"}, 0, 0, 0}, {"DEEP", {"P", "Q", "R", "S", "T", "U"}, 9, 1, 0}}, 5);
    describe(f, 0);
    // There are two 16-dash columns for record types and names, then five 8-dash columns, so
    // DEEP's sixth variable U wraps to a continuation line.
    const std::string head =
        " " + std::string(16, '-') + " " + std::string(16, '-') + " -------- -------- -------- -------- --------\n";
    EXPECT_EQ(from(head), head +
                              " TOP                               A        B       \n"
                              "        DEEP      P                P        Q        R        S        T       \n"
                              "                                   U       \n");
    ADFILE(1);
    EXPECT_NE(cap.listing.find(" FILE = NEST     ---------------  POINTERS =    0    0    2    5    0    2\n"),
              std::string::npos)
        << cap.listing;
    // DEEP's arrows fill the 15 columns that are blank in TOP's line. Its pointers end with 2, the
    // offset after TOP's two names, and 6, its variable count.
    EXPECT_NE(cap.listing.find(" -->-->-->-->-->RECTYPE = DEEP     POINTERS =    0    9    1    0    2    6\n"
                               "                  VNAMES = P         Q         R         S         T         \n"
                               "                           U         \n"),
              std::string::npos)
        << cap.listing;
    EXPECT_NE(cap.listing.find("                RECTYPE = TOP      POINTERS ="), std::string::npos) << cap.listing;
}

TEST_F(DmList, LevelTwoAddsTheVariableTableWithoutLabels) {
    const std::int32_t f = add_file("PUPILS", {{"R", {"SEX", "NAME", "HEIGHT"}, 0, 2, 0}}, 3);
    for (const std::int32_t j : {ws::XMIN, ws::XMAX, ws::XMIS, ws::LVAL, ws::LNAM, ws::VUSE}) ws::resize(j, 3);
    // 2^108 is put in pcmiss word 0 and copied into every XMIS entry.
    pcmiss().word[0] = std::ldexp(1.0f, 108);
    const std::vector<float> low{1, 0, 100}, high{2, 0, 200}, none(3, pcmiss().word[0]);
    ws::store_floats(ws::XMIN, low);
    ws::store_floats(ws::XMAX, high);
    ws::store_floats(ws::XMIS, none);
    DAPNAM(ws::blanked_names(FNAM), ws::blanked_names(RNAM), ws::blanked_names(ws::VNAM), f, 2, 0);
    // NAME, whose minimum and maximum are both 0, gets 0 in VUSE and no row in the table, while
    // SEX and HEIGHT keep their numbers.
    EXPECT_EQ(ws::ints(ws::VUSE), (std::vector<std::int32_t>{1, 0, 3}));
    const std::string table = from(" " + std::string(79, '-') + "\n \n");
    EXPECT_NE(table.find("    3  HEIGHT"), std::string::npos) << cap.listing;
    EXPECT_NE(table.find("    1  SEX"), std::string::npos) << cap.listing;
    EXPECT_EQ(table.find("    2  NAME"), std::string::npos) << cap.listing;
    // Arrays that do not cover the variables: no table.
    ws::resize(ws::LVAL, 2);
    // Clearing the capture makes from() see only the second call's output.
    cap.listing.clear();
    DAPNAM(ws::blanked_names(FNAM), ws::blanked_names(RNAM), ws::blanked_names(ws::VNAM), f, 2, 0);
    EXPECT_EQ(from(" " + std::string(79, '-') + "\n \n"), " " + std::string(79, '-') + "\n \n");
}

}  // namespace
}  // namespace zolm::dm
