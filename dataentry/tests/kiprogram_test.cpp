// The program ki run whole on the headless screen: the opening menu, its
// dialogs, and the files it makes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "dataentry/kidch.h"
#include "dataentry/tests/kiscreen.h"
#include "platform/kit/tests/test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace zolm::ki;

struct KiRun {
    kit_test::TempDir dir;
    std::vector<std::string> rows;  // the last screen dump's text rows, as CP437

    int run(const std::string& keys) {
        dir.mkdir("tmp");
        dir.put("keys.txt", keys);
        const std::string cmd = "cd '" + dir.path() + "' && env -u PATH TMPDIR='" + (dir / "tmp") +
                                "' ZOLM_SCREEN=headless ZOLM_KEYS='" + (dir / "keys.txt") + "' ZOLM_SCREEN_DUMP='" +
                                (dir / "dump.txt") + "' '" + ZOLM_BIN_DIR + "/ki' > '" + (dir / "out.txt") +
                                "' 2>&1 < /dev/null";
        const int rc = std::system(cmd.c_str());
        std::istringstream in(kit_test::read_text(dir / "dump.txt"));
        rows.clear();
        for (std::string line; rows.size() < 25 && std::getline(in, line);)
            rows.push_back(ki_test::KiScreen::cp437_row(line));
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    bool shows(const std::string& text) const {
        for (const std::string& r : rows)
            if (r.find(text) != std::string::npos) return true;
        return false;
    }
    std::string row(int r, std::size_t c, std::size_t n) const {
        return r < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(r)].substr(c, n) : "";
    }
};

TEST(KiProgram, OpeningMenuAndQuit) {
    KiRun ki;
    EXPECT_EQ(ki.run("<Down><Down>"), 3);
    EXPECT_EQ(ki.row(10, 26, 26), "\xB3 Resume last session    \xB3");
    EXPECT_EQ(ki.row(14, 26, 26), "\xB3 Quit                   \xB3");
    EXPECT_EQ(ki.row(24, 0, 10), std::string(10, ' '));

    for (const char* quit : {"<Esc>", "<Alt-Q>", "<End><Enter>"}) {
        EXPECT_EQ(ki.run(quit), 0) << quit;
        EXPECT_EQ(ki.row(12, 0, 80), std::string(80, ' ')) << quit;
        // The copy of the screen kept while ki runs is gone.
        EXPECT_TRUE(fs::is_empty(ki.dir / "tmp")) << quit;
    }
}

TEST(KiProgram, ResumeOpensTheLastSessionsFile) {
    KiRun ki;
    EXPECT_EQ(ki.run("<F10>"), 3);
    EXPECT_EQ(ki.row(11, 16, 48), " The file from the last session is not in this  ");

    ki.dir.put("kidef.def", "1 1\r\n");  // only one line
    EXPECT_EQ(ki.run("<F10>"), 3);
    EXPECT_EQ(ki.row(11, 17, 30), "The file from the last session");

    // Line 2 names the file, with its CR LF cut off.
    fs::copy_file(std::string(ZOLM_TEST_DATA) + "/SURVEY.DCH", ki.dir / "SURVEY.DCH");
    ki.dir.put("kidef.def", "1 1\r\nSURVEY\r\n");
    EXPECT_EQ(ki.run("<Down><Up><Enter>"), 3);
    EXPECT_EQ(ki.row(0, 0, 12), "File: SURVEY");  // the session's table view

    // The file of a session ended in the same run, with no settings file at
    // start: its quit wrote one in the working directory.
    fs::remove(ki.dir / "kidef.def");
    EXPECT_EQ(ki.run("<Alt-N>fresh<Down>2<Alt-S><Enter>12<Enter><F7>y<Enter><F10>"), 3);
    EXPECT_EQ(ki.row(0, 0, 11), "File: fresh");

    // A file that is no longer there: the menu again, without a message.
    ki.dir.put("kidef.def", "1 1\r\nGONE\r\n");
    EXPECT_EQ(ki.run("<F10><Esc>"), 0);
}

TEST(KiProgram, CreateMakesTheDefinitionFile) {
    KiRun ki;
    EXPECT_EQ(ki.run("<Alt-N>new.abc<Down>3<Alt-S>"), 3);
    // A new file's session opens with the notice on its variables.
    EXPECT_TRUE(ki.shows("All variables are defined as numeric."));
    DataFile f;
    f.name = ki.dir / "new";
    ASSERT_TRUE(getchk(f).ok);
    ASSERT_EQ(f.vars.size(), 3u);
    EXPECT_EQ(f.vars[2].name, " var3");
    EXPECT_EQ(f.reclen, 27);

    // The same name again: the dialog says the file exists.
    EXPECT_EQ(ki.run("<Alt-N>new<Alt-S>"), 3);
    EXPECT_EQ(ki.row(11, 16, 24), "The file already exists.");
}

TEST(KiProgram, OpenAndVerifyChooseFromTheList) {
    KiRun ki;
    fs::copy_file(std::string(ZOLM_TEST_DATA) + "/SURVEY.DCH", ki.dir / "SURVEY.DCH");
    ki.dir.put("OTHER.DCH", "");
    EXPECT_EQ(ki.run("<Alt-O><Enter><Down>"), 3);
    EXPECT_EQ(ki.row(5, 5, 41), "            Data File List               ");
    EXPECT_EQ(ki.row(7, 5, 41), std::string(15, ' ') + "OTHER     " + std::string(16, ' '));
    EXPECT_EQ(ki.row(8, 5, 41), std::string(15, ' ') + "SURVEY    " + std::string(16, ' '));

    for (const char* keys : {"<Alt-O><Enter><Down><Enter>", "<Alt-V>SURVEY<Enter>", "<Up><Up><Enter>survey<Enter>"}) {
        EXPECT_EQ(ki.run(keys), 3) << keys;
        // The table view of SURVEY: the status line and the header line.
        EXPECT_EQ(ki.row(0, 0, 6), "File: ") << keys;
        EXPECT_EQ(ki.row(1, 0, 15), "age       town ") << keys;
    }
    EXPECT_EQ(ki.run("<Alt-O>nodir<Enter>"), 3);
    EXPECT_EQ(ki.row(11, 16, 41), " The system cannot find data entry files.");
}

TEST(KiProgram, NoScreenEndsWithCode4) {
    // A new session has no terminal to open.
    kit_test::TempDir dir;
    const std::string cmd = "cd '" + dir.path() + "' && env -u ZOLM_SCREEN setsid -w '" + ZOLM_BIN_DIR + "/ki' > '" +
                            (dir / "out.txt") + "' 2>&1 < /dev/null";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 4);
    EXPECT_NE(kit_test::read_text(dir / "out.txt").find("The screen needs a terminal"), std::string::npos);
}

}  // namespace
