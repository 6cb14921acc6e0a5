#include "plot/editor/dialogs/pxkeydef.h"

#include <algorithm>

#include "plot/graphics/ggrecords.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxdefkey.h"

namespace zolm {

void PXKEYDEF(int mode, kit::ImageSpan screen, std::span<std::string> names, std::span<const int> codes, int count,
              int& item) {
    if (mode == 1) {
        // Window 106: screen rows 1-6, columns 5-70.
        constexpr int kBox = 106;
        kit::Screen& scr = sx_kit();
        scr.define_window(kBox, 1, 5, 6, 70, static_cast<std::uint8_t>(sxscreen().attr(kText)), kit::kFrameSingle);
        scr.clear_window(kBox);
        int r = 0;
        for (const char* line : {"To change a ZOLM PLOT keystroke definition, select the",
                                 "function you wish to change using arrow keys and then press",
                                 "ENTER.  To change keystroke for current menu, hold down CTRL",
                                 "key and press ENTER.  Press ESCAPE to exit without changes."})
            WXBLDW(kBox, r++, 1, line, 0);
        return;
    }
    // The plot program has no keyboard macros: their slots lie past the
    // menu's items, so a macro key is refused like any key of no function.
    if (mode != 2) return;
    const auto keys = sxscreen().FKEY;
    SXDEFKEY(2, screen, names, codes, count, count, item);
    // A key given another function changes the graphics configuration,
    // which keeps the key table: it is written at the end. Only the words
    // of functions 1 to 80 count: the key reader keeps the last key read
    // in word 81, the end mark of its search, whatever the user chose.
    const auto& now = sxscreen().FKEY;
    if (!std::equal(keys.begin() + 1, keys.begin() + 81, now.begin() + 1)) ggcfgflags().changed = true;
}

}  // namespace zolm
