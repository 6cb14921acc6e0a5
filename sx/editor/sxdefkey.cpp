// Rebinding editor keys.
#include "sx/editor/sxdefkey.h"

#include <algorithm>
#include <array>

#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

// The function number that sx_claim_key reads as a macro key: its code carries the macro slot as
// well as the key.
constexpr int kPlayMacro = 32;

// Maps a 1-based menu item to its function. Any item outside 1 to the size of functions gives -1,
// which sx_bind_key then refuses.
int function_of(std::span<const int> functions, int item) {
    if (item < 1 || item > static_cast<int>(functions.size())) return -1;
    return functions[static_cast<std::size_t>(item - 1)];
}

constexpr int kBox = 106;

// Window 106 on screen rows 1 to bottom, cleared, with the given rows.
void box(int bottom, std::initializer_list<std::string_view> rows) {
    kit::Screen& scr = sx_kit();
    // The window spans columns 5 to 70. Rows are written from window row 0 at column 1, one per
    // string, in the order given.
    scr.define_window(kBox, 1, 5, bottom, 70, static_cast<std::uint8_t>(sxscreen().attr(kText)), kit::kFrameSingle);
    scr.clear_window(kBox);
    int r = 0;
    for (const std::string_view t : rows) WXBLDW(kBox, r++, 1, t, 0);
}

// Empty for an item outside 1 to the size of texts; otherwise the item's text, trimmed.
std::string text_of(std::span<std::string> texts, int item) {
    if (item < 1 || item > static_cast<int>(texts.size())) return {};
    return std::string(sx_trim(texts[static_cast<std::size_t>(item - 1)]));
}

// Asks for item's new key until one is bound (true) or ESCAPE (false).
bool ask_key(int bottom, bool naming, std::span<std::string> texts, std::span<const int> functions, int n, int base,
             int item) {
    const std::string name = text_of(texts, item);
    // The outer loop asks again after ESCAPE in the conflict prompt. Only ESCAPE at the first
    // question, or a failed bind, gives false.
    for (;;) {
        box(bottom, {"Press the key you want to assign to '" + name + "'",
                     naming ? "Press ESCAPE to re-enter Macro Name." : "Press ESCAPE to make another selection."});
        sx_kit().show_cursor(true);
        SxKeyClaim claim;
        for (;;) {
            std::uint8_t ch = 0;
            int code = 0, function = 0;
            SXGETKEY(ch, code, function);
            // A warning still shown is cleared as soon as another key arrives.
            if (sxscreen().Qwarn) SXMSGCLR();
            if (function == fn::kEscape) return false;
            claim = sx_claim_key(function, code, functions, n, base);
            // Refused keys are reported and read again; free and taken keys leave this loop.
            if (claim.kind != SxKeyClaim::Kind::refused) break;
            SXBADKEY(code, function);
        }
        // A free key binds at once. The result is sx_bind_key's, so an item whose function lies
        // outside 1 to 80 gives false here too.
        if (claim.kind == SxKeyClaim::Kind::free) return sx_bind_key(claim, item, functions);
        const std::string key(sx_trim(SXKEYCOD(claim.key)));
        box(bottom, {"'" + key + "' is already assigned to '" + text_of(texts, claim.owner) + "'",
                     "- Press ENTER to re-assign '" + key + "' to '" + name + "'",
                     "- Press ESCAPE to select a different key for '" + name + "'"});
        for (;;) {
            std::uint8_t ch = 0;
            int code = 0, function = 0;
            SXGETKEY(ch, code, function);
            if (function == fn::kEscape) break;
            // ENTER moves the key: sx_bind_key first takes it from claim.owner.
            if (function == fn::kEnter) return sx_bind_key(claim, item, functions);
            SXBADKEY(code, function);
        }
    }
}

}  // namespace

SxKeyClaim sx_claim_key(int function, int code, std::span<const int> functions, int n, int base) {
    SxKeyClaim c;
    c.key = code;
    // -1 means the key holds no function, so it is free. A function of 0, or below -1, keeps the
    // default refused kind.
    if (function == -1) {
        c.kind = SxKeyClaim::Kind::free;
    } else if (function == kPlayMacro) {
        // A macro key comes as key + 1000 x slot.
        const int slot = code / 1000;
        // Example: code 3059 gives slot 3, key 59 and owner base + 5. Slot 0 (a code under 1000),
        // or an owner past n, is refused.
        c.key = code - 1000 * slot;
        c.owner = base + 2 + slot;
        // The macro slot's own entry becomes 0 when its key moves away; other owners get -1.
        c.owner_key = 0;
        c.kind = slot >= 1 && c.owner <= n ? SxKeyClaim::Kind::taken : SxKeyClaim::Kind::refused;
    } else if (function > 0) {
        // The item holding this function, as WXLOOKUP finds it among the n entries. 0 or less
        // means no holder, and the key is refused.
        c.owner = WXLOOKUP(function, functions, n);
        c.owner_key = -1;
        c.kind = c.owner > 0 ? SxKeyClaim::Kind::taken : SxKeyClaim::Kind::refused;
    }
    return c;
}

void SXDEFKEY(int mode, kit::ImageSpan screen, std::span<std::string> texts, std::span<const int> functions, int n,
              int base, int& item) {
    // Modes 1 and 4 only draw instructions and return without reading a key.
    switch (mode) {
        case 1:
            box(6, {"To change an editor keystroke definition, select the editor",
                    "function you wish to change using the arrow keys and press",
                    "ENTER.  To change keystroke for current menu, hold down the",
                    "CTRL key and press ENTER.  Press ESCAPE to return to editing."});
            return;
        case 2:
            // Only a false result (ESCAPE, or a bind that failed) marks item -1.
            if (!ask_key(6, false, texts, functions, n, base, item)) item = -1;
            return;
        case 3:
            for (;;) {
                // No free slot: the user is told to pick an old macro, and item stays 0.
                if (item == 0) {
                    box(5, {"At most 10 Keyboard Macros may be defined at one time.",
                            "Select old Keyboard Macro to replace with currently saved",
                            "keystrokes.  Press ESCAPE to cancel without saving."});
                    return;
                }
                box(5, {"Enter Name for this Keyboard Macro:", "", "Press ESCAPE to cancel recording without saving."});
                std::string name = item >= 1 && item <= static_cast<int>(texts.size())
                                       ? texts[static_cast<std::size_t>(item - 1)]
                                       : std::string();
                // Padded to the 15 columns of the input field. length starts as the trimmed length
                // of the old name.
                name.resize(15, ' ');
                int length = static_cast<int>(sx_trim(name).size()), function = 0, key = 0;
                WXINPUT(kBox, 0, 45, 15, WXFLIP(sxscreen().attr(kText)), name, length, 1, function, key);
                // Qfixit has SXSTAT redraw the status line once no message shows.
                sxscreen().Qfixit = true;
                if (function == fn::kEscape) {
                    item = -1;
                    return;
                }
                if (item <= static_cast<int>(texts.size())) {
                    // The first length characters are kept, clamped to 0..15, then padded back to
                    // 15. For example, length 4 keeps four characters and 11 spaces.
                    name.resize(static_cast<std::size_t>(std::clamp(length, 0, 15)));
                    name.resize(15, ' ');
                    texts[static_cast<std::size_t>(item - 1)] = name;
                }
                // ESCAPE in ask_key comes back here to ask for the name again, as its prompt says.
                if (ask_key(5, true, texts, functions, n, base, item)) return;
            }
        case 4:
            box(4, {"Use arrow keys to select the Keyboard Macro to execute, and",
                    "then press ENTER.  Press ESCAPE to return to editing."});
            return;
        default:
            return;
    }
}

bool sx_bind_key(const SxKeyClaim& claim, int item, std::span<const int> functions) {
    SXSCREEN& s = sxscreen();
    const int target = function_of(functions, item);
    // Nothing changes for a refused claim, or for an item whose function lies outside 1 to 80.
    if (claim.kind == SxKeyClaim::Kind::refused || target < 1 || target > 80) return false;
    // The old holder's entry is written before the new one. So pressing an item's own key leaves
    // it bound: both writes hit the same entry, and the key is written last.
    if (claim.kind == SxKeyClaim::Kind::taken) {
        const int old = function_of(functions, claim.owner);
        if (old >= 1 && old <= 80) s.fkey(old) = static_cast<std::int16_t>(claim.owner_key);
    }
    s.fkey(target) = static_cast<std::int16_t>(claim.key);
    // Qmacmod makes QUIT write, or offer to write, the configuration file.
    s.Qmacmod = true;
    return true;
}

}  // namespace zolm
