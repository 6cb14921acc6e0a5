// Output of the group host's plot viewer: the selected plots on the
// screen, on the hardcopy device or in an HP-GL file.
#pragma once

#include <cstdint>
#include <span>

namespace zolm::hostplot {

inline constexpr int kPrint = 62;       // FILE "Print"
inline constexpr int kHpglExport = 38;  // FILE "[HPGL Export]"
inline constexpr int kPlotData = 68;    // PLOT "Plot Data"

// Draws plots list(1..count) for action: Print on the configured hardcopy
// device ("PRINT not available." without one, "Hardcopy disabled because
// of error." when its driver fails), HPGL Export into a file the user
// names, Plot Data on the screen. Hardcopy and export are handed on as the
// graphics layer hands them on; the screen driver is loaded again after.
// Any other action is a program fault, reported. False when nothing was
// drawn.
bool PXDOPLOT(int action, std::span<const std::int16_t> list, int count, int across = 0);

}  // namespace zolm::hostplot
