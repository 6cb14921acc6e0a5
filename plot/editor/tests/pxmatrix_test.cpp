/*
 * Drives the matrix-display routines with scripted keys and checks their results. PXMATDIM asks
 * for frames per row and rows and fills a PxMatrixLayout. PXMATMOV reads one key on a page of the
 * matrix and either moves the top-left frame or returns a command key. PXHPGLNM and
 * px_next_sequence number the HPGL files written for the frames. Each case queues its keys first,
 * then calls the routine, and checks that every queued key was read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/editor/draw/pxmatrix.h"
#include "plot/editor/tests/px_draw_fixture.h"
#include "plot/editor/work/pxhpglnm.h"
#include "sx/core/sxkeys.h"

namespace px_test {
namespace {

class PxMatrix : public PxDrawTest {
protected:
    void SetUp() override {
        PxDrawTest::SetUp();
        // The plot program's keys: F10 Matrix Zoom, Alt-P Print.
        sxscreen().fkey(49) = -1;
        // PageMoves expects F10 and Alt-P to come back from PXMATMOV as 48 and 62, the slots given
        // values here.
        sxscreen().fkey(48) = 268;
        sxscreen().fkey(41) = -1;
        sxscreen().fkey(62) = 825;
    }
    // The screen rows as one text.
    std::string screen() const {
        std::string all;
        // Twenty-five rows, each ended by a newline, so one find can check for a message without
        // knowing its row.
        for (int r = 0; r < 25; ++r) all += row(r) + "\n";
        return all;
    }
};

// The layout box: defaults for fixed and free matrices, the answers
// typed, the range check, Escape on either question.
TEST_F(PxMatrix, LayoutDefaultsAnswersAndEscape) {
    // With keep 2 and 12 plots, the default becomes 2 per row. So maxppy is 12 / 2 = 6, while a
    // page shows 4 rows.
    struct Case {
        const char* what;
        int nplot, maxppx, keep;
        bool program;
        const char* keys;
        int key, nppx, nppy, maxppx_out, maxppy;
        const char* shown;  // a text of the box, or of its last message
    } cases[] = {
        {"12 plots: 6 per row, 2 rows", 12, 0, 0, false, "<Enter><Enter>", 68, 6, 2, 6, 2,
         "There are 12 plot frames to display.  \"Frames per"},
        {"7 plots: 4 per row, 2 rows", 7, 0, 0, false, "<Enter><Enter>", 68, 4, 2, 4, 2,
         "row\" will determine the total number of rows needed."},
        {"5 plots, 3 per row typed", 5, 0, 0, false, "3<Enter><Enter>", 68, 3, 2, 3, 2, ""},
        {"one row asks no rows", 4, 0, 0, false, "<Enter>", 68, 4, 1, 4, 1, ""},
        {"a kept value is the default", 12, 0, 2, false, "<Enter><Enter>", 68, 2, 4, 2, 6, ""},
        {"fixed 8 x 8", 64, 8, 0, false, "<Enter><Enter>", 68, 5, 4, 8, 8,
         "There is a matrix of 8 by 8 plots to display."},
        {"fixed 8 x 8, program", 64, 8, 0, true, "<Enter><Enter>", 68, 5, 2, 8, 8,
         "The default is to display them 10 at a time, in"},
        {"fixed: rows typed", 64, 8, 0, false, "<Enter>3<Enter>", 68, 5, 3, 8, 8,
         "4 row(s), each row containing 5 plot frames."},
        {"too many per row", 64, 8, 0, false, "9<Enter>x<Enter><Enter><Enter>", 68, 5, 4, 8, 8,
         "Number between 1 and 8 needed."},
        {"too many rows", 12, 0, 0, false, "<Enter>3<Enter>2<Enter>", 68, 6, 2, 6, 2, "Number between 1 and 2 needed."},
        {"empty answer asks again", 12, 0, 0, false, "<Del><Enter>4<Enter><Enter>", 68, 4, 3, 4, 3, ""},
        {"Escape on frames per row", 12, 0, 0, false, "<Esc>", 1, 6, 0, 12, 0, ""},
        {"Escape on rows goes back", 12, 0, 0, false, "<Enter><Esc>3<Enter><Enter>", 68, 3, 4, 3, 4, ""},
    };
    for (const Case& c : cases) {
        keys(c.keys);
        kit::ScreenImage before{};
        sx_kit().save(before);
        PxMatrixLayout m{c.nplot, 0, 0, c.maxppx, 0};
        // key goes in as 68 and comes back unchanged whenever the box is completed; Escape on the
        // first question turns it into 1.
        int key = 68;
        std::array<std::uint8_t, kit::kImageBytes> work{};
        PXMATDIM(work, c.keep, m, c.program, key);
        EXPECT_EQ(key, c.key) << c.what;
        EXPECT_EQ(m.nppx, c.nppx) << c.what;
        // After that Escape the rows were never asked, so nppy and maxppy are not checked. nppx
        // and maxppx still hold 6 and 12.
        if (c.key != 1) {
            EXPECT_EQ(m.nppy, c.nppy) << c.what;
            EXPECT_EQ(m.maxppy, c.maxppy) << c.what;
        }
        EXPECT_EQ(m.maxppx, c.maxppx_out) << c.what;
        // Nothing left means every scripted key was read, including answers retyped after a range
        // message.
        EXPECT_EQ(backend->left(), 0u) << c.what;
        if (*c.shown) {
            EXPECT_TRUE(seen(c.shown)) << c.what;
        }
        kit::ScreenImage after{};
        sx_kit().save(after);
        EXPECT_EQ(after, before) << c.what;  // the screen is put back
    }
}

// The keys on a page of a fixed 8 x 8 matrix, 5 frames by 4 rows a page:
// the top-left frame moves between column 1..4 and row 1..5; a move past
// a limit beeps, names the keys on the message bar and reads again.
TEST_F(PxMatrix, PageMoves) {
    struct Case {
        const char* keys;
        int ppx, ppy;  // in
        int key, ppx_out, ppy_out;
        int beeps;
    } cases[] = {
        {"<PgDn>", 1, 1, 68, 1, 5, 0},
        {"<PgDn><Esc>", 1, 5, 1, 1, 5, 1},
        {"<PgDn>", 1, 3, 68, 1, 5, 0},
        {"<PgUp>", 1, 3, 68, 1, 1, 0},
        {"<Down>", 1, 1, 68, 1, 2, 0},
        {"<Up><Left><Enter>", 1, 1, 2, 1, 1, 2},
        {"<Right>", 3, 2, 68, 4, 2, 0},
        {"<Right><Ctrl-Right><Ctrl-Left>", 4, 2, 68, 1, 2, 2},
        {"<End>", 1, 1, 68, 4, 1, 0},
        {"<Home>", 4, 4, 68, 1, 4, 0},
        {"<Ctrl-End>", 1, 1, 68, 4, 5, 0},
        {"<Ctrl-Home>", 4, 5, 68, 1, 1, 0},
        {"<Ctrl-PgDn>", 2, 1, 68, 2, 5, 0},
        {"<Ctrl-PgUp>", 2, 5, 68, 2, 1, 0},
        {"p", 2, 2, 62, 2, 2, 0},
        {"P", 2, 2, 62, 2, 2, 0},
        {"<Alt-P>", 2, 2, 62, 2, 2, 0},
        {"<F10>", 2, 2, 48, 2, 2, 0},
        {"x<F1><Ins><Esc>", 2, 2, 1, 2, 2, 3},
        {"<F2>", 2, 2, 64, 2, 2, 0},
    };
    // An 8 by 8 matrix paged 5 by 4 lets the top-left frame take columns 1 to 8 - 5 + 1 = 4 and
    // rows 1 to 8 - 4 + 1 = 5. So PgDn from row 1 or 3 stops at 5.
    const PxMatrixLayout m{64, 5, 4, 8, 8};
    for (const Case& c : cases) {
        keys(c.keys);
        // key starts at 0. Moves return 68, Enter 2, Escape 1 and F2 64, while ppx and ppy hold
        // the new position.
        int key = 0, ppx = c.ppx, ppy = c.ppy;
        PXMATMOV(key, ppx, ppy, m);
        EXPECT_EQ(key, c.key) << c.keys;
        EXPECT_EQ(ppx, c.ppx_out) << c.keys;
        EXPECT_EQ(ppy, c.ppy_out) << c.keys;
        // Refused moves and unknown keys each beep: x, F1 and Ins give 3.
        EXPECT_EQ(backend->beeps, c.beeps) << c.keys;
        EXPECT_EQ(backend->left(), 0u) << c.keys;
    }
}

// The sequence character after the base name: blank, digits, letters,
// and the carry into the character before it.
TEST_F(PxMatrix, FileNameSequences) {
    struct Case {
        const char* name;
        int files;
        std::vector<std::string> expected;  // first, second, ..., last
    } cases[] = {
        {"/p/MAT.HGL", 3, {"/p/MAT1.HGL", "/p/MAT2.HGL", "/p/MAT3.HGL"}},
        {"/p/ABCDEFG5.HGL", 3, {"/p/ABCDEFG5.HGL", "/p/ABCDEFG6.HGL", "/p/ABCDEFG7.HGL"}},
        {"/p/ABCDEFGZ.HGL", 2, {"/p/ABCDEFGZ.HGL", "/p/ABCDEFH1.HGL"}},
        {"plot", 2, {"plot1", "plot2"}},
    };
    for (const Case& c : cases) {
        keys("<Enter>");
        std::string name = c.name, extension;
        int position = 0;
        // Mode 1 starts the numbering and shows the message box, answered by the queued Enter.
        // Later mode 2 calls get back the same position and extension and step to the next name.
        PXHPGLNM(12, c.files, name, position, extension, 1);
        std::vector<std::string> names{name};
        for (int k = 2; k <= c.files; ++k) {
            PXHPGLNM(12, c.files, name, position, extension, 2);
            names.push_back(name);
        }
        EXPECT_EQ(names, c.expected) << c.name;
        const std::string all = screen();
        // A count below 10 gets two spaces before it, a larger one gets one, so the count fills
        // two columns.
        EXPECT_NE(all.find("The 12 miniplot frames will be produced as" + std::string(c.files < 10 ? "  " : " ") +
                           std::to_string(c.files) + " HPGL files."),
                  std::string::npos)
            << all;
        EXPECT_NE(all.find("The files will be named  " + c.expected.front()), std::string::npos) << all;
        EXPECT_NE(all.find("to " + c.expected.back()), std::string::npos) << all;
        EXPECT_NE(all.find("Press any key to continue ..."), std::string::npos) << all;
        EXPECT_EQ(backend->left(), 0u) << c.name;
    }
    // 40 pages of a three-letter base: 1..9, A..Z, then the carry.
    std::string seq = "ABC";
    std::vector<std::string> forty;
    // The first call appends 1; then 2..9 and A..Z follow. So index 35 finds Z and carries into C,
    // giving ABD1.
    for (int k = 0; k < 40; ++k) {
        zolm::px_next_sequence(seq, 3);
        forty.push_back(seq);
    }
    EXPECT_EQ(forty[0], "ABC1");
    EXPECT_EQ(forty[8], "ABC9");
    EXPECT_EQ(forty[9], "ABCA");
    EXPECT_EQ(forty[34], "ABCZ");
    EXPECT_EQ(forty[35], "ABD1");
    EXPECT_EQ(forty[39], "ABD5");
}

}  // namespace
}  // namespace px_test
