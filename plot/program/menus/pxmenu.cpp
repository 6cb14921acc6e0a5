#include "plot/program/menus/pxmenu.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "flib/runtime/base/records.h"
#include "plot/editor/dialogs/pxkeydef.h"
#include "plot/program/menus/ptmenu.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

// Positions of the keys that end a pull-down, after the eight bar keys.
constexpr int kBarLeft = 10, kBarRight = 11, kBarHome = 12, kBarEnd = 13;

// The first word of a text: the help topic of a menu.
std::string first_word(const std::string& text) { return text.substr(0, text.find(' ')); }

// Whether the mode offers bar menu m.
bool offered(int m, bool chart) { return chart ? (m == 1 || m == 2 || m == 6 || m == 7) : m != 6; }

}  // namespace

void menu_help(const std::string& topic, const std::string& subkey) {
    kit::ScreenImage under{};
    sx_kit().save(under);
    if (SXHELP(5, topic, subkey)) SXREDRAW(under);
}

void PXMENU(std::span<int, 8> current, int& resume, int& function, int& key) {
    SXSCREEN& s = sxscreen();
    const bool chart = ptflags().Chartmode;
    prepare_file_menu(chart);
    const PXMENUS& menus = pxmenus();
    kit::ScreenImage image{};
    sx_kit().save(image);
    resume = 1;

    // Key-redefinition mode: the menus stay open and Enter gives the item
    // another key; it opens on the Options menu that offers it.
    const bool redefine = function == 35;
    std::vector<std::string> names;
    std::vector<int> codes;
    if (redefine) {
        for (int i = 1; i <= kMenuItems; ++i) {
            names.push_back(menus.text[static_cast<std::size_t>(i)]);
            codes.push_back(menus.function[static_cast<std::size_t>(i)]);
        }
        kit::ScreenImage work{};
        int none = 0;
        PXKEYDEF(1, work, names, codes, kMenuItems, none);
    }

    int m = 0;
    if (redefine) {
        m = 5;
    } else if (QISHELP(function)) {
        m = 1;
    } else {
        const std::array<int, 8> bar{-1, 64, 65, 66, 67, 68, 69, 70};
        m = WXLOOKUP(function, bar, 8);
    }
    if (m == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "ACTION =%5d KEMNU = 0 after WXLOOKUP in PXMENU", function);
        SXANYKEY(text);
        function = 1;
    } else if (!ptflags().Fileopen && m >= 3 && m <= 6) {
        SXERR("Open a plot file or a data file first");
        function = 1;
        m = 0;
    }

    const auto& std_keys = standard_keys();
    const auto std_key = [&](int f) { return static_cast<int>(std_keys[static_cast<std::size_t>(f - 1)]); };
    // Each pulldown opens over the screen as it was before the first one, so
    // moving along the bar leaves no other pulldown drawn.
    kit::ScreenImage base{};
    sx_kit().save(base);
    while (m != 0) {
        sx_kit().restore(base);
        // A message given in the menus stays on the message line.
        if (s.Qwarn) SXERR(sxscrc().text);
        // Read at every opening: a redefinition may have changed them.
        const std::array<int, 13> barkeys{
            s.fkey(28),          s.fkey(64),         s.fkey(65),       s.fkey(66), s.fkey(67),
            s.fkey(68),          s.fkey(69),         s.fkey(70),       -1,         std_key(fn::kLeft),
            std_key(fn::kRight), std_key(fn::kHome), std_key(fn::kEnd)};
        const int first = menus.first[static_cast<std::size_t>(m)];
        const int n = menus.first[static_cast<std::size_t>(m + 1)] - first;
        std::vector<std::string> texts;
        std::vector<int> hot, keys;
        for (int i = first; i < first + n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            texts.push_back(menus.text[k]);
            hot.push_back(menus.letter[k]);
            const int f = menus.function[k];
            keys.push_back(f > 0 && f <= 80 && !(chart && f >= 20 && f <= 32) ? s.fkey(f) : -1);
        }
        const bool showkeys = m == 1 || redefine || s.Qshokey;
        const int nrows = std::min(n, 15);
        const int col = std::max(1, showkeys ? 10 * m - 18 : 10 * m - 13);
        int& cur = current[static_cast<std::size_t>(m - 1)];
        if (cur < 1 || cur > n) cur = 1;
        int chosen = 0, code = 0;
        WXTMENU(texts, n, hot, keys, true, showkeys, s.Maxrow - nrows, col, nrows, 1, s.attr(kMenu), barkeys,
                static_cast<int>(barkeys.size()), cur, chosen, code);
        const int item = first + cur - 1;
        const bool bar = code == 0;  // a bar key ends the menu with its position and no key code
        if (!bar && chosen == fn::kEscape) {
            function = 1;
            break;
        }
        if (!bar && (chosen == fn::kEnter || chosen == fn::kSelect) && redefine) {
            // Ctrl-Enter asks for the key of the pulldown's own bar entry.
            int which = chosen == fn::kSelect ? m + 2 : item;
            if (menus.function[static_cast<std::size_t>(which)] == -1) {
                SXERR("Cannot change key definition for this item");
            } else {
                kit::ScreenImage work{};
                PXKEYDEF(2, work, names, codes, kMenuItems, which);
            }
            continue;
        }
        if (!bar && chosen == fn::kEnter) {
            if (m == 1) {
                const std::string word = first_word(menus.text[static_cast<std::size_t>(item)]);
                if (cur == 1) menu_help("OVERVIEW", "*");
                else if (cur == 2) menu_help("RULES", "MENU1");
                else menu_help(word, "*");
                continue;
            }
            function = menus.function[static_cast<std::size_t>(item)];
            resume = bar_function(m);
            break;
        }
        if (!bar) continue;
        if (chosen == 1) {  // the help key: help on the highlighted item
            char sub[8];
            std::snprintf(sub, sizeof sub, "PX%02d", std::max(menus.function[static_cast<std::size_t>(item)], 0) % 100);
            menu_help(first_word(menus.text[static_cast<std::size_t>(m + 2)]), sub);
        } else if (chosen >= 2 && chosen <= 8) {
            if (m == 1) {
                menu_help(first_word(menus.text[static_cast<std::size_t>(2 + chosen)]), "*");
            } else if (!offered(chosen, chart)) {
                function = chosen;  // refused by the key loop as a key without a meaning here
                break;
            } else if (menus.first[static_cast<std::size_t>(chosen + 1)] -
                           menus.first[static_cast<std::size_t>(chosen)] ==
                       1) {
                function = menus.function[static_cast<std::size_t>(menus.first[static_cast<std::size_t>(chosen)])];
                resume = bar_function(chosen);
                break;
            } else {
                m = chosen;
            }
        } else if (chosen == kBarLeft || chosen == kBarRight) {
            m = bar_move(m, chosen == kBarRight ? 1 : -1, chart);
        } else if (chosen == kBarHome) {
            m = 1;
        } else if (chosen == kBarEnd) {
            m = 8;
        }
    }
    SXREDRAW(image);
    key = function >= 1 && function <= 80 ? s.fkey(function) : 0;
}

}  // namespace zolm
