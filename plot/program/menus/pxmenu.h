// The plot program's menu bar PXMENU.
#pragma once

#include <span>
#include <string>

namespace zolm {

// Opens the bar on the pull-down that function asks for (a help key: Help;
// 64..70: menus 2..8) and lets the user choose. current: the item each
// menu highlights when it opens (kept from one opening to the next).
// resume: on return the function number of the menu an item was chosen
// from (62 + m), 1 when the bar was left with Escape. function: the chosen
// item's function, 1 when nothing was chosen, or the small code of a bar
// key of a menu the mode does not offer. key: the key of that function.
void PXMENU(std::span<int, 8> current, int& resume, int& function, int& key);

// The plot program's help on topic and subkey; the screen is shown again
// after it.
void menu_help(const std::string& topic, const std::string& subkey);

}  // namespace zolm
