// Drawing primitives of the graphics layer: pictures on the current device,
// data-to-inch scaling, pen positions and lines, plot symbols and text.
// Positions take a MODE: 0 inches, any other value data values.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zolm {

// Enters graphics on the current device; postscript tells which export
// message an export shows.
void GGON(bool postscript = false);
// Ends the picture.
void GGOFF();
// Sounds the speaker; with qwait, then waits for a key.
void GGBEEP(bool qwait);
// Axis k (1..3): plot position p1 shows d1 and p2 shows d2.
void GGSCAL(std::int32_t k, float p1, float p2, float d1, float d2);
void GGPOST(float x, float y, std::int32_t mode);
// A position in inches as device units of the loaded driver, as GGPOST
// places the pen; the pen stays where it is.
std::array<int, 2> gg_device_point(float x, float y);
// Selects a pen on the device (NEWPEN) unless it is the current one.
void gg_new_pen(int pen);
void GGMOVE(float x, float y, std::int32_t mode);
void GGDRAW(float x, float y, std::int32_t mode);
void GGLINE(float x, float y, std::int32_t mode, std::int16_t ltype, std::int16_t pen);
// A bar centred on x1 from y1 to y2, half as wide as x1 to x2 at most (and at
// most the symbol height), kept within xlo..xhi (inches); fill 2 and 3 hatch
// it diagonally, 4 parallel and 5 across its y1 edge; then the pen goes back
// to (x1, y1).
void GGBOX(float x1, float y1, std::int32_t mode, float x2, float y2, float xlo, float xhi, std::int16_t fill,
           std::int16_t pen);
// Symbol step in device units for height h.
void GGSYMSIZ(float h, std::int32_t& sx, std::int32_t& sy);
// Draws symbol or character isym centred on the pen position.
void GGSYMB(std::int32_t isym, float h);
// Size of a text and the advance before each character and after the last.
void GGTXTBOX(std::string_view text, int n, int angle, float h, float box[2], std::vector<float>& adv);
// Draws a text at the pen position: just -1 starts, 0 centres, 1 ends there.
void GGTEXT(float h, int angle, std::int16_t pen, std::string_view text, int n, int just, int vjust);
// The horizontal length that shows as long as h vertically.
float GGWIDTH(float h);

}  // namespace zolm
