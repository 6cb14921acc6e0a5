// Editing runs of the editor on key scripts: the screen as shown and the
// text saved in the work file.
#include <cstdio>
#include <sstream>

#include "sx/core/sxprim.h"
#include "sx/editor/sxedit.h"
#include "sx/tests/sxedit_fixture.h"
#include "sx/tests/sxfile_fixture.h"

namespace sx_test {
namespace {

using SxEdit = SxEditTest;

std::string hex_records(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(bytes[i]));
        out += buf;
        if (i % 82 == 81 || i + 1 == bytes.size()) out += '\n';
    }
    return out;
}

TEST_F(SxEdit, WorkFileLayoutMatchesGolden) {
    EXPECT_EQ(edit("ab<Enter>cd<F7>n"), -1);
    const std::string bytes = read_text_file(work());
    const auto perms = std::filesystem::status(work()).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const SavedState s = read_saved(work());
    ASSERT_TRUE(s.valid);
    EXPECT_EQ(s.start, 3);  // two line records, then the state
    EXPECT_EQ(s.lines, (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(s.view_word(0), 2);                 // Row
    EXPECT_EQ(s.view_word(2), 3);                 // Col
    EXPECT_EQ(s.view_word(14), 2);                // Filsiz
    EXPECT_EQ(s.view_word(16), 3);                // Nexrec
    EXPECT_EQ(s.view_word(38), 4001);             // Rcut
    EXPECT_EQ(s.view_word(46), 2);                // Ippend: a fresh start becomes "keep the last contents"
    EXPECT_EQ(s.chars.substr(448, 6), "*.INP ");  // the last "save as" pattern
    const std::string golden = read_text_file(std::string(ZOLM_TEST_DATA) + "/editor_workfile.hex");
    const std::string actual = hex_records(bytes);
    if (actual != golden) {
        std::ofstream(::testing::TempDir() + "editor_workfile.actual") << actual;
        ADD_FAILURE() << "work file differs from the golden file; written to "
                      << ::testing::TempDir() + "editor_workfile.actual";
    }
}

TEST_F(SxEdit, ResumesTextAndCursorAfterAFreshStart) {
    EXPECT_EQ(edit("line one<Enter>line two<Enter>three<Up><F7>n"), -1);
    restart();
    EXPECT_EQ(edit("<End>!<F7>n"), -1);
    const kit::CellBuffer& first = backend->waits.front();
    EXPECT_EQ(row_text(first, 1, 0, 9), "line one  ");
    EXPECT_EQ(row_text(first, 3, 0, 5), "three ");
    EXPECT_EQ(row_text(first, 0, 61, 69), "LINE:  2 ");
    EXPECT_EQ(shown(2, 0, 9), "line two! ");
    EXPECT_EQ(shown(0, 49, 59), " INS      *");
    EXPECT_EQ(read_saved(work()).lines, (std::vector<std::string>{"line one", "line two!", "three"}));
}

// A saved state that is not sound: the work file is kept aside whole as
// ".BAD" and the line records it holds come back as the text, marked
// changed; a sound state whose text is longer than the index starts fresh.
TEST_F(SxEdit, DamagedSavedStateKeepsItsLines) {
    // The golden work file holds "ab" and "cd"; its state starts at record 3.
    std::string sound;
    {
        std::istringstream hex(read_text_file(std::string(ZOLM_TEST_DATA) + "/editor_workfile.hex"));
        std::string rec;
        while (hex >> rec)
            for (std::size_t i = 0; i + 1 < rec.size(); i += 2)
                sound += static_cast<char>(std::stoi(rec.substr(i, 2), nullptr, 16));
    }
    const std::size_t state = 3 * 82, view = state + 324, index_at = state + 1150;
    struct Case {
        const char* what;
        std::size_t at;
        int value;
        int nmax;
        std::vector<std::string> lines;
    } cases[] = {
        {"sound", 0, -99, 4000, {"ab", "cd"}},
        {"no valid mark", 4, 0, 4000, {"ab", "cd"}},
        {"index entry 0", index_at, 0, 4000, {"ab", "cd"}},
        {"index entry not below Nexrec", index_at + 2, 3, 4000, {"ab", "cd"}},
        {"negative index entry", index_at, -4, 4000, {"ab", "cd"}},
        {"more than 25 rows", state, 30, 4000, {"ab", "cd"}},
        {"row length over 80", view + 48, 81, 4000, {"ab", "cd"}},
        {"cursor row outside the window", view, 0, 4000, {"ab", "cd"}},
        {"Nexrec not the state's record", view + 16, 2, 4000, {"ab", "cd"}},
        {"macro link outside the file", state + 212, 9, 4000, {"ab", "cd"}},
        {"more lines than the index holds", 0, -99, 1, {""}},
    };
    for (const auto& c : cases) {
        fresh();
        std::string b = sound;
        if (c.value != -99) {
            b[c.at] = static_cast<char>(c.value & 0xFF);
            b[c.at + 1] = static_cast<char>((c.value >> 8) & 0xFF);
        }
        std::ofstream(work(), std::ios::binary) << b;
        const bool damaged = c.value != -99;
        std::filesystem::remove(work() + ".BAD");
        // A resumed or recovered text keeps its changed mark, so QUIT asks
        // whether to save it.
        edit(c.lines.size() > 1 ? "<F7>n" : "<F7>", c.nmax);
        EXPECT_EQ(read_saved(work()).lines, c.lines) << c.what;
        EXPECT_EQ(std::filesystem::exists(work() + ".BAD") ? read_text_file(work() + ".BAD") : "", damaged ? b : "")
            << c.what;
        if (c.nmax == 1) {
            EXPECT_NE(shown(0).find("Previous file too big for edit buffer"), std::string::npos);
        }
    }
}

TEST_F(SxEdit, InsertIntoAFullRowWrapsAtAWord) {
    struct Case {
        std::string row, row1, row2;
    } cases[] = {
        // The last word (from column 76) goes to the next line first.
        {std::string(74, 'a') + " bbbbb", "X" + std::string(74, 'a') + " ", "bbbbb"},
        // Without a delimiter the row breaks after column 64.
        {std::string(80, 'x'), "Y" + std::string(63, 'x'), std::string(17, 'x')},
    };
    for (const auto& c : cases) {
        fresh();
        edit(c.row + "<Home>" + (c.row[0] == 'a' ? "X" : "Y") + "<F7>n");
        EXPECT_EQ(read_saved(work()).lines, (std::vector<std::string>{c.row1, c.row2}));
        EXPECT_EQ(shown_trim(2), c.row2);
    }
}

TEST_F(SxEdit, PgDnMovesFourteenLinesAndRedraws) {
    std::string keys;
    for (int i = 1; i <= 40; ++i) keys += "L" + std::to_string(i) + "<Enter>";
    edit(keys + "<Ctrl-PgUp><PgDn><F7>n");
    EXPECT_EQ(shown(0, 61, 69), "LINE:  15");
    EXPECT_EQ(shown_trim(1), "L15");
    EXPECT_EQ(shown_trim(22), "L36");
    EXPECT_EQ(last_screen().cursor_row(), 1);
}

TEST_F(SxEdit, TabReachesTheNextMultipleOfEight) {
    struct Case {
        std::string keys, row;
    } cases[] = {
        {"<Tab>x", "       x"},                 // column 1: 7 blanks
        {"abcdefg<Tab>z", "abcdefg        z"},  // column 8: 8 blanks
        {"<Tab>x<Tab>y", "       x       y"},
    };
    for (const auto& c : cases) {
        fresh();
        edit(c.keys + "<F7>n");
        EXPECT_EQ(read_saved(work()).lines.at(0), c.row) << c.keys;
    }
}

TEST_F(SxEdit, DelAtTheEndJoinsTheNextLine) {
    const std::string b = "bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee";
    struct Case {
        std::string keys;
        std::vector<std::string> lines;
    } cases[] = {
        {"abc<Enter>def<Enter>ghi<Up><Up><Del>", {"abcdef", "ghi"}},
        {"abc<Enter>def<Home><Bksp>", {"abcdef"}},
        // Too long for one row: the rest stays on the next line, broken at a word.
        {std::string(50, 'a') + "<Enter>" + b + "<Up><End><Del>",
         {std::string(50, 'a') + "bbbbbbbbbb cccccccccc ", "dddddddddd eeeeeeeeee"}},
    };
    for (const auto& c : cases) {
        fresh();
        edit(c.keys + "<F7>n");
        EXPECT_EQ(read_saved(work()).lines, c.lines) << c.keys;
    }
    EXPECT_EQ(shown_trim(2), "dddddddddd eeeeeeeeee");
}

TEST_F(SxEdit, LineCommandsAndUndelete) {
    // F9 deletes the line, F10 brings it back above the cursor row.
    edit("one<Enter>two<Enter>three<Up><Up><F9><Down><F10><F7>n");
    EXPECT_EQ(read_saved(work()).lines, (std::vector<std::string>{"two", "one", "three"}));
}

TEST_F(SxEdit, NewLinesBeyondTheIndexAreRefused) {
    edit("a<Enter>b<Enter>c<Enter>d<F7>n", 3);
    EXPECT_NE(row_text(backend->waits.at(6), 0).find("Edit buffer full: no room for another line."), std::string::npos);
    EXPECT_EQ(read_saved(work()).lines, (std::vector<std::string>{"a", "b", "cd"}));
    // A wrap that needs a line the index does not have leaves the row as it was.
    fresh();
    edit(std::string(80, 'x') + "<Home>Y<F7>n", 1);
    EXPECT_EQ(read_saved(work()).lines, (std::vector<std::string>{std::string(80, 'x')}));
}

TEST_F(SxEdit, LineStoreRefusesLinesAndRecordsOutOfRange) {
    start("<Enter>");
    sx_define_windows();
    std::vector<std::int16_t> idx(10, 0);
    ASSERT_TRUE(sx_open_work());
    SXVIEW& v = sxview();
    v.Rcut = 11;
    v.Filsiz = 1;
    EXPECT_FALSE(SXPUTLIN(idx, 3, "abc", 1, 3));  // Filsiz + 2, below Rcut
    EXPECT_NE(row_text(backend->waits.at(0), 0).find("!PUTLIN Error: LINE, Filsiz, TEXT="), std::string::npos);
    v.Nexrec = 32766;
    EXPECT_TRUE(SXPUTLIN(idx, 1, "abc", 1, 3));
    EXPECT_EQ(idx[0], 32766);
    v.Filsiz = 2;
    EXPECT_FALSE(SXPUTLIN(idx, 2, "def", 1, 3));  // no record number is left
    EXPECT_EQ(idx[1], 0);
    EXPECT_EQ(v.Nexrec, 32767);
    EXPECT_EQ(SXGETLIN(idx, 1), "abc");
    sx_close_work();
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

// The work file on a full disk (no file may grow past 1 KB): the editor
// says so with the system's reason, as a failure of the disk and not of
// the program: no dump of its internals. It then starts again (the key
// script's Esc keys answer whatever it asks meanwhile).
TEST_F(SxEdit, AWorkFileThatCannotGrowIsAFullDiskNotABug) {
    std::string keys;
    for (int i = 0; i < 30; ++i) keys += "line " + std::to_string(i) + "<Enter>";
    keys += "<F7>n";
    for (int i = 0; i < 20; ++i) keys += "<Esc>";
    try {
        const FileSizeLimit full(1024);
        start(keys);
        index.assign(4000, 0);
        std::int32_t quit = 0;
        SX(index, quit, pgmcode, group, 7);
    } catch (const std::exception&) {
        // the script ran out: the screens shown so far are what counts
    }
    bool reason = false, dump = false;
    for (const kit::CellBuffer& screen : backend->waits)
        for (int r = 0; r < 25; ++r) {
            const std::string t = row_text(screen, r);
            reason = reason || t.find("Work file error (27) in SXPUTLIN: File too large") != std::string::npos;
            dump = dump || t.find("Debugging Dump of Editor Internals") != std::string::npos;
        }
    EXPECT_TRUE(reason);
    EXPECT_FALSE(dump);
}

}  // namespace
}  // namespace sx_test
