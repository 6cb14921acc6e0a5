/*
 * Completes plots whose points were kept only as tallies along each axis, and gives the rank-mark
 * counts shared with probability plots. PLTQQQ walks the horizontal and vertical tallies in step
 * with two TallyWalk cursors, pairing the i-th point of each into one plotted point.
 * complete_tallied_plot dispatches between PLTPPP and PLTQQQ by the frame's kind word.
 */
#include "flib/outplots/pltqqq.h"

#include <algorithm>
#include <array>

#include "flib/outplots/pltfil.h"

namespace zolm {

std::array<std::int64_t, 4> rank_marks(std::int64_t n) {
    std::array<std::int64_t, 4> r{};
    for (std::size_t k = 0; k < 4; ++k)
        r[k] = static_cast<std::int64_t>(static_cast<double>(n) / static_cast<double>(1 << (4 - k)) + 0.5);
    return r;
}

namespace {

// One axis's tally cells walked from the first: each point takes one from
// the current cell; empty and used-up cells are passed over.
struct TallyWalk {
    const PlotArray& f;
    std::int64_t first = 0, cells = 0;
    std::int64_t cell = 0, used = 0;
    float value = 0, step = 0, top = 0;

    // Moves to a cell with a point left; false past the last cell.
    bool next() {
        // A cell whose tally is 0 is passed at once. Each cell passed moves value one step up,
        // held at top.
        while (cell < cells && static_cast<float>(used) >= f.F(first + cell)) {
            ++cell;
            used = 0;
            value = std::min(value + step, top);
        }
        return cell < cells;
    }
};

}  // namespace

void PLTQQQ(PlotArray& f, std::int32_t mark, std::int32_t llen, std::string_view ltxt) {
    if (f.I(1) != 30002) return;
    const std::int64_t nx = f.I(9), ny = f.I(10);
    if (nx < 1 || ny < 1) return;
    // Tally cells per axis step: nx = 20 gives 5, and any nx above 100 gives 1.
    const std::int64_t sx = std::max<std::int64_t>(1, 100 / nx), sy = std::max<std::int64_t>(1, 100 / ny);
    // The tallies start after the header and image lines plus four more lines, the horizontal
    // tallies first and the vertical ones right after.
    const std::int64_t tally = (static_cast<std::int64_t>(f.I(3)) + 4) * f.I(4) + f.I(2) + 1;
    f.set(1, 2);
    f.set(31, 1);
    f.set(32, 1);
    f.set(5, f.F(12) - f.F(11));
    f.set(6, f.F(12) + static_cast<float>(nx) * f.F(11));
    f.set(7, f.F(14) - f.F(13));
    f.set(8, f.F(14) + static_cast<float>(ny) * f.F(13));
    const std::int64_t n = f.I(26);
    std::array<float, 4> saved{};
    // Words 15..18 are saved because they are cleared below, and they are restored after PLTFIL
    // has refilled them.
    for (int k = 0; k < 4; ++k) saved[static_cast<std::size_t>(k)] = f.F(15 + k);
    for (int w = 15; w <= 19; ++w) f.set(w, 0);
    for (int w = 22; w <= 30; ++w) f.set(w, 0);

    TallyWalk h{f, tally, nx * sx, 0, 0, f.F(12) - 0.4999f * f.F(11), f.F(11) / static_cast<float>(sx), f.F(6)};
    TallyWalk v{f,     tally + nx * sx, ny * sy, 0, 0, f.F(14) - 0.4999f * f.F(13), f.F(13) / static_cast<float>(sy),
                f.F(8)};
    const auto r = rank_marks(n);
    const std::int64_t c = f.I(20), origin = f.I(21);
    std::int64_t done = 0;
    for (std::int64_t i = 1; i <= n; ++i) {
        // Once either tally runs out, the remaining i plot nothing.
        if (!h.next() || !v.next()) continue;
        ++h.used;
        ++v.used;
        const std::array<float, 1> x{h.value}, y{v.value};
        PLTFIL(f, x, 1, y, 1, 1, llen, ltxt);
        if (mark > 0) {
            const std::int64_t rest = n - i;
            for (std::size_t k = 0; k < 4; ++k) {
                // A mark goes on when the count of points from either end reaches a rank mark at
                // this point.
                const bool hit = (done < r[k] && r[k] <= done + 1) || (rest < r[k] && r[k] <= rest + 1);
                if (!hit) continue;
                f.put_image(origin - (v.cell / sy) * c + nx + 1, kRankMarkChars[k]);
                f.put_image(origin + h.cell / sx - (ny + 1) * c, kRankMarkChars[k]);
            }
        }
        ++done;
    }
    for (int k = 0; k < 4; ++k) f.set(15 + k, saved[static_cast<std::size_t>(k)]);
}

void complete_tallied_plot(PlotArray& f, std::int32_t mark, std::int32_t llen, std::string_view ltxt) {
    if (f.I(1) > 10000 && f.I(1) < 30000) PLTPPP(f, mark, llen, ltxt);
    // Kinds between 10000 and 30000 go to PLTPPP. Kinds above 30000 go to PLTQQQ, which acts only
    // on 30002.
    if (f.I(1) > 30000) PLTQQQ(f, mark, llen, ltxt);
}

}  // namespace zolm
