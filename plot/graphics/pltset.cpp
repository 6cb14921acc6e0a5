/*
 * Fits each of the two 15-value axis columns to its data range (values 5 and 6). It writes back
 * the start, end and step (values 1 to 3), then refills that axis's 16 tick labels from GGTICK.
 */
#include "plot/graphics/pltset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscale.h"

namespace zolm {

bool PLTSET(std::array<float, 30>& Axis, std::array<Text<8>, 32>& TICLAB) {
    auto& g = ggstate();
    const bool sizes = g.axsiz(1, 1) > 0 && g.axsiz(1, 2) > 0;
    for (std::size_t j = 0; j < 2; ++j) {
        AxisColumn a;
        std::copy_n(Axis.begin() + static_cast<std::ptrdiff_t>(15 * j), 15, a.begin());
        if (a[3] != 0) {
            // Logarithmic: whole decades that take in the data range.
            a[0] = std::trunc(a[4]) - (a[4] < 0 && a[4] != std::trunc(a[4]) ? 1.0f : 0.0f);
            a[1] = std::trunc(a[5]) + (a[5] > 0 && a[5] != std::trunc(a[5]) ? 1.0f : 0.0f);
            a[2] = std::copysign(1.0f, a[1] - a[0]);
        } else {
            std::int32_t n = 0;
            SCALE2(a[4], a[5], j == 0 ? 8 : 4, a[0], a[2], n);
            a[1] = a[0] + static_cast<float>(n) * a[2];
        }
        TickLabels labels;
        GGTICK(a, labels);
        std::copy(a.begin(), a.end(), Axis.begin() + static_cast<std::ptrdiff_t>(15 * j));
        for (std::size_t k = 0; k < 16; ++k) {
            auto& t = TICLAB[16 * j + k];
            t.fill(' ');
            // Labels longer than 8 characters are cut; shorter ones stay padded with blanks.
            std::memcpy(t.data(), labels[k].data(), std::min(labels[k].size(), t.size()));
        }
    }
    return sizes;
}

}  // namespace zolm
