// The graphics cursor of the plot editor: a cross moved with the cursor
// keys, a rubber-band box from an anchor, drawn by inverting pixels so
// that drawing a figure twice restores the picture.
#pragma once

#include <cstdint>

namespace zolm {

// A position in plot units as device units at resolution res (rounded,
// kept within the 16-bit range; 0 for a value that is no number).
int px_device_unit(float v, float res);

// Inverts one pixel (device units): the pixel's colour XOR the highest
// pen; nothing outside the drawable area. The device's pen is kept.
void PXXORPIX(int x, int y);
// Sets one pixel in a pen, keeping the device's pen.
void PXWPIX(int x, int y, int pen);
// The colour of one pixel, 0 outside the drawable area.
int PXRPIX(int x, int y);

// Figures of PXMARK1 (device units; drawn again, they are removed).
inline constexpr int kCursorCross = 1;  // at (x1, y1), arms of sx and sy
inline constexpr int kCursorBox = 2;    // box edges through (x1, y1) to x2 and y2
inline constexpr int kCursorHair = 3;   // full cross-hair through (x1, y1)
void PXMARK1(int x1, int y1, int x2, int y2, int sx, int sy, int mode);

// Moves the cursor from (x, y) (plot units) with the cursor keys until
// another key; (x2, y2) is where it ended, step the step size (1-9, in
// and out; digits change it), function and key the ending key's function
// and key code (typed letters as capitals). Modes: 1 cursor; 2 box from
// the anchor (x, y), whose cross-hair stays; 3 removes the anchor's
// cross-hair, then as 1; 4 only removes the anchor's cross-hair.
void PXMARKER(int mode, float x, float y, float& x2, float& y2, int& step, int& function, int& key);

}  // namespace zolm
