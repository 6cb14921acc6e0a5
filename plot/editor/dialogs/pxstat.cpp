/*
 * Draws the key legend the editor's dialogs share, and packs or unpacks a curve's three symbol
 * words. The two functions share no state: PXSTAT2 reads the screen's attributes and key table,
 * and PXCVTSYM works only on the array and struct it is given.
 */
#include "plot/editor/dialogs/pxstat.h"

#include <string>

#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {

void PXSTAT2(int code) {
    (void)code;
    struct Entry {
        const char* label;
        int function;
    };
    static constexpr Entry kEntries[] = {
        {"Help", 28}, {"Exit/No Save", 1}, {"Exit/Save", 65}, {"Reset Fields", 30}, {"Set to Default", 46}};
    SXSCREEN& s = sxscreen();
    const std::int32_t attr = s.attr(kTitl);
    sx_kit().clear_window(wunit::kLegend);
    for (int i = 0; i < 5; ++i) {
        // Five columns 16 wide, centred at 8, 24, 40, 56 and 72.
        const int centre = 8 + 16 * i;
        const Entry& e = kEntries[i];
        // Exit/Save (index 2) shows "Any Function" instead of the name of function 65's key.
        const std::string key = i == 2 ? std::string("Any Function") : SXKEYCOD(s.fkey(e.function));
        WXBLDW(wunit::kLegend, 0, -centre, e.label, attr);
        WXBLDW(wunit::kLegend, 1, -centre, key, attr);
    }
}

void PXCVTSYM(std::span<std::int16_t, 192> symbol, int c, CurveSymbol& a, int mode) {
    if (c < 1 || c > 64) return;
    // Column j of the (64,3) array starts at word 64 * (j - 1).
    auto word = [&](int j) -> std::int16_t& { return symbol[static_cast<std::size_t>(64 * (j - 1) + c - 1)]; };
    if (mode == 1) {
        const auto s1 = static_cast<std::uint16_t>(word(1));
        a.Symcode = static_cast<std::int16_t>(s1 >> 9);
        const int b = s1 & 0x1FF;
        // All nine low bits set mark a slot that fixes no curve.
        if (b == 0x1FF) {
            a.curve = -1;
            a.Lintyp = 0;
            a.Linpat = 0;
        } else {
            a.curve = static_cast<std::int16_t>((b >> 5) + 1);
            a.Lintyp = static_cast<std::int16_t>((b >> 3) & 3);
            a.Linpat = static_cast<std::int16_t>(b & 7);
        }
        const auto s2 = static_cast<std::uint16_t>(word(2));
        a.Symcolor = static_cast<std::int16_t>(s2 >> 8);
        a.lincolor = static_cast<std::int16_t>(s2 & 0xFF);
        a.legend = word(3);
    } else if (mode == 2) {
        // Example: curve 3, Lintyp 2, Linpat 5 and Symcode 4 give low = 2*32 + 2*8 + 5 = 85 and
        // word 1 = 4<<9 | 85 = 2133. A curve of 0 or -1 gives 0x1FF.
        const int low = a.curve > 0 ? ((a.curve - 1) & 0xF) * 32 + (a.Lintyp & 3) * 8 + (a.Linpat & 7) : 0x1FF;
        word(1) = static_cast<std::int16_t>(static_cast<std::uint16_t>(((a.Symcode & 0x7F) << 9) | low));
        word(2) =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(((a.Symcolor & 0xFF) << 8) | (a.lincolor & 0xFF)));
        word(3) = a.legend;
    }
}

}  // namespace zolm
