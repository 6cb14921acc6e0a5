// The plot program's work files when the system will not take them: the
// program started on a plot file, as a person starts it, with its scratch
// folder full or under a file-size limit. The failed write is named with
// the work file and the system's reason, the plot file is not shown as
// opened, and a later write that fails while editing leaves the plot whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "hosts/tests/host_run.h"
#include "testkit/files.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

// A plot file of two plots (YSQ and BAR against ID) of 400 points each, as
// a run's PLOT paragraph keeps them: about 21 KB of point work file.
const std::string& two_plots() {
    static const std::string bytes = [] {
        host_test::HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLM90.CFG", host_test::kConfig);
        h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("ZOLMPLOT.CFG", testkit::read_text(fs::path(ZOLM_BIN_DIR) / "ZOLMPLOT.CFG"));
        std::string data;
        char line[32];
        for (int i = 1; i <= 400; ++i) {
            std::snprintf(line, sizeof line, "%4d%6d%4d\n", i, (i * i) % 9973, i % 7);
            data += line;
        }
        h.write("ysq.dat", data);
        h.write("run.inp",
                "/PROBLEM TITLE IS 'SQUARES'.\n"
                "/INPUT VARIABLES = 3. FORMAT IS '(F4.0,F6.0,F4.0)'. FILE IS 'ysq.dat'.\n"
                "/VARIABLE NAMES = ID, YSQ, BAR.\n"
                "/PLOT XVAR = ID, ID. YVAR = YSQ, BAR. SIZE = 30, 12. FILE = 'run'.\n/END\n/FINISH\n");
        EXPECT_EQ(h.run(), 0) << h.console << h.read("run.out");
        return testkit::read_text(h.path("run.PLT"));
    }();
    return bytes;
}

class WorkFileRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir / "ZOLM90.CFG")
            << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:" << (dir / "ZOLMPLOT.CFG").string() << "\n";
        fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMPLOT.CFG", dir / "ZOLMPLOT.CFG");
        ASSERT_GT(two_plots().size(), 20000u);
        testkit::write_text(dir / "run.PLT", two_plots());
        fs::create_directory(scratch);
    }
    // Runs the program on run.PLT with keys, its scratch folder `scratch`;
    // `wrap` puts the program's command line into a command of its own
    // ("%s" where it goes), prelude limits the run's shell.
    int run(const std::string& keys, const std::string& prelude, const std::string& wrap = "%s") {
        testkit::ProgramRun r;
        r.dir = dir.string();
        const std::string line = testkit::shell_quote(testkit::program_path("zolmplot")) + " run.PLT";
        r.command = wrap;
        r.command.replace(r.command.find("%s"), 2, line);
        r.keys = keys;
        r.env = "ZOLMCFG=" + (dir / "ZOLM90.CFG").string() + " TMPDIR=" + scratch.string();
        r.unset = {"DNEWS", "ZOLM_GRAPHICS"};
        r.prelude = prelude;
        r.timeout = 60;
        r.dump_file = (dir / "dump.txt").string();
        r.console_file = (dir / "console.txt").string();
        return testkit::run_program(r);
    }
    std::string dump() const { return testkit::read_text(dir / "dump.txt"); }
    // The text of the dump without its blanks, line ends and box sides, for
    // a message a box broke over its rows.
    std::string unwrapped_dump() const {
        std::string text = dump();
        for (std::size_t at = text.find("\u2551"); at != std::string::npos; at = text.find("\u2551", at))
            text.erase(at, 3);
        return testkit::unwrapped(text);
    }
    // The scratch folder full (testkit::on_full_folder); empty when no file
    // system can be mounted here.
    std::string full_folder() const { return testkit::on_full_folder(scratch.string()); }
    testkit::TempDir tmp{"zolmplotwork"};
    fs::path dir = tmp.path();
    fs::path scratch = dir / "scratch";
};

// Sizes in the shell's blocks of 512 bytes: 16 KB takes the screen dump but
// not the points of both plots.
constexpr const char* kLimitBelowLoad = "ulimit -f 32; trap '' XFSZ;";

// The plot file cannot be stored in the work files: a box names the work
// file and the system's reason, the file is not opened (the plot list shows
// none of its plots once the box is read), the plot file is untouched and
// no scratch file is left.
TEST_F(WorkFileRun, AFileTheWorkFilesCannotTakeIsNotOpened) {
    const struct {
        const char* road;
        std::string prelude, wrap, reason;
    } table[] = {
        {"scratch folder full", "", full_folder(), "No space left on device"},
        {"file-size limit", kLimitBelowLoad, "%s", "File too large"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.road);
        if (c.wrap.empty()) {
            std::printf("(no file system can be mounted here: the full folder is left to the file-size limit)\n");
            continue;
        }
        EXPECT_EQ(run("", c.prelude, c.wrap), 3);
        const std::string box = unwrapped_dump();
        EXPECT_NE(box.find("Cannotwritetheplotworkfile" + testkit::unwrapped(scratch.string())), std::string::npos)
            << dump();
        EXPECT_NE(box.find(testkit::unwrapped(c.reason)), std::string::npos) << dump();
        EXPECT_NE(box.find("run.PLTwasnotopened."), std::string::npos) << dump();
        // The box read: no plot of the file is shown.
        EXPECT_EQ(run("<Space>", c.prelude, c.wrap), 3);
        EXPECT_EQ(dump().find("YSQ"), std::string::npos) << dump();
        EXPECT_EQ(dump().find("BAR"), std::string::npos) << dump();
        EXPECT_EQ(testkit::read_text(dir / "run.PLT"), two_plots());
        EXPECT_TRUE(fs::is_empty(scratch));
        if (fs::exists(dir / "left.txt")) {
            EXPECT_EQ(testkit::read_text(dir / "left.txt"), "");
        }
    }
}

// Loaded whole, then sorted where the sorted list cannot be added to the
// point work file: the sort is refused naming the file and the reason, and
// plot 1 keeps its points in their order (List Data shows its first point
// first, not blank and not sorted).
TEST_F(WorkFileRun, AFailedSortLeavesThePlotWhole) {
    const std::string limit = "ulimit -f 48; trap '' XFSZ;";  // 24 KB: the load fits, the sort does not
    const std::string sort = "<F5>S-1<Enter><Enter>";         // X descending
    EXPECT_EQ(run(sort, limit), 3);
    const std::string box = unwrapped_dump();
    EXPECT_NE(box.find("Cannotwritetheplotworkfile"), std::string::npos) << dump();
    EXPECT_NE(box.find("Filetoolarge"), std::string::npos) << dump();
    EXPECT_EQ(run(sort + "<Space><F5>L", limit), 3);
    EXPECT_NE(dump().find("   1  *  1   1.0000   1.0000"), std::string::npos) << dump();
    EXPECT_EQ(testkit::read_text(dir / "run.PLT"), two_plots());
}

}  // namespace
