// Scatter plots of the printer-plot table: MAKPLT walks the table's
// sections, sizes the plots to the free workspace and hands each section
// to PLTSCA, which finds the ranges, builds the frames, places the cases
// read back from the scratch file(s) and prints the plots in pairs or as
// rows of a plot matrix.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flib/runtime/base/name8.h"

namespace zolm {

// One printer-plot table entry (12 words).
struct PlotEntry {
    std::int32_t plot = 0, x = 0, y = 0, group = 0, grouping = 0, llen = 0;
    std::string label;  // the label's 8 characters
    std::int32_t kx = -1, ky = -1, itrx = 1, itry = 1;
};
std::vector<PlotEntry> plot_entries(std::span<const std::int32_t> table);

// Workspace arrays: j1 the names, j2 and j3 the minima and maxima (a
// minimum above its maximum: still to be found, in the data, for this call
// only: the arrays are not changed), jtab the table, j5 the
// case buffer and j6 the plot images (both sized here). lun1 holds the
// cases (the case scratch records), lun2 nv2 further values per case
// (nv2 > 0); lcase is the case buffer's length, its last element the case
// number. The images, the case buffer and the table are released at the
// end.
void MAKPLT(std::int32_t j1, std::int32_t j2, std::int32_t j3, std::int32_t jtab, std::int32_t j5, std::int32_t j6,
            std::int32_t lun1, std::int32_t lun2, std::int32_t nv2, std::int32_t lcase);

// What PLTSCA gets for one section of the table.
struct ScatterSection {
    std::int32_t lun1 = 0, nvalues = 0, lun2 = 0, nv2 = 0, lcase = 0;
    std::span<float> minima, maxima;  // by variable, updated when scanned
    std::span<std::int32_t> images;   // kplot plots of wpp words
    std::int64_t wpp = 0;
    std::span<const PlotEntry> entries;
    std::span<const Name8> names;
    std::int32_t kplot = 0, per_plot = 1, per_line = 2, total = 0;
    std::int32_t width = 0, height = 0;
    bool matrix = false;
};
void PLTSCA(const ScatterSection& s);

}  // namespace zolm
