#include "sx/editor/sxmenubar.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxdefkey.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

// Items 1 to 71; 72 to 81 are the macro slots.
struct FixedItem {
    std::string_view text;
    int hot;
    int function;
};
constexpr FixedItem kItems[71] = {
    // 1: the help pulldown
    {"Editor Overview", 8, -1},
    {"Progrm Overview", 1, 27},
    {"Instr Summary", 1, -1},
    {"Context Help", 1, 26},
    {"_", 0, -1},
    {"FILE Menu", 1, 64},
    {"EDIT Menu", 1, 65},
    {"SEARCH Menu", 1, 66},
    {"OPTIONS Menu", 1, 67},
    {"RUN", 1, 68},
    {"QUIT", 1, 69},
    {"MISC Menu", 1, 70},
    // 13: FILE
    {"NeW", 3, 56},
    {"Open", 1, 57},
    {"Save", 1, 58},
    {"Save As", 6, 59},
    {"ReVert to Saved", 3, 60},
    {"_", 0, -1},
    {"Insert File", 1, 62},
    {"_", 0, -1},
    {"PrinT", 5, 61},
    // 22: EDIT
    {"Mark", 1, 47},
    {"Cut", 1, 45},
    {"CopY", 4, 43},
    {"Paste", 1, 41},
    {"Block Save", 1, 63},
    {"_", 0, -1},
    {"CUt/Append", 2, 44},
    {"COpy/Append", 2, 42},
    // 30: SEARCH
    {"Find", 1, 40},
    {"Find Next", 6, 39},
    {"Find/Replace", 6, 38},
    {"Goto Line", 1, 37},
    // 34: OPTIONS
    {"DOS Command", 1, 29},
    {"Record Macros", 1, 31},
    {"List Macros", 1, 34},
    {"Redefine Keys", 10, 35},
    {"Customize", 1, 30},
    // 39: RUN, 40: QUIT
    {"Run Analysis", 1, 68},
    {"Quit Program", 1, 69},
    // 41: MISC
    {"Delete Line", 1, 52},
    {"Del Line Left", 1, 50},
    {"Del Line Right", 1, 51},
    {"Undelete Line", 1, 49},
    {"Del Word Left", 1, 54},
    {"Del Word Right", 1, 55},
    {"Undelete Word", 1, 53},
    {"Erase All Lines", 1, 36},
    {"Open Line", 1, 48},
    {"_", 0, -1},
    {"To Column 1", 1, 3},
    {"To End of Line", 1, 8},
    {"Up 1 Line", 1, 4},
    {"Up 15 Lines", 1, 5},
    {"Scroll Up 1", 1, 23},
    {"Left 1 Column", 1, 6},
    {"Left 1 Word", 1, 17},
    {"Right 1 Column", 1, 7},
    {"Right 1 Word", 1, 18},
    {"Down 1 Line", 1, 9},
    {"Down 15 Lines", 1, 10},
    {"Scroll Down 1", 1, 22},
    {"To Screen Top", 1, 15},
    {"To Screen End", 1, 19},
    {"To Top of File", 1, 16},
    {"To End of File", 1, 20},
    {"Del This Char", 1, 12},
    {"Del Prev Char", 1, 13},
    // 69 to 71: the macro heading
    {"_", 0, -1},
    {" Keyboard Macro", 0, -1},
    {"_", 0, -1},
};

// First item of each pulldown; entries 8 and 9 (index 7 and 8) depend on
// the action and on the macros defined.
constexpr int kStart[7] = {1, 13, 22, 30, 34, 39, 40};
constexpr int kFirstMacro = 72;
constexpr int kMacroMode1 = 33, kMacroMode2 = 34, kRedefine = 35;
constexpr int kMacroBase = 69;  // macro slot k is item kMacroBase + 2 + k

bool macro_mode(int action) { return action == kMacroMode1 || action == kMacroMode2; }

// One past the last item of MISC: 69 without macros, else one past the
// last macro slot whose key is defined.
int misc_end() {
    SXSCREEN& s = sxscreen();
    int end = 69;
    for (int k = 1; k <= 10; ++k)
        if (s.fkey(70 + k) >= 0) end = kFirstMacro + k;
    return end;
}

// The first word of a text: the help topic of a bar pulldown.
std::string first_word(std::string_view text) { return std::string(text.substr(0, text.find(' '))); }

// Help on a topic of the editor's menus (the menus show their screen
// again before the next pulldown).
void menu_help(const std::string& topic, const std::string& subkey) { SXHELP(2, topic, subkey); }

// Help on item i of the help pulldown (1-based). Returns the function the
// item stands for instead, or 0 when help was shown.
int help_item(int i) {
    const FixedItem& it = kItems[i - 1];
    switch (i) {
        case 1:
            menu_help("OVERVIEW", "*");
            return 0;
        case 2:
            return it.function;
        case 3:
            menu_help("GEN", "RULES");
            return 0;
        case 4:
            menu_help("HELP", "CONTEXT");
            return 0;
        default:
            if (i >= 6 && i <= 12) menu_help(first_word(it.text), "*");
            return 0;
    }
}

// The item table as SXDEFKEY takes it: texts of 15 characters and the
// function of each item.
struct ItemTable {
    std::vector<std::string> texts;
    std::vector<int> functions;
};
ItemTable item_table(std::span<const SxMenuItem, 81> items) {
    ItemTable t;
    for (const SxMenuItem& it : items) {
        std::string text = it.text;
        text.resize(15, ' ');
        t.texts.push_back(std::move(text));
        t.functions.push_back(it.function);
    }
    return t;
}

void put_macro_name(int k, std::string_view name) {
    const auto at = static_cast<std::size_t>(15 * (k - 1));
    std::fill_n(sxview().Macname.begin() + static_cast<std::ptrdiff_t>(at), 15, ' ');
    name.substr(0, 15).copy(sxview().Macname.data() + at, std::min<std::size_t>(name.size(), 15));
}

// Empties macro slot k: no record, a blank name, no key.
void empty_slot(int k) {
    sxscreen().Macros[static_cast<std::size_t>(k - 1)] = -1;
    put_macro_name(k, "");
    sxscreen().fkey(70 + k) = -1;
}

// The first slot without a macro; 0 when all ten are in use.
int free_slot() {
    for (int k = 1; k <= 10; ++k)
        if (sxscreen().Macros[static_cast<std::size_t>(k - 1)] < 0) return k;
    return 0;
}

// Saves the macro just recorded into slot k: its name and key are asked
// for, then the last piece of its keys is written to the work file with
// an end after the last key (the ESCAPE that ended the recording is
// dropped). The menu's result: 2 saved, 1 given up or failed.
int save_macro(kit::ImageSpan screen, int k) {
    SXSCREEN& s = sxscreen();
    SXVIEW& v = sxview();
    ItemTable t = item_table(sx_menu_items());
    int item = kMacroBase + 2 + k;
    SXDEFKEY(3, screen, t.texts, t.functions, 81, kMacroBase, item);
    if (item == -1) return 1;
    put_macro_name(k, sx_trim(t.texts[static_cast<std::size_t>(item - 1)]));
    for (int w = std::max<int>(v.Macptr, 2); w <= 41; ++w) s.macbuf(w) = -1;
    v.Lastmrec = s.macbuf(1);
    s.macbuf(1) = -1;
    if (const int err = sx_write_macro_record(v.Lastmrec); err != 0) {
        empty_slot(k);
        char text[48];
        std::snprintf(text, sizeof text, "SXMENU: Work file error (%4d)", err);
        SXANYKEY(text);
        return 1;
    }
    s.Macros[static_cast<std::size_t>(k - 1)] = static_cast<std::int16_t>(v.Macrec);
    s.Qmacmod = true;
    return 2;
}

// SXDEFKEY's texts that need no item: the redefinition instructions
// (mode 1), the notice that every macro slot is in use (mode 3) and the
// macro list's instructions (mode 4).
void instructions(kit::ImageSpan screen, int mode) {
    int none = 0;
    SXDEFKEY(mode, screen, {}, {}, 0, kMacroBase, none);
}

// Asks for the new key of item (1-based) of the menus.
void redefine(kit::ImageSpan screen, int item) {
    ItemTable t = item_table(sx_menu_items());
    if (t.functions[static_cast<std::size_t>(item - 1)] < 0) {
        SXERR("Cannot change key definition for this item");
        return;
    }
    SXDEFKEY(2, screen, t.texts, t.functions, 81, kMacroBase, item);
}

}  // namespace

std::array<SxMenuItem, 81> sx_menu_items() {
    std::array<SxMenuItem, 81> items;
    for (std::size_t i = 0; i < 71; ++i) items[i] = {std::string(kItems[i].text), kItems[i].hot, kItems[i].function};
    const SXVIEW& v = sxview();
    for (int k = 1; k <= 10; ++k) {
        const std::size_t at = static_cast<std::size_t>(15 * (k - 1));
        items[static_cast<std::size_t>(kFirstMacro + k - 2)] = {
            std::string(sx_trim(std::string_view(v.Macname.data() + at, 15))), 1, 70 + k};
    }
    return items;
}

std::span<const SxMenuItem> sx_pulldown(std::span<const SxMenuItem, 81> items, int k, int action) {
    k = std::clamp(k, 1, 8);
    const int first = k <= 7 ? kStart[k - 1] : (macro_mode(action) ? 70 : 41);
    const int end = k <= 6 ? kStart[k] : (k == 7 ? 41 : misc_end());
    return std::span<const SxMenuItem>(items).subspan(static_cast<std::size_t>(first - 1),
                                                      static_cast<std::size_t>(std::max(end - first, 0)));
}

std::array<int, 14> sx_bar_keys(int first) {
    SXSCREEN& s = sxscreen();
    const auto& std_keys = standard_keys();
    const auto std_key = [&](int f) { return static_cast<int>(std_keys[static_cast<std::size_t>(f - 1)]); };
    return {s.fkey(first),
            s.fkey(64),
            s.fkey(65),
            s.fkey(66),
            s.fkey(67),
            s.fkey(68),
            s.fkey(69),
            s.fkey(70),
            -1,
            std_key(fn::kLeft),
            std_key(fn::kRight),
            std_key(fn::kCtrlLeft),
            std_key(fn::kCtrlRight),
            std_key(fn::kTab)};
}

void SXMENU(kit::ImageSpan screen, std::span<int, 8> positions, int& action, int& key) {
    SXSCREEN& s = sxscreen();
    SXVIEW& v = sxview();
    kit::ScreenImage image{};
    sx_kit().save(image);
    const std::array<SxMenuItem, 81> items = sx_menu_items();
    const bool recording = s.Qrecord;
    s.Qrecord = false;

    // The keys that end a pulldown, with which the menus move along the bar
    // (key redefinition can change them while the menus are open).
    const auto bar_keys = [] { return sx_bar_keys(28); };
    const int mode = action;
    int result = 1;
    int k = 0;
    if (mode == 28) {
        k = 1;
    } else if (mode == kRedefine) {
        k = 1;
    } else if (mode == kMacroMode1) {
        if (const int slot = free_slot(); slot != 0) {
            result = save_macro(screen, slot);
        } else {
            // All slots are in use: the user picks the one to replace.
            k = 8;
        }
    } else if (mode == kMacroMode2) {
        if (misc_end() <= 70) {
            SXERR("No Keyboard Macros have been defined");
            result = 2;
        } else {
            k = 8;
        }
    } else if (mode >= 64 && mode <= 70) {
        std::array<int, 7> bar{};
        for (int i = 0; i < 7; ++i) bar[static_cast<std::size_t>(i)] = kItems[5 + i].function;
        k = WXLOOKUP(mode, bar, 7) + 1;
    } else {
        k = 0;
    }
    if (k == 0 && result == 1 && mode != kMacroMode1) {
        char text[64];
        std::snprintf(text, sizeof text, "ACTION =%5d# KEMNU = 0 after WXLOOKUP in SXMENU", mode);
        SXANYKEY(text);
    }

    while (k != 0) {
        // Each pulldown on the screen the menus started from (the one left
        // is taken away), with the instructions of the macro and
        // redefinition modes.
        SXREDRAW(image);
        if (mode == kRedefine) instructions(screen, 1);
        else if (mode == kMacroMode1) instructions(screen, 3);
        else if (mode == kMacroMode2) instructions(screen, 4);
        const std::span<const SxMenuItem> pull = sx_pulldown(items, k, mode);
        const int n = static_cast<int>(pull.size());
        const bool showkeys = k == 8 || macro_mode(mode) || (k <= 5 && s.Qshokey);
        std::vector<std::string> texts;
        std::vector<int> hot, keys;
        for (const SxMenuItem& it : pull) {
            std::string t = it.text;
            t.resize(15, ' ');
            texts.push_back(std::move(t));
            hot.push_back(it.hot);
            keys.push_back(it.function > 0 ? s.fkey(it.function) : -1);
        }
        const int nrows = std::min(n, 13);
        const int col = std::max(1, showkeys ? 10 * k - 18 : 10 * k - 13);
        int& current = positions[static_cast<std::size_t>(k - 1)];
        if (current < 1 || current > n) current = 1;
        sx_key_legend(k);
        int function = 0, code = 0;
        const std::array<int, 14> barkeys = bar_keys();
        WXTMENU(texts, n, hot, keys, true, showkeys, s.Maxrow - nrows, col, nrows, 1, s.attr(kMenu), barkeys,
                static_cast<int>(barkeys.size()), current, function, code);
        const SxMenuItem& chosen = pull[static_cast<std::size_t>(current - 1)];
        const int item = static_cast<int>(&chosen - items.data()) + 1;
        // A bar key ends the menu with its position and no key code.
        const bool bar = code == 0;
        if (function == fn::kEscape && !bar) {
            result = 1;
            break;
        }
        if (mode == kRedefine && !bar && (function == fn::kEnter || function == fn::kSelect)) {
            // CTRL+ENTER asks for the key that opens this pulldown.
            redefine(screen, function == fn::kSelect ? k + 4 : item);
            continue;
        }
        if (mode == kMacroMode1) {
            // Only a macro to replace can be chosen; the bar keys stay here.
            if (function == fn::kEnter && !bar && chosen.function > 70) {
                const int slot = chosen.function - 70;
                // The old macro comes back when the new one is not saved.
                const std::int16_t record = s.Macros[static_cast<std::size_t>(slot - 1)];
                const std::int16_t old_key = s.fkey(70 + slot);
                const std::string old_name = chosen.text;
                empty_slot(slot);
                result = save_macro(screen, slot);
                if (result != 2) {
                    s.Macros[static_cast<std::size_t>(slot - 1)] = record;
                    s.fkey(70 + slot) = old_key;
                    put_macro_name(slot, old_name);
                }
                break;
            }
            if (!(bar && function == 1)) continue;
        }
        if ((function == fn::kEnter && !bar) || (function == 1 && k == 1)) {
            if (k == 1) {
                if (const int f = help_item(item); f != 0) {
                    result = f;
                    break;
                }
                continue;
            }
            if (function == fn::kEnter) {
                result = chosen.function;
                break;
            }
        }
        switch (function) {
            case barkey::kHelp: {  // the help key: help on the highlighted item
                char sub[8];
                std::snprintf(sub, sizeof sub, "E%02d", chosen.function % 100);
                menu_help(first_word(kItems[k + 3].text), sub);
                break;
            }
            case barkey::kLeft:
                k = k == 1 ? 8 : k - 1;
                break;
            case barkey::kRight:
            case barkey::kTab:
                k = k == 8 ? 1 : k + 1;
                break;
            case barkey::kCtrlLeft:
                k = 1;
                break;
            case barkey::kCtrlRight:
                k = 8;
                break;
            default:
                if (function >= 2 && function <= 8) {
                    if (k == 1) {
                        menu_help(first_word(kItems[function + 3].text), "*");
                        break;
                    }
                    k = function;
                    if (const auto p = sx_pulldown(items, k, mode); p.size() == 1 && mode != kRedefine) {
                        result = p.front().function;
                        k = 0;
                    }
                }
                break;
        }
        if (k == 0) break;
    }

    SXREDRAW(image);
    if (mode == kRedefine) sx_key_legend(0);
    sx_kit().save(screen);
    s.Qrecord = recording;
    action = result;
    key = action >= 1 && action <= 80 ? s.fkey(action) : 0;
    if (action > 70) SXSETMAC(action, key);
    if (recording) {
        if (action == fn::kRecord) action = fn::kRecordWhileRecording;
        else if (action > 0 && v.Macptr >= 1 && v.Macptr <= 41)
            s.macbuf(v.Macptr) = static_cast<std::int16_t>(action + 200);
    }
}

}  // namespace zolm
