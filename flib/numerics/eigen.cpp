// The two-call interface of the eigen family: all eigenvalues of a packed
// symmetric matrix largest first, then the eigenvectors of the first M.
#include "flib/numerics/eigen.h"

#include <cstddef>
#include <utility>

namespace zolm {

// Runs TRED3 on the copy AW, then IMTQLV for ascending values and tags, then reverses both so W is
// largest first. DEVEC3 must then be given these same D, E, E2, W, IND and AW.
void DEVAL3(std::span<const double> A, int32_t N, std::span<double> D, std::span<double> E, std::span<double> E2,
            std::span<double> W, std::span<double> AW, std::span<int32_t> IND, int32_t& IERR, std::span<double> RV1) {
    const auto n = static_cast<std::size_t>(N < 0 ? 0 : N);
    const std::size_t np = n * (n + 1) / 2;
    if (N < 1 || A.size() < np || AW.size() < np || D.size() < n || E.size() < n || E2.size() < n || W.size() < n ||
        IND.size() < n || RV1.size() < n) {
        IERR = EIGEN_BAD_ARGS;
        return;
    }
    TRED3(N, 1, A, D, E, E2, AW);
    IMTQLV(N, D, E, E2, W, IND, IERR, RV1);
    // TINVIT reads its order as 1 - E2(1). IMTQLV left 0.0 there, giving +1 (ascending); 2.0 gives
    // -1 to match the reversed W.
    E2[0] = 2.0;
    // Swaps k with n-1-k. For n = 5 the pairs are (0,4) and (1,3), and the middle entry stays put.
    for (std::size_t k = 0; k < n / 2; ++k) {
        std::swap(W[k], W[n - 1 - k]);
        std::swap(IND[k], IND[n - 1 - k]);
    }
}

void DEVEC3(std::span<const double> AW, int32_t N, std::span<const double> D, std::span<const double> E,
            std::span<const double> E2, std::span<const double> W, std::span<const int32_t> IND, int32_t& IERR,
            std::span<double> RV1, std::span<double> RV2, std::span<double> RV3, std::span<double> RV4,
            std::span<double> RV6, std::span<double> Z, int32_t NM, int32_t M) {
    const auto n = static_cast<std::size_t>(N < 0 ? 0 : N);
    if (N < 1 || AW.size() < n * (n + 1) / 2) {
        IERR = EIGEN_BAD_ARGS;
        return;
    }
    TINVIT(NM, N, D, E, E2, M, W, IND, Z, IERR, RV1, RV2, RV3, RV4, RV6);
    // A convergence failure (IERR = -r) still goes on to the back-transformation; only rejected
    // arguments stop here.
    if (IERR == EIGEN_BAD_ARGS) return;
    TRBAK3(NM, N, 1, AW, M, Z);
}

}  // namespace zolm
