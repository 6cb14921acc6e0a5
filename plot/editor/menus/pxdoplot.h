// The plot commands of plot-file mode: show the selected plots on the
// screen, print them on the hardcopy device, export them as HP-GL or
// PostScript.
#pragma once

#include <cstdint>
#include <span>

#include "platform/kit/screen/screen_buffer.h"

namespace zolm {

// Plot commands handed to PXDOPLOT.
inline constexpr int kDoExportHpgl = 38, kDoPrint = 62, kDoExportPs = 63, kDoShow = 68;

// Makes the command's device current (an export asks for its file name
// first, the text screen saved in work and restored), draws the
// selection in one frame or, for several plots when MODE is not Common
// (or one group of plots a program wrote), as a matrix of small plots,
// and makes the screen device current again. function: in the command,
// out what ended the drawing (2 after a print or export), or 1 after a
// cancel or an error. keep and maxppx are the matrix layout's words. A
// matrix frame shown full size and left other than with Enter becomes the
// only selected plot (selection(1), count 1).
// Draws the selection on the current device: one plot, or several in the
// common frame (Qcommon), by PXPLOT; otherwise (or for one group of plots a
// program wrote) the matrix of small plots, its layout asked for first. A
// matrix frame shown full size and left other than with Enter becomes the
// only selected plot. function: what ended the drawing. False when nothing
// was drawn (no plot, or the layout cancelled).
bool px_draw_selection(kit::ImageSpan work, std::span<std::int16_t> selection, std::span<std::int32_t> ptcount,
                       std::int16_t& count, std::int16_t keep, std::int16_t& maxppx, int& function);

void PXDOPLOT(kit::ImageSpan work, std::span<std::int16_t> selection, std::span<std::int32_t> ptcount,
              std::int16_t& count, std::int16_t& keep, std::int16_t& maxppx, int& function);

}  // namespace zolm
