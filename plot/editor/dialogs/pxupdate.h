// Copies one group of settings of the current plot into the other plots of
// a selection, after one of the EDIT menu's dialogs was accepted.
#pragma once

#include <cstdint>
#include <span>

#include "platform/kit/screen/screen_buffer.h"

namespace zolm {

// The EDIT menu's dialog codes PXUPDATE copies for.
inline constexpr std::int16_t kEditAxis = 41;     // "Axis Values"
inline constexpr std::int16_t kEditTitles = 42;   // "Title & Labels"
inline constexpr std::int16_t kEditSymbols = 43;  // "Lines & Symbols"
inline constexpr std::int16_t kEditSizes = 44;    // "Colors & Sizes"

// Stores the current plot, then copies the group of key into every other
// plot of list(1..nsel) and stores it; the current plot is loaded again. A
// plot whose curves differ from the current plot's is left as it was under
// "Lines & Symbols".
void PXUPDATE(std::span<const std::int16_t> list, std::int16_t nsel, std::int16_t key);

// Runs the EDIT menu's dialog `dialog` (Axis Values, Title & Labels, Lines
// & Symbols after registering the plot's curves when it has none yet, or
// Colors & Sizes) on the plot in /PXHEADER/ and GGSTATE; work receives the
// text screen. Returns the key function that ended it (1: Escape, nothing
// changed).
int px_edit_dialog(kit::ImageSpan work, std::int16_t dialog);

}  // namespace zolm
