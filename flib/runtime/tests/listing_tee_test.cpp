/*
 * Tests the console tee, the listing writers and the hand-over of the listing from its file to the
 * screen. ConsoleTee copies console lines into a file and applies carriage control. Every listing
 * writer turns the run's PC-set text into UTF-8. Output that the system refuses is collected in
 * lost_output() once per file and reason. The last two tests drive PRTPAG and LINUP against a
 * listing on unit 6 and check what the file and the headless screen end up holding.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/pcfiles.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/tee.h"
#include "flib/runtime/tests/run_units_support.h"
#include "msg_support.h"
#include "platform/kit/screen/screen.h"
#include "platform/units/units.h"

using namespace zolm;

using test::TempDir;

namespace {

// Reads the file in binary mode, so form feeds and line ends compare byte for byte with the
// expected text.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Copies made before start() and after stop() leave no trace. start() appends to what the file
// already holds, carriage control '1' becomes a form feed and ' ' adds nothing. A start() in a
// folder that does not exist returns false and leaves the tee stopped.
TEST(ConsoleTee, CopiesLinesWithCarriageControlAndAppends) {
    TempDir dir;
    const std::string out = dir.file("out.lst");
    std::ofstream(out, std::ios::binary) << "EARLIER\n";
    ConsoleTee tee;
    tee.copy(' ', "NOT RUNNING");
    ASSERT_TRUE(tee.start(out));
    EXPECT_EQ(tee.file(), out);
    tee.copy('1', "HEADING");
    tee.copy(' ', "");
    tee.copy(' ', "TEXT");
    tee.stop();
    tee.copy(' ', "STOPPED");
    EXPECT_FALSE(tee.running());
    EXPECT_EQ(contents(out), "EARLIER\n\fHEADING\n\nTEXT\n");
    EXPECT_FALSE(tee.start(dir.file("no/such/dir/file")));
    EXPECT_FALSE(tee.running());
}

// The run's text is the PC set; the listing file and the tee's copy of the
// console are UTF-8: letters, box characters and printer-plot marks alike.
TEST(ListingServices, PcSetTextIsWrittenAsUtf8ByEveryListingWriter) {
    // The two strings are used only as given: the first is the text the run holds, the second is
    // what each writer must put in the file.
    const std::string pc = "Jos\x82 \xDA\xC4\xBF \xDB\xB0 *";
    const std::string utf8 = "Jos\xC3\xA9 \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xE2\x96\x88\xE2\x96\x91 *";
    TempDir dir;
    zolm::units::Units table;
    zolm::units::OpenSpec spec;
    spec.file = dir.file("RUN.OUT");
    spec.carriage_control = true;
    // Units::open returns 0 on success. Carriage control makes write_listing_record turn '1' into
    // the leading form feed expected below.
    ASSERT_EQ(table.open(6, spec), 0);
    write_listing_record(table, 6, '1', pc);
    table.close(6);
    EXPECT_EQ(contents(spec.file), "\f" + utf8 + "\n");

    ConsoleTee tee;
    ASSERT_TRUE(tee.start(dir.file("TEE.OUT")));
    tee.copy(' ', pc);
    tee.stop();
    EXPECT_EQ(contents(dir.file("TEE.OUT")), utf8 + "\n");
}

// Output that the system refuses (/dev/full fails every write) is kept for
// the end of the run, once per file and reason: the listing's lines, the
// tee's copy, and buffered data of a run file that fails at its close.
TEST(ListingServices, OutputTheSystemRefusesIsKeptAsLost) {
    // The single entry expected after each block below: two records to the same device still give
    // only one entry.
    const std::vector<std::string> full = {"Cannot write to /dev/full: " + std::string(std::strerror(ENOSPC))};
    zolm::units::OpenSpec device;
    device.file = "/dev/full";
    device.carriage_control = true;
    {
        test::Capture c;
        // The console unit is sent to /dev/full with carriage control, so both listing records
        // fail on write.
        ASSERT_EQ(run_units().open(zolm::units::kConsoleUnit, device), 0);
        write_listing_record(run_units(), zolm::units::kConsoleUnit, '1', "HEADING");
        write_listing_record(run_units(), zolm::units::kConsoleUnit, ' ', "TEXT");
        EXPECT_EQ(lost_output(), full);
    }
    {
        test::Capture c;
        ConsoleTee tee;
        ASSERT_TRUE(tee.start("/dev/full"));
        tee.copy(' ', "TEXT");
        tee.stop();
        EXPECT_EQ(lost_output(), full);
    }
    {
        test::Capture c;
        zolm::units::OpenSpec binary = device;
        binary.form = zolm::units::Form::Unformatted;
        // An unformatted record write still reports 0 here, and nothing is lost yet. The refusal
        // shows only when close_run_files() flushes the unit.
        ASSERT_EQ(run_units().open(30, binary), 0);
        ASSERT_EQ(run_units().write_record(30, std::vector<std::uint8_t>{1, 2, 3}), 0);
        EXPECT_TRUE(lost_output().empty());
        close_run_files();
        EXPECT_EQ(lost_output(), full);
    }
    // A file that takes its lines loses nothing.
    test::Capture c;
    TempDir dir;
    ConsoleTee tee;
    ASSERT_TRUE(tee.start(dir.file("out.lst")));
    tee.copy(' ', "TEXT");
    tee.stop();
    EXPECT_TRUE(lost_output().empty());
}

// Unit 6 appends to RUN.OUT and unit 20 is a second open file. Stopping the run must close unit 20
// as well as the tee.
TEST(ListingServices, AKeyMovesTheListingFromTheFileToTheScreen) {
    test::Services s;
    TempDir dir;
    const std::string out = dir.file("RUN.OUT");
    zolm::units::Units& table = run_units();
    test::use_run_units(table);
    zolm::units::OpenSpec spec;
    spec.file = out;
    spec.append = true;
    spec.carriage_control = true;
    ASSERT_EQ(table.open(6, spec), 0);
    zolm::units::OpenSpec other;
    other.file = dir.file("DATA.TMP");
    ASSERT_EQ(table.open(20, other), 0);

    bool key = false;
    auto& sv = services().listing;
    // VIEWMODE 3 with OUTFILE naming the same file as unit 6 is the file-only output that a
    // waiting key turns into screen output.
    pcstuff().VIEWMODE = 3;
    ASSERT_TRUE(put_text(pcstuff().OUTFILE, out));
    sv.key_waiting = [&key] { return key; };
    pcunits().set_program_code('T', '1');
    pcunits()[16] = 0;

    PRTPAG();
    GETSEM(1, "/ IN THE FILE//");
    key = true;
    // The page count is set so that the two lines that LINUP reserves force a page break, which is
    // where the key is checked.
    pcunits().page_lines() = 58;
    LINUP(2, 0);  // a page break, at which a key is waiting
    // After the key, VIEWMODE is 1, the tee copies the console into OUTFILE and unit 6 no longer
    // names a file.
    EXPECT_EQ(pcstuff().VIEWMODE, 1);
    EXPECT_TRUE(console_tee().running());
    EXPECT_TRUE(table.file_name(6).empty()) << "the listing unit is back on the console";
    listing_line(" ON THE SCREEN AND IN THE FILE");
    // Screen writes that go through the runtime's screen_write are not copied by the tee, so the
    // golden file lacks this prompt.
    services().runtime.screen_write("A PROMPT IS NOT COPIED");
    try {
        // stop_run throws StopRun rather than returning, and the stop ends the tee and closes the
        // other units.
        stop_run("LODBUF", 0);
        ADD_FAILURE() << "no stop";
    } catch (const StopRun& e) {
        EXPECT_EQ(e.exit_code(), 0);
    }
    EXPECT_FALSE(console_tee().running());
    EXPECT_FALSE(table.is_open(20));
    EXPECT_EQ(contents(out), test::golden("listing_tee.txt", contents(out)));
}

}  // namespace

namespace {

TEST(ListingServices, HeadingsReplaceEachOtherOnTheScreen) {
    // The headless screen keeps its cells in memory, so the rows can be read back below.
    setenv("ZOLM_SCREEN", "headless", 1);
    test::Services s;
    zolm::units::Units table;
    test::use_run_units(table);
    TempDir dir;
    zolm::units::OpenSpec spec;
    spec.file = dir.file("RUN.OUT");
    ASSERT_EQ(table.open(6, spec), 0);
    auto& screen = kit::screen();
    pcstuff().VIEWMODE = 3;
    pcunits().set_program_code('T', '1');
    pcunits()[16] = 0;
    auto row = [&screen](int r) {
        std::string t;
        for (int c = 0; c < kit::kCols; ++c) t += static_cast<char>(screen.cells().at(r, c).ch);
        return t.substr(0, t.find_last_not_of(' ') + 1);
    };
    // Row 4 starts with text longer than the heading and the cursor sits on that row. The heading
    // must replace the whole row, not just its start.
    screen.write_at(0, 4, 0, "SOMETHING LONGER THAN A HEADING ON THIS ROW");
    screen.set_cursor(4, 30);
    PRTPAG();
    EXPECT_EQ(row(4), "Page   1  T1");
    pcunits().page_lines() = 9;
    // The second heading lands on the same row and the cursor stays there. Each page's heading
    // overwrites the last one instead of scrolling.
    PRTPAG();
    EXPECT_EQ(row(4), "Page   2  T1");
    EXPECT_EQ(screen.cursor_row(), 4);
}

}  // namespace
