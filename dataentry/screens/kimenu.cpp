/*
 * Holds the session's pull-down menus and key lists as fixed tables, picks each menu's variant for
 * the view and verification, and runs the menu keys. menucmd maps a key to a menu and highlights
 * its title on the key bar. It then runs chooser, restores the title and marks the data window for
 * redrawing with touch. The program directory lives in a function-local string, and help_path
 * builds the F1 help file's path from it.
 */
#include "dataentry/screens/kimenu.h"

#include <array>

#include "dataentry/screens/kihelp.h"
#include "dataentry/screens/kitext.h"
#include "flib/runtime/base/reset.h"

namespace zolm::ki {

namespace ck = curses::key;

namespace {

// Function-key numbers of the curses kit, used both as the neighbour keys of the menus and as keys
// menucmd answers.
constexpr int kF1 = ck::F(1), kF2 = ck::F(2), kF3 = ck::F(3), kF4 = ck::F(4), kF5 = ck::F(5), kF6 = ck::F(6),
              kF7 = ck::F(7), kF8 = ck::F(8);
constexpr int kShiftF4 = ck::ShiftF(4), kShiftF6 = ck::ShiftF(6), kShiftF7 = ck::ShiftF(7);

// Items and keys pair by index, so every menu below gives equal counts. The last two arguments are
// the keys menucmd opens the neighbouring menus with, 0 where there is none.
Menu menu(int col, int row, int narrow, int wide, std::vector<std::string> items, std::vector<int> keys, int left,
          int right) {
    return Menu{col, row, narrow, wide, std::move(items), std::move(keys), left, right};
}

// The separator line pairs with key 0. File's neighbours are Help (F1) and Edit (F3).
const Menu kFile =
    menu(11, 15, 14, 20,
         {" New file      Alt N ", " Open file...  Alt L ", " Save          Alt S ", " Save as...    Alt X ",
          " Verify data   Alt V ", "--------------------", " Print...     Alt P "},
         {356, 350, 343, 352, 354, 0, 341}, kF1, kF3);
const Menu kFileVerify =
    menu(11, 19, 12, 18, {" New        Alt N ", " Open       Alt O ", " Edit data  Alt V "}, {356, 340, 354}, kF1, kF3);
const Menu kEdit = menu(
    22, 12, 18, 24,
    {" Attributes       Alt A ", " Add case(s)      Alt C ", " Go to case       Alt G ", " Insert case      Alt I ",
     " Delete case      Alt W ", " Add variable     Alt R ", " Go to variable   Alt B ", " Insert variable  Alt M ",
     " Delete variable  Alt Y ", " Transformation   Alt T "},
    {342, 353, 346, 339, 333, 335, 355, 357, 337, 336}, kF2, kShiftF4);
const Menu kEditVerify =
    menu(22, 20, 17, 23, {" Go to variable  Alt B ", " Go to case      Alt G "}, {355, 346}, kF2, kShiftF4);
const Menu kEditForm = menu(22, 16, 12, 18,
                            {" Add cases  Alt C ", " Insert     Alt I ", " Delete     Alt W ", " Prev   Ctrl PgUp ",
                             " Next   Ctrl PgDn ", " Go to      Alt G "},
                            {353, 339, 333, 308, 306, 346}, kF2, kShiftF4);
// The Select variants differ only in the right neighbour. It is Options (F5) in the table view and
// Quit (Shift-F7) while verifying, where menucmd refuses F5. In the form view it is View
// (Shift-F6), since F5 is no form-view command.
const Menu kSelect = menu(33, 21, 17, 20, {" Case selection  F4 "}, {kF4}, kF3, kF5);
const Menu kSelectVerify = menu(33, 21, 17, 20, {" Case selection  F4 "}, {kF4}, kF3, kShiftF7);
const Menu kSelectForm = menu(33, 21, 17, 20, {" Case selection  F4 "}, {kF4}, kF3, kShiftF6);
const Menu kOptions =
    menu(46, 17, 22, 29,
         {" Cross check          Alt K  ", " Access DOS           Alt D  ", " Set entry direction  Alt Z  ",
          " Set color            Alt U  ", " Set bell on/off      Alt F7 "},
         {349, 344, 351, 338, 297}, kShiftF4, kShiftF6);
const Menu kView = menu(60, 21, 15, 18, {" Standard form  F6 "}, {kF6}, kF5, kShiftF7);
const Menu kViewForm = menu(60, 21, 7, 10, {" Table  F6 "}, {kF6}, kShiftF4, kShiftF7);
// Quit is the last title, so it has no right neighbour.
const Menu kQuit = menu(70, 21, 6, 9, {" Quit  F7 "}, {kF7}, kShiftF6, 0);
const Menu kQuitVerify = menu(70, 21, 6, 9, {" Quit  F7 "}, {kF7}, kShiftF4, 0);
// Print, Save as and Open are sub-menus, with 0 for both neighbours.
const Menu kPrint =
    menu(25, 20, 19, 34, {" Variable attributes  Alt F5 ", " Data file            Alt F6 "}, {295, 296}, 0, 0);
const Menu kSaveAs = menu(
    25, 17, 19, 36,
    {" Data Entry file           Ctrl S ", " ASCII data file           Alt F3 ", " ZOLM port file            Alt F4 ",
     "----------------------------------", " Variable attributes file  Alt F2 "},
    {19, 293, 294, 0, 292}, 0, 0);
const Menu kOpen =
    menu(24, 18, 18, 26, {" Data Entry file  Alt O  ", " ASCII data file  Alt J  ", " ZOLM port file   Alt F9 "},
         {340, 348, 299}, 0, 0);

// F8 lists these in the table view; the last line carries the continue prompt.
const std::vector<std::string> kTableKeys = {
    "   Access DOS            Alt D      Help                   Alt H,F1",
    "   Add new cases         Alt C      Insert a new case      Alt I",
    "   Add variable          Alt R      Insert a new variable  Alt M",
    "   Autosave (on/off)     Alt -      Open a  ZOLM port file Alt F9",
    "   Change attribute      Alt A      Save as ZOLM port file Alt F4",
    "   Comments for variable Alt F1     Open an ASCII file     Alt J",
    "   Create a new file     Alt N      save as ASCII file     Alt F3",
    "   Cross check           Alt K      Open a data entry file Alt O",
    "   Delete a case         Alt W      Transformation         Alt T",
    "   Delete a data point   Del        Page down              PgDn",
    "   Delete variable       Alt Y      Page up                PgUp",
    "   Edit menu             Alt E,F3   Previous case          Arrow Up",
    "   Save as               Alt X      Printing               Alt P",
    "   File Menu             Alt F,F2   Quit                   Alt Q,F7",
    "   Go to a case          Alt G      Save & continue        Alt S",
    "   Go to a variable      Alt B      Selection              F4",
    "   Go to end of file     Ctrl End   Set bell (on/off)      Alt F7",
    "   Go to first column    Home       Set color              Alt U",
    "   Go to last column     End        Set input direction    Alt Z",
    "   Go to top of file     Ctrl Home  Switch view            F6",
    "   Verify data           Alt V      ... Press any key to continue ",
};

const std::vector<std::string> kFormKeys = {
    "                Access DOS              Alt D              ",
    "                Append new cases        Alt C              ",
    "                Back to table form      F7, ESC            ",
    "                Delete a case           Alt W              ",
    "                Save as                 Alt X              ",
    "                Open an ASCII data file Alt J              ",
    "                Insert a case           Alt I              ",
    "                Make a new file         Alt N              ",
    "                Help                    Alt H, F1          ",
    "                Move down one field     ENTER, DOWN        ",
    "                Move up one field       UP                 ",
    "                Next case               Ctrl PGDN          ",
    "                Open a data entry file  Alt O              ",
    "                Previous case           Ctrl PGUP          ",
    "                Print                   Alt P              ",
    "                Return to table form    F6                 ",
    "                Save and continue       Alt S              ",
    "                Screen down             PgDn               ",
    "                Screen up               PgUp               ",
    "    Press any key to continue ",
};

// A title of the key bar: the function key it stands for and its starting column on row 0.
struct Title {
    int key;
    std::string_view text;
    int col;
};
constexpr std::array<Title, 7> kTitles = {{
    {kF1, " F1 Help ", 0},
    {kF2, " F2 File ", 11},
    {kF3, " F3 Edit ", 22},
    {kF4, " F4 Select ", 33},
    {kF5, " F5 Options ", 46},
    {kF6, " F6 View ", 60},
    {kF7, " F7 Quit ", 71},
}};

// Being a function-local static, the string exists before its first use; the reset hook below
// empties it.
std::string& program_dir_value() {
    static std::string dir;
    return dir;
}
const LibraryReset program_dir_joins{[] { program_dir_value().clear(); }};

// touchwin marks the whole data window as changed, so the area the menu covered is redrawn on the
// next refresh; refresh does it at once.
void touch(const MenuContext& c, bool refresh) {
    curses::touchwin(c.data);
    if (refresh) curses::wrefresh(c.data);
}

// Highlights the title of key, shows the menu and restores the title.
int titled(const MenuContext& c, int key, const Menu& m) {
    // Style 5 highlights the title while the menu is open; style 4 restores it.
    hltitle(c.keys, key, 5, *c.settings);
    const int r = chooser(m, *c.settings);
    hltitle(c.keys, key, 4, *c.settings);
    return r;
}

}  // namespace

const Menu& pullmenu(MenuId id, int view, bool verify) {
    // In the form view, verification does not change the File, Edit, Select or Quit menu.
    const bool form = view == kFormView;
    switch (id) {
        case MenuId::File:
            return verify && !form ? kFileVerify : kFile;
        case MenuId::Edit:
            return form ? kEditForm : verify ? kEditVerify : kEdit;
        case MenuId::Select:
            return form ? kSelectForm : verify ? kSelectVerify : kSelect;
        case MenuId::Options:
            return kOptions;
        case MenuId::View:
            return form ? kViewForm : kView;
        case MenuId::Quit:
            return verify && !form ? kQuitVerify : kQuit;
        case MenuId::Print:
            return kPrint;
        case MenuId::SaveAs:
            return kSaveAs;
        case MenuId::Open:
            // Open breaks out to the final return, which also takes any value outside the enum.
            break;
    }
    return kOpen;
}

const std::vector<std::string>& keytexts(int view) { return view == kFormView ? kFormKeys : kTableKeys; }

void hltitle(curses::Window* keys, int key, int tstyle, const Settings& s) {
    for (const auto& t : kTitles) {
        if (t.key != key) continue;
        puttext(keys, 0, t.col, t.text, static_cast<int>(t.text.size()), tstyle, s);
        curses::wrefresh(keys);
    }
}

bool menucmd(int key, const MenuContext& c) {
    Settings& s = *c.settings;
    const bool table = c.view == kTableView;
    // In the form view, F2 and Alt-F fall through to false, leaving the key to the form's own
    // command.
    if (table && (key == kF2 || key == ck::alt('F'))) {
        // The data window is redrawn at once only when chooser gives 0; otherwise it is not
        // touched.
        if (titled(c, kF2, pullmenu(MenuId::File, c.view, c.verify)) == 0) touch(c, true);
    } else if (key == kF3 || key == ck::alt('E')) {
        // The data window is brought up to date before the Edit menu covers it, and only marked
        // afterwards.
        touch(c, true);
        titled(c, kF3, pullmenu(MenuId::Edit, c.view, c.verify));
        touch(c, false);
    } else if (key == kShiftF4) {
        titled(c, kF4, pullmenu(MenuId::Select, c.view, c.verify));
        touch(c, false);
    } else if (table && key == kF5) {
        // Like Alt-X below, F5 is refused with the bell while verifying, yet still counts as
        // handled.
        if (c.verify) {
            kibell(s);
            return true;
        }
        hltitle(c.keys, kF5, 5, s);
        // Direction 1 shows horizontal and any other value vertical. Row 1 shows it at column 0
        // and the bell state at column 28 while the menu is open.
        if (c.direction == 1) {
            puttext(c.keys, 1, 0, "Entry direction= horizontal;", 29, 4, s);
        } else {
            puttext(c.keys, 1, 0, "Entry direction= vertical;  ", 28, 4, s);
        }
        puttext(c.keys, 1, 28, s.bell == 1 ? "Bell= on  " : "Bell= off ", 10, 4, s);
        curses::wrefresh(c.keys);
        chooser(pullmenu(MenuId::Options, c.view, c.verify), s);
        // Row 1 is blanked once the menu closes.
        puttext(c.keys, 1, 0, "", 37, 4, s);
        hltitle(c.keys, kF5, 4, s);
        touch(c, false);
    } else if (key == kShiftF6) {
        titled(c, kF6, pullmenu(MenuId::View, c.view, c.verify));
        touch(c, false);
    } else if (key == kShiftF7) {
        titled(c, kF7, pullmenu(MenuId::Quit, c.view, c.verify));
        touch(c, false);
    } else if (table && key == ck::alt('P')) {
        if (chooser(pullmenu(MenuId::Print, c.view, c.verify), s) == 1 && curses::pushed_keys() > 0) {
            // The chosen command runs on the next turn.
            curses::ungetch(curses::getch());
        }
        touch(c, false);
    } else if (key == ck::alt('X')) {
        if (c.verify) {
            kibell(s);
            return true;
        }
        chooser(pullmenu(MenuId::SaveAs, c.view, c.verify), s);
        touch(c, false);
    } else if (key == ck::alt('L')) {
        chooser(pullmenu(MenuId::Open, c.view, c.verify), s);
        touch(c, false);
    } else if (key == kF1 || key == ck::alt('H')) {
        hltitle(c.keys, kF1, 5, s);
        // help_path reads the program directory at each call, so the directory set at start
        // applies.
        helpmenu(help_path(), s);
        hltitle(c.keys, kF1, 4, s);
        touch(c, false);
    } else if (key == kF8) {
        keylist(keytexts(c.view), s);
        touch(c, false);
    } else {
        // Keys with no menu command in this view go back to the caller.
        return false;
    }
    return true;
}

void set_program_dir(std::string dir) { program_dir_value() = std::move(dir); }

const std::string& program_dir() { return program_dir_value(); }

std::string help_path() {
    std::string dir = program_dir();
    // A separator is added only when missing, so /opt/ki and /opt/ki/ both give /opt/ki/kihlp.hlp.
    // An empty directory gives the bare name, relative to the working directory.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + "kihlp.hlp";
}

}  // namespace zolm::ki
