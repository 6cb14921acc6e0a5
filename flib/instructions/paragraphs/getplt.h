// The printer-plot commands of the PLOT paragraph: GETPLT turns them into
// the plot table (12 words a row: plot number, X, Y, group value, grouping
// variable, label length, 8 label characters, axis kinds and scales) and
// the printer-plot settings LPPLOT; PINPLT is the entry a statistical
// program calls, with the table and its work arrays in the workspace.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "flib/runtime/base/name8.h"

namespace zolm {

inline constexpr std::int32_t kPlotRowWords = 12;

// What GETPLT reads and writes. Tables of two columns (minima, maxima)
// and of three (positions) are held column after column.
struct PlotTableWork {
    std::span<const Name8> names;           // plot names (n)
    std::int32_t highest = 0;               // highest variable position used (out)
    std::span<std::int32_t> table;          // the plot table (capacity rows)
    std::int32_t capacity = 0;              // rows the table can hold
    std::int32_t rows = 0;                  // rows built (out)
    std::span<Name8> group_names;           // m group names (work)
    std::span<Name8> labels;                // m labels (work)
    std::span<std::int32_t> positions;      // m x 3: X list, Y list, groups (work)
    std::span<float> minima, maxima;        // n x 2: plot bounds, work column
    std::span<const float> xmin, xmax;      // stated bounds of the variables
    std::int32_t nstated = 0;               // variables with stated bounds
    std::int32_t kept = 0;                  // names whose bounds are kept
    std::int32_t max_groups = 0;            // groups to look up
    std::int32_t m = 0;                     // rows of the position table and lists
    std::span<const std::int32_t> options;  // program options (2: X of the residual plots, 3: residuals)
    std::int32_t line_size = 0, page_length = 0;
};

void GETPLT(PlotTableWork& w);

// The arrays of GETPLT held by the caller: names holds the n plot names
// followed by m group names and m labels; table holds capacity rows.
struct PlotTableArrays {
    std::vector<Name8> names;
    std::vector<std::int32_t> table, positions;
    std::vector<float> minima, maxima;
    // Sizes the arrays (names and bounds keep their leading entries) and
    // points the work record at them.
    PlotTableWork work(std::int32_t n, std::int32_t m, std::int32_t capacity);
};

// Workspace arrays: names (out, character), minima and maxima (real),
// table (integer, out), extra names of the program (in, may be empty).
// nnames receives the number of plot names; extras is the number of extra
// names on entry and the number the plots use on return; rows the table's
// rows.
void PINPLT(std::int32_t names, std::int32_t minima, std::int32_t maxima, std::int32_t table, std::int32_t extra,
            std::int32_t& nnames, std::int32_t& extras, std::span<const std::int32_t> options, std::int32_t& rows);

}  // namespace zolm
