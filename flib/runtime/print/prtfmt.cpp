// Choice of decimals (or the exponent form) for a range of magnitudes.
#include <algorithm>
#include <cmath>

#include "flib/runtime/print/prtmat.h"

namespace zolm {

void MATFMT(float b, float a, std::int32_t& width, std::int32_t maxdig, std::int32_t nsig, std::int32_t& ndec) {
    ndec = 0;
    if (!std::isfinite(a) || !std::isfinite(b)) {
        // A value that is not a finite number cannot be edited in fixed form.
        ndec = std::min(maxdig, width - 8);
        width = -width;
        return;
    }
    float lo = std::min(std::fabs(a), std::fabs(b));
    const float hi = std::max(std::fabs(a), std::fabs(b));
    if (hi == 0) return;
    if (lo == 0) lo = hi;
    const auto digits = [](float v) {
        const auto e = static_cast<std::int32_t>(std::log10(v));
        return v >= 1.0f ? e + 1 : e;
    };
    const std::int32_t elo = digits(lo);
    const std::int32_t ehi = digits(hi);
    ndec = std::max(nsig - elo, 0);
    if (ehi + ndec <= maxdig && std::max(ehi, 1) + ndec + 3 <= width) return;
    ndec = std::min(maxdig, width - 8);
    width = -width;
}

}  // namespace zolm
