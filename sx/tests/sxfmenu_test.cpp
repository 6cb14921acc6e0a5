// The editor's file commands.
#include <filesystem>

#include "sx/editor/sxfmenu.h"
#include "sx/tests/sxfile_fixture.h"

namespace sx_test {
namespace {

class SxFileMenu : public SxFile {
protected:
    // Runs file command command on keys; the action it gives back.
    int command(int command, const std::string& keys = "") {
        start(keys);
        sx_define_windows();
        kit::ScreenImage image{};
        int action = command, key = 0;
        SXFMENU(index, image, quit, action, key);
        EXPECT_EQ(backend->left(), 0u) << command << " " << keys;
        return action;
    }
    void set_name(const std::string& name) { put_text(sxviewc().Fname, name); }
    std::int32_t quit = 0;
};

TEST_F(SxFileMenu, SaveReplacesTheFileAndClearsTheChangedMark) {
    open_store();
    put_lines({"new text", ""});
    const std::string f = file("a.inp", "old text\n");
    set_name(f);
    sxscreen().Qfilmod = true;
    EXPECT_EQ(command(58), 58);
    EXPECT_EQ(read_text_file(f), "new text\n");
    EXPECT_FALSE(sxscreen().Qfilmod);

    // With a marked region Save writes only the marked lines, under a name asked for.
    put_lines({"one", "two", "three"});
    SXVIEW& v = sxview();
    v.Qselect = true, v.Line1 = 2, v.Col1 = 1, v.Line2 = 2, v.Col2 = 3;
    put_text(sxviewc().Savname, dir + "part");
    EXPECT_EQ(command(58, "<Enter>"), 58);
    EXPECT_EQ(read_text_file(dir + "part.INP"), "two\n");
    EXPECT_EQ(read_text_file(f), "new text\n");
    for (int c : {56, 57, 62}) {
        EXPECT_EQ(command(c), 1) << c;
        EXPECT_EQ(message(), "Operation invalid with active Marked Region");
    }
    v.Qselect = false;
    EXPECT_EQ(command(63), 1);
    EXPECT_EQ(message(), "No Block currently Marked");
}

// RUN writes the whole text to the run file and leaves the number of lines
// written as the quit value; a run file that cannot be written is a failed
// command that leaves the quit value alone.
TEST_F(SxFileMenu, RunWritesTheRunFileAndCountsItsLines) {
    open_store();
    put_lines({"/PROBLEM TITLE IS 'A'.", "/END", ""});
    put_text(pcstuff().Runfile, dir + "ZOLMRUN&.TMP");
    file("ZOLMRUN&.TMP", "old run\n");
    EXPECT_EQ(command(68), 68);
    EXPECT_EQ(read_text_file(dir + "ZOLMRUN&.TMP"), "/PROBLEM TITLE IS 'A'.\n/END\n");
    EXPECT_EQ(quit, 2);
    quit = 0;
    put_text(pcstuff().Runfile, dir + "missing/ZOLMRUN&.TMP");
    EXPECT_EQ(command(68), 1);
    EXPECT_EQ(quit, 0);
}

TEST_F(SxFileMenu, FailedSaveKeepsTheOldFileAndTheChangedMark) {
    open_store();
    std::vector<std::string> text;
    for (int i = 0; i < 30; ++i) text.push_back("a line of new text " + std::to_string(i));
    put_lines(text);
    SXUPDATR(index, 1, sxscreen().Maxrow);
    const std::string f = file("a.inp", "old text\n");
    set_name(f);
    sxscreen().Qfilmod = true;
    // A full disk: no file may grow past 100 bytes.
    int save = 0, quitted = 0;
    {
        const FileSizeLimit full(100);
        save = command(58);
        // Quitting asks to save; the failed save keeps the editor open.
        quitted = command(69, "y<Enter>y");
    }
    EXPECT_EQ(save, 1);
    EXPECT_EQ(quitted, 1);
    EXPECT_EQ(quit, 0);
    EXPECT_TRUE(sxscreen().Qfilmod);
    EXPECT_EQ(read_text_file(f), "old text\n");
    // The message names the system's reason.
    EXPECT_EQ(message(), "Error writing " + f + " at line   4: File too large");

    // Directories that cannot be written to: one that is not there, and
    // one that is read-only even for the superuser.
    for (const std::string& name : {dir + "nodir/a.inp", std::string("/proc/zolm_save.inp")}) {
        set_name(name);
        EXPECT_EQ(command(58), 1);
        EXPECT_EQ(message(), "Cannot open \"" + name + "\": No such file or directory");
        EXPECT_TRUE(sxscreen().Qfilmod);
    }
}

TEST_F(SxFileMenu, RevertOpenNewAndQuit) {
    open_store();
    EXPECT_EQ(command(60), 1);
    EXPECT_EQ(message(), "Can't REVERT -- No Current File.");
    set_name(dir + "gone.inp");
    EXPECT_EQ(command(60), 1);
    EXPECT_EQ(message(), "Can't REVERT -- Can't find " + dir + "gone.inp");

    const std::string f = file("b.inp", "line 1\nline 2\n");
    set_name(f);
    EXPECT_EQ(command(60), 60);
    EXPECT_EQ(lines(), (std::vector<std::string>{"line 1", "line 2", ""}));
    EXPECT_EQ(trimmed(sxviewc().Fname), f);

    // Open offers the input directory and type; a changed text is asked about first.
    put_text(pcstuff().INPPATH, dir);
    file("c.inp", "other\n");
    sxscreen().Qfilmod = true;
    EXPECT_EQ(command(57, "<Esc>"), 1);  // Cancel to "Save Current File?"
    EXPECT_EQ(command(57, "n<Enter><Down><Enter>"), 57);
    EXPECT_EQ(lines(), (std::vector<std::string>{"other", ""}));
    EXPECT_EQ(trimmed(sxviewc().Fname), dir + "c.inp");
    EXPECT_FALSE(sxscreen().Qfilmod);

    EXPECT_EQ(command(56), 56);
    EXPECT_EQ(lines(), std::vector<std::string>{""});
    EXPECT_EQ(trimmed(sxviewc().Fname), "");

    sxscreen().Qfilmod = true;
    EXPECT_EQ(command(69, "<Esc>"), 1);
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(command(69, "n"), 69);
    EXPECT_EQ(quit, -1);
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

using SxEditFiles = SxEditTest;

TEST_F(SxEditFiles, TheInputFileIsReadAtTheStartAndSavedWithItsKey) {
    const std::string f = dir + "start.inp";
    std::ofstream(f) << "from\tfile\n";
    put_text(pcstuff().INFILE, f);
    edit("x<Alt-S><F7>");  // Alt-S: Save
    EXPECT_EQ(read_saved(work()).lines, (std::vector<std::string>{"xfrom   file", ""}));
    EXPECT_EQ(read_text_file(f), "xfrom   file\n");
}

}  // namespace
}  // namespace sx_test
