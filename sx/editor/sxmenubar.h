// The editor's pulldown menus (SXMENU): the help pulldown and the seven
// pulldowns of the menu bar (FILE, EDIT, SEARCH, OPTIONS, RUN, QUIT, MISC),
// each item bound to one editor function, with the keyboard macros at the
// end of MISC.
#pragma once

#include <array>
#include <span>
#include <string>

#include "platform/kit/screen/screen.h"

namespace zolm {

// One item of the menus: its text, hot-letter position (0: none) and the
// function it returns (-1: none of its own).
struct SxMenuItem {
    std::string text;
    int hot = 0;
    int function = -1;
};

// The 81 items with the macro names of /SXVIEW/ in items 72 to 81.
std::array<SxMenuItem, 81> sx_menu_items();

// The items of pulldown k (1 to 8) as SXMENU shows it for action (the
// macro modes 33 and 34 list only the macros in pulldown 8).
std::span<const SxMenuItem> sx_pulldown(std::span<const SxMenuItem, 81> items, int k, int action);

// The keys that end a pulldown of a menu bar, as WXTMENU's bar keys:
// function 1 the key of editor function first, 2 to 8 the bar keys
// (functions 64 to 70), then LEFT (10), RIGHT (11), CTRL+LEFT (12),
// CTRL+RIGHT (13) and TAB (14) by their standard keys.
std::array<int, 14> sx_bar_keys(int first);
// The places in sx_bar_keys of the keys that end a pulldown as bar keys:
// WXTMENU gives the place of the key pressed as its function. Places 2 to
// 8 are the bar's menus.
namespace barkey {
inline constexpr int kHelp = 1, kLeft = 10, kRight = 11, kCtrlLeft = 12, kCtrlRight = 13, kTab = 14;
}  // namespace barkey

// Runs the menus opened by action (28, 34 or 64 to 70). action out: the
// chosen function, 1 after ESCAPE, 2 after a refused request; key out: the
// key of that function (for a macro: the playback code). positions: the
// remembered item of each pulldown; screen: the caller's screen, restored.
void SXMENU(kit::ImageSpan screen, std::span<int, 8> positions, int& action, int& key);

}  // namespace zolm
