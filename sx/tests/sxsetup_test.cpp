// The "Customize" dialog: its four rows of buttons, saving, cancelling and
// going back to the package's default definitions.
#include <filesystem>

#include "sx/editor/sxsetup.h"
#include "sx/tests/sxfile_fixture.h"

namespace sx_test {
namespace {

class SxSetup : public SxFile {
protected:
    void SetUp() override {
        SxFile::SetUp();
        put_text(pcstuff().PGMPATH, std::string(ZOLM_BIN_DIR) + "/");
        sxview().Ippend = 2;
    }
    void setup(const std::string& keys) {
        open_store(keys);
        kit::ScreenImage image{};
        SXSETUP(index, image);
        EXPECT_EQ(backend->left(), 0u) << keys;
    }
};

TEST_F(SxSetup, SavedChoices) {
    struct Case {
        const char* keys;
        int ippend_before;
        int ippend, maxrow;
        bool shokey, saved;
    } cases[] = {
        {"<Enter><Enter><Enter><Enter>", 2, 2, 22, false, true},            // as they were
        {"<Home><Enter><Enter><Enter><Enter>", 2, 1, 22, false, true},      // "No Lines"
        {"<Down><Right><Enter><Enter><Enter>", 2, 2, 24, false, true},      // no menu bar
        {"<Down><Down><Home><PgDn><Enter>", 3, 3, 22, true, true},          // shortcuts shown
        {"<End><Enter><Enter><Enter><Enter>", 3, -3, 22, false, true},      // "Bypass Editor"
        {"<Enter><Enter><Enter><Enter>", -3, -3, 22, false, true},          // bypassed again: still negative
        {"<Home><Right><Enter><Ctrl-End><Enter>", -3, 2, 22, false, true},  // back to "Last Contents"
        {"<Right><Down><Right><Down><Home><Esc>", 2, 2, 22, false, false},  // ESCAPE after moving
        {"<Up><End><Enter>", 2, 2, 22, false, false},                       // "Cancel"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        restart();
        sxview().Ippend = c.ippend_before;
        setup(c.keys);
        EXPECT_EQ(sxview().Ippend, c.ippend);
        EXPECT_EQ(sxscreen().Maxrow, c.maxrow);
        EXPECT_EQ(sxscreen().Qshokey, c.shokey);
        EXPECT_EQ(sxscreen().Qmacmod, c.saved);
        sx_close_work();
    }
}

TEST_F(SxSetup, HelpOnARow) {
    setup("<Down><F1><Esc><Esc>");
    const auto& w = backend->waits;
    EXPECT_NE(row_text(w.at(2), 1).find("Display Menu Bar: Yes shows"), std::string::npos);
    EXPECT_EQ(row_text(w.at(3), 14, 15, 44), "Display Menu Bar ........... \x10");
}

TEST_F(SxSetup, DialogRowsAndRefusedKeys) {
    setup("<Ctrl-Enter><Down><Esc>");
    // The box above the legend, the current row's label bright with the pointer.
    const kit::CellBuffer& first = backend->waits.front();
    EXPECT_EQ(row_text(first, 9, 15, 44), "Editor Contents on Start-Up. \x10");
    EXPECT_EQ(first.at(9, 15).attr, WXBRIT(sxscreen().attr(kMenu)));
    EXPECT_NE(row_text(first, 11).find("Last Contents"), std::string::npos);
    EXPECT_EQ(row_text(first, 14, 15, 42), "Display Menu Bar ...........");
    EXPECT_NE(row_text(first, 20).find("Reset Defaults"), std::string::npos);
    EXPECT_EQ(message(), "\"Ctrl-\x11\xC4\xD9\" invalid in this context");
    // The second row is current after DOWN; the first label is plain again.
    const kit::CellBuffer& second = backend->waits.back();
    EXPECT_EQ(row_text(second, 9, 15, 44), "Editor Contents on Start-Up.  ");
    EXPECT_EQ(row_text(second, 14, 15, 44), "Display Menu Bar ........... \x10");
    // The caller's screen comes back.
    EXPECT_EQ(row(14, 15, 44), std::string(30, ' '));
}

TEST_F(SxSetup, ResetDefaults) {
    const std::string defaults = std::string(ZOLM_BIN_DIR) + "/ZOLMEDIT.DEF";
    ASSERT_TRUE(std::filesystem::exists(defaults));
    const std::string user = file("ZOLMEDIT.CFG", "the user's configuration");
    // A missing or damaged defaults file leaves everything as it was.
    for (const std::string& bad : {std::string("none/"), std::string("bad/")}) {
        SCOPED_TRACE(bad);
        restart();
        std::filesystem::create_directories(dir + "bad");
        file("bad/ZOLMEDIT.DEF", read_text_file(defaults).substr(0, 400));
        put_text(pcstuff().PGMPATH, dir + bad);
        sxscreen().fkey(47) = 845;
        setup("<PgDn><Right><Enter><Esc>");
        EXPECT_EQ(message(), "Missing or bad ZOLMEDIT.DEF -- Can't Reset");
        EXPECT_EQ(read_text_file(user), "the user's configuration");
        EXPECT_EQ(sxscreen().fkey(47), 845);
        sx_close_work();
    }
    // The defaults replace the file and the keys, macros and window size.
    restart();
    put_text(pcstuff().PGMPATH, std::string(ZOLM_BIN_DIR) + "/");
    SXSCREEN& s = sxscreen();
    s.fkey(47) = 845;
    s.Macros[0] = 3;
    s.Maxrow = 24;
    setup("<PgDn><Right><Enter>");
    EXPECT_EQ(message(), "Key definitions & Macros Reset");
    EXPECT_EQ(read_text_file(user), read_text_file(defaults));
    EXPECT_EQ(s.fkey(47), 850);
    EXPECT_EQ(s.Macros[0], -1);
    EXPECT_EQ(s.Maxrow, 22);
    EXPECT_EQ(s.Jcontext, 2);
    EXPECT_NE(row(23).find("Help"), std::string::npos);  // the key legend is back
}

TEST_F(SxSetup, WindowSizeInTheEditor) {
    // OPTIONS, Customize: no menu bar gives 24 text rows and no legend.
    edit("x<F5><Up><Enter><Down><Right><Enter><Enter><Enter><F7>n");
    EXPECT_EQ(sxscreen().Maxrow, 24);
    // At QUIT the text is on the top row and the legend is gone.
    const kit::CellBuffer& quit = backend->waits.at(backend->waits.size() - 2);
    EXPECT_EQ(row_text(quit, 1, 0, 1), "x ");
    EXPECT_EQ(row_text(quit, 23).find("Help"), std::string::npos);
    EXPECT_EQ(row_text(quit, 24).find("F1"), std::string::npos);
}

}  // namespace
}  // namespace sx_test
