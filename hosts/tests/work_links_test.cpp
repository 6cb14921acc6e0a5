// The work files of the interactive programs, each found as a link planted
// under its name before the program writes it: the program does its work,
// the link is replaced by a file of the program's own, and the file the
// link named is left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "hosts/tests/host_run.h"
#include "testkit/program_run.h"

namespace {

using namespace host_test;

const std::string kBin = ZOLM_BIN_DIR;
// Runs command in dir on the headless screen with the key script keys
// (env: settings before it; unset: variables taken away); its exit code.
int run_in(const fs::path& dir, const std::string& keys, const std::string& command,
           const std::vector<std::string>& unset = {}, const std::string& env = "") {
    testkit::ProgramRun r;
    r.dir = dir.string();
    r.command = command;
    r.keys = keys;
    r.env = env;
    r.unset = unset;
    return testkit::run_program(r);
}

// The editor of group 1's host: 4 lines typed and run, then QUIT.
const std::string kLines =
    "/PROBLEM TITLE IS 'LINKS'.\n/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.\n"
    "/VARIABLE NAMES = X, Y.\n/END\n";
int edit_and_run(const fs::path& d) {
    for (const char* p : {"zolmgrp1", "zolmza1.ovl"}) fs::copy_file(fs::path(kBin) / p, d / p);
    spit(d / "ZOLM90.CFG", kConfig);
    spit(d / "ZOLMINIT.INI", "ZA01G01R02V01M01E01D\n \nrun.out\n");
    spit(d / "run.dat", "   1   2\n   3   5\n   4   4\n");
    std::string keys = "<Space>";
    for (std::size_t at = 0, end; (end = kLines.find('\n', at)) != std::string::npos; at = end + 1)
        keys += kLines.substr(at, end - at) + "<Enter>";
    keys += "<F6><Space><Space><Space><Space><Enter><F7>n";
    return run_in(d, keys, "./zolmgrp1", {"DNEWS", "ZOLMCFG"});
}

// The menu's EDIT: the same lines typed, then Run Analysis of program ZA
// (the menu ends with 11 for group 1's host).
int menu_edit_run(const fs::path& d) {
    for (const char* p : {"zolmmenu", "zolmgrp1", "zolmza1.ovl"}) fs::copy_file(fs::path(kBin) / p, d / p);
    spit(d / "ZOLM90.CFG", kConfig);
    std::string keys = "<Down><Enter>";
    for (std::size_t at = 0, end; (end = kLines.find('\n', at)) != std::string::npos; at = end + 1)
        keys += kLines.substr(at, end - at) + "<Enter>";
    return run_in(d, keys + "<F6><Enter>", "./zolmmenu 1", {"ZOLMCFG"}, "DNEWS=" + testkit::shell_quote(kBin));
}

// The menu's DATA ENTRY: the hand-over file for ki, then exit code 20.
int menu_data_entry(const fs::path& d) {
    for (const char* p : {"zolmmenu", "zolmgrp1", "zolmza1.ovl"}) fs::copy_file(fs::path(kBin) / p, d / p);
    spit(d / "ZOLM90.CFG", kConfig);
    return run_in(d, "<Down><Down><Down><Down><Enter>", "./zolmmenu 1", {"ZOLMCFG"},
                  "DNEWS=" + testkit::shell_quote(kBin));
}

// The launcher given program ZA and an instruction file, in batch: the
// start-up file for group 1's host, then exit code 11.
int launch(const fs::path& d) {
    for (const char* p : {"zolm90", "zolmgrp1", "zolmza1.ovl"}) fs::copy_file(fs::path(kBin) / p, d / p);
    spit(d / "ZOLM90.CFG", kConfig);
    spit(d / "run.inp", "/PROBLEM TITLE IS 'LINKS'.\n/END\n");
    return run_in(d, "", "./zolm90 ZA run.inp /Q", {"ZOLMCFG", "DNEWS"});
}

// ki: a data file made, keyed and saved; then opened, changed and saved.
const std::string kMakeDemo =
    "<Alt-N>demo<Down>2<Alt-S><Esc><Alt-A><Del><Del><Del><Del><Del>age<Enter><Alt-S><Right>"
    "<Alt-A><Del><Del><Del><Del><Del>score<Enter><Alt-S><Home>30<Enter>5<Enter>41<Enter>7<Enter>"
    "<F6>52<Enter>9<Enter><Esc><Alt-S><Esc><Esc>";
int ki(const fs::path& d, const std::string& keys) {
    fs::create_directories(d / "tmp");
    return run_in(d, keys, testkit::shell_quote(kBin + "/ki"), {"PATH"}, "TMPDIR=tmp");
}

// trax: a portable file of SPSS's made through a stand-in data manager
// that keeps the command file it was given.
int convert(const fs::path& d) {
    fs::create_directories(d / "bin");
    fs::copy_file(fs::path(kBin) / "trax", d / "bin/trax");
    fs::copy_file(fs::path(kBin) / "TRAX.HLP", d / "bin/TRAX.HLP");
    spit(d / "bin/zolmdmpc", "#!/bin/sh\ncp ZOLMTRAX.INP seen.txt\n");
    fs::permissions(d / "bin/zolmdmpc", fs::perms::owner_all);
    fs::copy_file(std::string(ZOLM_SOURCE_DIR) + "/convert/spssport/tests/data/people.por", d / "PEOPLE.POR");
    std::string keys = "x";
    for (int i = 0; i < 10; ++i) keys += "<Down>";
    keys += "<Enter>PEOPLE<Enter>x<Enter>OUT<F6><Enter>";
    return run_in(d, keys, "bin/trax");
}

TEST(WorkLinks, NoWorkFileIsWrittenThroughALinkPlantedUnderItsName) {
    // What stands under the name afterwards: a file of the program's own,
    // one the user alone may read (a new work file), or nothing (a file
    // that lives only while the program works on it).
    enum class Left { own, private_file, nothing };
    struct Row {
        const char* file;
        std::function<void(const fs::path&)> before;  // what exists before the link is planted
        std::function<int(const fs::path&)> run;
        int code;
        std::function<bool(const fs::path&)> done;  // the program did its work
        Left left = Left::own;
    };
    std::string cases;
    const Row rows[] = {
        {"ZOLMEDIT.TMP", nullptr, edit_and_run, 0,
         [](const fs::path& d) { return slurp(d / "run.out").find("NUMBER OF CASES READ") != std::string::npos; }},
        {"ZOLMRUN&.TMP", nullptr, edit_and_run, 0,
         [](const fs::path& d) { return slurp(d / "ZOLMRUN&.TMP") == kLines; }},
        {"ZOLM.LOG", nullptr, edit_and_run, 0, [](const fs::path& d) { return slurp(d / "ZOLM.LOG") == kLines; },
         Left::private_file},
        {"kidef.def", nullptr, [](const fs::path& d) { return ki(d, kMakeDemo); }, 0,
         [](const fs::path& d) { return slurp(d / "kidef.def").find("demo") != std::string::npos; }},
        // The definitions' previous copy, from ki's Create on.
        {"demo.DAK", nullptr, [](const fs::path& d) { return ki(d, kMakeDemo); }, 0,
         [](const fs::path& d) { return slurp(d / "demo.DAK").find("demo") != std::string::npos; }},
        {"demo.BAK",
         [&](const fs::path& d) {
             ASSERT_EQ(ki(d, kMakeDemo), 0);
             cases = slurp(d / "demo.KIA");
         },
         [](const fs::path& d) { return ki(d, "<Alt-O>demo<Enter>31<Enter><Alt-S><Esc><Esc>"); }, 0,
         [&](const fs::path& d) { return slurp(d / "demo.BAK") == cases && slurp(d / "demo.KIA") != cases; }},
        {"ZOLMTRAX.INP", nullptr, convert, 3,
         [](const fs::path& d) { return slurp(d / "seen.txt").rfind("READ SFILE IS 'PEOPLE.POR'.", 0) == 0; },
         Left::nothing},
        {"ZOLMTRAX.OUT", nullptr, convert, 3,
         [](const fs::path& d) { return slurp(d / "ZOLMTRAX.OUT").starts_with("\n ZOLM IMPORT/EXPORT DATA FILES\n"); }},
        {"ZOLMRUN&.TMP", nullptr, menu_edit_run, 11,
         [](const fs::path& d) { return slurp(d / "ZOLMRUN&.TMP") == kLines; }, Left::private_file},
        {"ZOLMINIT.INI", nullptr, launch, 11,
         [](const fs::path& d) { return slurp(d / "ZOLMINIT.INI").rfind("ZA01G02R03V01M00E01D\n", 0) == 0; }},
        {"ZOLMINIT.INI", nullptr, menu_edit_run, 11,
         [](const fs::path& d) { return slurp(d / "ZOLMINIT.INI").rfind("ZA01G", 0) == 0; }},
        {"KIDEF.KI", nullptr, menu_data_entry, 20,
         [](const fs::path& d) { return slurp(d / "KIDEF.KI").rfind("     0 ", 0) == 0; }, Left::private_file},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        const testkit::TempDir tmp("zolmlink");
        const fs::path d = tmp.path();
        spit(d / "victim.txt", "precious");
        if (r.before) r.before(d);
        fs::create_symlink(d / "victim.txt", d / r.file);
        EXPECT_EQ(r.run(d), r.code) << slurp(d / "out.txt");
        EXPECT_TRUE(r.done(d));
        EXPECT_EQ(slurp(d / "victim.txt"), "precious");
        const fs::file_status left = fs::symlink_status(d / r.file);
        if (r.left == Left::nothing) {
            EXPECT_FALSE(fs::exists(left));
        } else {
            EXPECT_TRUE(fs::is_regular_file(left));
        }
        if (r.left == Left::private_file) {
            EXPECT_EQ(left.permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        }
    }
}

}  // namespace
