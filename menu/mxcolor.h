// The colour picker of the settings form: a grid of 8 backgrounds by 16
// foregrounds, each cell drawn in its own attribute.
#pragma once

#include <cstdint>

namespace zolm {

// What a key does in the picker.
enum class ColorStep { moved, accept, leave, invalid };

// Applies an editor function (fn::...) to the cursor cell: arrows move by
// one with wrapping, PgUp/PgDn go to the first and last background, Home
// to the top-left cell, End to the last foreground.
ColorStep mx_color_key(int function, int& background, int& foreground);

// Picks attribute (0..127, background x 16 + foreground) for colour number
// 1..7 (whose name the prompt shows). status 2 when accepted (attribute
// set), 1 when left with Escape (attribute unchanged).
void MXCOLOR(std::int32_t& attribute, int number, int& status);

}  // namespace zolm
