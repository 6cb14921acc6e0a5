// The editor driven by the keys a person presses: what its help says of the
// keys, the Find box cancelled, and the status line's flags beside a long
// message.
#include <algorithm>
#include <filesystem>

#include "sx/tests/sxedit_fixture.h"
#include "testkit/files.h"

namespace sx_test {
namespace {

class SxEditKeys : public SxEditTest {
protected:
    // Whether some screen the editor waited on shows text.
    bool any_shows(const std::string& text) const {
        const auto& waits = backend->waits;
        return std::any_of(waits.begin(), waits.end(), [&](const kit::CellBuffer& c) {
            for (int r = 0; r < 25; ++r)
                if (row_text(c, r).find(text) != std::string::npos) return true;
            return false;
        });
    }
};

// The overview of the editor's help (F1, Editor Overview) names the keys
// that go to the window's first and last rows and to the text's ends as
// the keys do it: Ctrl-Home and Ctrl-End stay in the window.
TEST_F(SxEditKeys, TheHelpSaysWhatTheMoveKeysDo) {
    std::string typed;
    for (int i = 1; i <= 40; ++i) typed += "line " + std::to_string(i) + "<Enter>";
    edit(typed + "<Ctrl-Home><F7>n");
    EXPECT_EQ(shown(0).substr(61), "LINE:  20   COL:  1") << "the window's first row, not the text's";
    fresh();
    put_text(pcstuff().PGMPATH, std::string(ZOLM_BIN_DIR) + "/");
    edit("<F1><Enter><Esc><Esc><F7>");
    EXPECT_TRUE(any_shows("Ctrl-Home and Ctrl-End (first and last row of the"));
    EXPECT_TRUE(any_shows("window), Ctrl-PgUp and Ctrl-PgDn (top and end of the text)"));
}

// ESCAPE in the Find box leaves the last search as it was: Find Next goes
// on looking for it, not for the text typed and cancelled.
TEST_F(SxEditKeys, EscapeInTheFindBoxKeepsTheLastSearch) {
    edit("alpha<Enter>weight<Enter>weight<Ctrl-PgUp><Alt-f>weight<Enter><Enter><Alt-f>zz<Esc><Alt-n><F7>n");
    const std::string row = row_text(backend->waits.at(backend->waits.size() - 2), 0, 0, 79);
    EXPECT_NE(row.find("search for \"weight\""), std::string::npos) << row;
    EXPECT_EQ(row.substr(61), "LINE:  3    COL:  7") << row;
}

// A long message on the status line (the count of lines read by Insert
// File, with a name in a deep folder) is shortened so that the insert flag
// stays in sight beside it.
TEST_F(SxEditKeys, TheInsertFlagStaysBesideALongMessage) {
    const std::string folder = dir + "a_folder_with_a_rather_long_name_for_its_files/";
    std::filesystem::create_directories(folder);
    testkit::write_text(folder + "ins.inp", "one\ntwo\nthree\n");
    edit("<Alt-i>" + folder + "ins.inp<Enter>x<F7>n");
    const std::string row = row_text(backend->waits.at(backend->waits.size() - 3), 0, 0, 79);
    EXPECT_EQ(row.substr(0, 21), "    3 lines read from") << row;
    EXPECT_NE(row.find("ins.inp"), std::string::npos) << row;
    EXPECT_EQ(row.substr(49, 31), " INS      * LINE:  1    COL:  1") << row;
}

// A message that fits beside the flags, with the blanks that part them, is
// shown whole: the flags follow it at their own column.
TEST_F(SxEditKeys, AMessageThatFitsBesideTheFlagsIsShownWhole) {
    const std::string head = "   3 lines read from ";
    constexpr std::size_t kRoom = 47;  // up to the blanks before the insert flag
    ASSERT_LT(head.size() + dir.size() + 5, kRoom);
    const std::string file = dir + std::string(kRoom - head.size() - dir.size() - 4, 'a') + ".inp";
    testkit::write_text(file, "one\ntwo\nthree\n");
    edit("<Alt-i>" + file + "<Enter>x<F7>n");
    const std::string row = row_text(backend->waits.at(backend->waits.size() - 3), 0, 0, 79);
    EXPECT_EQ(row.substr(0, 48), " " + head + file) << row;
    EXPECT_EQ(row.substr(48, 32), "  INS      * LINE:  1    COL:  1") << row;
}

}  // namespace
}  // namespace sx_test
