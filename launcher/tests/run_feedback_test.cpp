// Runs started from the menu and its editor, through the driver, tell the
// person what happened where the person looks: the run file goes where the
// program looks for it, a failure is shown on the menu, the editor's
// status line says where the output went, and unsaved text is not
// replaced without a question.
#include <gtest/gtest.h>

#include <sstream>

#include "launcher/tests/launch_support.h"

namespace launch_test {
namespace {

struct Road : ProgramDir {
    Road() : ProgramDir({"zolm", "zolm90", "zolmmenu", "zolmgrp1", "zolmza1.ovl", "NEWS.FIL"}, {}) {
        for (const char* f : {"example.inp", "example.dat"})
            fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples" / f, fs::path(work.dir) / f);
    }
    int zolm(const std::string& args) {
        return run_line(prog("zolm") + (args.empty() ? "" : " " + args), "", work.dir, "DNEWS='" + dir.dir + "'");
    }
    std::string in_work(const std::string& name) const { return read_text_file(work.dir + "/" + name); }
    bool work_has(const std::string& name) const { return fs::exists(work.dir + "/" + name); }
    TempFiles work{{}};
};

// "Program Work Files" changed in SINGLE CONFIGURE, then EDIT, the example
// opened and run (F6, ZA) without leaving the menu: the run file is
// written in the new folder, where the program reads it, and the run
// reads the instructions.
TEST(RunFeedback, TheRunFileFollowsTheWorkFilesSetting) {
    Road d;
    fs::create_directories(d.work.dir + "/work2");
    const std::string configure =
        "<End><Up><Up><Enter>"
        "<Enter><Enter><Enter><Enter><Enter><Right><Enter>" +
        d.work.dir + "/work2/<Enter><Up><Enter>";
    const std::string edit = "<Home><Down><Enter><Alt-O>example.inp<Enter><Wait><F6><Wait><Enter>";
    d.key_script_per_start({"zolmmenu", "zolmgrp1"}, {configure + edit, "<Space><Enter><Enter>"});
    EXPECT_EQ(d.zolm(""), 3) << d.console;
    EXPECT_EQ(d.in_work("work2/ZOLMRUN&.TMP"), d.in_work("example.inp"));
    EXPECT_FALSE(d.work_has("ZOLMRUN&.TMP"));
    const std::string listing = d.in_work("ZOLMOUT&.OUT");
    EXPECT_EQ(listing.find("FAILURE"), std::string::npos) << listing;
    EXPECT_NE(listing.find("NUMBER OF CASES READ. . . . . . . . . . . . . .      12"), std::string::npos) << listing;
}

// A run from the menu's RUN that stops on an error: the menu that comes
// back shows what stopped it and waits for a key before it takes one.
TEST(RunFeedback, AFailedRunIsShownOnTheMenu) {
    Road d;
    std::ostringstream big;
    big << "/PROBLEM TITLE IS 'BIG'.\n/INPUT VARIABLES ARE 2. FORMAT IS FREE. FILE IS 'example.dat'.\n"
           "/VARIABLE NAMES ARE V1, V2.\n";
    for (int i = 0; i < 3000; ++i) big << "   " << std::string(60, 'X') << "\n";
    big << "/END\n";
    testkit::write_text(d.work.dir + "/big.inp", big.str());
    // RUN asks only for the instruction file: a batch run.
    testkit::write_text(d.work.dir + "/ZOLM90.CFG",
                        "SETRUN : 1Input  2Output 3Rmode  4Vmode  0Omode  0Unused 0Unused 0Unused\n");
    d.key_script_per_start({"zolmmenu"}, {"<Enter><Enter><Wait>big.inp<Enter>", "<Wait>"});
    EXPECT_EQ(d.zolm(""), 3) << d.console;
    const std::string menu = d.dump_text("dump.2");
    // The message line shows a long message whole, on the rows it takes.
    EXPECT_NE(menu.find(" ***  ERROR  *** MIST"), std::string::npos) << menu;
    EXPECT_NE(menu.find("MEMORY SHORTAGE.  <Press any key>"), std::string::npos) << menu;
    EXPECT_NE(menu.find("<Press any key>"), std::string::npos) << menu;
    // An error the summary lines of the problem follow (a data file that
    // is not there) is shown as well, whole.
    Road bad;
    testkit::write_text(bad.work.dir + "/bad.inp",
                        "/PROBLEM TITLE IS 'BAD'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. "
                        "FILE IS 'missing.dat'.\n/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n/END\n/FINISH\n");
    testkit::write_text(bad.work.dir + "/ZOLM90.CFG",
                        "SETRUN : 1Input  2Output 3Rmode  4Vmode  0Omode  0Unused 0Unused 0Unused\n");
    bad.key_script_per_start({"zolmmenu"}, {"<Enter><Enter><Wait>bad.inp<Enter>", "<Wait>"});
    EXPECT_EQ(bad.zolm(""), 3) << bad.console;
    // The error takes two lines of the listing: both are shown, one under
    // the other in a box, with the key line.
    const auto two = testkit::ScreenDump::read(bad.path("dump.2"));
    const std::string first = "***  ERROR  *** INPUT FILE DOES NOT EXIST.";
    int row = 0;
    while (row < 25 && two.row(row).find(first) == std::string::npos) ++row;
    ASSERT_LT(row, 22) << bad.dump_text("dump.2");
    EXPECT_EQ(two.row(row + 1).find("FILE NAME IS     " + bad.work.dir + "/missing.dat"), two.row(row).find(first))
        << bad.dump_text("dump.2");
    EXPECT_NE(two.row(row + 3).find("<Press any key>"), std::string::npos) << bad.dump_text("dump.2");
    EXPECT_EQ(two.trimmed_row(0), "") << bad.dump_text("dump.2");
    // A MISTAKE the error decision stopped the run on is named too.
    Road mistake;
    testkit::write_text(mistake.work.dir + "/m.inp",
                        "/PROBLEM TITLE IS 'M'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. "
                        "FILE IS 'example.dat'.\n/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n/SAVE CODE IS S.\n/END\n");
    testkit::write_text(mistake.work.dir + "/ZOLM90.CFG",
                        "SETRUN : 1Input  2Output 3Rmode  4Vmode  0Omode  0Unused 0Unused 0Unused\n");
    mistake.key_script_per_start({"zolmmenu"}, {"<Enter><Enter><Wait>m.inp<Enter>", "<Wait>"});
    EXPECT_EQ(mistake.zolm(""), 3) << mistake.console;
    // Its words whole: the key line takes the row below.
    const auto told = testkit::ScreenDump::read(mistake.path("dump.2"));
    EXPECT_EQ(told.trimmed_row(0), " *** MISTAKE *** INCLUDE A \"FILE\" COMMAND IN THE SAVE PARAGRAPH.")
        << mistake.dump_text("dump.2");
    EXPECT_EQ(told.trimmed_row(1), " <Press any key>") << mistake.dump_text("dump.2");
    // So is a WARNING the strict error level stopped the run on, whole:
    // the lines under it (the unread text, the reasons) come with it, in a
    // box of as many rows as they take.
    Road strict;
    testkit::write_text(strict.work.dir + "/w.inp",
                        "/CONTROL ERRORS = STR.\n/END\n/PROBLEM TITLE IS 'W'.\n/INPUT VARIABLES ARE 3. FORMAT IS "
                        "'(3F6.1)'. FILE IS 'example.dat'.\n/VARIABLE NAMES ARE A, B, C. BOGUS = 3.\n/END\n");
    testkit::write_text(strict.work.dir + "/ZOLM90.CFG",
                        "SETRUN : 1Input  2Output 3Rmode  4Vmode  0Omode  0Unused 0Unused 0Unused\n");
    strict.key_script_per_start({"zolmmenu"}, {"<Enter><Enter><Wait>w.inp<Enter>", "<Wait>"});
    EXPECT_EQ(strict.zolm(""), 3) << strict.console;
    const auto boxed = testkit::ScreenDump::read(strict.path("dump.2"));
    const std::string warning = "*** WARNING ***     IN PARAGRAPH";
    int at = 0;
    while (at < 25 && boxed.row(at).find(warning) == std::string::npos) ++at;
    ASSERT_LT(at, 15) << strict.dump_text("dump.2");
    // The line above it names the paragraph the unread text stood in.
    EXPECT_EQ(boxed.row(at - 1).find("VARIABLE  THE FOLLOWING TEXT WAS NOT READ:"), boxed.row(at).find(warning))
        << strict.dump_text("dump.2");
    EXPECT_EQ(boxed.row(at + 1).find("BOGUS = 3."), boxed.row(at).find(warning)) << strict.dump_text("dump.2");
    // The lines under it, as the listing has them, and the key line.
    EXPECT_NE(boxed.row(at + 2).find("THE MOST COMMON REASONS FOR UNREAD TEXT ARE:"), std::string::npos);
    EXPECT_NE(boxed.row(at + 7).find("- MUTUALLY EXCLUSIVE COMMANDS."), std::string::npos);
    EXPECT_NE(boxed.row(at + 9).find("<Press any key>"), std::string::npos) << strict.dump_text("dump.2");
    // A save file that cannot be written after data errors the run went on
    // past: the failed save is what the menu shows, not the first data
    // error.
    Road save;
    testkit::write_text(save.work.dir + "/bad.dat", "   1.0 152.0  45.2\n   1.0 1x0.5  52.0\n");
    fs::create_directories(save.work.dir + "/folder");
    testkit::write_text(save.work.dir + "/s.inp",
                        "/PROBLEM TITLE IS 'S'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. FILE IS 'bad.dat'.\n"
                        "/VARIABLE NAMES ARE A, B, C.\n/SAVE FILE IS 'folder'. NEW. CODE IS S.\n/END\n");
    testkit::write_text(save.work.dir + "/ZOLM90.CFG",
                        "SETRUN : 1Input  2Output 3Rmode  4Vmode  0Omode  0Unused 0Unused 0Unused\n");
    save.key_script_per_start({"zolmmenu"}, {"<Enter><Enter><Wait>s.inp<Enter>", "<Wait>"});
    EXPECT_EQ(save.zolm(""), 3) << save.console;
    const std::string failed = save.dump_text("dump.2");
    EXPECT_NE(failed.find("***  ERROR  *** THE OUTPUT FILE CANNOT BE CREATED."), std::string::npos) << failed;
    EXPECT_EQ(failed.find("D A T A"), std::string::npos) << failed;
    // A run that ends as it should brings the menu back without a word.
    Road ok;
    testkit::write_text(ok.work.dir + "/ZOLM90.CFG",
                        "SETRUN : 1Input  2Output 3Rmode  4Vmode  0Omode  0Unused 0Unused 0Unused\n");
    ok.key_script_per_start({"zolmmenu"}, {"<Enter><Enter><Wait>example.inp<Enter>", "<Wait>"});
    EXPECT_EQ(ok.zolm(""), 3) << ok.console;
    EXPECT_EQ(ok.dump_text("dump.2").find("<Press any key>"), std::string::npos) << ok.dump_text("dump.2");
}

// The menu's notice names the message that decided the run as the
// driver's line does: a case the transformations deleted is a note on that
// case (the data error decided the run), and instruction text that could
// not be read past comes with the text above it and the paragraph it
// deleted.
TEST(RunFeedback, TheMenuNamesTheMessageThatDecidedTheRun) {
    const std::string batch = "SETRUN : 1Input  2Output 3Rmode  4Vmode  0Omode  0Unused 0Unused 0Unused\n";
    Road del;
    testkit::write_text(del.work.dir + "/d.dat",
                        "    1.00    0.00\n  1.2.3     1.00\n    5.00    1.00\n   -3.00    1.00\n");
    testkit::write_text(del.work.dir + "/c.inp",
                        "/PROBLEM TITLE IS 'C'.\n/INPUT VARIABLES ARE 2. FORMAT IS '(2F8.2)'. FILE IS 'd.dat'.\n"
                        "/VARIABLE NAMES ARE A, C.\n/TRANSFORM\n IF (KASE EQ 3) THEN Z = A AND 1.\n L = LOG(A).\n"
                        "/END\n/FINISH\n");
    testkit::write_text(del.work.dir + "/ZOLM90.CFG", batch);
    del.key_script_per_start({"zolmmenu"}, {"<Enter><Enter><Wait>c.inp<Enter>", "<Wait>"});
    EXPECT_EQ(del.zolm(""), 3) << del.console;
    const std::string deleted = del.dump_text("dump.2");
    EXPECT_NE(deleted.find(" ++ D A T A   E R R O R(S)  IN CASE NO.     2  <Press any key>"), std::string::npos)
        << deleted;
    EXPECT_EQ(deleted.find("TRANSFORMATION"), std::string::npos) << deleted;
    Road unread;
    testkit::write_text(unread.work.dir + "/m.inp",
                        "/PROBLEM TITLE IS 'A'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. FILE IS 'example.dat'.\n"
                        "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT. MAXIMUM = 1, 2, 3 ,, ; = .\n/END\n/FINISH\n");
    testkit::write_text(unread.work.dir + "/ZOLM90.CFG", batch);
    unread.key_script_per_start({"zolmmenu"}, {"<Enter><Enter><Wait>m.inp<Enter>", "<Wait>"});
    EXPECT_EQ(unread.zolm(""), 3) << unread.console;
    const auto box = testkit::ScreenDump::read(unread.path("dump.2"));
    const std::string first = "*** ERROR DETECTED WHEN READING AT THE END OF THE";
    int row = 1;
    while (row < 24 && box.row(row).find(first) == std::string::npos) ++row;
    ASSERT_LT(row, 22) << unread.dump_text("dump.2");
    const std::size_t col = box.row(row).find(first);
    EXPECT_EQ(box.row(row - 1).find("/         NAMES ARE SEX, HEIGHT, WEIGHT. MAXIMUM = 1, 2, 3 ,,"), col)
        << unread.dump_text("dump.2");
    EXPECT_EQ(box.row(row + 1).find("ABOVE TEXT.  THE ERROR MAY HAVE OCCURRED BEFORE THIS POINT."), col);
    EXPECT_EQ(box.row(row + 2).find("*** VAR PARAGRAPH IS DELETED."), col) << unread.dump_text("dump.2");
    EXPECT_NE(box.row(row + 4).find("<Press any key>"), std::string::npos) << unread.dump_text("dump.2");
}

// RUN refuses the editor's work file as the instructions, as the launcher
// does, before anything runs: the name is asked again.
TEST(RunFeedback, RunRefusesTheEditorsWorkFile) {
    Road d;
    testkit::write_text(d.work.dir + "/ZOLMEDIT.TMP", std::string(82, '\0'));
    testkit::write_text(d.work.dir + "/ZOLM90.CFG",
                        "SETRUN : 1Input  2Output 3Rmode  4Vmode  0Omode  0Unused 0Unused 0Unused\n");
    d.key_script_per_start({"zolmmenu"}, {"<Enter><Enter><Wait>zolmedit.tmp<Enter><Wait>"});
    EXPECT_EQ(d.zolm(""), 3) << d.console;
    EXPECT_EQ(d.read("started"), "1\n") << d.console;
    EXPECT_NE(d.dump_text("dump.1").find("Input (Instruction) File is the Editor's Work File -- ZOLMEDIT.TMP"),
              std::string::npos)
        << d.dump_text("dump.1");
    EXPECT_FALSE(d.work_has("ZOLMEDIT.OUT"));
    EXPECT_FALSE(d.work_has("zolmedit.OUT"));
}

// `zolm ZA example.inp /I`, N (no more pauses) at the first page of the
// listing, then F6 in the editor: the run no longer pauses, and the
// status line says where its output went; the output file holds the
// line the screen showed under the editor.
TEST(RunFeedback, ARunFromTheEditorSaysWhereTheOutputWent) {
    Road d;
    d.key_script_per_start({"zolmgrp1"}, {"<Wait><Enter><Wait>N<Wait><F6><Wait>"});
    EXPECT_EQ(d.zolm("ZA example.inp /I"), 3) << d.console;
    const std::string status = testkit::ScreenDump::read(d.path("dump.1")).row(0);
    EXPECT_EQ(status.substr(0, 21), " Run ended: output in") << status;
    EXPECT_NE(status.find("/example.OUT "), std::string::npos) << status;
    // The line the screen showed under the editor is in the output file.
    const std::string listing = d.in_work("example.OUT");
    EXPECT_NE(listing.find("PROGRAM INSTRUCTIONS (from Editor)"), std::string::npos) << listing;
}

// The first run comes back to the editor as every later one does: from
// `/I` and from the menu's EDIT, the status line says where the output
// went.
TEST(RunFeedback, TheFirstRunSaysWhereTheOutputWentToo) {
    const std::string pauses = "<Wait><Enter><Wait><Enter><Wait>";
    struct Case {
        const char* road;
        std::vector<std::string> programs;
        std::vector<std::string> scripts;
        std::string args;
        const char* output;
    };
    const Case cases[] = {
        {"/I", {"zolmgrp1"}, {pauses}, "ZA example.inp /I", "example.OUT"},
        {"EDIT",
         {"zolmmenu", "zolmgrp1"},
         {"<Down><Enter><Alt-O>example.inp<Enter><Wait><F6><Wait><Enter>", pauses},
         "",
         "ZOLMOUT&.OUT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        Road d;
        d.key_script_per_start(c.programs, c.scripts);
        EXPECT_EQ(d.zolm(c.args), 3) << d.console;
        const std::string dump = "dump." + std::to_string(c.programs.size());  // zolmgrp1's start
        const std::string status = testkit::ScreenDump::read(d.path(dump)).row(0);
        EXPECT_EQ(status.substr(0, 21), " Run ended: output in") << d.dump_text(dump);
        EXPECT_NE(status.find("/" + std::string(c.output) + " "), std::string::npos) << status;
    }
}

// Text typed in the menu's editor and left unsaved (QUIT, No) is kept in
// the folder's work file; a run that brings its own instructions into the
// editor asks first, as QUIT does: Cancel keeps the text, No gives it up.
TEST(RunFeedback, ARunAsksBeforeItReplacesUnsavedText) {
    struct Case {
        const char* answer;
        const char* first_line;
    } cases[] = {
        {"<Right><Right><Enter>", "my own text"},
        {"<Right><Enter>", "/PROBLEM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Road d;
        d.key_script_per_start({"zolmmenu", "zolmgrp1"},
                               {"<Down><Enter>my own text<F7>n<Esc>",
                                std::string("<Wait><Enter><Wait><Enter><Wait>") + c.answer + "<Wait>"});
        EXPECT_EQ(d.zolm(""), 0) << d.console;
        EXPECT_EQ(d.zolm("ZA example.inp /I"), 3) << d.console;
        // The question, where the script gave its answer.
        const testkit::ScreenDump shown = testkit::ScreenDump::read(d.path("dump.2"));
        EXPECT_EQ(shown.row(1).substr(0, std::string(c.first_line).size()), c.first_line) << shown.text();
    }
}

}  // namespace
}  // namespace launch_test
