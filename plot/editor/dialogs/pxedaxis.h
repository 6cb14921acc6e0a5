// The axis dialog of the plot editor: the tick-mark range (start, end,
// step) and the tick-mark labels of both axes of a plot. Free of the plot
// program's own state, so that any viewer of plots can call it.
#pragma once

#include <array>
#include <string>

#include "flib/runtime/base/pcstuff.h"
#include "platform/kit/screen/screen_buffer.h"

namespace zolm {

// Runs the dialog on a plot's Axis(15,2) and TICLAB(16,2), with the axis
// labels as headings; screen receives the text screen on entry. key
// returns the key function that ended it: 1 (Escape) restores Axis and
// TICLAB as they came; a leaving function (24, 29, above 30) keeps the
// changes and sets the unsaved-changes flag.
void PXEDAXIS(kit::ImageSpan screen, std::array<float, 30>& Axis, std::array<Text<8>, 32>& TICLAB,
              const Text<64>& Xlabel, int Lxlab, const Text<24>& Ylabel, int Lylab, int& key);

// Checks field j (1-3 range start, end and step, 4-19 tick labels 1-16)
// of axis k (1 X, 2 Y) as typed and applies it. error: refused, the
// message shown; redraw: other fields changed.
void PXAXI2(const std::string& text, std::array<float, 30>& Axis, std::array<Text<8>, 32>& TICLAB, int j, int k,
            bool& error, bool& redraw);

// The number of tick marks of axis k over 16 labels, rounded up: which
// tick marks carry a label (every n-th); 0 for a step of 0.
int px_label_every(const std::array<float, 30>& Axis, int k);

}  // namespace zolm
