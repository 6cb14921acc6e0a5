// The group host's plot viewer: the plots of the work files on the
// graphics screen, with the viewer's menus, until the user quits it.
#pragma once

#include <cstdint>
#include <span>

namespace zolm::hostplot {

// Most plots the viewer shows at a time.
inline constexpr int kViewerPlots = 225;

// Mode 1 shows the plots list(1..n1) (the printer plots pass their one
// plot); mode 2 a matrix described by list = {matrix word, first plot,
// plots across, plots down, width}, cut to its first rows when it holds
// more than 225 plots (after a warning), and drawn in its shape, plots
// across by rows down, whenever its plots are the selected ones. The
// listed plots are selected and drawn; then the menus run until "Quit
// Program", and the question about unsaved plots is asked before leaving. Returns at once when the
// graphics screen is not in use (Kpdev 0). The caller saves and restores
// the text screen.
void PY(std::span<const std::int32_t> list, std::int32_t n1, std::int32_t n2, std::int32_t mode);

// The printer plots' hand-over: plot n in the viewer, the text screen
// saved before and restored after.
void show_plot(std::int32_t n);

}  // namespace zolm::hostplot
