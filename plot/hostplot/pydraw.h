// The viewer's picture of the selected plots on the current graphics
// device: one plot over the page, several as a matrix of frames.
//
// This is the viewer's one way into plot drawing. Until the plot editor's
// drawing routines take it over (the plot with its axes, tick labels,
// curves, legends and settings, and the matrix of plots), each plot is
// drawn here with the graphics layer's primitives as a frame over its axis
// ranges, its points by their symbols and its title.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "flib/outplots/pxrecords.h"

namespace zolm::hostplot {

// The point records of plot h, from its first record up to its closing one.
std::vector<PXPOINT> plot_points(const PXHEADER& h);

// Draws plots selection(1..count) as one picture: a single plot fills the
// page, more are laid out across rows of `across` frames (0: as square as
// the count allows). The picture ends on the device (GGOFF shows it).
void py_draw(std::span<const std::int16_t> selection, int count, int across);

}  // namespace zolm::hostplot
