// Eigen family against LAPACK's dsyev, and its documented edge cases.
#include "flib/numerics/eigen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// LAPACK's symmetric eigensolver, called through its Fortran entry point; the two trailing size_t
// arguments are the hidden lengths of the character arguments jobz and uplo, passed as 1 each.
extern "C" void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
                       double* work, const int* lwork, int* info, std::size_t, std::size_t);

namespace {

using Matrix = std::vector<double>;  // full n x n, column-major

// Full symmetric matrix to the packed lower triangle.
std::vector<double> pack(const Matrix& full, int n) {
    // Walks row i of the lower triangle left to right, reading element (i, j) at full[j*n + i];
    // for n = 3 the order is (0,0), (1,0), (1,1), (2,0), (2,1), (2,2), the layout the packed
    // routines take.
    std::vector<double> p;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) p.push_back(full[static_cast<std::size_t>(j * n + i)]);
    return p;
}

// Draws each lower element once from [-1, 1) and mirrors it, so the result is exactly symmetric
// and reads the same in either storage order.
Matrix random_symmetric(int n, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Matrix a(static_cast<std::size_t>(n * n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            a[static_cast<std::size_t>(i * n + j)] = a[static_cast<std::size_t>(j * n + i)] = u(rng);
    return a;
}

// A random orthogonal Q (QR of a random matrix by Gram-Schmidt, twice) and
// Q diag(values) Q^T.
Matrix with_spectrum(const std::vector<double>& values, std::mt19937_64& rng) {
    // Columns of q are stored contiguously at k*n; the second Gram-Schmidt pass restores the
    // orthogonality the first loses to rounding, so the built matrix has the requested eigenvalues
    // to near machine precision.
    const int n = static_cast<int>(values.size());
    std::normal_distribution<double> g;
    Matrix q(static_cast<std::size_t>(n * n));
    for (auto& v : q) v = g(rng);
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < n; ++k) {
            for (int j = 0; j < k; ++j) {
                double dot = 0;
                for (int i = 0; i < n; ++i) dot += q[k * n + i] * q[j * n + i];
                for (int i = 0; i < n; ++i) q[k * n + i] -= dot * q[j * n + i];
            }
            double nrm = 0;
            for (int i = 0; i < n; ++i) nrm += q[k * n + i] * q[k * n + i];
            nrm = std::sqrt(nrm);
            for (int i = 0; i < n; ++i) q[k * n + i] /= nrm;
        }
    Matrix a(static_cast<std::size_t>(n * n), 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int k = 0; k < n; ++k) s += q[k * n + i] * values[k] * q[k * n + j];
            a[j * n + i] = s;
        }
    // The products in the sum are taken in a different order for (i, j) and (j, i) and may round
    // differently; copying one triangle over the other makes the matrix exactly symmetric.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) a[j * n + i] = a[i * n + j];
    return a;
}

struct Lapack {
    std::vector<double> values;  // ascending
    Matrix vectors;              // column k for values[k]
};

// Takes the matrix by value because dsyev overwrites it with the eigenvectors; the first call,
// with lwork = -1, only writes the optimal workspace size into query.
Lapack lapack_eigen(Matrix a, int n) {
    Lapack r;
    r.values.resize(static_cast<std::size_t>(n));
    int lwork = -1, info = 0;
    double query = 0;
    dsyev_("V", "L", &n, a.data(), &n, r.values.data(), &query, &lwork, &info, 1, 1);
    lwork = static_cast<int>(query);
    std::vector<double> work(static_cast<std::size_t>(lwork));
    dsyev_("V", "L", &n, a.data(), &n, r.values.data(), work.data(), &lwork, &info, 1, 1);
    EXPECT_EQ(info, 0);
    r.vectors = std::move(a);
    return r;
}

struct Ours {
    std::vector<double> d, e, e2, w, aw, z;
    std::vector<int32_t> ind;
    // Start at -7 so the checks against 0 fail unless the routines write these codes.
    int32_t ierr_val = -7, ierr_vec = -7;
};

// DEVAL3 fills the values and the tridiagonal data that DEVEC3 then reads; z is prefilled with 99
// so a test can tell untouched entries, and gets at least one column so m = 0 still passes
// storage.
Ours our_eigen(const std::vector<double>& packed, int n, int m) {
    Ours o;
    const auto sn = static_cast<std::size_t>(n);
    o.d.resize(sn);
    o.e.resize(sn);
    o.e2.resize(sn);
    o.w.resize(sn);
    o.aw.resize(packed.size());
    o.ind.resize(sn);
    std::vector<double> rv1(sn), rv2(sn), rv3(sn), rv4(sn), rv6(sn);
    zolm::DEVAL3(packed, n, o.d, o.e, o.e2, o.w, o.aw, o.ind, o.ierr_val, rv1);
    o.z.assign(sn * static_cast<std::size_t>(std::max(m, 1)), 99.0);
    zolm::DEVEC3(o.aw, n, o.d, o.e, o.e2, o.w, o.ind, o.ierr_vec, rv1, rv2, rv3, rv4, rv6, o.z, n, m);
    return o;
}

double max_abs(const std::vector<double>& v) {
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

void expect_orthonormal(const std::vector<double>& z, int n, int m) {
    for (int j = 0; j < m; ++j)
        for (int k = 0; k <= j; ++k) {
            double dot = 0;
            for (int i = 0; i < n; ++i) dot += z[j * n + i] * z[k * n + i];
            EXPECT_NEAR(dot, j == k ? 1.0 : 0.0, 1e-10) << "columns " << j << ", " << k;
        }
}

// Our values largest first against LAPACK's ascending ones.
void expect_values(const Ours& o, const Lapack& ref, int n) {
    // The floor keeps the tolerance positive when every reference value is zero.
    const double scale = std::max(max_abs(ref.values), 1e-300);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(o.w[k], ref.values[n - 1 - k], 1e-10 * scale) << "value " << k;
}

// An eigenvector's sign is arbitrary, so each column is compared with the reference after flipping
// to agree with it; this only holds for distinct eigenvalues, which is why the repeated-value test
// checks residuals instead.
void expect_vectors_up_to_sign(const Ours& o, const Lapack& ref, int n) {
    for (int k = 0; k < n; ++k) {
        const int rk = n - 1 - k;
        double dot = 0;
        for (int i = 0; i < n; ++i) dot += o.z[k * n + i] * ref.vectors[rk * n + i];
        const double sign = dot < 0 ? -1.0 : 1.0;
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(o.z[k * n + i], sign * ref.vectors[rk * n + i], 1e-8) << "vector " << k << " row " << i;
    }
}

// Residual |A v - lambda v| of every vector.
void expect_residuals(const Matrix& a, const Ours& o, int n, int m, double tol) {
    for (int k = 0; k < m; ++k)
        for (int i = 0; i < n; ++i) {
            double s = 0;
            for (int j = 0; j < n; ++j) s += a[j * n + i] * o.z[k * n + j];
            EXPECT_NEAR(s, o.w[k] * o.z[k * n + i], tol);
        }
}

TEST(Eigen, RandomSymmetricAgainstLapack) {
    // Fixed seeds keep every matrix, and so every failure, reproducible.
    std::mt19937_64 rng(20261212);
    for (int n : {2, 3, 4, 7, 12, 31, 64, 100}) {
        SCOPED_TRACE(n);
        const Matrix a = random_symmetric(n, rng);
        const auto packed = pack(a, n);
        const Ours o = our_eigen(packed, n, n);
        const Lapack ref = lapack_eigen(a, n);
        EXPECT_EQ(o.ierr_val, 0);
        EXPECT_EQ(o.ierr_vec, 0);
        EXPECT_EQ(o.e2[0], 2.0);
        expect_values(o, ref, n);
        expect_vectors_up_to_sign(o, ref, n);
        expect_orthonormal(o.z, n, n);
    }
}

// With repeated eigenvalues any orthonormal basis of the eigenspace is correct, so the vectors are
// judged by orthonormality and by residual, not against LAPACK's.
TEST(Eigen, RepeatedEigenvaluesGiveOrthogonalVectors) {
    std::mt19937_64 rng(7);
    const std::vector<double> spectrum = {3, 3, 3, 1, 1, 5, -2, 3, 0.5, 0.5};
    const int n = static_cast<int>(spectrum.size());
    const Matrix a = with_spectrum(spectrum, rng);
    const Ours o = our_eigen(pack(a, n), n, n);
    const Lapack ref = lapack_eigen(a, n);
    EXPECT_EQ(o.ierr_val, 0);
    EXPECT_EQ(o.ierr_vec, 0);
    expect_values(o, ref, n);
    expect_orthonormal(o.z, n, n);
    expect_residuals(a, o, n, n, 1e-10);
}

TEST(Eigen, NearlySingularMatrix) {
    std::mt19937_64 rng(11);
    const std::vector<double> spectrum = {1e-13, 1.0, 2.5, 4.0, 7.0, 0.5, 3.0, 9.0};
    const int n = static_cast<int>(spectrum.size());
    const Matrix a = with_spectrum(spectrum, rng);
    const Ours o = our_eigen(pack(a, n), n, n);
    const Lapack ref = lapack_eigen(a, n);
    expect_values(o, ref, n);
    expect_vectors_up_to_sign(o, ref, n);
    expect_orthonormal(o.z, n, n);
}

TEST(Eigen, BlockDiagonalMatrixSplitsIntoSubmatrices) {
    // Blocks of order 3, 1 and 4 (rows 1-3, 4, 5-8): the tridiagonal form
    // splits, every value carries its block's tag, and each vector lies in
    // its block.
    std::mt19937_64 rng(21);
    const int n = 8;
    // Zero outside the three diagonal blocks, so no element couples the blocks.
    Matrix a(n * n, 0.0);
    const Matrix b1 = random_symmetric(3, rng), b2 = random_symmetric(4, rng);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[j * n + i] = b1[j * 3 + i];
    a[3 * n + 3] = 0.25;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) a[(j + 4) * n + i + 4] = b2[j * 4 + i];
    const Ours o = our_eigen(pack(a, n), n, n);
    const Lapack ref = lapack_eigen(a, n);
    expect_values(o, ref, n);
    expect_vectors_up_to_sign(o, ref, n);
    expect_orthonormal(o.z, n, n);
    // Sorted tags run from 1 up to at least 3, one tag per block found.
    std::vector<int32_t> tags = o.ind;
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags.front(), 1);
    EXPECT_GE(tags.back(), 3);
}

// our_eigen receives the packed matrix by const reference; comparing with the copy confirms that
// DEVAL3 and DEVEC3 leave their input unchanged.
TEST(Eigen, PackedMatrixNotChanged) {
    std::mt19937_64 rng(3);
    const Matrix a = random_symmetric(9, rng);
    const auto packed = pack(a, 9);
    const auto copy = packed;
    our_eigen(packed, 9, 3);
    EXPECT_EQ(packed, copy);
}

TEST(Eigen, OrderOne) {
    const Ours o = our_eigen({-4.5}, 1, 1);
    EXPECT_EQ(o.w[0], -4.5);
    EXPECT_EQ(o.ind[0], 1);
    EXPECT_EQ(o.e2[0], 2.0);
    EXPECT_EQ(o.z[0], 1.0);
    EXPECT_EQ(o.ierr_val, 0);
    EXPECT_EQ(o.ierr_vec, 0);
}

TEST(Eigen, DiagonalMatrixGivesUnitVectorsLargestFirst) {
    // Diagonal 2, 7, -1, 4 with off-diagonals at or below 1.0E-16: every row
    // is cleared and the tiny elements do not count.
    const std::vector<double> packed = {2, 1e-17, 7, 0, -1e-16, -1, 0, 0, 0, 4};
    const Ours o = our_eigen(packed, 4, 4);
    EXPECT_EQ(o.w, (std::vector<double>{7, 4, 2, -1}));
    // Row holding the single 1 of each vector: 7 sits at row 1, 4 at row 3, 2 at row 0, -1 at row
    // 2.
    const int rows[] = {1, 3, 0, 2};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(o.z[k * 4 + i], i == rows[k] ? 1.0 : 0.0);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(o.e[i], 0.0);
    // aw may hold only zeros and diagonal values, since no tiny off-diagonal is kept.
    for (double v : o.aw) EXPECT_TRUE(v == 0.0 || v == 2.0 || v == 7.0 || v == -1.0 || v == 4.0);
}

TEST(Eigen, NoVectorsRequestedLeavesZ) {
    std::mt19937_64 rng(5);
    // m = 0 asks for no vectors, so z must keep its 99 fill.
    const Ours o = our_eigen(pack(random_symmetric(5, rng), 5), 5, 0);
    EXPECT_EQ(o.ierr_vec, 0);
    for (double v : o.z) EXPECT_EQ(v, 99.0);
}

TEST(Eigen, FirstVectorsOnly) {
    std::mt19937_64 rng(9);
    const int n = 20;
    const Matrix a = random_symmetric(n, rng);
    const Ours o = our_eigen(pack(a, n), n, 3);
    expect_orthonormal(o.z, n, 3);
    expect_residuals(a, o, n, 3, 1e-10);
}

// Each component is either exactly zero or at least 1.0E-16 of its column's largest; nothing in
// between survives.
TEST(Eigen, BackTransformClearsNegligibleComponents) {
    std::mt19937_64 rng(13);
    const int n = 30;
    const Ours o = our_eigen(pack(random_symmetric(n, rng), n), n, n);
    for (int k = 0; k < n; ++k) {
        double zmax = 0;
        for (int i = 0; i < n; ++i) zmax = std::max(zmax, std::fabs(o.z[k * n + i]));
        for (int i = 0; i < n; ++i) {
            const double v = std::fabs(o.z[k * n + i]);
            EXPECT_TRUE(v == 0.0 || v >= 1e-16 * zmax);
        }
    }
}

TEST(Eigen, ShortArraysAreRefused) {
    // The first call gives w only one slot for n = 2; the second asks for n = 3 with arrays of two
    // and a packed matrix of 3 elements where 6 are needed.
    std::vector<double> a = {1, 2, 3}, d(2), e(2), e2(2), w(1), aw(3), rv(2);
    std::vector<int32_t> ind(2);
    int32_t ierr = 0;
    zolm::DEVAL3(a, 2, d, e, e2, w, aw, ind, ierr, rv);
    EXPECT_EQ(ierr, zolm::EIGEN_BAD_ARGS);
    zolm::DEVAL3(a, 3, d, e, e2, d, aw, ind, ierr, rv);
    EXPECT_EQ(ierr, zolm::EIGEN_BAD_ARGS);
}

// TQL2 on the tridiagonal form that TRED3 produces.
struct Tri {
    std::vector<double> d, e;
};

// Only the diagonal d and off-diagonal e of TRED3's result are kept; e2 and aw are scratch here.
Tri tridiagonal_of(const std::vector<double>& packed, int n) {
    Tri t{std::vector<double>(n), std::vector<double>(n)};
    std::vector<double> e2(n), aw(packed.size());
    zolm::TRED3(n, 1, packed, t.d, t.e, e2, aw);
    return t;
}

TEST(Tql2, ValuesAndVectorsOfTridiagonalMatchLapack) {
    std::mt19937_64 rng(17);
    const int n = 25;
    Tri t = tridiagonal_of(pack(random_symmetric(n, rng), n), n);
    // The tridiagonal matrix in full, for LAPACK.
    Matrix full(n * n, 0.0);
    for (int i = 0; i < n; ++i) full[i * n + i] = t.d[i];
    // e[i] couples rows i-1 and i, so e[0] plays no part in the full matrix.
    for (int i = 1; i < n; ++i) full[(i - 1) * n + i] = full[i * n + i - 1] = t.e[i];
    const Lapack ref = lapack_eigen(full, n);
    std::vector<double> z(n * n);
    int32_t ierr = 1;
    // The negative order asks for the values largest first, hence the reference read from its end;
    // ierr below zero is the iteration count the later test reads.
    zolm::TQL2(1, -n, t.d, t.e, z, ierr, n);
    EXPECT_LT(ierr, 0);
    const double scale = max_abs(ref.values);
    // The cleaning pass may move a value by up to 1.0E-9 of the largest.
    for (int k = 0; k < n; ++k) EXPECT_NEAR(t.d[k], ref.values[n - 1 - k], 2e-9 * scale);
    expect_orthonormal(z, n, n);
    for (int k = 0; k < n; ++k) {
        double dot = 0;
        for (int i = 0; i < n; ++i) dot += z[k * n + i] * ref.vectors[(n - 1 - k) * n + i];
        EXPECT_NEAR(std::fabs(dot), 1.0, 1e-8);
    }
}

// A first argument of 0 asks for values only, so z keeps its 42 fill; order 3 gives ascending
// values, order -3 descending, the same values reversed.
TEST(Tql2, SignOfOrderChoosesDirectionAndIvecZeroLeavesZ) {
    std::vector<double> d = {4, 1, 3}, e = {0, 0.5, 0.25};
    std::vector<double> d2 = d, e2 = e;
    std::vector<double> z(9, 42.0);
    int32_t ierr = 1;
    zolm::TQL2(0, 3, d, e, z, ierr, 3);
    EXPECT_LE(ierr, 0);
    EXPECT_TRUE(std::is_sorted(d.begin(), d.end()));
    for (double v : z) EXPECT_EQ(v, 42.0);
    zolm::TQL2(0, -3, d2, e2, z, ierr, 3);
    EXPECT_TRUE(std::is_sorted(d2.rbegin(), d2.rend()));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], d2[2 - i], 1e-14);
}

TEST(Tql2, IterationCountInIerr) {
    // With e all zero no iteration is needed, so ierr is 0 and z is the permutation that sorts d.
    std::vector<double> d = {3, -1, 2}, e = {0, 0, 0}, z(9);
    int32_t ierr = 5;
    zolm::TQL2(1, 3, d, e, z, ierr, 3);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(d, (std::vector<double>{-1, 2, 3}));
    // Column-major: column 0 has its 1 at row 1 for value -1, column 1 at row 2 for 2, column 2 at
    // row 0 for 3.
    EXPECT_EQ(z, (std::vector<double>{0, 1, 0, 0, 0, 1, 1, 0, 0}));
    // A 2 x 2 with equal diagonals settles in a single QL iteration.
    std::vector<double> d2 = {1, 1}, e2 = {0, 1}, z2(4);
    zolm::TQL2(1, 2, d2, e2, z2, ierr, 2);
    EXPECT_EQ(ierr, -1);
    EXPECT_NEAR(d2[0], 0.0, 1e-15);
    EXPECT_NEAR(d2[1], 2.0, 1e-15);
}

TEST(Tql2, OrderOneKeepsTheValue) {
    // Both signs of order 1 must leave the single value in place, set z to 1 and report no
    // iterations.
    for (int32_t n : {1, -1}) {
        std::vector<double> d = {-3.25}, e = {0}, z = {7};
        int32_t ierr = 9;
        zolm::TQL2(1, n, d, e, z, ierr, 1);
        EXPECT_EQ(d[0], -3.25);
        EXPECT_EQ(z[0], 1.0);
        EXPECT_EQ(ierr, 0);
    }
}

}  // namespace
