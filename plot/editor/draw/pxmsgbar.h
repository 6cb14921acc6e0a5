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
// length, writes it centred in the bitmap font in the label pen. The bar
// covers the bottom of the picture (its axis, its X title) while it is
// shown: what it covers is kept when it is first shown over the picture.
void PXMSGBAR(std::string_view text);
// Keeps the picture under the bar now, unless it is kept already: before
// something is drawn there that is to go with the bar (a cursor).
void px_msgbar_keep();
// Takes the bar away: the picture it covered shows again. The cursor
// does so at each key it reads, so that a message lasts until the next key.
void px_msgbar_close();
// Runs draw() with the current font code set to the bitmap font's, and
// puts the code back.
void with_bitmap_font(const std::function<void()>& draw);

}  // namespace zolm
