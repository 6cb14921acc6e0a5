// A plot header with one curve for the plot program's runs: its tick
// numbers as the scaling makes them, and curve A drawn in one pen.
#pragma once

#include <algorithm>
#include <cstddef>

#include "flib/outplots/pxrecords.h"
#include "flib/runtime/base/pcstuff.h"
#include "plot/graphics/ggscale.h"
#include "plot/graphics/pltndx.h"

namespace zolm::test {

// Sets the tick numbers of both axes of h from their axis rows (GGTICK).
inline void put_tick_numbers(PXHEADER& h) {
    for (std::size_t a = 0; a < 2; ++a) {
        AxisColumn column{};
        std::copy_n(h.Axis.begin() + 15 * a, 15, column.begin());
        TickLabels labels;
        GGTICK(column, labels);
        std::copy_n(column.begin(), 15, h.Axis.begin() + 15 * a);
        for (std::size_t k = 0; k < 16; ++k) put_text(h.TICLAB[16 * a + k], labels[k]);
    }
}

// Makes curve A the header's one curve: symbol 1 joined by a solid line,
// in pen 14, with no points stored yet.
inline void one_curve(PXHEADER& h) {
    h.Symbol.fill(0);
    const auto slot = static_cast<std::size_t>(curve_slot('A') - 1);
    h.Symbol[slot] = 1 * 512 + 1;
    h.Symbol[64 + slot] = 14 * 256 + 14;
    h.Ncurve = 1;
    h.Numpts = 0;
}

}  // namespace zolm::test
