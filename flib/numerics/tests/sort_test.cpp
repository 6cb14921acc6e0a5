// Index sorts, COSORT and the row permutations.
#include "flib/numerics/sort.h"
#include "flib/numerics/permute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// A four-character text in a 32-bit element, first character first.
template <class T>
T chars4(const char* s) {
    // Texts shorter than four characters are padded with blanks and longer ones are cut at four,
    // so "AB" is stored as "AB  ". T must be four bytes wide, as int32_t and float are.
    char buf[4] = {' ', ' ', ' ', ' '};
    std::memcpy(buf, s, std::min<std::size_t>(4, std::strlen(s)));
    T v;
    std::memcpy(&v, buf, 4);
    return v;
}

// Sorting a copy and requiring s[i] == i + 1 rejects duplicates, zeros and out-of-range entries in
// one pass. An empty index counts as a permutation.
bool is_permutation_of_1_to_n(const std::vector<int32_t>& index) {
    std::vector<int32_t> s = index;
    std::sort(s.begin(), s.end());
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] != static_cast<int32_t>(i + 1)) return false;
    return true;
}

// Orders the four-character texts with one character key.
std::vector<int32_t> char_order(const std::vector<const char*>& texts) {
    std::vector<float> x;
    for (const char* t : texts) x.push_back(chars4<float>(t));
    std::vector<int32_t> keys = {1}, dir = {0}, index(texts.size());
    // The arguments, as these tests use them, are: X, values per case (one here), the number of
    // cases, key columns, directions, the number of keys, and the 1-based index that receives the
    // order.
    zolm::SORTRM(x, 1, static_cast<int32_t>(x.size()), keys, dir, 1, index);
    return index;
}

TEST(SortCharacterOrder, PartCases) {
    struct Case {
        const char* first;
        const char* second;
        int expected;  // -1 first sorts ahead, 0 equal
    } cases[] = {
        {"AB  ", "ABC ", -1}, {"abc ", "ABC ", 0}, {"9ZZZ", "A000", -1}, {"!", "?", 0},
        {"A\tB", "A B", 0},   {" 1", "1", -1},     {"Z", "+", -1},       {"_", "~", -1},
        {"'", "`", 0},        {"+", "-", -1},      {"|", "_", -1},       {"(", ")", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " vs " + c.second);
        const auto a = chars4<int32_t>(c.first), b = chars4<int32_t>(c.second);
        // Sorted both ways round: a strict order must win either way.
        for (bool swap : {false, true}) {
            // With swap set, a sits in case 2, so a strict "first sorts ahead" must put index 2
            // first.
            std::vector<int32_t> x = swap ? std::vector<int32_t>{b, a} : std::vector<int32_t>{a, b};
            std::vector<int32_t> keys = {1}, dir = {0}, index(2);
            zolm::SORTIM(x, 1, 2, keys, dir, 1, index);
            // Equal pairs check no index order, since the order of equal keys is left to the
            // sort's own steps.
            if (c.expected < 0) {
                EXPECT_EQ(index[0], swap ? 2 : 1);
            }
        }
        unsigned char ca[4], cb[4];
        std::memcpy(ca, &a, 4);
        std::memcpy(cb, &b, 4);
        int cmp = 0;
        // The first position whose ranks differ decides and ends the loop. Four equal ranks leave
        // cmp at 0, as for "abc " against "ABC ".
        for (int p = 0; p < 4 && cmp == 0; ++p) {
            const int ra = zolm::CHARORDER(ca[p]), rb = zolm::CHARORDER(cb[p]);
            cmp = ra < rb ? -1 : ra > rb ? 1 : 0;
        }
        EXPECT_EQ(cmp, c.expected);
    }
}

TEST(SortCharacterOrder, ListOfTexts) {
    // Traced: blank (case 5), "9" (3), "a" (4), "AB" (2), "ABC" (1), "?" (6). "a" precedes "AB"
    // because case is ignored and its trailing blank ranks before B.
    EXPECT_EQ(char_order({"ABC", "AB", "9", "a", " ", "?"}), (std::vector<int32_t>{5, 3, 4, 2, 1, 6}));
}

TEST(SortKeys, DescendingNumberThenCharactersLeavesXBitIdentical) {
    // Cases of (number, text): order by decreasing number, then text.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Cases are pairs stored one after another: (2,"BOB"), (-0,"AMY"), (2,"al"), (5,"ZED"),
    // (2,"ann"), then the NaN case beyond the five sorted.
    std::vector<float> x = {2.0f, chars4<float>("BOB"), -0.0f, chars4<float>("AMY"), 2.0f, chars4<float>("al"),
                            5.0f, chars4<float>("ZED"), 2.0f,  chars4<float>("ann"), nan,  chars4<float>("X")};
    // Only the first five cases take part.
    const std::vector<float> before = x;
    std::vector<int32_t> keys = {1, 2}, dir = {-1, 0}, index(5);
    zolm::SORTRM(x, 2, 5, keys, dir, 2, index);
    // Descending numbers put 5 (case 4) first and -0 (case 2) last. The three 2.0 cases fall to
    // the text key, "al", "ann", "BOB", giving 3, 5, 1.
    EXPECT_EQ(index, (std::vector<int32_t>{4, 3, 5, 1, 2}));
    // Bytes are compared because == would pass -0.0 against 0.0 and fail NaN against itself. X
    // must come back exactly as it went in.
    EXPECT_EQ(std::memcmp(x.data(), before.data(), x.size() * sizeof(float)), 0);
}

TEST(SortKeys, SizesOutOfRangeLeaveIndex) {
    std::vector<float> x = {3, 1, 2};
    // The index starts at -5 so that any write by a refused call shows.
    std::vector<int32_t> keys = {1}, dir = {1}, index = {-5, -5, -5};
    // Each of these calls has one size out of range: no cases, no keys, zero values per case, a
    // key column beyond the single value per case, and more cases than X holds.
    zolm::SORTRM(x, 1, 0, keys, dir, 1, index);
    zolm::SORTRM(x, 1, 3, keys, dir, 0, index);
    zolm::SORTRM(x, 0, 3, keys, dir, 1, index);
    std::vector<int32_t> bad_key = {2};
    zolm::SORTRM(x, 1, 3, bad_key, dir, 1, index);
    zolm::SORTRM(x, 1, 4, keys, dir, 1, index);  // more cases than X holds
    EXPECT_EQ(index, (std::vector<int32_t>{-5, -5, -5}));
    zolm::SORTRM(x, 1, 1, keys, dir, 1, index);
    EXPECT_EQ(index, (std::vector<int32_t>{1, -5, -5}));
}

TEST(SortKeys, RandomKeysAgainstStdSort) {
    std::mt19937 rng(99);
    const int n = 100000;
    std::uniform_int_distribution<int> small(0, 50);
    std::normal_distribution<double> g(0.0, 1e6);
    std::vector<float> xf(n);
    std::vector<double> xd(n);
    // Each case has two values: a first key drawn from 0..50, so ties are common, and a full-range
    // second key that breaks them.
    std::vector<int32_t> xi(2 * n);
    for (int i = 0; i < n; ++i) {
        xf[i] = static_cast<float>(g(rng));
        xd[i] = g(rng);
        xi[2 * i] = small(rng);
        xi[2 * i + 1] = static_cast<int32_t>(rng());
    }
    // mixed sorts the first key descending and the second ascending.
    std::vector<int32_t> key1 = {1}, key2 = {1, 2}, up = {1}, down = {-1}, mixed = {-1, 1};
    std::vector<int32_t> index(n);

    auto sf = xf;
    std::sort(sf.begin(), sf.end());
    zolm::SORTRM(xf, 1, n, key1, up, 1, index);
    ASSERT_TRUE(is_permutation_of_1_to_n(index));
    // Values, not positions, are compared, since equal keys may come out in either order.
    for (int i = 0; i < n; ++i) ASSERT_EQ(xf[index[i] - 1], sf[i]) << i;

    auto sd = xd;
    std::sort(sd.begin(), sd.end(), std::greater<>());
    zolm::SORTDM(xd, 1, n, key1, down, 1, index);
    ASSERT_TRUE(is_permutation_of_1_to_n(index));
    for (int i = 0; i < n; ++i) ASSERT_EQ(xd[index[i] - 1], sd[i]) << i;

    std::vector<std::pair<int32_t, int32_t>> si;
    // Negating the first key lets ascending pair order stand for a descending first key. It cannot
    // overflow, since the values lie in 0..50.
    for (int i = 0; i < n; ++i) si.emplace_back(-xi[2 * i], xi[2 * i + 1]);
    std::sort(si.begin(), si.end());
    zolm::SORTIM(xi, 2, n, key2, mixed, 2, index);
    ASSERT_TRUE(is_permutation_of_1_to_n(index));
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(-xi[2 * (index[i] - 1)], si[i].first) << i;
        ASSERT_EQ(xi[2 * (index[i] - 1) + 1], si[i].second) << i;
    }
}

TEST(SortKeys, ManyTiesAndPresortedInput) {
    for (int kind = 0; kind < 3; ++kind) {
        const int n = 5000;
        std::vector<double> x(n);
        // kind 0 gives all ties, kind 1 gives ascending input 0..n-1, and kind 2 gives descending
        // input n..1.
        for (int i = 0; i < n; ++i) x[i] = kind == 0 ? 1.0 : kind == 1 ? i : n - i;
        std::vector<int32_t> key = {1}, up = {1}, index(n);
        zolm::SORTDM(x, 1, n, key, up, 1, index);
        ASSERT_TRUE(is_permutation_of_1_to_n(index));
        for (int i = 1; i < n; ++i) ASSERT_LE(x[index[i - 1] - 1], x[index[i] - 1]);
    }
}

// The sort's steps written out label by label, as a second transcription:
// the order of equal keys must come out the same.
std::vector<int32_t> reference_order(const std::vector<int>& key) {
    const int n = static_cast<int>(key.size());
    std::vector<int32_t> ix(n + 1);
    for (int i = 1; i <= n; ++i) ix[i] = i;
    auto k_of = [&](int32_t c) { return key[c - 1]; };
    // il and iu stack the ranges still to be sorted, counted from m = 1. The larger part of each
    // split is stacked and the smaller one worked on, so each stacked level at least halves the
    // range in hand.
    int il[41], iu[41];
    int m = 1, i = 1, j = n, k, l, ij, t, tt;
s2:
    if (i >= j) goto s8;
s3:
    k = i;
    // Median of three: after these swaps the keys at i, ij and j are in order, and t is the middle
    // case. The outer two then stop the scans below inside the range.
    ij = (i + j) / 2;
    t = ix[ij];
    if (k_of(ix[i]) > k_of(t)) {
        ix[ij] = ix[i];
        ix[i] = t;
        t = ix[ij];
    }
    l = j;
    if (k_of(ix[j]) < k_of(t)) {
        ix[ij] = ix[j];
        ix[j] = t;
        t = ix[ij];
        if (k_of(ix[i]) > k_of(t)) {
            ix[ij] = ix[i];
            ix[i] = t;
            t = ix[ij];
        }
    }
    goto s6;
s5:
    ix[l] = ix[k];
    ix[k] = tt;
s6:
    do --l;
    while (k_of(ix[l]) > k_of(t));
    tt = ix[l];
    do ++k;
    while (k_of(ix[k]) < k_of(t));
    // Until the scans cross, each pair found on the wrong side is exchanged and the scans go on.
    if (k <= l) goto s5;
    if (l - i > j - k) {
        il[m] = i;
        iu[m] = l;
        i = k;
    } else {
        il[m] = k;
        iu[m] = j;
        j = l;
    }
    ++m;
    goto s9;
s8:
    --m;
    if (m == 0) return std::vector<int32_t>(ix.begin() + 1, ix.end());
    i = il[m];
    j = iu[m];
s9:
    // A range of 12 or more cases (j - i >= 11) is split again; shorter ranges go to the insertion
    // pass.
    if (j - i >= 11) goto s3;
    // The insertion pass scans back with no lower bound on k and stops only on an earlier case
    // whose key is not above t. A range starting at case 1 has no such case, so it is partitioned
    // again instead.
    if (i == 1) goto s2;
    --i;
s9loop:
    ++i;
    if (i == j) goto s8;
    t = ix[i + 1];
    if (k_of(ix[i]) > k_of(t)) {
        k = i;
        do {
            ix[k + 1] = ix[k];
            --k;
        } while (k_of(t) < k_of(ix[k]));
        ix[k + 1] = t;
    }
    goto s9loop;
}

TEST(SortKeys, OrderOfTiesFollowsTheSortSteps) {
    std::mt19937 rng(8);
    // Sizes 11, 12 and 13 straddle the 12-case threshold between partitioning and insertion. Key
    // ranges 2 and 7 force many ties, whose order must match the reference exactly.
    for (int n : {2, 5, 11, 12, 13, 40, 300, 2000}) {
        for (int range : {2, 7, 1000}) {
            std::vector<int> key(n);
            for (auto& v : key) v = static_cast<int>(rng() % range);
            std::vector<int32_t> x(key.begin(), key.end()), keys = {1}, up = {1}, index(n);
            zolm::SORTIM(x, 1, n, keys, up, 1, index);
            ASSERT_EQ(index, reference_order(key)) << n << " " << range;
        }
    }
}

TEST(SortKeys, NanKeysStayInBounds) {
    std::mt19937 rng(5);
    const int n = 3000;
    std::vector<float> x(n);
    // About a third of the keys are NaN, which compare false both ways. Only a valid permutation
    // is required, not any order.
    for (auto& v : x) v = (rng() % 3 == 0) ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(rng() % 100);
    std::vector<int32_t> key = {1}, up = {1}, index(n);
    zolm::SORTRM(x, 1, n, key, up, 1, index);
    EXPECT_TRUE(is_permutation_of_1_to_n(index));
}

TEST(SortNames, AlphabeticalIgnoringCase) {
    auto name = [](const char* s) {
        std::array<char, 8> n;
        n.fill(' ');
        std::memcpy(n.data(), s, std::strlen(s));
        return n;
    };
    const std::vector<std::array<char, 8>> names = {name("WEIGHT"), name("age"),  name("X10"),
                                                    name("X1"),     name("AGE2"), name("_Z")};
    std::vector<int32_t> index(names.size());
    zolm::SORTNV(names, 6, index);
    // The expected order is age, AGE2, WEIGHT, X1, X10, _Z. Case is ignored, a name comes before
    // its longer extension, and '_' sorts after the letters.
    EXPECT_EQ(index, (std::vector<int32_t>{2, 5, 1, 4, 3, 6}));

    const std::vector<std::array<char, 8>> same = {name("Height"), name("HEIGHT"), name("height")};
    std::vector<int32_t> idx(3);
    zolm::SORTNV(same, 3, idx);
    EXPECT_TRUE(is_permutation_of_1_to_n(idx));
}

TEST(Cosort, SortsAndCarriesIndexStably) {
    std::vector<float> x = {3, 1, 2, 1};
    std::vector<int32_t> index(4);
    zolm::COSORT(x, index, 4);
    EXPECT_EQ(x, (std::vector<float>{1, 1, 2, 3}));
    // The two 1s from positions 2 and 4 keep their input order, so the index reads 2, 4, 3, 1.
    EXPECT_EQ(index, (std::vector<int32_t>{2, 4, 3, 1}));

    std::mt19937 rng(1);
    std::vector<float> y(500);
    for (auto& v : y) v = static_cast<float>(rng() % 20);
    const auto orig = y;
    std::vector<int32_t> iy(500);
    zolm::COSORT(y, iy, 500);
    // Each sorted value must be the original at its carried position, and equal values must keep
    // ascending positions.
    for (int i = 0; i < 500; ++i) EXPECT_EQ(y[i], orig[iy[i] - 1]);
    for (int i = 1; i < 500; ++i) {
        ASSERT_LE(y[i - 1], y[i]);
        if (y[i - 1] == y[i]) {
            ASSERT_LT(iy[i - 1], iy[i]) << "equal values keep input order";
        }
    }
}

TEST(Permute, RowsFollowTheVector) {
    // 3 rows, 2 columns, leading dimension 4 (row 4 not part of the permutation).
    std::vector<float> a = {1, 2, 3, 99, 10, 20, 30, 99};
    std::vector<int32_t> perm = {2, 3, 1};
    std::vector<float> work(2);
    std::string report = "unchanged";
    // Row k receives old row perm[k]: row 1 takes row 2 (2, 20), and row 3 takes row 1 (1, 10).
    // The work array holds one row of two columns.
    EXPECT_EQ(zolm::PRMURM(a, 4, 3, 2, perm, work, &report), 0);
    EXPECT_EQ(a, (std::vector<float>{2, 3, 1, 99, 20, 30, 10, 99}));
    // The permutation vector comes back unchanged, and a success leaves the report as it was.
    EXPECT_EQ(perm, (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(report, "unchanged");

    std::mt19937 rng(3);
    const int n = 257;
    std::vector<int32_t> p(n), m(3 * n);
    std::iota(p.begin(), p.end(), 1);
    std::shuffle(p.begin(), p.end(), rng);
    std::iota(m.begin(), m.end(), 0);
    const auto orig = m;
    const auto porig = p;
    std::vector<int32_t> w(3);
    EXPECT_EQ(zolm::PRMUIM(m, n, n, 3, p, w), 0);
    EXPECT_EQ(p, porig);
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(m[c * n + k], orig[c * n + p[k] - 1]);
}

TEST(Permute, NotAPermutationChangesNothing) {
    // The vectors hold duplicates, a zero, an entry above n = 3 and a negative entry.
    const std::vector<std::vector<int32_t>> bad = {{1, 1, 3}, {2, 3, 0}, {4, 1, 2}, {-1, 2, 3}, {3, 3, 1}};
    for (const auto& vec : bad) {
        std::vector<int32_t> a = {1, 2, 3, 4, 5, 6}, perm = vec, work(2);
        const auto orig = a;
        std::string report;
        // Return 1 marks a vector that is not a permutation. The array and the vector must be left
        // as they were, and the report names the routine.
        EXPECT_EQ(zolm::PRMUIM(a, 3, 3, 2, perm, work, &report), 1);
        EXPECT_EQ(a, orig);
        EXPECT_EQ(perm, vec);
        EXPECT_EQ(report, " * * * ERROR - VECTOR I IS NOT A PERMUTATION IN SUBROUTINE PRMUIM.");
    }
    std::vector<float> af = {1, 2}, wf(1);
    std::vector<int32_t> pf = {2, 2};
    std::string report;
    EXPECT_EQ(zolm::PRMURM(af, 2, 2, 1, pf, wf, &report), 1);
    EXPECT_EQ(report, " * * * ERROR - VECTOR I IS NOT A PERMUTATION IN SUBROUTINE PRMURM.");
}

TEST(Permute, SmallOrShortArguments) {
    std::vector<int32_t> a = {5}, perm = {7}, work(1);
    EXPECT_EQ(zolm::PRMUIM(a, 1, 1, 1, perm, work), 0);  // N <= 1: nothing tested
    std::vector<int32_t> b = {1, 2, 3}, p2 = {2, 1};
    EXPECT_EQ(zolm::PRMUIM(b, 2, 2, 2, p2, work), 2);  // A too short for two columns
    EXPECT_EQ(b, (std::vector<int32_t>{1, 2, 3}));
}

TEST(Permute, CharacterElementsMoveWhole) {
    // 3 rows of 2 columns, elements of 2 words (8 characters), leading
    // dimension 3.
    const std::vector<std::string> cells = {"ALPHA-01", "BRAVO-02", "CHARLIE3", "alpha-01", "bravo-02", "charlie3"};
    std::string text;
    for (const auto& c : cells) text += c;
    // Each column holds 3 rows of 8 characters, 24 in all. The work array has 16, one row of two
    // elements.
    std::vector<char> a(text.begin(), text.end()), work(16);
    std::vector<int32_t> perm = {3, 1, 2};
    std::string report = "unchanged";
    // The last size, 2, is the words per element, so rows move as whole 8-character cells: row 1
    // takes CHARLIE3 and row 2 takes ALPHA-01.
    EXPECT_EQ(zolm::PRMUCM(a, 3, 3, 2, perm, work, 2, &report), 0);
    EXPECT_EQ(std::string(a.begin(), a.end()), "CHARLIE3ALPHA-01BRAVO-02charlie3alpha-01bravo-02");
    EXPECT_EQ(report, "unchanged");
    perm = {1, 1, 2};
    // The duplicate 1 is refused with 1 even though the call before already permuted the array.
    EXPECT_EQ(zolm::PRMUCM(a, 3, 3, 2, perm, work, 2, &report), 1);
    EXPECT_EQ(report, " * * * ERROR - VECTOR I IS NOT A PERMUTATION IN SUBROUTINE PRMUCM.");
    std::vector<char> one(4, 'x'), w1(4);
    std::vector<int32_t> bad = {9};
    EXPECT_EQ(zolm::PRMUCM(one, 1, 1, 1, bad, w1, 1), 0);  // N <= 1: returns at once
    EXPECT_EQ(zolm::PRMUCM(a, 3, 3, 2, perm, w1, 2), 2);   // WORK shorter than a row
}

}  // namespace
