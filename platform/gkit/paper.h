// Colours on paper. The screen's 16 colours are drawn on black; on white
// paper the light ones would hardly show. A light colour prints in the ink
// of its dark partner (light blue, green, cyan, red and magenta in their
// dark hues, yellow in brown, light grey in dark grey, white in black),
// the dark colours as they are. Every device that prints (PostScript, the
// plotter's pens, the players' pages) takes its colours from here; the
// screen keeps its own.
#pragma once

#include <array>

namespace zolm::gkit {

// The colour (0..15) that a screen colour prints as; any number is taken
// modulo 16.
int PaperColour(int colour);

// The red, green and blue, in hundredths, of the ink a screen colour prints
// in.
std::array<int, 3> PaperRgb(int colour);

}  // namespace zolm::gkit
