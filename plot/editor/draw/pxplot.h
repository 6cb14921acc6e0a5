// Drawing the selected plots in one frame (PXPLOT) and, on the screen,
// the command loop on the drawn plot (PXEDPLOT).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zolm {

// Key functions the drawing ends with.
inline constexpr int kPlotCancel = 1, kPlotLeave = 2, kPlotReset = 30, kPlotPrint = 62, kPlotRedraw = 68;

// Draws selection(thisplot), or with thisplot 0 the first npick selected
// plots in the first plot's frame and range, on the current device. On
// the screen the command loop follows; a hardcopy or export picture is
// handed over. ptcount(1..npick) become 0, or -1 for a plot whose point
// count differs from the drawn (or first) plot's. function returns what
// ended it: 1 cancelled (every zoom, reset and legend change undone),
// 2 or a function of 24 and above; 2 after a hardcopy or an export.
void PXPLOT(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick, int thisplot,
            int& function);

// The command loop on the drawn plot: cursor, point commands, zoom,
// legend box, reset, help and print. jdfirst: the first point record of
// the plots shown. function returns the ending function (68: draw again
// with the header stored; 62: print).
void PXEDPLOT(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick, int thisplot,
              std::int32_t jdfirst, int& function);

// Sets the displayed ranges of both axes of /PXHEADER/ to the data ranges
// between two corners (either order): logarithmic axes in whole decades,
// linear ones through SCALE2 with 8 X and 4 Y intervals; the tick labels
// follow. False, with nothing changed, when a range comes out empty.
bool px_set_axes(const std::array<float, 2>& a, const std::array<float, 2>& b);

}  // namespace zolm
