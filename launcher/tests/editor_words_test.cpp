// What the menu's editor and the host's say when something outside the
// text fails, reached as a person reaches it: each names its real cause,
// and the files a question touches are as its answer says.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "launcher/tests/launch_support.h"
#include "testkit/program_pty.h"

namespace launch_test {
namespace {

struct WordsEditor : ProgramDir {
    WordsEditor()
        : ProgramDir({"zolm", "zolm90", "zolmmenu", "zolmgrp1", "zolmza1.ovl", "NEWS.FIL", "ZOLMEDIT.DEF"}, {}) {
        for (const char* f : {"example.inp", "example.dat"})
            fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples" / f, fs::path(work.dir) / f);
    }
    // The menu's EDIT in the work folder with keys; its exit code.
    int edit(const std::string& keys, const std::string& env = "") {
        return run_line(prog("zolmmenu") + " 1", "<Down><Enter><Wait>" + keys, work.dir, env);
    }
    std::string shown() const { return dump_text("dump.txt"); }
    bool says(const std::string& words) const {
        return testkit::unwrapped(shown()).find(testkit::unwrapped(words)) != std::string::npos;
    }
    TempFiles work{{}};
};

// Run from the editor, then Esc at the run dialog that asks for the output
// file: nothing ran, and the editor called again says so, not that a run
// ended without its output.
TEST(EditorWords, ARunLeftAtItsDialogIsSaidNeverToHaveBegun) {
    WordsEditor d;
    testkit::write_text(d.work.dir + "/ZOLM90.CFG",
                        "SETRUN : 2Input  1Output 2Rmode  2Vmode  0Omode  0Unused 0Unused 0Unused\n");
    EXPECT_EQ(d.edit("/PROBLEM.<F6><Wait><Enter><Wait><Esc><Wait><Enter><Wait>"), 3);
    EXPECT_TRUE(d.dump_row(0).starts_with(" Run not begun: its dialog was left.")) << d.shown();
    EXPECT_FALSE(d.says("Run ended")) << d.shown();
    EXPECT_FALSE(fs::exists(d.work.dir + "/ZOLMOUT&.OUT"));
}

// The PC characters from 200 on, typed into the editor's text and into
// the field of its Find: each stays where it was typed, with the text
// before it.
TEST(EditorWords, PcCharactersFrom200OnAreTypedAsThemselves) {
    for (const std::string c : {"\u00df", "\u00b1", "\u03a9", "\u2550"}) {
        SCOPED_TRACE(c);
        WordsEditor d;
        EXPECT_EQ(d.edit("x" + c + "y<Alt-F><Wait>a" + c + "b<Wait>"), 3);
        EXPECT_TRUE(d.says("x" + c + "y")) << d.shown();
        EXPECT_TRUE(d.says("a" + c + "b")) << d.shown();
        EXPECT_FALSE(d.says("not defined")) << d.shown();
    }
}

// Alt-D with a shell that cannot start, for a command and for a shell of
// its own: the screen names the shell and why, and waits for a key.
TEST(EditorWords, AShellThatCannotStartIsNamedWithItsReason) {
    for (const char* command : {"ls", ""}) {
        SCOPED_TRACE(command);
        WordsEditor d;
        EXPECT_EQ(d.edit("<Alt-D>" + std::string(command) + "<Enter><Wait>", "SHELL=/nonexistent/zsh"), 3);
        EXPECT_TRUE(d.says("The shell /nonexistent/zsh could not be started: cannot start /nonexistent/zsh: " +
                           std::string(std::strerror(ENOENT))))
            << d.shown();
        EXPECT_TRUE(d.says("Press any key to return to ZOLM...")) << d.shown();
    }
}

// The editor's settings file damaged while it runs, then QUIT after a
// change of the settings: Yes keeps the damaged file aside beside the copy
// an earlier damage left, names it and, after a key, writes the settings
// anew; No reads the file back, keeps it aside and names it; Cancel leaves
// every file as it was.
TEST(EditorWords, ASecondDamagedSettingsFileIsKeptAsideAndNamed) {
    const struct {
        const char* answer;
        bool aside, saved;
    } cases[] = {{"y<Wait>", true, true},
                 {"y<Wait><Enter><Wait>", true, true},
                 {"n<Wait>", true, false},
                 {"<Esc><Wait>", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        WordsEditor d;
        const std::string cfg = d.path("ZOLMEDIT.CFG");
        fs::copy_file(d.path("ZOLMEDIT.DEF"), cfg);
        d.write("ZOLMEDIT.CFG.BAD", "first\n");
        const std::string damaged = d.read("ZOLMEDIT.DEF").substr(0, 100);
        d.write("damage.sh", "head -c 100 ZOLMEDIT.DEF > ZOLMEDIT.CFG\n");
        const std::string customize = "<F5>c<Wait><Enter><Enter><End><Enter><Enter><Wait>";
        d.edit("<Alt-D>cd " + d.dir.dir + " && sh damage.sh<Enter><Wait><Enter><Wait>" + customize + "<F7><Wait>" +
               c.answer);
        EXPECT_EQ(d.read("ZOLMEDIT.CFG.BAD"), "first\n");
        EXPECT_EQ(d.exists("ZOLMEDIT.CFG-2.BAD"), c.aside) << d.shown();
        if (c.aside) {
            EXPECT_EQ(d.read("ZOLMEDIT.CFG-2.BAD"), damaged);
        }
        if (c.aside && !c.saved) {
            EXPECT_TRUE(d.says("File renamed to " + cfg + "-2.BAD")) << d.shown();
        }
        // At the key wait after Yes the new file is written already.
        if (std::string_view(c.answer) == "y<Wait>") {
            EXPECT_TRUE(d.says("File renamed to " + cfg + "-2.BAD")) << d.shown();
            EXPECT_TRUE(d.says("Settings saved in a new ZOLMEDIT.CFG.")) << d.shown();
        }
        // Written anew, gone (read back, kept aside), or as it was.
        if (c.saved) {
            EXPECT_EQ(d.read("ZOLMEDIT.CFG").size(), d.read("ZOLMEDIT.DEF").size());
        } else if (c.aside) {
            EXPECT_FALSE(d.exists("ZOLMEDIT.CFG"));
        } else {
            EXPECT_EQ(d.read("ZOLMEDIT.CFG"), damaged);
        }
    }
}

// The run file may hold the only copy of text not yet saved: on the
// `zolm ZA file /I` road it is its owner's alone whatever the input file's
// mode, at the editor's first call and after a run from it.
TEST(EditorWords, TheRunFileIsItsOwnersAloneOnEveryRoad) {
    const std::string into_editor = "<Wait><Enter><Wait><Enter><Wait>";  // the banner, the page pause
    const std::string mode = "<Alt-D>stat -c %a ZOLMRUN\\&.TMP > mode.txt<Enter><Wait><Enter><Wait>";
    for (const std::string& keys : {into_editor + mode, into_editor + "<F6>" + into_editor + mode}) {
        SCOPED_TRACE(keys);
        WordsEditor d;
        fs::permissions(d.work.dir + "/example.inp", fs::perms::owner_read | fs::perms::owner_write |
                                                         fs::perms::group_read | fs::perms::others_read);
        d.key_script_per_start({"zolmgrp1"}, {keys});
        d.run_line(d.prog("zolm") + " ZA example.inp /I", "", d.work.dir, "DNEWS='" + d.dir.dir + "'");
        EXPECT_EQ(read_text_file(d.work.dir + "/mode.txt"), "600\n") << d.dump_text("dump.1");
    }
}

}  // namespace
}  // namespace launch_test
