// The menus of a group host's plot viewer: a help pulldown and the bar
// FILE, EDIT, SELECT, OPTIONS, PLOT, QUIT and MODE, each item with the
// action code the viewer carries out.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zolm::hostplot {

// One entry of the menu table: its text (15 characters on the screen) and
// action code (-1: a help topic or a separator, no action of its own).
struct PyMenuItem {
    std::string_view text;
    int action;
};

// The items of pulldown k: 0 the help topics, 1..7 FILE .. MODE.
std::span<const PyMenuItem> py_pulldown(int k);
// An item's text as the menus show it (15 characters).
std::string py_item_name(std::string_view text);
// Whether action is one an item carries out (the bar's 64..70 open menus).
bool py_item_action(int action);

// Shows the viewer's screen (the plot editor's status line and the bar of
// menu keys, as sxscreen()'s status fields and Jcontext give them) and
// runs the menus from the pulldown of bar action open (64 FILE .. 70
// MODE; any other value opens FILE); Left and Right, Tab and the bar keys
// move along the bar, the help key asks for help on the highlighted item.
// Returns the chosen item's action code, 1 after Escape; the viewer's
// screen stays, without the pulldown. With redefine (Redefine Keys) an item
// without an action of its own is refused with a message.
int PYMENU(int open, bool redefine = false);

}  // namespace zolm::hostplot
