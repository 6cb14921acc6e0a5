// The message bar at the bottom of the graphics screen, shown while a
// plot is on the screen.
#pragma once

#include <functional>
#include <string_view>

namespace zolm {

// The bitmap font's character height in plot units.
inline constexpr float kBitmapCharHeight = 0.22857143f;

// The bar's height in plot units: the label height (at least the bitmap
// font's) with a line space above and below, times 1.5.
float pxmsgbar_height();
// Blanks the bar in the background colour and, when the text has a used
// length, writes it centred in the bitmap font in the label pen.
void PXMSGBAR(std::string_view text);
// Runs draw() with the current font code set to the bitmap font's, and
// puts the code back.
void with_bitmap_font(const std::function<void()>& draw);

}  // namespace zolm
