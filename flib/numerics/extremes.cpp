// Extreme values: each list keeps its K entries ordered from the most
// extreme down; a new value slides in below every entry whose key is greater
// or equal, so that an earlier case keeps its place ahead of a later tie.
#include "flib/numerics/extremes.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace zolm {

void EXTRMS(std::span<const float> X, std::span<const int32_t> IVAR, int32_t ICASE, std::span<float> EXT,
            std::span<int32_t> ICAS, std::span<std::array<char, 8>> LAB, int32_t K, int32_t NV, int32_t& IFIRST,
            int32_t ILAB, std::span<const float> CENTER, int32_t LABV1, int32_t LABV2, float XMISS) {
    if (K < 1 || NV < 0) return;
    const auto k = static_cast<std::size_t>(K);
    const auto nv = static_cast<std::size_t>(NV);
    const std::size_t cells = k * nv;
    if (IVAR.size() < nv || EXT.size() < cells || ICAS.size() < cells || (ILAB != 0 && LAB.size() < cells)) return;
    const auto lab_ok = [&](int32_t v) { return v >= 1 && static_cast<std::size_t>(v) <= X.size(); };
    // A list whose variable (or centre) lies outside the arrays is not used.
    auto usable = [&](int32_t v) {
        if (v == 0) return false;
        const auto a = static_cast<std::size_t>(v < 0 ? -static_cast<int64_t>(v) : v);
        return a <= X.size() && (v > 0 || a <= CENTER.size());
    };

    if (IFIRST == 0) {
        IFIRST = 1;
        if (ILAB != 0)
            for (std::size_t c = 0; c < cells; ++c) LAB[c].fill(' ');
        for (std::size_t i = 0; i < nv; ++i) {
            const int32_t v = IVAR[i];
            for (std::size_t r = 0; r < k; ++r) {
                if (v > 0) EXT[i * k + r] = -XMISS;
                else if (v < 0 && usable(v)) EXT[i * k + r] = CENTER[static_cast<std::size_t>(-v - 1)];
                ICAS[i * k + r] = 0;
            }
        }
    }

    for (std::size_t i = 0; i < nv; ++i) {
        const int32_t v = IVAR[i];
        if (!usable(v)) continue;
        float* ext = &EXT[i * k];
        int32_t* icas = &ICAS[i * k];
        float x, c = 0.0f;
        bool centred = v < 0;
        if (centred) {
            c = CENTER[static_cast<std::size_t>(-v - 1)];
            x = X[static_cast<std::size_t>(-v - 1)];
        } else {
            x = X[static_cast<std::size_t>(v - 1)];
        }
        auto key = [&](float value) { return centred ? std::fabs(value - c) : value; };
        const float kx = key(x);
        if (centred) {
            if (!(kx > key(ext[k - 1]) && kx < XMISS)) continue;
        } else {
            if (!(x > ext[k - 1] && std::fabs(x) < XMISS)) continue;
        }
        // Find the row: pass every entry from the bottom whose key is smaller.
        std::size_t row = k - 1;
        while (row > 0 && key(ext[row - 1]) < kx) --row;
        for (std::size_t r = k - 1; r > row; --r) {
            ext[r] = ext[r - 1];
            icas[r] = icas[r - 1];
            if (ILAB != 0) {
                if (LABV1 != 0) std::memcpy(LAB[i * k + r].data(), LAB[i * k + r - 1].data(), 4);
                if (LABV2 != 0) std::memcpy(LAB[i * k + r].data() + 4, LAB[i * k + r - 1].data() + 4, 4);
            }
        }
        ext[row] = x;
        icas[row] = ICASE;
        if (ILAB != 0) {
            if (LABV1 != 0 && lab_ok(LABV1))
                std::memcpy(LAB[i * k + row].data(), &X[static_cast<std::size_t>(LABV1 - 1)], 4);
            if (LABV2 != 0 && lab_ok(LABV2))
                std::memcpy(LAB[i * k + row].data() + 4, &X[static_cast<std::size_t>(LABV2 - 1)], 4);
        }
    }
}

}  // namespace zolm
