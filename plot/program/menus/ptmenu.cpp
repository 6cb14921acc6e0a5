/*
 * Holds the menu bar's table in one process-wide record built from a constant item list. The
 * library reset rebuilds that record to its start state and also resets the chart titles. Callers
 * read and change the record through pxmenus(). prepare_file_menu rewrites File items 12 to 18 for
 * the current mode, and bar_move steps between bar menus, skipping the ones the mode leaves out.
 */
#include "plot/program/menus/ptmenu.h"

#include "flib/runtime/base/reset.h"
#include "plot/program/charts/ptframe.h"

namespace zolm {

namespace {

struct MenuItem {
    const char* text;
    char letter;  // 0: a separator
    int function;
};

// The items of the eight menus in order: Help, File, Edit, Select,
// Options, Plot, Quit, Mode.
constexpr std::array<MenuItem, kMenuItems> kItems{{
    {"General Info", 'G', -1},
    {"Creating Plots", 'C', -1},
    {"", 0, -1},
    {"FILE", 'F', 64},
    {"EDIT", 'E', 65},
    {"SELECT", 'S', 66},
    {"OPTIONS", 'O', 67},
    {"PLOT", 'P', 68},
    {"QUIT", 'Q', 69},
    {"MODE", 'M', 70},
    {"Open", 'O', 56},
    {"Include", 'I', 57},
    {"Save", 'S', 58},
    {"Save As", 'A', 59},
    {"Save Coordinate", 'd', 55},
    {"Save SeLected", 'L', 60},
    {"ReVert to Saved", 'V', 61},
    {"Print", 'P', 62},
    {"HPGL Export", 'H', 38},
    {"Postscript Expt", 'c', 63},
    {"Axis Values", 'A', 41},
    {"Title & Labels", 'T', 42},
    {"Lines & Symbols", 'L', 43},
    {"Colors & Sizes", 'C', 44},
    {"", 0, -1},
    {"Reset Fields", 'R', 30},
    {"Select Plot", 'S', 66},
    {"List Data", 'L', 36},
    {"Sort Data", 'S', 37},
    {"DOS Command", 'D', 29},
    {"Plot Defaults", 'P', 39},
    {"Set Hardware", 'H', 40},
    {"Redefine Keys", 'K', 35},
    {"Line Graph", 'L', 71},
    {"Bar Chart", 'B', 72},
    {"Pie Chart", 'P', 73},
    {"Scatterplot", 'c', 74},
    {"Box Plot", 'x', 75},
    {"Error Bar Chart", 'E', 76},
    {"Normal Prob.", 'N', 77},
    {"Quantile Plot", 't', 78},
    {"QQ Plot", 'Q', 79},
    {"Histogram", 'H', 80},
    {"Quit Program", 'Q', 69},
    {"Matrix / Common", 'M', 45},
    {"Apply Defaults", 'A', 46},
    {"Force Defaults", 'F', 47},
    {"", 0, -1},
    {"Matrix Zoom", 'M', 48},
}};
// Entry m is the first item of bar menu m, and entry 9 is 50, one past item 49; for example, the
// Edit menu runs from 21 up to 27, exclusive.
constexpr std::array<int, kBarMenus + 2> kFirst{0, 1, 11, 21, 27, 28, 34, 44, 45, 50};
// The File menu's items that chart mode turns into separators.
constexpr int kFirstPlotOnly = 12, kLastPlotOnly = 18;

// Separators are 15 underscores, as wide as the padded item texts.
const std::string kSeparator(15, '_');

void set_menu_item(PXMENUS& menus, int i, const MenuItem& m) {
    const auto k = static_cast<std::size_t>(i);
    if (m.letter == 0) {
        menus.text[k] = kSeparator;
        menus.letter[k] = 0;
    } else {
        menus.text[k] = m.text;
        // Pads the text with blanks, or cuts it, to 15 characters, so every item is the same
        // width.
        menus.text[k].resize(15, ' ');
        // The first case-sensitive match counts, from 1: "Save As" with 'A' gives 6, and
        // "Scatterplot" with 'c' gives 2.
        menus.letter[k] = static_cast<int>(menus.text[k].find(m.letter)) + 1;
    }
    menus.function[k] = m.function;
}

// The menu table as a run starts.
PXMENUS fresh_menus() {
    PXMENUS menus;
    for (int i = 1; i <= kMenuItems; ++i) set_menu_item(menus, i, kItems[static_cast<std::size_t>(i - 1)]);
    menus.first = kFirst;
    return menus;
}

PXMENUS g_menus = fresh_menus();

void reset_menus() {
    g_menus = fresh_menus();
    reset_chart_titles();
}

// Hands reset_menus to LibraryReset, so a library reset also restores the table and the chart
// titles.
const LibraryReset menus_joins{reset_menus};

}  // namespace

PXMENUS& pxmenus() { return g_menus; }

void prepare_file_menu(bool chart) {
    for (int i = kFirstPlotOnly; i <= kLastPlotOnly; ++i)
        set_menu_item(g_menus, i, chart ? MenuItem{"", 0, -1} : kItems[static_cast<std::size_t>(i - 1)]);
}

int bar_move(int m, int step, bool chart) {
    m = m + step;
    if (m < 1) m = kBarMenus;
    if (m > kBarMenus) m = 1;
    // Chart mode: moving right from File (2) jumps to Plot (6), moving left from Plot lands on
    // File, and anything past Quit (7) wraps to File; so left from Help goes 0, then 8, then 2.
    if (chart) {
        if (step > 0 && m == 3) m = 6;
        if (step < 0 && m == 5) m = 2;
        if (m > 7) m = 2;
    } else if (m == 6) {
        m = step > 0 ? 7 : 5;
    }
    return m;
}

}  // namespace zolm
