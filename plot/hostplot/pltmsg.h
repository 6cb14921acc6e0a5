// The problem summary's note on the plots of a problem: the plot file that
// will keep them and the plot number the first of them will have there.
#pragma once

#include <cstdint>
#include <span>

namespace zolm::hostplot {

// The number of the last plot in a plot file's bytes (from its end
// record), 0 when it has none.
std::int32_t last_plot_in_file(std::span<const std::uint8_t> file);

// The number plot n of the work file, a plot of the problem in hand, will
// have in the run's plot file: the problem's plots are appended after the
// file's last plot, from the first work-file plot not yet kept. 0 when no
// plot file is named: the plot will not be kept.
std::int32_t plot_number_in_file(std::int32_t n);

// Writes the note to the listing when the plot work files are in use.
void PLTMSG();

}  // namespace zolm::hostplot
