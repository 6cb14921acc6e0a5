// Least squares by Householder orthogonalisation for a handful of points
// (Golub's method), with the first coefficient held within -80..80. A column
// whose largest entry is not above the tolerance (zero included) ends the fit
// with IER = 1 before anything is divided by its length.
#include "flib/numerics/regstep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace zolm {

void REGRES(int32_t N, int32_t JP, std::span<float> A, std::span<float> B, float TOL, int32_t NA, int32_t NCOL,
            int32_t NB, int32_t& IER, std::vector<std::string>* listing) {
    constexpr int32_t kMaxCoef = 4, kMaxPoints = 10;
    if (JP > kMaxCoef || N > kMaxPoints) {
        if (listing) {
            listing->push_back("  THE DIMENSION FOR JP OR N CANNOT EXCEED 4 AND 10, RESPECTIVELY");
            listing->push_back("     SEE DOCUMENTATION OR THE PROGRAM");
        }
        return;
    }
    IER = 0;
    if (JP < 1 || N < 1 || NA < N || B.size() < static_cast<std::size_t>(JP) ||
        A.size() < static_cast<std::size_t>(NA) * static_cast<std::size_t>(JP) + static_cast<std::size_t>(N)) {
        IER = 1;
        return;
    }
    auto a = [&](int32_t i, int32_t j) -> float& {
        return A[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(NA) + static_cast<std::size_t>(i - 1)];
    };
    const float limit = std::max(TOL, 0.0f);
    std::array<float, kMaxPoints> u{};
    std::array<float, kMaxCoef> diag{};

    for (int32_t j = 1; j <= JP; ++j) {
        // Householder step on rows j..N of column j.
        const int32_t len = N - j + 1;
        float sc = 0.0f;
        for (int32_t i = 0; i < len; ++i) sc = std::max(sc, std::fabs(a(j + i, j)));
        if (len < 1 || !(sc > limit)) {
            IER = 1;
            return;
        }
        double ss = 0.0;
        for (int32_t i = 0; i < len; ++i) {
            const double q = a(j + i, j) / sc;
            ss += q * q;
        }
        const float sigma = sc * static_cast<float>(std::sqrt(ss));
        if (sigma < TOL) {
            IER = 1;
            return;
        }
        const float v1 = a(j, j);
        const float sgn = v1 < 0.0f ? -1.0f : 1.0f;
        for (int32_t i = 0; i < len; ++i) u[static_cast<std::size_t>(i)] = a(j + i, j);
        u[0] = v1 + sgn * sigma;
        const float h = (std::fabs(v1) + sigma) * sigma;
        diag[static_cast<std::size_t>(j - 1)] = -sgn * sigma;
        a(j, j) = u[0];
        for (int32_t m = j + 1; m <= JP + 1; ++m) {
            double dot = 0.0;
            for (int32_t i = 0; i < len; ++i) dot += static_cast<double>(a(j + i, m)) * u[static_cast<std::size_t>(i)];
            const float tau = static_cast<float>(dot / h);
            for (int32_t i = 0; i < len; ++i) a(j + i, m) -= tau * u[static_cast<std::size_t>(i)];
        }
    }

    // Back substitution on the triangular factor.
    for (int32_t j = JP; j >= 1; --j) {
        double s = a(j, JP + 1);
        for (int32_t m = j + 1; m <= JP; ++m) s -= static_cast<double>(a(j, m)) * B[static_cast<std::size_t>(m - 1)];
        B[static_cast<std::size_t>(j - 1)] = static_cast<float>(s / diag[static_cast<std::size_t>(j - 1)]);
    }
    B[0] = std::min(std::max(B[0], -80.0f), 80.0f);
}

}  // namespace zolm
