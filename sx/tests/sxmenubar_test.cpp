// The editor's pulldown menus, alone and from the editor's keys.
#include <array>
#include <filesystem>
#include <optional>

#include "sx/core/sxkeys.h"
#include "sx/editor/sxmenubar.h"
#include "sx/tests/sxedit_fixture.h"
#include "sx/tests/sxfile_fixture.h"

namespace sx_test {
namespace {

std::vector<std::string> texts_of(int k, int action = 64) {
    const auto items = sx_menu_items();
    std::vector<std::string> out;
    for (const SxMenuItem& it : sx_pulldown(items, k, action)) out.push_back(it.text);
    return out;
}

class SxMenuBar : public SxScreenTest {
protected:
    void SetUp() override {
        SxScreenTest::SetUp();
        sx_define_windows();
        positions.fill(1);
    }
    // Runs the menus opened by action on keys; the function they return.
    int menu(int action, const std::string& keys) {
        start(keys);
        sx_define_windows();
        kit::ScreenImage image{};
        key = 0;
        SXMENU(image, positions, action, key);
        EXPECT_EQ(backend->left(), 0u) << keys;
        return action;
    }
    // A macro in slot 1 named "Mine" on key Alt-P.
    void define_macro() {
        sxscreen().Macros[0] = 3;
        sxscreen().fkey(71) = 825;
        std::string("Mine").copy(sxview().Macname.data(), 4);
    }
    std::array<int, 8> positions{};
    int key = 0;
};

TEST_F(SxMenuBar, PulldownContents) {
    EXPECT_EQ(texts_of(2), (std::vector<std::string>{"NeW", "Open", "Save", "Save As", "ReVert to Saved", "_",
                                                     "Insert File", "_", "PrinT"}));
    EXPECT_EQ(texts_of(3), (std::vector<std::string>{"Mark", "Cut", "CopY", "Paste", "Block Save", "_", "CUt/Append",
                                                     "COpy/Append"}));
    EXPECT_EQ(texts_of(6), std::vector<std::string>{"Run Analysis"});
    EXPECT_EQ(texts_of(7), std::vector<std::string>{"Quit Program"});
    // Without macros MISC ends at "Del Prev Char"; a defined macro adds its heading and name.
    auto misc = texts_of(8);
    EXPECT_EQ(misc.size(), 28u);
    EXPECT_EQ(misc.back(), "Del Prev Char");
    define_macro();
    misc = texts_of(8);
    EXPECT_EQ(std::vector<std::string>(misc.end() - 4, misc.end()),
              (std::vector<std::string>{"_", " Keyboard Macro", "_", "Mine"}));
    EXPECT_EQ(texts_of(8, 34), (std::vector<std::string>{" Keyboard Macro", "_", "Mine"}));

    // The FILE pulldown on the screen: above the legend, hot letters bright,
    // no keys shown unless asked for.
    EXPECT_EQ(menu(64, "<Esc>"), 1);
    const kit::CellBuffer& shown = backend->waits.front();
    const std::string line(17, '\xC4');
    EXPECT_EQ(row_text(shown, 12, 6, 24), "\xDA" + line + "\xBF");
    EXPECT_EQ(row_text(shown, 13, 6, 24), "\xB3 NeW             \xB3");
    EXPECT_EQ(row_text(shown, 18, 6, 24), "\xB3" + line + "\xB3");
    EXPECT_EQ(row_text(shown, 21, 6, 24), "\xB3 PrinT           \xB3");
    EXPECT_EQ(shown.at(21, 12).attr, WXBRIT(sxscreen().attr(kMenu)));  // the T of PrinT
    // The menu's screen is given back as it was.
    EXPECT_EQ(row(13, 6, 24), std::string(19, ' '));
}

TEST_F(SxMenuBar, ChoosingAndMovingAlongTheBar) {
    struct Case {
        int action;
        const char* keys;
        int function;
    } cases[] = {
        {64, "<Enter>", 56},
        {64, "<Down><Enter>", 57},
        {64, "a", 59},  // the hot letter of "Save As"
        {64, "<Right><Enter>", 47},
        {64, "<F6>", 68},                  // the RUN bar key inside another pulldown
        {66, "<F7>", 69},                  // the QUIT bar key
        {28, "<Left><Enter>", 52},         // from the help pulldown left to MISC
        {70, "<Right><Down><Enter>", 27},  // from MISC right to the help pulldown
        {65, "<Ctrl-Right><Enter>", 52},
        {67, "<Ctrl-Left><Down><Enter>", 27},
        {70, "<F2><Tab><Enter>", 47},
        {64, "<Esc>", 1},
    };
    for (const Case& c : cases) {
        positions.fill(1);
        EXPECT_EQ(menu(c.action, c.keys), c.function) << c.action << " " << c.keys;
        EXPECT_EQ(key, sxscreen().fkey(c.function)) << c.keys;
    }
    // The highlighted item of each pulldown is remembered.
    positions.fill(1);
    EXPECT_EQ(menu(64, "<Down><Down><Enter>"), 58);
    EXPECT_EQ(positions[1], 3);
    EXPECT_EQ(menu(64, "<Enter>"), 58);
}

TEST_F(SxMenuBar, MovingAlongTheBarClosesThePulldownLeft) {
    // FILE, then EDIT: FILE's box is gone when EDIT's is shown.
    EXPECT_EQ(menu(64, "<Right><Esc>"), 1);
    const kit::CellBuffer& edit = backend->waits.back();
    EXPECT_EQ(row_text(edit, 13, 6, 10), "     ");
    EXPECT_NE(row_text(edit, 14).find("Mark"), std::string::npos);
}

TEST_F(SxMenuBar, HelpRequestsAndRefusals) {
    // Topics of the shipped help file; ESCAPE leaves the help, then the menu.
    put_text(pcstuff().PGMPATH, std::string(ZOLM_BIN_DIR) + "/");
    struct Case {
        int action;
        const char* keys;
        const char* shown;  // on the help's first row
    } cases[] = {
        {64, "<F1><Esc><Esc>", "NeW empties the editor."},  // the help key on "NeW": FILE E56
        {70, "<F1><Esc><Esc>", "The MISC Menu"},            // MISC E52 has no topic of its own
        {28, "<Enter><Esc><Esc>", "The Instruction Editor"},
        {28, "<F3><Esc><Esc>", "The EDIT Menu"},  // a bar key in the help pulldown
        {28, "<Up><Enter><Esc><Esc>", "The MISC Menu"},
        {28, "<Down><Down><F1><Esc><Esc>", "Instruction Summary"},
        {35, "<F1><Esc><Esc>", "The Instruction Editor"},  // help while redefining keys
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        positions.fill(1);
        EXPECT_EQ(menu(c.action, c.keys), 1);
        const auto& w = backend->waits;
        ASSERT_GE(w.size(), 2u);
        EXPECT_NE(row_text(w[w.size() - 2], 1).find(c.shown), std::string::npos) << row_text(w[w.size() - 2], 1);
        // Back in the menu the screen is the menu's again.
        EXPECT_EQ(row_text(w.back(), 1).find(c.shown), std::string::npos);
    }
    // The redefinition instructions come back after the help.
    EXPECT_NE(row_text(backend->waits.back(), 2).find("To change an editor keystroke definition"), std::string::npos);
    EXPECT_EQ(menu(34, ""), 2);
    EXPECT_EQ(sxscrc().text, "No Keyboard Macros have been defined");
    EXPECT_EQ(menu(40, "<Enter>"), 1);
    EXPECT_EQ(row_text(backend->waits.front(), 0, 0, 49), " ACTION =   40# KEMNU = 0 after WXLOOKUP in SXMENU");
}

TEST_F(SxMenuBar, MacroItemsPlayAndRecordingTakesTheFunction) {
    define_macro();
    // The macro list shows the keys; choosing the macro plays it.
    EXPECT_EQ(menu(34, "<Enter>"), fn::kPlayMacro);
    EXPECT_EQ(key, 1825);
    EXPECT_EQ(menu(70, "<Ctrl-End><Enter>"), fn::kPlayMacro);

    // While recording, the key that opened the menu is recorded as the chosen function.
    SXSCREEN& s = sxscreen();
    s.Qrecord = true;
    sxview().Macptr = 4;
    s.macbuf(4) = 260;
    EXPECT_EQ(menu(64, "<Enter>"), 56);
    EXPECT_EQ(s.macbuf(4), 256);
    EXPECT_TRUE(s.Qrecord);
    positions.fill(1);
    EXPECT_EQ(menu(67, "<Down><Enter>"), fn::kRecordWhileRecording);
}

TEST_F(SxMenuBar, RedefineKeysFromTheMenus) {
    struct Case {
        const char* keys;
        int function;  // whose key becomes Alt-Z (844); 0: none
        const char* message;
    } cases[] = {
        {"<Right><Right><Enter><Alt-z><Esc>", 47, ""},                      // Mark in EDIT
        {"<Right><Ctrl-Enter><Alt-z><Esc>", 64, ""},                        // the key of the FILE pulldown itself
        {"<Left><Left><Left><Enter><Alt-z><Esc>", 68, ""},                  // RUN is shown, not run
        {"<Enter><Esc>", 0, "Cannot change key definition for this item"},  // "Editor Overview"
        {"<Right><Right><Enter><Esc><Esc>", 0, ""},                         // ESCAPE at the key question
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        reset_library();
        positions.fill(1);
        EXPECT_EQ(menu(35, c.keys), 1);
        EXPECT_NE(row_text(backend->waits.front(), 2).find("To change an editor keystroke definition"),
                  std::string::npos);
        EXPECT_EQ(sx_trim(sxscrc().text), c.message);
        for (int f : {47, 64, 68}) EXPECT_EQ(sxscreen().fkey(f) == 844, f == c.function) << f;
        EXPECT_EQ(sxscreen().Qmacmod, c.function != 0);
    }
}

// A recording that just ended: macro record 20 (continued in 21) holding
// x, y, z and the ESCAPE that ended it, on an empty work file of its own.
class SxMacroSave : public SxMenuBar {
protected:
    void SetUp() override {
        SxMenuBar::SetUp();
        put_text(pcstuff().SCRPATH, tmp.path() + "/");
        put_text(pcstuff().SCRTYPE, ".TMP");
        ASSERT_TRUE(sx_open_work());
        SXSCREEN& s = sxscreen();
        SXVIEW& v = sxview();
        v.Macrec = 20;
        s.macbuf(1) = 21;
        s.macbuf(2) = 'x', s.macbuf(3) = 'y', s.macbuf(4) = 'z', s.macbuf(5) = 201;
        v.Macptr = 5;
    }
    void TearDown() override {
        sx_close_work();
        SxMenuBar::TearDown();
    }
    // Nothing was written to the work file.
    bool unwritten() const { return std::filesystem::file_size(tmp / "ZOLMEDIT.TMP") == 0; }
    // A record of the work file.
    static std::array<std::uint8_t, 82> record(int n) {
        std::array<std::uint8_t, 82> r{};
        EXPECT_EQ(sx_read_work(std::int64_t{n} * 82, r), 0) << n;
        return r;
    }
    std::string name(int k) const {
        return std::string(sx_trim(std::string_view(sxview().Macname.data() + 15 * (k - 1), 15)));
    }
    // Words of a written record.
    static int word(const std::array<std::uint8_t, 82>& r, int w) {
        return static_cast<std::int16_t>(r[2 * (w - 1)] | (r[2 * (w - 1) + 1] << 8));
    }
    testkit::TempDir tmp{"sxmacro", "/tmp"};
};

TEST_F(SxMacroSave, SavedIntoAFreeSlotWithNameAndKey) {
    sxscreen().Macros[0] = 3;
    EXPECT_EQ(menu(33, "Many<Enter><Alt-z>"), 2);
    SXSCREEN& s = sxscreen();
    EXPECT_EQ(s.Macros[1], 20);
    EXPECT_EQ(name(2), "Many");
    EXPECT_EQ(s.fkey(72), 844);
    EXPECT_TRUE(s.Qmacmod);
    // The last piece ends after z, without the ESCAPE, and links nowhere.
    const auto rec = record(21);
    EXPECT_EQ(word(rec, 1), -1);
    EXPECT_EQ(word(rec, 4), 'z');
    for (int w = 5; w <= 41; ++w) EXPECT_EQ(word(rec, w), -1) << w;
    EXPECT_EQ(sxview().Lastmrec, 21);
}

TEST_F(SxMacroSave, AllSlotsInUse) {
    SXSCREEN& s = sxscreen();
    for (int k = 1; k <= 10; ++k) {
        s.Macros[static_cast<std::size_t>(k - 1)] = static_cast<std::int16_t>(k);
        s.fkey(70 + k) = static_cast<std::int16_t>(283 + k);  // Shift-F1 .. Shift-F10 codes
        std::string("Old" + std::to_string(k)).copy(sxview().Macname.data() + 15 * (k - 1), 4);
    }
    // ESCAPE at the choice keeps every macro and writes nothing.
    EXPECT_EQ(menu(33, "<Esc>"), 1);
    EXPECT_NE(row_text(backend->waits.front(), 2).find("At most 10 Keyboard Macros may be defined at one time."),
              std::string::npos);
    EXPECT_EQ(name(3), "Old3");
    EXPECT_TRUE(unwritten());
    // ESCAPE at the new name keeps the macro chosen for replacing.
    EXPECT_EQ(menu(33, "<Down><Down><Enter><Esc>"), 1);
    EXPECT_EQ(s.Macros[2], 3);
    EXPECT_EQ(name(3), "Old3");
    EXPECT_EQ(s.fkey(73), 286);
    EXPECT_TRUE(unwritten());
    // The third is replaced: new record, name and key.
    positions.fill(1);
    EXPECT_EQ(menu(33, "<Down><Down><Enter>New<Enter><Alt-z>"), 2);
    EXPECT_EQ(s.Macros[2], 20);
    EXPECT_EQ(name(3), "New");
    EXPECT_EQ(s.fkey(73), 844);
    EXPECT_EQ(s.Macros[1], 2);
    EXPECT_EQ(name(2), "Old2");
    EXPECT_EQ(word(record(21), 4), 'z');
}

TEST_F(SxMacroSave, GivingUpOrAFailedWriteSavesNothing) {
    // ESCAPE at the name drops the recording.
    EXPECT_EQ(menu(33, "<Esc>"), 1);
    EXPECT_EQ(sxscreen().Macros[0], -1);
    EXPECT_TRUE(unwritten());
    // A work file that cannot be written (the disk is full): reported, the
    // slot stays empty.
    {
        const FileSizeLimit full(0);
        EXPECT_EQ(menu(33, "Name<Enter><Alt-z><Enter>"), 1);
    }
    EXPECT_NE(row_text(backend->waits.back(), 0).find("SXMENU: Work file error (  27)"), std::string::npos)
        << row_text(backend->waits.back(), 0);
    EXPECT_TRUE(unwritten());
    EXPECT_EQ(sxscreen().Macros[0], -1);
    EXPECT_EQ(sxscreen().fkey(71), -1);
    EXPECT_EQ(name(1), "");
}

using SxEditMenus = SxFile;

TEST_F(SxEditMenus, RecordedMacroLongerThanARecordIsSavedAndPlayed) {
    // OPTIONS, Record Macros; 50 letters; ESCAPE saves it as "Many" on Alt-Z;
    // a new line and Alt-Z plays it.
    std::string letters;
    for (int i = 0; i < 50; ++i) letters += static_cast<char>('a' + i % 26);
    edit("<F5><Down><Enter>" + letters + "<Esc>Many<Enter><Alt-z><Enter><Alt-z><F7>n");
    const SavedState saved = read_saved(work());
    ASSERT_TRUE(saved.valid);
    EXPECT_EQ(saved.lines, (std::vector<std::string>{letters, letters}));
    EXPECT_EQ(sxscreen().fkey(71), 844);
    EXPECT_EQ(std::string(sxview().Macname.data(), 4), "Many");
    // Redefine Keys from the OPTIONS pulldown: Mark goes to Alt-X.
    restart();
    edit("<F5><Down><Down><Down><Enter><Right><Right><Enter><Alt-x><Esc><F7>n<Enter>");
    EXPECT_EQ(sxscreen().fkey(47), 845);
}

TEST_F(SxEditMenus, MenuChoicesRunAsTheirKeys) {
    // F2 then S: Save under a name asked for.
    edit("ab<F2>s" + dir + "menu.txt<Enter><F7>");
    EXPECT_EQ(read_text_file(dir + "menu.txt"), "ab\n");
    EXPECT_EQ(trimmed(sxviewc().Fname), dir + "menu.txt");
}

// Save As never writes the package's settings (the live ZOLM90.CFG, a copy
// under another name, a copy of a few settings lines) nor its own files by
// name, there or not (the start-up file the menu removes and writes anew,
// the editor's and a run's work files): as for a run's output, the kind is
// said and another name asked for. A person's notes that mention a tag stay
// text and are asked about.
TEST_F(SxEditMenus, SaveAsRefusesThePackagesOwnFiles) {
    const std::string kSettings =
        "# ZOLM Configuration File created: 01/02/03 at 04:05:06\nSCRTYPE:.TMP\nOUTTYPE:.OUT\nPRINTER:PRN\n";
    const struct {
        std::string name;
        std::optional<std::string> held;  // what the file holds, none: not there
        bool refused;
    } cases[] = {
        {"ZOLM90.CFG", kSettings, true},
        {"my.cfg", kSettings, true},
        {"ZOLMINIT.INI", std::nullopt, true},
        {"zolminit.ini", "ZA01G02R01V01M00E01D\nexample.inp\nexample.out\n", true},
        {"ZOLMEDIT.TMP", std::nullopt, true},  // the editor's own work file there
        {"ZOLMRUN&.TMP", std::nullopt, true},
        {"ZOLM90.CFG", std::nullopt, true},  // a folder without its configuration yet
        {"zolm90.cfg", std::nullopt, true},
        {"ZOLM.LOG", std::nullopt, true},
        {"ZOLM.LOG", "run log\n", true},
        {"ZOLM.LCK", std::nullopt, true},
        {"ZOLM.LCK", "4242\n", true},
        {"ZOLMPLOT&.TMP", std::nullopt, true},
        {"ZOLMPLOT&.TMP", "plots\n", true},
        {"my.cfg", "SETRUN : 2Input  2Output 2Rmode  2Vmode  0Omode  0Unused 0Unused 0Unused\n", true},
        {"notes.txt", "SETRUN : is how the run settings start\nmy notes\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const std::string path = c.held ? file(c.name, *c.held) : dir + c.name;
        if (!c.held && c.name != "ZOLMEDIT.TMP") std::filesystem::remove(path);
        edit("ab<F2>a" + path + "<Enter><Esc><Esc><F7>n");
        if (c.held) {
            EXPECT_EQ(read_text_file(path), *c.held);
        } else if (c.name != "ZOLMEDIT.TMP") {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        bool refused = false, asked = false;
        for (const auto& w : backend->waits) {
            for (int row = 0; row < 25; ++row) {
                const std::string text = row_text(w, row);
                refused = refused || text.find(": nothing was written") != std::string::npos;
                asked = asked || text.find("Overwrite ") != std::string::npos;
            }
        }
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(asked, !c.refused);
    }
}

TEST_F(SxEditMenus, RunAnalysis) {
    put_text(pcstuff().Runfile, dir + "run.tmp");
    const std::string old_run = file("run.tmp", "old\n");
    // In a host run RUN writes the run file and leaves the editor with the
    // number of lines written.
    EXPECT_EQ(edit("one<F6>"), 1);
    EXPECT_EQ(read_text_file(old_run), "one\n");

    // From the menu shell the program is picked first.
    TempFiles programs{{"zolmgrp1", "zolmza1.ovl", "zolmxd1.ovl"}};
    restart();
    put_text(pcstuff().PGMPATH, programs.dir + "/");
    put_text(pcstuff().Runfile, dir + "run.tmp");
    pcstuff().MENUMODE = 0;
    EXPECT_EQ(edit("<End>two<F6><Esc><F6><Down><Enter>"), 1);
    EXPECT_EQ(pgmcode, "XD");
    EXPECT_EQ(group, 1);
    EXPECT_EQ(read_text_file(old_run), "onetwo\n");

    // No program installed: the editor goes on.
    restart();
    put_text(pcstuff().PGMPATH, dir + "none/");
    pcstuff().MENUMODE = 0;
    EXPECT_EQ(edit("<F6><F7>n"), -1);
    EXPECT_NE(row_text(backend->waits.at(1), 0).find("No Programs Currently Loaded"), std::string::npos);
    EXPECT_EQ(group, 0);
}

}  // namespace
}  // namespace sx_test
