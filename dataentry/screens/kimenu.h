// The session's pull-down menus and key lists: every menu with its place,
// items, key numbers and neighbours, in its table-view, form-view and
// verification variants; the menu commands that show them under a
// highlighted title of the function-key bar; and the program directory,
// where the help file is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dataentry/screens/kiwin.h"
#include "dataentry/store/kiset.h"
#include "platform/curses/curses.h"

namespace zolm::ki {

enum class MenuId { File, Edit, Select, Options, View, Quit, Print, SaveAs, Open };

// Views of the session.
inline constexpr int kTableView = 0, kFormView = 1;

// The menu as the view (kTableView, kFormView) and verification show it.
const Menu& pullmenu(MenuId id, int view, bool verify);
// The key list of the view: 21 lines for the table view, 20 for the form.
const std::vector<std::string>& keytexts(int view);

// Draws the title of function key F1..F7 (key numbers 261..267) on the
// function-key bar (row 0 of the key window) in text style tstyle (5
// highlighted, 4 normal) and refreshes the key window; other keys leave
// the bar alone.
void hltitle(curses::Window* keys, int key, int tstyle, const Settings& s);

// What a menu command needs of the session.
struct MenuContext {
    curses::Window* keys = nullptr;  // the key window: the bar and the line below
    curses::Window* data = nullptr;  // the data window the menus cover
    int view = kTableView;
    bool verify = false;
    int direction = 1;  // the data file's entry direction
    Settings* settings = nullptr;
};

// Runs the menu command of key when it has one in the view (F2, Alt-F, F5
// and Alt-P in the table view; F3, Alt-E, Alt-X, Alt-L, Shift-F4, Shift-F6,
// Shift-F7, F1, Alt-H, F8 in both; the form view's F2 is its own command): true when the key was a menu command
// (refused ones too, with the bell).
bool menucmd(int key, const MenuContext& c);

// The program directory (where "kihlp.hlp" is shipped); set once at start.
void set_program_dir(std::string dir);
const std::string& program_dir();
// The help file's path in the program directory.
std::string help_path();

}  // namespace zolm::ki
