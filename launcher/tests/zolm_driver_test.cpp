// The batch driver run whole: the launcher, the menu shell and group host 1
// with its stand-in program ZA in a temporary program directory, started
// from a separate working directory.
#include <gtest/gtest.h>

#include "launcher/tests/launch_support.h"
#include "platform/kit/environ.h"
#include "sx/tests/tmux_session.h"

namespace launch_test {
namespace {

struct Driver : ProgramDir {
    explicit Driver(const std::vector<std::string>& programs = {"zolm", "zolm90", "zolmmenu", "zolmgrp1", "zolmza1.ovl",
                                                                "NEWS.FIL"})
        : ProgramDir(programs, {}) {
        fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples/example.inp", fs::path(work.dir) / "example.inp");
        fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples/example.dat", fs::path(work.dir) / "example.dat");
    }
    int zolm(const std::string& args, const std::string& keys, const std::string& env = "") {
        return run_line(prog("zolm") + " " + args, keys, work.dir, "DNEWS='" + dir.dir + "' " + env);
    }
    std::string in_work(const std::string& name) const { return read_text_file(work.dir + "/" + name); }
    bool work_has(const std::string& name) const { return fs::exists(work.dir + "/" + name); }

    TempFiles work{{}};
};

TEST(Driver, BatchRunWritesTheListingAndEndsWithTheHostCode) {
    Driver d;
    EXPECT_EQ(d.zolm("ZA IN=example.inp OUT=example.out /B", ""), 0) << d.console;
    EXPECT_NE(d.console.find("Running ZA ..."), std::string::npos) << d.console;
    EXPECT_NE(d.in_work("example.out").find("HEIGHT AND WEIGHT OF TWELVE PUPILS"), std::string::npos)
        << d.in_work("example.out");
    EXPECT_EQ(d.in_work("ZOLMINIT.INI").substr(0, 21), "ZA01G02R01V01M00E01D\n");
}

TEST(Driver, CommandLineErrors) {
    {
        // In a batch run the script ends with a failure after the box.
        Driver d;
        EXPECT_EQ(d.zolm("QQ IN=example.inp /B", "<Enter>"), 4) << d.console;
        EXPECT_NE(d.read("dump.txt").find("Invalid ZOLM Program Name \"QQ\", or Program Not Installed"),
                  std::string::npos);
        EXPECT_NE(d.read("dump.txt").find("ZOLM xx {{IN=}inputfile} {{OUT=}outputfile} {/B|/Q|/I} {/N}"),
                  std::string::npos);
        EXPECT_NE(d.console.find("zolm: the command line was not accepted"), std::string::npos) << d.console;
    }
    {
        // Otherwise the menu follows; it removes the launcher's start-up
        // file as it starts, and Escape ends it.
        Driver d;
        EXPECT_EQ(d.zolm("QQ", "<Esc>"), 0) << d.console;
        EXPECT_FALSE(d.work_has("ZOLMINIT.INI"));
    }
}

TEST(Driver, BatchRunWithoutATerminal) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    Driver d;
    const std::string detached = "env -u ZOLM_SCREEN DNEWS='" + d.dir.dir + "' setsid -w " + d.prog("zolm");
    EXPECT_EQ(d.run_line(detached + " ZA IN=example.inp OUT=example.out /Q", "", d.work.dir), 0) << d.console;
    EXPECT_NE(d.in_work("example.out").find("HEIGHT AND WEIGHT OF TWELVE PUPILS"), std::string::npos);
    // The error box cannot wait for a key: its text goes to the errors.
    EXPECT_EQ(d.run_line(detached + " QQ IN=example.inp /B", "", d.work.dir), 4) << d.console;
    EXPECT_NE(d.console.find("Invalid ZOLM Program Name \"QQ\", or Program Not Installed"), std::string::npos)
        << d.console;
    EXPECT_NE(d.console.find("Press any key for ZOLM Menu"), std::string::npos) << d.console;
}

TEST(Driver, NothingInstalledEndsWithTwo) {
    Driver d({"zolm", "zolm90"});
    EXPECT_EQ(d.zolm("ZA IN=example.inp /B", ""), 2);
    EXPECT_NE(d.console.find("zolm: no ZOLM program is installed in " + d.dir.dir), std::string::npos) << d.console;
}

TEST(Driver, ProgramsOutsideTheBuildGiveAMessageAndTheMenu) {
    Driver d;
    // A program of the same name along PATH is never started.
    d.write("zolmplot", "#!/bin/sh\ntouch \"$PWD/ran-from-path\"\n");
    fs::permissions(d.path("zolmplot"), fs::perms::owner_all);
    TempFiles elsewhere{{}};
    fs::rename(d.path("zolmplot"), elsewhere.dir + "/zolmplot");
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"PLOT", "zolm: zolmplot is not part of this build"},
        {"KI", "zolm: ki is not part of this build"},
        {"BRISK", "zolm: COACH and BRISKSTEP are not part of the ZOLM system"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.zolm(c.args, "<Esc>", "PATH='" + elsewhere.dir + ":" + std::getenv("PATH") + "'"), 0) << c.args;
        EXPECT_NE(d.console.find(c.message), std::string::npos) << d.console;
        EXPECT_FALSE(d.work_has("ran-from-path")) << c.args;
    }
}

TEST(Driver, SecondRunInTheSameDirectoryIsRefused) {
    Driver d;
    const int code =
        d.run_line("flock ZOLM.LCK " + d.prog("zolm") + " ZA IN=example.inp OUT=example.out /B", "", d.work.dir);
    EXPECT_EQ(code, 4) << d.console;
    EXPECT_NE(d.console.find("zolm: another ZOLM run is using " + d.work.dir), std::string::npos) << d.console;
    EXPECT_FALSE(d.work_has("example.out"));
    // A lock that cannot be made stops the run too.
    fs::create_directory(d.work.dir + "/ZOLM.LCK.d");
    fs::remove(d.work.dir + "/ZOLM.LCK");
    fs::rename(d.work.dir + "/ZOLM.LCK.d", d.work.dir + "/ZOLM.LCK");
    EXPECT_EQ(d.zolm("ZA IN=example.inp OUT=example.out /B", ""), 4) << d.console;
    EXPECT_NE(d.console.find("zolm: cannot create the lock file ZOLM.LCK in " + d.work.dir), std::string::npos)
        << d.console;
    EXPECT_FALSE(d.work_has("example.out"));
}

TEST(Driver, MenuRunAndViewInATerminal) {
    if (!zolm::kit::find_program("tmux") || !zolm::kit::find_program("flock"))
        GTEST_SKIP() << "tmux or flock is not installed: terminal test skipped";
    Driver d;
    // RUN asks only for the instruction file: a batch run with output off.
    std::ofstream(d.work.dir + "/ZOLM90.CFG")
        << "SETRUN : 1Input  2Output 3Rmode  4Vmode  0Omode  0Unused 0Unused 0Unused\n";
    const std::string pane = d.path("pane.txt");
    sx_test::Tmux t("driver");
    ASSERT_TRUE(t.tmux({"new-session", "-d", "-s", "demo", "-x", "100", "-y", "30", "sh", "-c",
                        "cd '" + d.work.dir + "' && env -u ZOLM_SCREEN -u ZOLMCFG DNEWS='" + d.dir.dir +
                            "' TERM=xterm-256color " + d.prog("zolm") + "; echo $? > rc.txt; sleep 60"}));
    std::string seen;
    ASSERT_TRUE(t.wait_for("Run a ZOLM Program", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    ASSERT_TRUE(t.wait_for("Select Program to Run", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    ASSERT_TRUE(t.wait_for("Read ZOLM Program Instructions from:", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    ASSERT_TRUE(t.wait_for("example.inp", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    // The host runs, then the menu comes back with VIEW on the run's output.
    ASSERT_TRUE(t.wait_for("View Output or Another File", pane, &seen)) << seen;
    EXPECT_TRUE(d.work_has("example.OUT"));
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    ASSERT_TRUE(t.wait_for("File Name:", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    ASSERT_TRUE(t.wait_for("STAND-IN FOR PROGRAM ZA", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "q"});
    ASSERT_TRUE(t.wait_for("Run a ZOLM Program", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Escape"});
    for (int i = 0; i < 600 && !d.work_has("rc.txt"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(d.in_work("rc.txt"), "0\n");
}

}  // namespace
}  // namespace launch_test
