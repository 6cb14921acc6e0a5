// Iterative proportional fitting after the published algorithm AS 51
// (Haberman, Applied Statistics 1972), with these departures: FIT is not
// rescaled to the table total, convergence is XMAX < MAXDEV, configuration
// entries count by magnitude, a configuration whose first entry is negative
// is collapsed but not fitted, and the adjustment products can be kept in W.
// Every length is checked against its array, so a wrong size does nothing
// instead of reaching past an array.
#include "flib/numerics/loglin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace zolm {

namespace {

// A configuration's variables and the strides of its marginal table.
struct Margin {
    // Indexes in the order the configuration lists them.
    std::vector<std::int32_t> vars;     // 0-based variable indexes
    // Stride of each listed variable in the marginal table; the first listed has stride 1.
    std::vector<std::int64_t> strides;  // SIZE(1..m)
    std::int64_t cells = 1;             // SIZE(m + 1)
    std::int64_t table = 1;             // cells of the full table
    // Cleared on any bad dimension, variable number or oversized table.
    bool ok = true;
};

Margin margin(std::int32_t nvar, std::span<const std::int32_t> dim, std::span<const std::int32_t> config) {
    Margin m;
    if (nvar < 1 || dim.size() < static_cast<std::size_t>(nvar)) {
        m.ok = false;
        return m;
    }
    for (std::int32_t k = 0; k < nvar; ++k) {
        // A dimension below 1 marks the margin bad, but the product still uses 1 so that the loop
        // finishes.
        if (dim[static_cast<std::size_t>(k)] < 1) m.ok = false;
        m.table *= std::max(dim[static_cast<std::size_t>(k)], 1);
        // Tables above 2^40 cells are refused.
        if (m.table > (std::int64_t{1} << 40)) m.ok = false;
    }
    // Reads up to the first 0, the end of the span, or NVAR entries. For example, dims {2,3,4} and
    // config {3,1,0} give vars {2,0}, strides {1,4} and 8 cells.
    for (std::size_t k = 0; k < config.size() && k < static_cast<std::size_t>(nvar) && config[k] != 0; ++k) {
        // INT32_MIN is mapped to 0 because std::abs of it overflows; 0 is then rejected below.
        const std::int32_t v = config[k] == INT32_MIN ? 0 : std::abs(config[k]);
        if (v < 1 || v > nvar) {
            m.ok = false;
            return m;
        }
        m.vars.push_back(v - 1);
        m.strides.push_back(m.cells);
        m.cells *= dim[static_cast<std::size_t>(v - 1)];
    }
    return m;
}

// Calls f(cell, marginal cell) for every cell of the full table, both 0-based.
template <class F>
void walk(const Margin& m, std::span<const std::int32_t> dim, std::int32_t nvar, F&& f) {
    // coord counts like an odometer with the first variable fastest, matching the cell order of
    // the stored table.
    std::vector<std::int32_t> coord(static_cast<std::size_t>(nvar), 0);
    for (std::int64_t i = 0; i < m.table; ++i) {
        std::int64_t j = 0;
        // With dims {2,3,4} and config {3,1}, the cell at coords (1,2,3) is i = 1 + 2·2 + 3·6 = 23
        // and j = 3·1 + 1·4 = 7.
        for (std::size_t k = 0; k < m.vars.size(); ++k) j += coord[static_cast<std::size_t>(m.vars[k])] * m.strides[k];
        f(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
        for (std::size_t k = 0; k < coord.size(); ++k) {
            if (++coord[k] < dim[k]) break;
            coord[k] = 0;
        }
    }
}

// Both the spans and the stated lengths must cover the full table and the marginal.
bool fits(const Margin& m, std::size_t x, std::int32_t nx, std::size_t y, std::int32_t ny) {
    return m.ok && static_cast<std::int64_t>(x) >= m.table && nx >= m.table &&
           static_cast<std::int64_t>(y) >= m.cells && ny >= m.cells;
}

}  // namespace

void COLLAP(std::int32_t NVAR, std::span<float> X, std::span<float> Y, std::int32_t NX, std::int32_t NY,
            std::span<const std::int32_t> DIM, std::span<const std::int32_t> CONFIG, std::int32_t MODE) {
    const Margin m = margin(NVAR, DIM, CONFIG);
    if (!fits(m, X.size(), NX, Y.size(), NY)) return;
    // Only the summing modes clear Y; modes 0 and negative read Y as given.
    if (MODE > 0) std::fill_n(Y.begin(), m.cells, 0.0f);
    walk(m, DIM, NVAR, [&](std::size_t i, std::size_t j) {
        float& x = X[i];
        float& y = Y[j];
        if (MODE == 1) {
            if (x > 0) y += x;
        } else if (MODE == 2) {
            if (x > 0) y += std::log(x);
        } else if (MODE >= 3) {
            y += x;
        } else if (MODE == 0) {
            // Mode 0 subtracts from every cell, while the negative modes add only to positive
            // cells.
            x -= y;
        } else if (x > 0) {
            x += y;
        }
    });
}

void ADJUST(std::int32_t NVAR, std::span<float> X, std::span<const float> Y, std::span<const float> Z, std::int32_t NX,
            std::int32_t NY, std::int32_t NZ, std::span<const std::int32_t> DIM, std::span<const std::int32_t> CONFIG,
            float& E, std::span<float> W, bool WFLAG) {
    // Set first, so an early return leaves E = 0.
    E = 0;
    const Margin m = margin(NVAR, DIM, CONFIG);
    if (!fits(m, X.size(), NX, Y.size(), NY) || static_cast<std::int64_t>(Z.size()) < m.cells || NZ < m.cells ||
        (WFLAG && static_cast<std::int64_t>(W.size()) < m.cells))
        return;
    const auto cells = static_cast<std::size_t>(m.cells);
    // The deviation is measured before X changes.
    for (std::size_t j = 0; j < cells; ++j) E = std::max(E, std::fabs(Z[j] - Y[j]));
    // A cell with Y ≤ 0 becomes 0 instead of being divided. For example, Y = 4 and Z = 6 multiply
    // each contributing cell by 1.5.
    walk(m, DIM, NVAR, [&](std::size_t i, std::size_t j) { X[i] = Y[j] <= 0 ? 0.0f : X[i] * Z[j] / Y[j]; });
    if (WFLAG) {
        for (std::size_t j = 0; j < cells; ++j) W[j] = Y[j] <= 0 ? 0.0f : W[j] * Z[j] / Y[j];
    }
}

void LOGLIN(std::int32_t NVAR, std::span<const std::int32_t> DIM, std::int32_t NCON,
            std::span<const std::int32_t> CONFIG, std::int32_t NTAB, std::span<float> TABLE, std::span<float> FIT,
            std::span<std::int32_t> LOCMAR, std::int32_t NMAR, std::span<float> MARG, std::span<float> W,
            std::int32_t NU, std::span<float> U, float MAXDEV, std::int32_t MAXIT, std::span<float> DEV,
            std::int32_t& NLAST, float& XMAX, bool WFLAG, std::int32_t /*unused*/, std::int32_t& IFAULT, float TOT) {
    IFAULT = 0;
    // Checked before any array is touched.
    if (TOT == 0) {
        IFAULT = 2;
        return;
    }
    const std::int32_t ncon = std::max(NCON, 0);
    const auto nvar = static_cast<std::size_t>(std::max(NVAR, 0));
    // Column i of NVAR entries, or an empty span when CONFIG is too short.
    auto config = [&](std::int32_t i) {
        const std::size_t first = static_cast<std::size_t>(i) * nvar;
        return first + nvar <= CONFIG.size() ? CONFIG.subspan(first, nvar) : std::span<const std::int32_t>{};
    };
    // Storage of the marginals; a configuration that cannot be sized is a
    // storage fault as well.
    std::vector<Margin> margins;
    // 1-based start of the next marginal in MARG, as stored in LOCMAR.
    std::int64_t point = 1;
    if (LOCMAR.empty()) {
        IFAULT = 1;
        return;
    }
    // Marginal i occupies positions LOCMAR[i] to LOCMAR[i+1]-1. For example, marginals of 6 and 8
    // cells give LOCMAR 1, 7, 15.
    LOCMAR[0] = 1;
    for (std::int32_t i = 0; i < ncon; ++i) {
        const auto c = config(i);
        // The configurations counted end at the first column that is missing or starts with 0.
        if (c.empty() || c[0] == 0) break;
        Margin m = margin(NVAR, DIM, c);
        if (!m.ok || m.cells > NU || m.cells > static_cast<std::int64_t>(U.size()) ||
            static_cast<std::size_t>(i) + 1 >= LOCMAR.size()) {
            IFAULT = 1;
            return;
        }
        point += m.cells;
        LOCMAR[static_cast<std::size_t>(i) + 1] = static_cast<std::int32_t>(std::min<std::int64_t>(point, INT32_MAX));
        margins.push_back(std::move(m));
    }
    // point - 1 is the total marginal length, which must fit NMAR, MARG and, with WFLAG, W.
    if (point > static_cast<std::int64_t>(NMAR) + 1 || point > static_cast<std::int64_t>(MARG.size()) + 1 ||
        (WFLAG && point > static_cast<std::int64_t>(W.size()) + 1)) {
        IFAULT = 1;
        return;
    }
    // All margins share DIM, so the first one's table size serves for all.
    if (!margins.empty() && (margins[0].table > NTAB || margins[0].table > static_cast<std::int64_t>(TABLE.size()) ||
                             margins[0].table > static_cast<std::int64_t>(FIT.size()))) {
        IFAULT = 1;
        return;
    }
    auto part = [&](std::span<float> a, std::size_t i) {
        const auto from = static_cast<std::size_t>(LOCMAR[i] - 1);
        return a.subspan(from, static_cast<std::size_t>(LOCMAR[i + 1] - LOCMAR[i]));
    };
    const auto n = margins.size();
    if (WFLAG) {
        for (std::size_t i = 0; i < n; ++i) {
            if (config(static_cast<std::int32_t>(i))[0] <= 0) std::ranges::fill(part(W, i), 1.0f);
        }
    }
    // The observed marginals sum only the positive cells of TABLE (mode 1).
    for (std::size_t i = 0; i < n; ++i) {
        const auto mi = part(MARG, i);
        COLLAP(NVAR, TABLE, mi, NTAB, static_cast<std::int32_t>(mi.size()), DIM, config(static_cast<std::int32_t>(i)),
               1);
    }
    // MAXIT ≤ 0 stores the marginals only and leaves NLAST and XMAX untouched.
    if (MAXIT <= 0) return;
    for (std::int32_t k = 1; k <= MAXIT; ++k) {
        XMAX = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = config(static_cast<std::int32_t>(i));
            // Configurations with a negative first entry keep their marginal but are not fitted.
            if (c[0] <= 0) continue;
            const auto mi = part(MARG, i);
            const auto cells = static_cast<std::int32_t>(mi.size());
            // Mode 1 clears U and fills it with the current fitted marginal, which ADJUST then
            // matches to the observed one.
            COLLAP(NVAR, FIT, U, NTAB, NU, DIM, c, 1);
            float e = 0;
            ADJUST(NVAR, FIT, U, mi, NTAB, cells, cells, DIM, c, e, WFLAG ? part(W, i) : std::span<float>{}, WFLAG);
            XMAX = std::max(XMAX, e);
        }
        // A cycle's deviation is stored only when DEV has room for it.
        if (static_cast<std::size_t>(k) <= DEV.size()) DEV[static_cast<std::size_t>(k - 1)] = XMAX;
        // Convergence needs a strictly smaller deviation.
        if (XMAX < MAXDEV) {
            NLAST = k;
            return;
        }
    }
    NLAST = MAXIT;
    // A single allowed cycle (MAXIT = 1) never reports non-convergence.
    if (MAXIT > 1) IFAULT = 2;
}

}  // namespace zolm
