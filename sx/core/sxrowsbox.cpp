/*
 * Centres a framed box just large enough for the widest row, writes the rows into it and waits for
 * a key, then puts back the screen image saved before drawing, so the caller's screen is unchanged
 * afterwards.
 */
#include "sx/core/sxrowsbox.h"

#include <algorithm>

#include "platform/kit/screen/screen.h"
#include "sx/core/sxscreen.h"

namespace zolm {

void sx_rows_box(int window, const std::vector<std::string>& rows, bool bell) {
    std::size_t width = 0;
    for (const std::string& r : rows) width = std::max(width, r.size());
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    const int height = static_cast<int>(rows.size());
    // The box takes height + 2 rows and width + 4 columns; halving what the screen leaves over
    // centres it, with integer division rounding an odd remainder toward the top and left.
    const int top = (kit::kRows - height - 2) / 2;
    const int left = (kit::kCols - static_cast<int>(width) - 4) / 2;
    scr.define_window(window, top, left, top + height + 1, left + static_cast<int>(width) + 3,
                      static_cast<std::uint8_t>(sxscreen().attr(kErr)), kit::kFrameDouble);
    scr.clear_window(window);
    for (int r = 0; r < height; ++r) scr.write_at(window, r, 1, rows[static_cast<std::size_t>(r)]);
    scr.flush();
    if (bell) scr.beep();
    // Answered by a key typed after the box shows; keys typed ahead wait
    // for after it.
    scr.wait_answer_key();
    scr.restore(saved);
    scr.flush();
}

}  // namespace zolm
