// The plot program's menu bar: its eight pull-down menus as one record of
// item texts, highlighted-letter positions and function numbers, the File
// menu's items for plot-file mode and chart mode, and the moves between
// the bar's menus.
#pragma once

#include <array>
#include <string>

namespace zolm {

inline constexpr int kMenuItems = 49;
inline constexpr int kBarMenus = 8;

struct PXMENUS {
    // Items 1..49 (index 0 unused): text of 15 characters, position (from
    // 1) of the highlighted letter in it (0: a separator line), function
    // number (-1: none).
    std::array<std::string, kMenuItems + 1> text{};
    std::array<int, kMenuItems + 1> letter{};
    std::array<int, kMenuItems + 1> function{};
    // First item of bar menu 1..8; entry 9 is one past the last item.
    std::array<int, kBarMenus + 2> first{};
};

PXMENUS& pxmenus();

// The function number of bar menu m (2..8): 62 + m.
inline int bar_function(int m) { return 62 + m; }

// Prepares the File menu for the mode: in chart mode its items "Include"
// to "Print" become separator lines without a function; in plot-file mode
// they get back their texts, letters and functions.
void prepare_file_menu(bool chart);

// The bar menu reached from menu m by one move right (step 1) or left
// (step -1), wrapping from 8 to 1 and back: chart mode offers only Help,
// File, Plot and Quit, plot-file mode never reaches Plot by moving.
int bar_move(int m, int step, bool chart);

}  // namespace zolm
