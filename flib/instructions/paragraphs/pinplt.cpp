// PINPLT: the plot names, bounds and table of a statistical program's
// printer plots in the workspace, read by GETPLT.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/getplt.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

void print_table(std::span<const std::int32_t> table, std::int32_t rows) {
    LINUP(1, 0);
    listing_line(" PLOT TABLE  XVAR  YVAR  GVAL  GVAR NCHAR CHARACTERS  IXTDF IYTDF XSCAL YSCAL");
    for (std::int32_t r = 0; r < rows; ++r) {
        const std::int32_t* w = table.data() + static_cast<std::size_t>(r) * kPlotRowWords;
        std::string line = "    ";
        for (int k = 0; k < 6; ++k) line += fmt_i(w[k], 6);
        char label[8];
        std::memcpy(label, &w[6], 4);
        std::memcpy(label + 4, &w[7], 4);
        for (char& c : label)
            if (c == '\0') c = ' ';
        line += "  :" + std::string(label, 8) + ":";
        for (int k = 8; k < 12; ++k) line += fmt_i(w[k], 6);
        LINUP(1, 0);
        listing_line(line);
    }
}

}  // namespace

void PINPLT(std::int32_t names_j, std::int32_t minima_j, std::int32_t maxima_j, std::int32_t table_j,
            std::int32_t extra_j, std::int32_t& nnames, std::int32_t& extras, std::span<const std::int32_t> options,
            std::int32_t& rows) {
    // VNAM keeps room for the largest problem of the run, and the names of
    // an earlier problem's variables beyond this problem's count stay in
    // it: only this problem's variables can be plotted.
    std::vector<Name8> vnam = ws::blanked_names(ws::VNAM);
    if (problm().ntotal >= 0 && vnam.size() > static_cast<std::size_t>(problm().ntotal))
        vnam.resize(static_cast<std::size_t>(problm().ntotal));
    const std::vector<Name8> extra = extra_j != 0 ? ws::blanked_names(extra_j) : std::vector<Name8>{};
    const auto nv = static_cast<std::int32_t>(vnam.size());
    extras = static_cast<std::int32_t>(extra.size());
    const std::int32_t n = nv + extras + 1;

    // Bounds of an earlier call are kept while the plot names stay as many.
    std::int32_t kept = 0;
    if (ws::size(minima_j) == 2 * n && IVTYPE(minima_j) == 2 && IVTYPE(maxima_j) == 2 && ws::size(maxima_j) == 2 * n)
        kept = n;
    PlotTableArrays a;
    a.minima = ws::floats(minima_j);
    a.maxima = ws::floats(maxima_j);
    a.minima.resize(static_cast<std::size_t>(2 * n), 0.0f);
    a.maxima.resize(static_cast<std::size_t>(2 * n), 0.0f);

    const std::int32_t m = std::max(n, ws::size(ws::VALS));
    a.names = vnam;
    a.names.insert(a.names.end(), extra.begin(), extra.end());
    a.names.push_back(name8("CASENO"));
    a.names.resize(static_cast<std::size_t>(n + 2 * m), name8(""));

    // The arrays take their sizes; the table gets the rest of the
    // workspace, less the position table kept behind it.
    RETYPE(names_j, 4);
    ws::assign(names_j, a.names);
    RETYPE(minima_j, 2);
    RETYPE(maxima_j, 2);
    ws::assign(minima_j, a.minima);
    ws::assign(maxima_j, a.maxima);
    ws::resize(table_j, 0);
    const std::int32_t free = MXLNTH(1, 1, 0);
    const std::int32_t capacity = std::max(0, (free - 3 * m) / kPlotRowWords);

    PlotTableWork w = a.work(n, m, capacity);
    const std::vector<float> xmin = ws::floats(ws::XMIN), xmax = ws::floats(ws::XMAX);
    w.xmin = xmin;
    w.xmax = xmax;
    w.nstated = static_cast<std::int32_t>(xmax.size());
    w.kept = kept;
    w.max_groups = ws::size(ws::VALS);
    w.options = options;
    w.line_size = pcunits().line_size();
    w.page_length = pcunits().page_length();
    GETPLT(w);

    const std::int32_t h = w.highest;
    if (w.kept < h) {
        for (std::int32_t i = w.kept + 1; i <= n; ++i) {
            a.minima[static_cast<std::size_t>(n + i - 1)] = a.minima[static_cast<std::size_t>(i - 1)];
            a.maxima[static_cast<std::size_t>(n + i - 1)] = a.maxima[static_cast<std::size_t>(i - 1)];
        }
    }
    extras = std::max(h - nv, 0);
    rows = w.rows;
    nnames = n;
    ws::store_floats(minima_j, a.minima);
    ws::store_floats(maxima_j, a.maxima);
    ws::resize(names_j, n);
    RETYPE(table_j, 1);
    ws::assign(table_j, std::span<const std::int32_t>(a.table).first(static_cast<std::size_t>(rows) * kPlotRowWords));
    if (pcunits().ndebug() > 2 && rows > 0) print_table(a.table, rows);
}

}  // namespace zolm
