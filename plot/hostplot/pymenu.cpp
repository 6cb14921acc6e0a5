#include "plot/hostplot/pymenu.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxedit.h"
#include "sx/editor/sxmenubar.h"
#include "sx/widgets/sxmenu.h"

namespace zolm::hostplot {

namespace {

constexpr PyMenuItem kItems[] = {
    // help topics
    {"General Info", -1},
    {"Creating Plots", -1},
    // FILE
    {"Overwrite List", 56},
    {"Import to View", 57},
    {"[Save]", 58},
    {"Save As", 59},
    {"Save SeLected", 60},
    {"[Revert to Sav]", 61},
    {"Print", 62},
    {"[HPGL Export]", 38},
    // EDIT
    {"Axis Values", 41},
    {"Title & Labels", 42},
    {"Lines & Symbols", 43},
    {"Colors & Sizes", 44},
    {"_", -1},
    {"Reset Fields", 30},
    // SELECT
    {"Select Plot", 66},
    {"List Data", 36},
    {"Sort Data", 37},
    // OPTIONS
    {"DOS Command", 29},
    {"Plot Defaults", 39},
    {"[Set Hardware]", 40},
    {"Redefine Keys", 35},
    // PLOT, QUIT
    {"Plot Data", 68},
    {"Quit Program", 69},
    // MODE
    {"Matrix / Common", 45},
    {"Apply Defaults", 46},
    {"Force Defaults", 47},
    {"_", -1},
    {"Matrix Zoom", 48},
};
// First item of each pulldown (help, FILE .. MODE) and one past the last.
constexpr std::array<int, 9> kStart = {0, 2, 10, 16, 19, 23, 24, 25, 30};

// The text an item is shown with. An item the viewer does not carry out
// keeps its brackets: it looks unavailable, and the screen library's menus
// pass over it (its key still chooses it and says "... not available.").
// HPGL Export is carried out here, so it is shown as a working item.
std::string shown_text(std::string_view text) {
    std::string t(text);
    if (t == "[HPGL Export]") t = t.substr(1, t.size() - 2);
    t.resize(15, ' ');
    return t;
}

std::string topic(std::string_view text) {
    std::string t(text);
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
}

// The viewer's screen under its menus: the plot editor's status line on
// the top row (unless a message covers it), the bar of menu keys on the
// bottom two rows and the rows between them cleared.
void viewer_screen() {
    SXSCREEN& s = sxscreen();
    sx_kit().scroll(s.Qwarn ? 1 : 0, 0, kit::kRows - 1, kit::kCols - 1, kit::kRows,
                    static_cast<std::uint8_t>(s.attr(kText)));
    s.Qfixit = true;
    SXSTAT();
    SXSTAT2(0);
}

}  // namespace

std::string py_item_name(std::string_view text) { return shown_text(text); }

bool py_item_action(int action) {
    if (action <= 0 || (action >= 64 && action <= 70)) return false;
    return std::any_of(std::begin(kItems), std::end(kItems),
                       [action](const PyMenuItem& it) { return it.action == action; });
}

std::span<const PyMenuItem> py_pulldown(int k) {
    k = std::clamp(k, 0, 7);
    const auto first = static_cast<std::size_t>(kStart[static_cast<std::size_t>(k)]);
    const auto end = static_cast<std::size_t>(kStart[static_cast<std::size_t>(k + 1)]);
    return std::span<const PyMenuItem>(kItems).subspan(first, end - first);
}

int PYMENU(int open, bool redefine) {
    SXSCREEN& s = sxscreen();
    // Function 1 is the help key.
    const std::array<int, 14> barkeys = sx_bar_keys(26);
    int k = open >= 64 && open <= 70 ? open - 63 : 1;
    std::array<int, 8> positions{};
    // Each pulldown is drawn over the viewer's screen, which stays when the
    // menus are left.
    kit::Screen& scr = sx_kit();
    viewer_screen();
    kit::ScreenImage screen{};
    scr.save(screen);
    for (;;) {
        scr.restore(screen);
        // A message given in the menus stays on the message line.
        if (s.Qwarn) SXERR(sxscrc().text);
        const std::span<const PyMenuItem> pull = py_pulldown(k);
        const int n = static_cast<int>(pull.size());
        std::vector<std::string> texts;
        std::vector<int> hot, keys;
        for (const PyMenuItem& it : pull) {
            texts.push_back(shown_text(it.text));
            hot.push_back(1);
            // An item's key chooses it while the keys are shown.
            keys.push_back(it.action > 0 && it.action <= 80 ? s.fkey(it.action) : -1);
        }
        int& current = positions[static_cast<std::size_t>(k)];
        if (current < 1 || current > n) current = 1;
        int function = 0, code = 0;
        // Each pulldown opens just above its cell of the bar.
        const int nrows = std::min(n, 13);
        const bool showkeys = redefine || s.Qshokey;
        WXTMENU(texts, n, hot, keys, true, showkeys, s.Maxrow - nrows, std::max(1, showkeys ? 10 * k - 8 : 10 * k - 3),
                nrows, 1, s.attr(kMenu), barkeys, static_cast<int>(barkeys.size()), current, function, code);
        const PyMenuItem& chosen = pull[static_cast<std::size_t>(current - 1)];
        const bool bar = code == 0;
        if (function == fn::kEscape && !bar) {
            scr.restore(screen);
            return 1;
        }
        if (function == fn::kEnter && !bar) {
            if (chosen.action > 0) {
                scr.restore(screen);
                return chosen.action;
            }
            if (redefine) SXERR("Cannot change key definition for this item");
            else if (k == 0) SXERR("Help for " + topic(chosen.text) + " is not available");
            continue;
        }
        switch (function) {
            case barkey::kHelp:
                SXERR("Help for " + topic(chosen.text) + " is not available");
                break;
            case barkey::kLeft:
                k = k == 0 ? 7 : k - 1;
                break;
            case barkey::kRight:
            case barkey::kTab:
                k = k == 7 ? 0 : k + 1;
                break;
            case barkey::kCtrlLeft:
                k = 0;
                break;
            case barkey::kCtrlRight:
                k = 7;
                break;
            default:
                if (function >= 2 && function <= 8) k = function - 1;
                break;
        }
    }
}

}  // namespace zolm::hostplot
