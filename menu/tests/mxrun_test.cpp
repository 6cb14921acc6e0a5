/*
 * Exercises the run settings of the menu. MXSETINI fills the input, output and mode words from
 * SETRUN. MXFNOUT and MXFNINP complete names against a directory pattern, asking or listing as
 * needed. mx_parse_args reads the command line, and MXRUN runs the whole prompted dialog. Screen
 * tests script keys with start, rebuild the windows, then read back both the PCSTUFF fields and
 * the screens waited on.
 */
#include "menu/mxrun.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "flib/runtime/base/pcstuff.h"
#include "menu/mx2.h"
#include "menu/mxfname.h"
#include "platform/kit/files/tests/full_disk.h"
#include "sx/core/sxtext.h"
#include "sx/tests/sx_test_util.h"
#include "testkit/program_pty.h"

namespace sx_test {
namespace {

class RunSettings : public SxScreenTest {
protected:
    // The output type and directory and the work output and run file names are what the calls fall
    // back on; old.out and a.inp exist for every test.
    void SetUp() override {
        SxScreenTest::SetUp();
        sx_define_windows();
        PCSTUFF& s = pcstuff();
        put_text(s.OUTTYPE, ".OUT");
        put_text(s.OUTPATH, dir.dir + "/");
        put_text(s.Xoutfile, dir.dir + "/ZOLMOUT&.OUT");
        put_text(s.Runfile, "ZOLMRUN&.TMP");
    }
    TempFiles dir{{"old.out", "a.inp"}};
};

TEST_F(RunSettings, ModeWordsAndOutputNameFromTheDefaults) {
    struct Case {
        const char* what;
        std::array<std::int16_t, 4> setrun;
        int menumode, runmode, viewmode;
        const char* input;
        const char* output;
        const char* input_after;
        const char* output_after;  // "*" the work output name
        int runmode_after, viewmode_after, editmode_after;
    };
    // Traced from the first rows: dir/data.inp takes OUTTYPE to give dir/data.OUT, and only the
    // part after the last slash changes, so d.v2/x.inp gives d.v2/x.OUT. A name with no stem, or
    // no input at all, falls back to the work output.
    const Case cases[] = {
        {"output from the input name",
         {2, 2, 2, 2},
         1,
         2,
         2,
         "dir/data.inp",
         "",
         "dir/data.inp",
         "dir/data.OUT",
         1,
         1,
         2},
        {"input directory with a dot", {2, 2, 2, 2}, 1, 1, 1, "d.v2/x.inp", "", "d.v2/x.inp", "d.v2/x.OUT", 1, 1, 2},
        {"relative to the current directory", {2, 2, 2, 2}, 1, 1, 1, "./x.inp", "", "./x.inp", "./x.OUT", 1, 1, 2},
        {"file name without a stem", {2, 2, 2, 2}, 1, 1, 1, "d/.inp", "", "d/.inp", "*", 1, 1, 2},
        {"no input: work output, empty editor", {2, 2, 2, 2}, 1, 1, 1, "", "", "", "*", 1, 1, 1},
        {"temp file, output off made visible", {2, 3, 2, 4}, 1, 1, 1, "a.inp", "", "a.inp", "*", 1, 1, 2},
        {"batch keeps output off", {2, 2, 3, 4}, 1, 1, 1, "a.inp", "", "a.inp", "a.OUT", 2, 3, 0},
        {"run from the editor", {2, 2, 2, 2}, 0, 1, 1, "x.inp", "", "ZOLMRUN&.TMP", "*", 1, 1, 2},
        {"NUL stays", {2, 2, 2, 2}, 1, 1, 1, "a.inp", "NUL", "a.inp", "NUL", 1, 1, 2},
        {"prompted answers stay", {2, 1, 1, 1}, 1, 2, 2, "a.inp", "my.lst", "a.inp", "my.lst", 2, 2, 0},
    };
    for (const Case& c : cases) {
        PCSTUFF& s = pcstuff();
        std::copy(c.setrun.begin(), c.setrun.end(), s.SETRUN.begin());
        s.MENUMODE = static_cast<std::int16_t>(c.menumode);
        s.RUNMODE = static_cast<std::int16_t>(c.runmode);
        s.VIEWMODE = static_cast<std::int16_t>(c.viewmode);
        put_text(s.INFILE, c.input);
        put_text(s.OUTFILE, c.output);
        kit::ScreenImage img{};
        std::int16_t status = 0;
        // Status is 2 in every row, so only the written fields are compared. With MENUMODE 0 the
        // input becomes the Runfile name.
        MXSETINI(s.SETRUN, img, false, status);
        EXPECT_EQ(status, 2) << c.what;
        EXPECT_EQ(trimmed(s.INFILE), c.input_after) << c.what;
        EXPECT_EQ(trimmed(s.OUTFILE), std::string(c.output_after) == "*" ? trimmed(s.Xoutfile) : c.output_after)
            << c.what;
        EXPECT_EQ(s.RUNMODE, c.runmode_after) << c.what;
        EXPECT_EQ(s.VIEWMODE, c.viewmode_after) << c.what;
        EXPECT_EQ(s.EDITMODE, c.editmode_after) << c.what;
    }
}

TEST_F(RunSettings, WorkOutputStartsFresh) {
    const std::string work = trimmed(pcstuff().Xoutfile);
    std::ofstream(work) << "old listing";
    pcstuff().SETRUN = {2, 3, 2, 2, 0, 0, 0, 0};
    pcstuff().MENUMODE = 1;
    kit::ScreenImage img{};
    std::int16_t status = 0;
    // With the flag true and these settings, a listing already at the work output name is deleted.
    MXSETINI(pcstuff().SETRUN, img, true, status);
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(std::filesystem::exists(work));
}

TEST_F(RunSettings, OutputNameByTheOutputMode) {
    struct Case {
        const char* name;
        int outmode;
        const char* keys;
        std::int16_t result;
        bool kept;            // old.out's contents still there (else emptied)
        const char* message;  // on the message line, "" none
    };
    // SETRUN[4] picks the output mode. Mode 2 appends and 3 empties old.out without asking. Modes
    // 1 and 0 ask: Enter overwrites, Right then Enter keeps the file, and Escape gives result 1. A
    // wildcard name is refused with a message.
    const Case cases[] = {
        {"NUL", 1, "", 2, true, ""},
        {"*.out", 1, "", 1, true, "Invalid File Name: *.out"},
        {"old", 2, "", 2, true, ""},          // append: no question
        {"old", 3, "", 2, false, ""},         // overwrite: emptied at once
        {"old", 1, "<Enter>", 2, false, ""},  // asked: Overwrite
        {"old", 0, "<Right><Enter>", 2, true, ""},
        {"old", 1, "<Esc>", 1, true, ""},
        {"new", 1, "", 2, true, ""},
    };
    for (const Case& c : cases) {
        std::ofstream(dir.dir + "/old.out") << "listing";
        // Each case gets its own script, so a left() of 0 shows that the question was asked
        // exactly where keys were given.
        start(c.keys);
        sx_define_windows();
        pcstuff().SETRUN[4] = static_cast<std::int16_t>(c.outmode);
        std::string name = c.name;
        std::int16_t result = 0;
        MXFNOUT(name, dir.dir + "/*.out", 18, -1, result);
        EXPECT_EQ(result, c.result) << c.name << c.outmode << c.keys;
        EXPECT_EQ(read_text_file(dir.dir + "/old.out"), c.kept ? "listing" : "") << c.name << c.outmode << c.keys;
        EXPECT_EQ(backend->left(), 0u) << c.keys;
        if (*c.message != 0) {
            EXPECT_EQ(sx_trim(row(0)), " " + std::string(c.message));
        }
        // A plain name that is taken is completed from the pattern, so old becomes <dir>/old.out.
        if (result == 2 && std::string(c.name) != "NUL") {
            EXPECT_EQ(name, dir.dir + "/" + c.name + ".out");
        }
    }
    // The question names the file.
    start("<Esc>");
    pcstuff().SETRUN[4] = 1;
    std::string name = "old";
    std::int16_t result = 0;
    MXFNOUT(name, dir.dir + "/*.out", 18, -1, result);
    ASSERT_FALSE(backend->waits.empty());
    const std::string asked = row_text(backend->waits.front(), 18);
    EXPECT_NE(asked.find(" Output file " + dir.dir + "/old.out already exists."), std::string::npos) << asked;
}

// Overwrite on a nearly full disk: the room said free is what the disk
// has once the old listing is emptied, the blocks it holds counted (more
// than its size), rounded down; the room wanted is rounded up.
TEST_F(RunSettings, OverwriteOnAFullDiskSaysTheRoomTheOldListingLeaves) {
    // on_full_disk returns 77 when no mount namespace is available. The lambda's result is a bit
    // mask, so one report can name every failure.
    const int rc = zolm::disktest::on_full_disk(dir.dir, 40 * 1024, [&] {
        std::ofstream(dir.dir + "/old.out") << std::string(8546, 'x');
        struct statvfs fs {};
        struct stat st {};
        if (::statvfs(dir.dir.c_str(), &fs) != 0 || ::stat((dir.dir + "/old.out").c_str(), &st) != 0) return 9;
        // Free room adds the old listing's allocated blocks, 512 bytes each as stat counts them,
        // because emptying it frees all of them, not only its 8546 bytes.
        const unsigned long long free = fs.f_bavail * fs.f_frsize + static_cast<unsigned long long>(st.st_blocks) * 512;
        start("");
        sx_define_windows();
        pcstuff().SETRUN[4] = 3;
        std::string name = "old";
        std::int16_t result = 0;
        MXFNOUT(name, dir.dir + "/*.out", 18, -1, result);
        // The hold on the listing may take a page of the disk while it is
        // checked.
        const auto want = [](unsigned long long kb) {
            // The wanted figure is fixed: 8546 bytes round up to 9 KB, and 64 KB more makes 73 KB.
            return "Output old.out: too little room for a new listing: " + std::to_string(kb) +
                   " KB free with the old one emptied, 73 KB wanted (the old listing's size and 64 KB more): nothing "
                   "ran, it is unchanged.";
        };
        std::string said;
        for (int r = 0; r < 3; ++r) said += row(r);
        // The three rows are joined and unwrapped so a message broken across rows still matches.
        said = testkit::unwrapped(said);
        int failed = result == 1 ? 0 : 1;
        // Either the measured free room or one 4096-byte page less is accepted.
        if (said.find(testkit::unwrapped(want(free / 1024))) == std::string::npos &&
            said.find(testkit::unwrapped(want((free - 4096) / 1024))) == std::string::npos)
            failed |= 2;
        if (read_text_file(dir.dir + "/old.out") != std::string(8546, 'x')) failed |= 4;
        if (failed != 0) std::fprintf(stderr, "wanted: %s\nsaid: %s\n", want(free / 1024).c_str(), said.c_str());
        return failed;
    });
    if (rc == 77) GTEST_SKIP() << "no mount namespace for a full disk";
    EXPECT_EQ(rc, 0) << "1: not refused, 2: the room not said as it is, 4: the old listing changed";
}

TEST_F(RunSettings, InputNameResolvedOrListed) {
    std::int16_t result = 0;
    std::string name = "nofile";
    // A bare name takes the pattern's directory and .inp type. When no such file exists, the
    // result is 1 and the full name is shown.
    MXFNINP(name, dir.dir + "/*.inp", 5, 4, result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(sx_trim(row(0)), " Can't access \"" + dir.dir + "/nofile.inp\"");

    name = "a";
    MXFNINP(name, dir.dir + "/*.inp", 5, 4, result);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(name, dir.dir + "/a.inp");
}

TEST_F(RunSettings, PickListKeeps75NamesAndMarksBareOnes) {
    std::vector<std::string> names = {"bare", "a-name-longer-than-twelve.inp"};
    // Eighty numbered names plus the two others make the 82 counted. The leading zero keeps f01 to
    // f09 sorted before f10.
    for (int i = 1; i <= 80; ++i) names.push_back("f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".inp");
    TempFiles many(names);
    start("<Enter>");
    sx_define_windows();
    std::string name = "*.*";
    std::int16_t result = 0;
    MXFNINP(name, many.dir + "/*.inp", 5, 4, result);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(name, many.dir + "/a-name-longer-than-twelve.inp");  // sorted first, listed whole
    ASSERT_FALSE(backend->waits.empty());
    const kit::CellBuffer& shown = backend->waits.front();
    EXPECT_EQ(sx_trim(row_text(shown, 0)), "  82 files found.  Only first 75 listed.");
    // Rows 11 to 22 (TOP + N beyond row 22), the list right of the name.
    EXPECT_NE(row_text(shown, 11).find("a-name-longer-than-twelve.inp"), std::string::npos) << row_text(shown, 11);
    EXPECT_NE(row_text(shown, 12).find("bare."), std::string::npos) << row_text(shown, 12);
    // The list runs a-name, bare, then f01 onward, so row 22, the twelfth row, shows f10.inp. A
    // name without a type is shown with a trailing dot.
    EXPECT_NE(row_text(shown, 22).find("f10.inp"), std::string::npos) << row_text(shown, 22);

    // A bare name picked from the list is the file itself.
    start("<Down><Enter>");
    name = "*.*";
    MXFNINP(name, many.dir + "/*.inp", 5, 4, result);
    // Picking the bare name gives the file without that dot or the pattern's type.
    EXPECT_EQ(name, many.dir + "/bare");
    EXPECT_EQ(result, 2);
}

TEST(MenuCommandLine, ItemDigitAndDebugSwitch) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int digit, ndebug;
        const char* arg1;
    };
    const Case cases[] = {
        {{"1"}, true, 1, 1, "1"},       {{"/d", "1"}, true, 1, 4, "/d"},
        {{"1", "/D"}, true, 1, 4, "1"}, {{"4,/d"}, true, 4, 4, "4"},
        {{"5"}, true, 5, 1, "5"},  // refused later, after the configuration
        {{"1", "x"}, false, 0, 0, "1"}, {{}, false, 0, 0, "???"},
        {{" "}, false, 0, 0, " "},      {{"1", "2", "/d"}, false, 0, 0, "1"},
    };
    for (const Case& c : cases) {
        std::string arg1;
        const auto parsed = zolm::mx_parse_args(c.args, arg1);
        ASSERT_EQ(parsed.has_value(), c.ok) << c.arg1;
        EXPECT_EQ(arg1, c.arg1);
        if (!parsed) continue;
        EXPECT_EQ(parsed->digit, c.digit) << c.arg1;
        EXPECT_EQ(parsed->ndebug, c.ndebug) << c.arg1;
    }
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

class RunDialog : public RunSettings {
protected:
    // The program directory holds zolmgrp1 and zolmza1.ovl, and the input directory and type point
    // at a.inp.
    void SetUp() override {
        RunSettings::SetUp();
        PCSTUFF& s = pcstuff();
        put_text(s.PGMPATH, hosts.dir + "/");
        put_text(s.INPPATH, dir.dir + "/");
        put_text(s.INPTYPE, ".inp");
        s.SETRUN = {1, 1, 1, 1, 1, 0, 0, 0};  // every setting asked
        s.MENUMODE = 1;
        s.RUNMODE = 1;
        s.VIEWMODE = 2;
        sxscreen().Jcontext = 4;
    }
    TempFiles hosts{{"zolmgrp1", "zolmza1.ovl"}};
};

TEST_F(RunDialog, EveryPromptedSettingAnswered) {
    // The program, the input pattern's list, the offered output name, Batch,
    // Page Pauses.
    start("<Enter><Enter><Enter><Enter><Right><Enter><Left><Enter>");
    sx_define_windows();
    std::string code = "  ";
    std::int16_t group = 0, status = 0;
    // The program picked from that directory comes back as code ZA in group 1.
    MXRUN(code, group, status);
    const PCSTUFF& s = pcstuff();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(code, "ZA");
    EXPECT_EQ(group, 1);
    EXPECT_EQ(trimmed(s.INFILE), dir.dir + "/a.inp");
    EXPECT_EQ(trimmed(s.OUTFILE), dir.dir + "/a.OUT");
    EXPECT_EQ(s.RUNMODE, 2);
    EXPECT_EQ(s.VIEWMODE, 1);
    EXPECT_EQ(s.EDITMODE, 0);
    // Every scripted key must be used, and at least three screens must be waited on for the prompt
    // search below.
    EXPECT_EQ(backend->left(), 0u);
    ASSERT_GE(backend->waits.size(), 3u);
    // The dialog's first field offers the pattern of the instruction files.
    bool offered = false;
    for (const kit::CellBuffer& w : backend->waits)
        for (int r = 0; r < 25; ++r)
            offered = offered || row_text(w, r).find("Read ZOLM Program Instructions from:") != std::string::npos;
    EXPECT_TRUE(offered);
}

// An instruction file of a directory longer than the 64-column field:
// its name typed whole is taken whole.
TEST_F(RunDialog, AnInputNameLongerThanTheFieldIsTakenWhole) {
    const std::string deep = dir.dir + "/" + std::string(40, 'd') + "/" + std::string(40, 'e');
    std::filesystem::create_directories(deep);
    std::ofstream(deep + "/deep.inp") << "x\n";
    start("<Enter>" + deep + "/deep<Enter><Enter><Right><Enter><Left><Enter>");
    sx_define_windows();
    std::string code = "  ";
    std::int16_t group = 0, status = 0;
    MXRUN(code, group, status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(trimmed(pcstuff().INFILE), deep + "/deep.inp");
}

TEST_F(RunDialog, BatchWithoutInputIsRefusedAndEscapeCancels) {
    // The program, no input (the field emptied), Batch: the message, back at the first
    // field, where Escape leaves.
    start("<Enter><F9><Enter><Right><Enter><Esc>");  // F9 empties a field
    sx_define_windows();
    // This SETRUN overrides the fixture's. With the input emptied and Batch chosen, the run is
    // refused and the dialog returns to its first field, where Escape gives status 1.
    pcstuff().SETRUN = {1, 2, 1, 2, 1, 0, 0, 0};
    std::string code = "  ";
    std::int16_t group = 0, status = 0;
    MXRUN(code, group, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(backend->left(), 0u);
    bool refused = false;
    for (const kit::CellBuffer& w : backend->waits)
        refused = refused || row_text(w, 0).find("Batch Runs require an Input File") != std::string::npos;
    EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace sx_test
