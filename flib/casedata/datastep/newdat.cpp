#include "flib/casedata/datastep/newdat.h"
#include "flib/runtime/base/missing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "flib/casedata/datastep/newdat_detail.h"
#include "flib/casedata/datastep/xreads.h"
#include "flib/casedata/records/narrowed_read.h"
#include "flib/casedata/savefile/save_ahead.h"
#include "flib/instructions/paragraphs/grpidx.h"
#include "flib/instructions/paragraphs/pcprog.h"
#include "flib/instructions/paragraphs/plinfo.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/print/prthed.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/stopit.h"
#include "platform/kit/base/small_copy.h"
#include "platform/kit/base/status.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"

namespace zolm {

std::int32_t LMATCH(char ch, std::int32_t first, std::string_view text, std::int32_t last) {
    const auto n = static_cast<std::int32_t>(text.size());
    for (std::int32_t p = std::max(first, 1); p <= last && p <= n; ++p)
        if (text[static_cast<std::size_t>(p - 1)] == ch) return p;
    return 0;
}

namespace newdat {

namespace {

constexpr float kEndWeight = -100.0f;
constexpr std::int32_t kTitleLength = 202;

// Title character p (from 1), blank beyond the text.
char title_char(std::string_view t, std::int32_t p) {
    return p >= 1 && p <= static_cast<std::int32_t>(t.size()) ? t[static_cast<std::size_t>(p - 1)] : ' ';
}

std::string title_part(std::string_view t, std::int32_t from, std::int32_t n) {
    std::string s;
    for (std::int32_t i = 0; i < n; ++i) s.push_back(title_char(t, from + i));
    return s;
}

// The banner: "ZOLMcc - " and the title's first part, its second part on
// a line of its own when there is one.
void banner(std::string_view title) {
    const std::int32_t ls = pcunits().line_size();
    const char d = title_char(title, 1);
    std::int32_t p1 = LMATCH(d, 3, title, kTitleLength);
    if (p1 == 0) p1 = kTitleLength + 1;
    const std::int32_t n1 = std::min(p1 - 1, ls - 8);
    if (n1 > 0) BLMVCH(title_part(title, 1, n1), 8, n1);
    const auto code = pcunits().program_code();
    BLMVCH(std::string("ZOLM") + code[0] + code[1] + " - ", 1, 9);
    std::int32_t p2 = LMATCH(d, p1 + 1, title, kTitleLength);
    if (p2 == 0) p2 = kTitleLength + 1;
    if (p1 + 1 < p2) {
        BLRITE(0, 0);
        const std::int32_t n = std::min(p2 - p1 - 1, ls - 10);
        if (n > 0) BLMVCH(title_part(title, p1 + 1, n), 10, n);
    }
    BLRITE(0, 1);
}

void default_levels(std::int32_t level) {
    auto& st = probop().stats;
    const std::int32_t k = level >= 10 ? level - 10 : level;
    st[0] = level >= 0;
    st[1] = k > 0;
    st[2] = k >= 5;
    st[3] = k == 2 || k == 4 || k == 6 || k == 8;
    st[4] = k == 3 || k == 4 || k == 7 || k == 8;
}

// Sizes a result array to n elements; false when its type is not the
// expected one (when expected_type is given).
bool size_result(std::int32_t j, std::int32_t n, std::int32_t expected_type, std::string_view message) {
    if (j == 0) return true;
    RECORD(j, n, 0);
    if (expected_type != 0 && IVTYPE(j) != expected_type) {
        GETSEM(kError, message);
        return false;
    }
    return true;
}

// Stores reals into array j in its own precision (64-bit for type 3).
template <typename T>
void store_reals(std::int32_t j, const std::vector<T>& v) {
    if (j == 0 || IVLOC(j) == 0) return;
    const auto n = std::min<std::size_t>(v.size(), static_cast<std::size_t>(IVSIZE(j)));
    const bool dbl = IVTYPE(j) == 3;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t w = ws::word(j, static_cast<std::int64_t>(i) + 1);
        if (dbl) memory().set_DB(w, static_cast<double>(v[i]));
        else memory().set_RB(w, static_cast<float>(v[i]));
    }
}

}  // namespace

// The smallest and largest value of position i, with their cases.
[[gnu::always_inline]] inline void note_extremes(State& s, std::size_t i, float xf) {
    if (s.smallest[i] > xf) {
        s.smallest[i] = xf;
        s.smallest_case[i] = s.caseno;
    }
    if (s.largest[i] < xf) {
        s.largest[i] = xf;
        s.largest_case[i] = s.caseno;
    }
}

// One value x of position i with case weight c and frequency f; Cpd and
// Higher are the state's cpd_mode and higher, fixed for the problem.
template <typename T, bool Cpd, bool Higher>
[[gnu::always_inline]] inline void update_as(State& s, Moments<T>& m, std::size_t i, float xf, float cw, float f,
                                             std::span<const float> x) {
    s.n[i] += f;
    const T s_old = static_cast<T>(s.s[i]);
    s.s[i] += cw;
    const T c = static_cast<T>(cw);
    const T xv = static_cast<T>(xf);
    const T d = (xv - m.mean[i]) * c;
    const T t = -d / static_cast<T>(s.s[i]);
    m.mean[i] -= t;
    const std::size_t diag = Cpd ? i * (i + 1) / 2 + i : 0;
    const T q = Cpd ? m.cpd[diag] : m.ssd[i];
    const T e = xv - m.mean[i];
    if constexpr (Higher) {
        const T t2 = t * t;
        m.m4[i] += T(4) * t * m.m3[i] + T(6) * t2 * q + t2 * t2 * s_old + e * e * e * e * c;
        m.m3[i] += T(3) * t * q + t2 * t * s_old + e * e * e * c;
    }
    if constexpr (!Cpd) {
        m.ssd[i] = q + d * e;
    } else {
        const std::size_t row = i * (i + 1) / 2;
        for (std::size_t j = 0; j <= i; ++j) {
            const std::int32_t vj = s.analysis[j];
            if (vj == 0) continue;
            m.cpd[row + j] += (static_cast<T>(x[static_cast<std::size_t>(vj - 1)]) - m.mean[j]) * d;
        }
        if (s.args->ssd != 0) m.ssd[i] = m.cpd[diag];
    }
    note_extremes(s, i, xf);
}

template <typename T>
void update(State& s, Moments<T>& m, std::size_t i, float xf, float cw, float f, std::span<const float> x) {
    if (s.cpd_mode) {
        if (s.higher) update_as<T, true, true>(s, m, i, xf, cw, f, x);
        else update_as<T, true, false>(s, m, i, xf, cw, f, x);
    } else {
        if (s.higher) update_as<T, false, true>(s, m, i, xf, cw, f, x);
        else update_as<T, false, false>(s, m, i, xf, cw, f, x);
    }
}

void update_position(State& s, std::size_t i, float x, float c, float f, std::span<const float> values) {
    if (s.dbl) update(s, s.md, i, x, c, f, values);
    else update(s, s.mf, i, x, c, f, values);
}

namespace {

// The moments of the W positions from i0, value x[i] of position i, with
// case weight cw and frequency f: update_as without cross products, in
// one loop of a known count that the compiler runs several positions at
// a time (each position's arithmetic stays what it is one at a time).
template <typename T, bool Higher, std::size_t W>
[[gnu::always_inline]] inline void moments_block(std::size_t i0, const float* __restrict x, float* __restrict count,
                                                 float* __restrict sumw, T* __restrict mean, T* __restrict ssd,
                                                 T* __restrict m3, T* __restrict m4, float cw, float f) {
    const T c = static_cast<T>(cw);
    for (std::size_t j = 0; j < W; ++j) {
        const std::size_t i = i0 + j;
        count[i] += f;
        const T s_old = static_cast<T>(sumw[i]);
        sumw[i] += cw;
        const T xv = static_cast<T>(x[i]);
        const T d = (xv - mean[i]) * c;
        const T t = -d / static_cast<T>(sumw[i]);
        mean[i] -= t;
        const T q = ssd[i];
        const T e = xv - mean[i];
        if constexpr (Higher) {
            const T t2 = t * t;
            m4[i] += T(4) * t * m3[i] + T(6) * t2 * q + t2 * t2 * s_old + e * e * e * e * c;
            m3[i] += T(3) * t * q + t2 * t * s_old + e * e * e * c;
        }
        ssd[i] = q + d * e;
    }
}

// Blocks of this many positions, then the rest one at a time.
constexpr std::size_t kBlock = 8;

// The helpers that take and give vectors below are always inlined: no
// vector crosses a call, whose passing the processor's vector extensions
// would change.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// A block's positions as one value of the compiler's vectors: each
// operation is that of every position on its own, the same at any width
// and at any optimisation (the processor's widest vectors, or halves).
using Floats8 = float __attribute__((vector_size(32)));
using Floats4 = float __attribute__((vector_size(16)));
using Ints8 = std::int32_t __attribute__((vector_size(32)));
using Doubles4 = double __attribute__((vector_size(32)));
// The moments' vectors of T, of 32 bytes (eight singles or four doubles),
// and the singles that go with them.
template <typename T>
struct Lanes {
    using V = Floats8;
    using F = Floats8;
};
template <>
struct Lanes<double> {
    using V = Doubles4;
    using F = Floats4;
};

template <typename V, typename T>
[[gnu::always_inline]] inline V load8(const T* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename V, typename T>
[[gnu::always_inline]] inline void store8(T* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
}

// moments_block of the positions from i0 that a vector of T holds.
template <typename T, bool Higher>
[[gnu::always_inline]] inline void moments_lanes(std::size_t i0, const float* __restrict x, float* __restrict count,
                                                 float* __restrict sumw, T* __restrict mean, T* __restrict ssd,
                                                 T* __restrict m3, T* __restrict m4, float cw, float f) {
    using V = typename Lanes<T>::V;
    using F = typename Lanes<T>::F;
    const V c = V{} + static_cast<T>(cw);
    store8(count + i0, load8<F>(count + i0) + f);
    const F sw = load8<F>(sumw + i0);
    const V s_old = __builtin_convertvector(sw, V);
    const F sw_new = sw + cw;
    store8(sumw + i0, sw_new);
    const V xv = __builtin_convertvector(load8<F>(x + i0), V);
    V mn = load8<V>(mean + i0);
    const V d = (xv - mn) * c;
    const V t = -d / __builtin_convertvector(sw_new, V);
    mn -= t;
    store8(mean + i0, mn);
    const V q = load8<V>(ssd + i0);
    const V e = xv - mn;
    if constexpr (Higher) {
        const V t2 = t * t;
        const V a3 = load8<V>(m3 + i0);
        store8(m4 + i0, load8<V>(m4 + i0) + (T(4) * t * a3 + T(6) * t2 * q + t2 * t2 * s_old + e * e * e * e * c));
        store8(m3 + i0, a3 + (T(3) * t * q + t2 * t * s_old + e * e * e * c));
    }
    store8(ssd + i0, q + d * e);
}

// The moments of n positions: moments_block over all of them.
template <typename T, bool Higher>
[[gnu::always_inline]] inline void moments_of(std::size_t n, const float* x, float* count, float* sumw, T* mean, T* ssd,
                                              T* m3, T* m4, float cw, float f) {
    std::size_t i = 0;
    constexpr std::size_t lanes = 32 / sizeof(T);
    for (; i + lanes <= n; i += lanes) moments_lanes<T, Higher>(i, x, count, sumw, mean, ssd, m3, m4, cw, f);
    for (; i + 2 <= n; i += 2) moments_block<T, Higher, 2>(i, x, count, sumw, mean, ssd, m3, m4, cw, f);
    if (i < n) moments_block<T, Higher, 1>(i, x, count, sumw, mean, ssd, m3, m4, cw, f);
}

// moments_of for each precision, with M3 and M4 or without. Where the
// processor has 256-bit vectors the loop takes eight (or four) positions a
// step; each position's arithmetic is the same at any width (no fused
// multiply-add), so the results are too.
template <typename T>
[[gnu::always_inline]] inline void moments_either(bool higher, std::size_t n, const float* x, float* count, float* sumw,
                                                  T* mean, T* ssd, T* m3, T* m4, float cw, float f) {
    if (higher) moments_of<T, true>(n, x, count, sumw, mean, ssd, m3, m4, cw, f);
    else moments_of<T, false>(n, x, count, sumw, mean, ssd, m3, m4, cw, f);
}
[[gnu::target_clones("avx2", "default")]] void moments_wide(bool higher, std::size_t n, const float* x, float* count,
                                                            float* sumw, float* mean, float* ssd, float* m3, float* m4,
                                                            float cw, float f) {
    moments_either<float>(higher, n, x, count, sumw, mean, ssd, m3, m4, cw, f);
}
[[gnu::target_clones("avx2", "default")]] void moments_wide(bool higher, std::size_t n, const float* x, float* count,
                                                            float* sumw, double* mean, double* ssd, double* m3,
                                                            double* m4, float cw, float f) {
    moments_either<double>(higher, n, x, count, sumw, mean, ssd, m3, m4, cw, f);
}

// Whether a value of the n lies at a missing-value code or beyond (as
// is_missing tells them: a float against a float code compares as their
// exact doubles do), looked at without a branch a value, a block of
// positions at a time; the last block may take positions of the one
// before again, which a count would count twice but a yes or no does not.
[[gnu::target_clones("avx2", "default")]] bool beyond_codes(const float* __restrict x, std::size_t n, float m) {
    if (n < kBlock) {
        std::int32_t k = 0;
        for (std::size_t i = 0; i < n; ++i) k |= !(std::fabs(x[i]) < m);
        return k != 0;
    }
    const Ints8 sign = Ints8{} + 0x7fffffff;
    const Floats8 code = Floats8{} + m;
    Ints8 k{};
    for (std::size_t i = 0;; i += kBlock) {
        if (i + kBlock > n) i = n - kBlock;
        // The magnitude: the sign bit cleared, as fabs clears it.
        Ints8 bits;
        std::memcpy(&bits, x + i, sizeof bits);
        const Floats8 v = reinterpret_cast<Floats8>(bits & sign);
        k |= ~(v < code);
        if (i + kBlock == n) break;
    }
    std::uint64_t w[4];
    std::memcpy(w, &k, sizeof w);
    return (w[0] | w[1] | w[2] | w[3]) != 0;
}

// The extremes of n positions, value g[i] of position i, as note_extremes
// takes them one at a time (ties keep the earlier case), without a branch
// a value: the case numbers are chosen by masks, in blocks of a known
// count that the compiler takes several positions at a time. Where the
// processor has 256-bit vectors a block is one step (comparisons and
// selections: the same results at any width).
template <std::size_t W>
[[gnu::always_inline]] inline void extremes_block(std::size_t i0, const float* __restrict g, float* __restrict smallest,
                                                  std::int32_t* __restrict smallest_case, float* __restrict largest,
                                                  std::int32_t* __restrict largest_case, std::int32_t caseno) {
    for (std::size_t j = 0; j < W; ++j) {
        const std::size_t i = i0 + j;
        const float v = g[i];
        const float lo = smallest[i], hi = largest[i];
        const std::int32_t below = -static_cast<std::int32_t>(lo > v);
        const std::int32_t above = -static_cast<std::int32_t>(hi < v);
        smallest[i] = lo > v ? v : lo;
        smallest_case[i] = (caseno & below) | (smallest_case[i] & ~below);
        largest[i] = hi < v ? v : hi;
        largest_case[i] = (caseno & above) | (largest_case[i] & ~above);
    }
}
// The eight positions from i0 after one more case: their extremes and
// cases, worked out from what the arrays hold, not yet stored.
struct Extremes8 {
    Floats8 smallest, largest;
    Ints8 smallest_case, largest_case;
};
[[gnu::always_inline]] inline Extremes8 extremes_next8(std::size_t i0, const float* __restrict g,
                                                       const float* __restrict smallest,
                                                       const std::int32_t* __restrict smallest_case,
                                                       const float* __restrict largest,
                                                       const std::int32_t* __restrict largest_case,
                                                       std::int32_t caseno) {
    const Floats8 v = load8<Floats8>(g + i0);
    const Floats8 lo = load8<Floats8>(smallest + i0), hi = load8<Floats8>(largest + i0);
    const Ints8 below = lo > v, above = hi < v;
    const Ints8 c = Ints8{} + caseno;
    return {below ? v : lo, above ? v : hi, (c & below) | (load8<Ints8>(smallest_case + i0) & ~below),
            (c & above) | (load8<Ints8>(largest_case + i0) & ~above)};
}
[[gnu::always_inline]] inline void extremes_store8(std::size_t i0, const Extremes8& e, float* __restrict smallest,
                                                   std::int32_t* __restrict smallest_case, float* __restrict largest,
                                                   std::int32_t* __restrict largest_case) {
    store8(smallest + i0, e.smallest);
    store8(smallest_case + i0, e.smallest_case);
    store8(largest + i0, e.largest);
    store8(largest_case + i0, e.largest_case);
}
[[gnu::target_clones("avx2", "default")]] void extremes_of(std::size_t n, const float* __restrict g,
                                                           float* __restrict smallest,
                                                           std::int32_t* __restrict smallest_case,
                                                           float* __restrict largest,
                                                           std::int32_t* __restrict largest_case, std::int32_t caseno) {
    if (n < kBlock) {
        for (std::size_t i = 0; i < n; ++i)
            extremes_block<1>(i, g, smallest, smallest_case, largest, largest_case, caseno);
        return;
    }
    // The last block (the last eight positions, which may overlap the block
    // before) is worked out before any block is stored: its loads then never
    // wait on stores just made over part of them. Where the two overlap they
    // give the same (the same value against the same extremes and cases).
    const std::size_t last = n - kBlock;
    const Extremes8 tail = extremes_next8(last, g, smallest, smallest_case, largest, largest_case, caseno);
    for (std::size_t i = 0; i < last; i += kBlock)
        extremes_store8(i, extremes_next8(i, g, smallest, smallest_case, largest, largest_case, caseno), smallest,
                        smallest_case, largest, largest_case);
    extremes_store8(last, tail, smallest, smallest_case, largest, largest_case);
}

#pragma GCC diagnostic pop

// A case with a value at every position, when every position is analysed
// and no cross products are kept: the values are gathered (or taken as
// they stand when the positions are the first variables in order), then
// the moments and the extremes taken position by position. False (nothing
// taken) when a position has no value.
template <typename T, bool Higher>
bool update_whole_case(State& s, Moments<T>& moments, float c, float f, std::span<const float> x, float m, bool clear) {
    const std::size_t n = s.analysis.size();
    const float* g = x.data();
    if (s.analysed_in_order && n <= x.size()) {
        // Every position analysed: the analysed variables are the numeric
        // ones, which bad_kinds may have found clear already.
        if (!clear && beyond_codes(g, n, m)) return false;
    } else {
        s.gathered.resize(n);
        float* gathered = s.gathered.data();
        for (std::size_t i = 0; i < n; ++i) {
            const float xv = x[static_cast<std::size_t>(s.analysis[i] - 1)];
            if (is_missing(xv, m)) return false;
            gathered[i] = xv;
        }
        g = gathered;
    }
    moments_wide(Higher, n, g, s.n.data(), s.s.data(), moments.mean.data(), moments.ssd.data(),
                 Higher ? moments.m3.data() : nullptr, Higher ? moments.m4.data() : nullptr, c, f);
    extremes_of(n, g, s.smallest.data(), s.smallest_case.data(), s.largest.data(), s.largest_case.data(), s.caseno);
    return true;
}

// Every analysis position of a case whose value is not missing (m).
template <typename T, bool Cpd, bool Higher>
void update_case_as(State& s, Moments<T>& moments, float c, float f, std::span<const float> x, float m, bool clear) {
    if constexpr (!Cpd) {
        if (s.all_analysed && update_whole_case<T, Higher>(s, moments, c, f, x, m, clear)) return;
    }
    for (std::size_t i = 0; i < s.analysis.size(); ++i) {
        const std::int32_t v = s.analysis[i];
        if (v == 0) continue;
        const float xv = x[static_cast<std::size_t>(v - 1)];
        if (is_missing(xv, m)) continue;
        update_as<T, Cpd, Higher>(s, moments, i, xv, c, f, x);
    }
}

template <typename T>
void update_case_in(State& s, Moments<T>& moments, float c, float f, std::span<const float> x, float m, bool clear) {
    if (s.cpd_mode) {
        if (s.higher) update_case_as<T, true, true>(s, moments, c, f, x, m, clear);
        else update_case_as<T, true, false>(s, moments, c, f, x, m, clear);
    } else {
        if (s.higher) update_case_as<T, false, true>(s, moments, c, f, x, m, clear);
        else update_case_as<T, false, false>(s, moments, c, f, x, m, clear);
    }
}

}  // namespace

void update_case(State& s, float c, float f, std::span<const float> x, float m, bool clear) {
    if (s.dbl) update_case_in(s, s.md, c, f, x, m, clear);
    else update_case_in(s, s.mf, c, f, x, m, clear);
}

namespace {

// The list is 1, 2, ..., its size.
bool in_order(const std::vector<std::int32_t>& v) {
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] != static_cast<std::int32_t>(i + 1)) return false;
    return true;
}

// The lists of positions and the accumulators.
void prepare(State& s) {
    const auto& pr = problm();
    const float m = pcmiss().word[0];
    NewdatArgs& a = *s.args;
    s.nuse = std::max(pr.nuse, 0);
    s.ntotal = std::max(pr.ntotal, 0);
    s.vuse = ws::ints(ws::VUSE);
    s.vuse.resize(static_cast<std::size_t>(s.nuse), 0);
    s.vnam = ws::names(ws::VNAM);
    const auto ints = ws::ints(ws::INTS);
    s.grpv = ws::ints(ws::GRPV);
    if (s.grpv.size() == 1 && s.grpv[0] == 0) s.grpv.clear();
    std::erase_if(s.grpv, [&](std::int32_t v) { return v < 1 || v > s.ntotal; });
    s.category.assign(s.grpv.size(), {});
    if (!s.grpv.empty()) {
        s.lval = ws::ints(ws::LVAL);
        s.lnam = ws::ints(ws::LNAM);
        s.tind = ws::ints(ws::TIND);
        s.vals = ws::floats(ws::VALS);
        s.nams = ws::names(ws::NAMS);
    }
    s.numeric.assign(static_cast<std::size_t>(s.nuse), 0);
    s.analysis.assign(static_cast<std::size_t>(s.nuse), 0);
    s.numeric_vars.clear();
    for (std::size_t i = 0; i < s.vuse.size(); ++i) {
        const std::int32_t v = s.vuse[i];
        if (v <= 0 || v > s.ntotal) continue;
        const bool character = static_cast<std::size_t>(v) <= ints.size() ? ints[static_cast<std::size_t>(v - 1)] < 0
                                                                          : (v == pr.label[0] || v == pr.label[1]);
        if (character) continue;
        s.numeric[i] = v;
        s.numeric_vars.push_back(v);
        if (std::find(s.grpv.begin(), s.grpv.end(), v) == s.grpv.end()) s.analysis[i] = v;
    }
    s.all_analysed = !s.cpd_mode && std::find(s.analysis.begin(), s.analysis.end(), 0) == s.analysis.end();
    s.analysed_in_order = in_order(s.analysis);
    s.numeric_in_order = in_order(s.numeric_vars);
    const auto n = static_cast<std::size_t>(s.nuse);
    const auto& st = probop().stats;
    s.stats_wanted = st[0] || a.count || a.sumw || a.mean || a.smallest || a.smallest_case || a.largest ||
                     a.largest_case || (a.ssd && a.cpd);
    s.higher = st[2];
    s.n.assign(n, 0.0f);
    s.s.assign(n, 0.0f);
    s.smallest.assign(n, s.stats_wanted ? m : 0.0f);
    s.largest.assign(n, s.stats_wanted ? -m : 0.0f);
    s.smallest_case.assign(n, 0);
    s.largest_case.assign(n, 0);
    if (s.dbl) s.md.size(n, s.cpd_mode, s.higher);
    else s.mf.size(n, s.cpd_mode, s.higher);
    const std::int32_t mmv = pr.mmv;
    if (mmv >= 0) s.allowed_bad = mmv;
    else if (mmv == -1) s.allowed_bad = s.nuse - 1;
    else s.allowed_bad = s.nuse / -mmv;
    s.complete_note = false;
    if (s.cpd_mode && s.allowed_bad != 0) {
        s.allowed_bad = 0;
        s.complete_note = true;
    }
    s.A = s.B2 = s.C3 = 0;
    s.caseno = 0;
    s.held = 0;
}

// Steps 1 to 5: the problem's start, banner, paragraphs and decisions.
// False when the data step returns at once.
bool start_problem(State& s) {
    NewdatArgs& a = *s.args;
    for (;;) {
        pcprog().reset_word = 0;
        ENDSUB();
        PRTPAG();
        banner(a.title);
        PRTHED();
        if (pcunits().problem_count() == 0) default_levels(a.level);
        PLINFO();
        s.cpd_mode = a.cpd != 0;
        if (!s.cpd_mode) {
            auto& st = probop().stats;
            if (st[5]) GETSEM(-1, "/ THIS PROGRAM CAN'T REPORT THE COVARIANCE MATRIX./-//");
            if (st[6]) GETSEM(-1, "/ THIS PROGRAM CAN'T REPORT THE CORRELATION MATRIX./-//");
            st[5] = st[6] = false;
        }
        if (pcprog().reset_word == 1) return false;
        std::int32_t answer = 0;
        IUSERR(answer, 0);
        if (answer != 0) return true;
    }
}

void finish(State& s) {
    NewdatArgs& a = *s.args;
    a.records = std::min(s.held, a.records);
    if (a.data != 0) RESYZE(a.data, s.L * a.records, -1, 1);
    store_reals(a.count, s.n);
    store_reals(a.sumw, s.s);
    if (s.dbl) {
        store_reals(a.mean, s.md.mean);
        store_reals(a.ssd, s.md.ssd);
        store_reals(a.cpd, s.md.cpd);
    } else {
        store_reals(a.mean, s.mf.mean);
        store_reals(a.ssd, s.mf.ssd);
        store_reals(a.cpd, s.mf.cpd);
    }
    store_reals(a.smallest, s.smallest);
    ws::store_ints(a.smallest_case, s.smallest_case);
    store_reals(a.largest, s.largest);
    ws::store_ints(a.largest_case, s.largest_case);
}

// The scratch record: bad-value count, case number, weight, values. The
// result is the unit layer's status.
int write_scratch(units::RecordPort& unit, std::vector<std::uint8_t>& buf, std::int32_t bad, std::int32_t caseno,
                  float w, std::span<const float> x, std::int32_t ntotal) {
    const auto n = static_cast<std::size_t>(ntotal);
    if constexpr (std::endian::native == std::endian::little) {
        // The usual record: made where the file buffer holds it.
        if (n <= x.size()) {
            if (std::uint8_t* at = unit.reserve(12 + 4 * n)) {
                std::memcpy(at, &bad, 4);
                std::memcpy(at + 4, &caseno, 4);
                std::memcpy(at + 8, &w, 4);
                kit::copy_small(at + 12, x.data(), 4 * n);
                return units::IOS_OK;
            }
        }
    }
    buf.resize(12 + 4 * n);
    std::uint8_t* p = buf.data();
    auto put32 = [&p](std::uint32_t v) {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p[2] = static_cast<std::uint8_t>(v >> 16);
        p[3] = static_cast<std::uint8_t>(v >> 24);
        p += 4;
    };
    auto putf = [&put32](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        put32(u);
    };
    put32(static_cast<std::uint32_t>(bad));
    put32(static_cast<std::uint32_t>(caseno));
    putf(w);
    const std::size_t held = std::min(n, x.size());
    if constexpr (std::endian::native == std::endian::little) {
        // The scratch file's byte order is the machine's: the values go
        // from the case into the record as they stand.
        if (held == n) {
            return unit.write(std::span<const std::uint8_t>(buf.data(), 12),
                              {reinterpret_cast<const std::uint8_t*>(x.data()), 4 * n});
        }
        if (held > 0) std::memcpy(p, x.data(), 4 * held);
        p += 4 * held;
    } else {
        for (std::size_t i = 0; i < held; ++i) putf(x[i]);
    }
    for (std::size_t i = held; i < n; ++i) putf(0.0f);
    return unit.write(buf);
}

// The cases cannot all be kept on the scratch unit (a full disk, a
// file-size limit): every step after this one would see only some of them,
// so the run ends here as a failure, before anything is saved.
[[noreturn]] void scratch_lost(std::int32_t unit, std::int32_t st) {
    const int e = run_units().system_error(unit);
    const std::string reason = e != 0 ? kit::system_message("writing", "", e) : std::string(units::iostat_text(st));
    LINUP(0, 4);
    GETSEM(kError, "/ THE CASES CANNOT BE KEPT ON THE SCRATCH FILE, SO THE PROBLEM IS NOT RUN.//");
    listing_line(" " + reason);
    note_lost_output(problm().save_unit != 0
                         ? "The cases could not be kept on the scratch file, so nothing was saved: " + reason
                         : "The cases could not be kept on the scratch file: " + reason);
    STOPIT("NEWDAT", 4);
}

}  // namespace

bool bad_kinds(const State& s, const float* x, std::int32_t& missing, std::int32_t& low, std::int32_t& high) {
    const float m = pcmiss().word[0];
    missing = low = high = 0;
    // Most cases have no value at a code: one count without a branch a
    // value tells them.
    if (s.numeric_in_order && !beyond_codes(x, s.numeric_vars.size(), m)) return true;
    for (const std::int32_t v : s.numeric_vars) {
        const float xv = x[v - 1];
        // The three codes all lie at m or beyond: one test passes the rest.
        if (!is_missing(xv, m)) continue;
        if (xv == m) ++missing;
        else if (xv == -2.0f * m) ++low;
        else if (xv == 2.0f * m) ++high;
    }
    return false;
}

}  // namespace newdat

void NEWDAT(NewdatArgs& a) {
    using namespace newdat;
    State s;
    s.args = &a;
    auto& pr = problm();
    if (!start_problem(s)) return;

    // Only raw data are read here.
    if (probop().news) {
        PRTNWS();
        probop().news = false;
    }
    if (pr.status == 2 || !probop().raw_data || pr.table_size != 0) return;

    // The scratch unit starts closed.
    bool open = false;
    if (a.scratch > 0) FLQUOP(a.scratch, open);
    if (open) FLCLOS(a.scratch);

    // Result arrays.
    s.dbl = a.precision == 2;
    const std::int32_t real_type = a.precision + 1;
    const std::int32_t nuse = std::max(pr.nuse, 0);
    for (const std::int32_t j : {a.count, a.sumw, a.smallest, a.smallest_case, a.largest, a.largest_case})
        size_result(j, nuse, 0, {});
    size_result(a.mean, nuse, real_type, "/ IN NEWDAT *** THE MEAN VECTOR IS NOT THE RIGHT PRECISION.//");
    size_result(a.ssd, nuse, real_type, "/ IN NEWDAT *** THE SSD VECTOR IS NOT THE RIGHT PRECISION.//");
    size_result(a.cpd, nuse * (nuse + 1) / 2, real_type,
                "/ IN NEWDAT *** THE CPD MATRIX IS NOT THE RIGHT PRECISION.//");
    if (a.data == 0) GETSEM(4, "/ NEED SPACE TO READ DATA/=//");
    std::int32_t answer = 0;
    IUSERR(answer, 0);
    if (answer == 0) return;

    // Room for the kept records and one case vector.
    s.L = std::max(pr.ntotal, 0) + std::max(a.extra, 0) + 3;
    const std::int32_t vector_words = std::max(pr.ncasev, s.L);
    RESYZE(a.data, 0, -1, 1);
    const std::int32_t free_words = MXLNTH(1, 1, 0);
    const std::int32_t capacity = std::max(0, (free_words - vector_words) / s.L);
    a.records = std::clamp(a.max_records, 0, capacity);
    RECORD(a.data, a.records * s.L + vector_words, 0);

    // Positions, accumulators and the case listing.
    prepare(s);
    listing_setup(s);
    FLSOPN(1, a.scratch);
    // The cases go to the scratch file on a thread of its own: the next
    // steps read it only once it is whole.
    run_units().write_behind(a.scratch);
    units::RecordPort scratch(run_units(), a.scratch);
    const float m = pcmiss().word[0];
    const auto ncasev = static_cast<std::size_t>(std::max({pr.ncasev, pr.ntotal, 1}));
    std::vector<float> x(ncasev, m);
    std::vector<std::uint8_t> scratch_buf;
    std::vector<std::int32_t> groups(s.grpv.size(), 0);
    const std::size_t ntotal = static_cast<std::size_t>(s.ntotal);
    const GroupStore store{s.lval, s.lnam, s.tind, s.vals, s.nams};

    // The cases.
    bool stopped = false;
    readers::forget_narrowed_notes();
    if (std::int64_t from = 0; run_units().position(a.scratch, from) == units::IOS_OK)
        sf::save_ahead_begin(s.ntotal, a.scratch, from);
    const auto& op = probop();
    for (;;) {
        ++s.caseno;
        if (!op.reset_each_case)
            std::fill(x.begin() + static_cast<std::ptrdiff_t>(std::min(ntotal, x.size())), x.end(), m);
        bool leof = false;
        float w = 0.0f;
        XREADS(x, leof, w);
        if (leof) break;
        if (w >= 0.0f) {
            std::int32_t missing = 0, low = 0, high = 0;
            const bool clear = bad_kinds(s, x.data(), missing, low, high);
            const std::int32_t bad = missing + low + high;
            float f = 1.0f, wt = 1.0f;
            bool freq_bad = false, groups_valid = true;
            if (w > 0.0f) {
                if (pr.freq > 0 && static_cast<std::size_t>(pr.freq) <= x.size())
                    f = x[static_cast<std::size_t>(pr.freq - 1)];
                freq_bad = f <= 0.0f || f >= m;
                if (pr.weight > 0 && static_cast<std::size_t>(pr.weight) <= x.size())
                    wt = x[static_cast<std::size_t>(pr.weight - 1)];
                if (bad <= s.allowed_bad) ++s.A;
                if (!s.grpv.empty()) {
                    group_index(store, x, s.grpv, groups, static_cast<std::int32_t>(s.grpv.size()));
                    for (std::size_t k = 0; k < groups.size(); ++k) {
                        const std::int32_t g = groups[k];
                        if (g <= 0) {
                            groups_valid = false;
                            continue;
                        }
                        if (bad <= s.allowed_bad && !freq_bad && f < 32767.0f) {
                            auto& c = s.category[k];
                            if (c.size() < static_cast<std::size_t>(g)) c.resize(static_cast<std::size_t>(g), 0);
                            c[static_cast<std::size_t>(g - 1)] += static_cast<std::int64_t>(f);
                        }
                    }
                }
                if (bad <= s.allowed_bad && groups_valid) ++s.B2;
                // A case with no value at a code is listed only by count.
                if (bad != 0 || !s.z) maybe_list(s, s.caseno, x, missing, low, high);
            }
            if (const int st = write_scratch(scratch, scratch_buf, bad, s.caseno, w, x, s.ntotal); st != 0)
                scratch_lost(a.scratch, st);
            IUSERR(answer, 0);
            if (answer == 0) {
                stopped = true;
                break;
            }
            if (w > 0.0f) {
                if (!freq_bad && groups_valid && bad <= s.allowed_bad && wt > 0.0f && wt < m) {
                    ++s.C3;
                    if (s.stats_wanted) {
                        const float c = wt * f;
                        update_case(s, c, f, x, m, clear);
                    }
                }
                if (s.held < a.records && IVLOC(a.data) != 0) {
                    // Located afresh: arrays move when others are resized.
                    const std::int32_t base = ws::word(a.data, 1) + s.held * s.L;
                    auto& mem = memory();
                    mem.set_RB(base, static_cast<float>(bad));
                    mem.set_RB(base + 1, static_cast<float>(s.caseno));
                    mem.set_RB(base + 2, w);
                    for (std::size_t i = 0; i < ntotal; ++i) mem.set_RB(base + 3 + static_cast<std::int32_t>(i), x[i]);
                    ++s.held;
                }
            }
        }
        if (pr.ncases > 0 && s.caseno >= pr.ncases) break;
    }

    if (!s.grpv.empty()) ws::store_floats(ws::VALS, s.vals);
    sf::save_ahead_end(!stopped);

    // The scratch file's end record, then the report.
    if (!stopped) {
        if (const int st = write_scratch(scratch, scratch_buf, 0, 0, kEndWeight, x, s.ntotal); st != 0)
            scratch_lost(a.scratch, st);
        // The end of the file takes the last bytes written: a write refused
        // there loses cases as surely as one refused before.
        if (const int st = run_units().endfile(a.scratch); st != 0) scratch_lost(a.scratch, st);
        if (const int st = run_units().flush(a.scratch); st != 0) scratch_lost(a.scratch, st);
        REWINE(a.scratch);
        readers::list_narrowed_notes(caserd().vnam);
        report(s, a.scratch);
    }
    finish(s);
}

}  // namespace zolm
