/*
 * Prints a packed symmetric matrix in shaded form, one symbol per lower-triangle entry. shade()
 * first trims nv to the shortest of matvar, order, pos and scale. For correlations it stores the
 * square roots of the diagonal in scale. It then fills thr for the tenths scheme or from the data,
 * maps each print position to a matrix position in pos, and prints the rows in column blocks.
 * Shader turns a value into a class with classify and a class into a symbol with symbol, reversed
 * when r is nonzero. SCHADD and SCHADE feed double and float matrices into the same template, and
 * write_legend follows unless the tenths scheme is used.
 */
#include "flib/runtime/print/schadd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

// Symbols of classes 1..8, three overprinted layers.
constexpr char kLayer[3][8] = {{' ', '.', '-', '+', 'X', 'X', 'X', 'X'},
                               {' ', ' ', ' ', ' ', ' ', 'N', 'O', 'O'},
                               {' ', ' ', ' ', ' ', ' ', ' ', ' ', '*'}};
// Symbols of the tenths scheme, classes 1..11.
constexpr char kTenths[] = " 123456789*";
// Eleven classes select the tenths scheme, which uses ten fixed thresholds: 0.1 to 0.9 and
// kTenthsTop.
constexpr std::int32_t kTenthsClasses = 11;

// The largest threshold of the tenths scheme: 0.999999 as a 32-bit float.
constexpr float kTenthsTop = 0.999999f;

// Holds |nclass| and the reversal flag; both classification and symbol choice read n_, so the
// thresholds passed in must number at least n_ - 1.
class Shader {
public:
    Shader(std::int32_t nclass, bool reversed) : n_(std::abs(nclass)), reversed_(reversed) {}

    bool tenths() const { return n_ == kTenthsClasses; }
    std::int32_t classes() const { return n_; }

    // Class 1..n of a value against thresholds t(1..n-1): intervals
    // (t(m-1), t(m)], or [t(m-1), t(m)) in the tenths scheme. Values are
    // compared in 32-bit precision, as the thresholds are stored.
    std::int32_t classify(float v, std::span<const float> t) const {
        // Example with tenths thresholds: v = 0.4f skips m = 4 because equality does not count,
        // and returns 5 at t = 0.5, printed as '4'. In other schemes 0.4 would stop at the
        // threshold equal to it. Values above every threshold, and NaN, fall through to class n_.
        for (std::int32_t m = 1; m < n_; ++m) {
            const float tm = t[static_cast<std::size_t>(m - 1)];
            if (v < tm || (!tenths() && v == tm)) return m;
        }
        return n_;
    }

    // The class whose symbol stands for interval k.
    std::int32_t shown(std::int32_t k) const { return reversed_ ? n_ + 1 - k : k; }

    // Symbol of layer (0..2) for interval k.
    char symbol(std::int32_t k, int layer) const {
        const std::int32_t c = shown(k);
        // In the tenths scheme only layer 0 carries a digit or '*'; the other layers stay blank.
        if (tenths()) return layer == 0 ? kTenths[c - 1] : ' ';
        // The clamp gives every class above 8 the darkest column ('X', 'O', '*'). With 10 classes,
        // classes 8, 9 and 10 therefore look alike.
        return kLayer[layer][std::clamp(c, 1, 8) - 1];
    }

private:
    std::int32_t n_;
    bool reversed_;
};

// Returns a 13-character blank field filled by DDECOD from v; it serves as the threshold columns
// of the legend.
std::string f13_3(float v) {
    std::string s(13, ' ');
    DDECOD(static_cast<double>(v), 3, std::span<char>(s.data(), s.size()), 1, 13);
    return s;
}

// Only the 5- and 8-class schemes get the symbol table; any other count prints just the blank
// lines and the optional absolute-values heading.
void write_legend(const Shader& sh, std::span<const float> t, std::int32_t unit, bool absolute) {
    const std::int32_t n = sh.classes();
    const bool scheme = n == 5 || n == 8;
    // Example: 5 classes with absolute values request 5 + 2 + 1 + 4 = 12 lines.
    LINUP(0, (scheme ? n + 2 : 0) + (absolute ? 1 : 0) + 4);
    for (int k = 0; k < 4; ++k) write_record(unit, ' ', "");
    if (absolute) write_record(unit, ' ', "THE ABSOLUTE VALUES OF");
    if (!scheme) return;
    write_record(unit, ' ', "THE MATRIX ENTRIES HAVE BEEN PRINTED ABOVE IN SHADED FORM");
    write_record(unit, ' ', "ACCORDING TO THE FOLLOWING SCHEME");
    const auto th = [&](std::int32_t k) { return t[static_cast<std::size_t>(k - 1)]; };
    const auto sym = [&](std::int32_t k, int layer) { return std::string("     ") + sh.symbol(k, layer); };
    // These texts state the same intervals classify uses: class 1 is at most t(1), class k runs
    // from above t(k-1) up to t(k), and class n is above t(n-1).
    const std::string low = std::string(10, ' ') + "LESS THAN OR EQUAL TO" + f13_3(th(1));
    const std::string high = std::string(19, ' ') + "GREATER THAN" + f13_3(th(n - 1));
    const auto between = [&](std::int32_t k) { return f13_3(th(k - 1)) + "  TO AND INCLUDING" + f13_3(th(k)); };
    // In the eight-class layout each interval has a blank line and then three '+' records, one per
    // layer; only layer 0 carries the interval text.
    if (n == 8) {
        write_record(unit, ' ', "");
        write_record(unit, '+', sym(1, 0));
        write_record(unit, '+', sym(1, 1));
        write_record(unit, '+', sym(1, 2) + low);
        for (std::int32_t k = 2; k < n; ++k) {
            write_record(unit, ' ', "");
            write_record(unit, '+', sym(k, 0) + between(k));
            write_record(unit, '+', sym(k, 1));
            write_record(unit, '+', sym(k, 2));
        }
        write_record(unit, ' ', "");
        write_record(unit, '+', sym(n, 0) + high);
        write_record(unit, '+', sym(n, 1));
        write_record(unit, '+', sym(n, 2));
    } else {
        write_record(unit, ' ', sym(1, 0) + low);
        for (std::int32_t k = 2; k < n; ++k) write_record(unit, ' ', sym(k, 0) + between(k));
        write_record(unit, ' ', sym(n, 0) + high);
    }
}

// Arrays shorter than the counts given bound the work, so short inputs print less instead of
// reading past the end.
template <class T>
void shade(std::int32_t nv, std::span<const T> x, std::int32_t mdim, std::span<const std::int32_t> matvar,
           std::span<const Name8> names, std::int32_t ndim, std::span<const std::int32_t> order,
           std::span<std::int32_t> pos, std::span<float> thr, std::int32_t unit, std::int32_t width,
           std::int32_t isigned, std::int32_t kind, std::int32_t nclass, std::span<float> scale) {
    // Arrays shorter than the caller says bound the work.
    nv = std::min<std::int64_t>({nv, static_cast<std::int64_t>(matvar.size()), static_cast<std::int64_t>(order.size()),
                                 static_cast<std::int64_t>(pos.size()), static_cast<std::int64_t>(scale.size())});
    const std::int32_t ncls = std::abs(nclass);
    // Zero classes means nothing to classify, so nothing is printed.
    if (nv <= 0 || ncls == 0) return;
    const bool tenths = ncls == kTenthsClasses;
    // thr must hold ncls - 1 thresholds; the tenths scheme writes thr[9], which needs exactly
    // those 10.
    if (static_cast<std::int64_t>(thr.size()) < ncls - 1) return;
    // Readable packed entries are limited by both mdim and the length of x.
    const std::int64_t xsize = std::min<std::int64_t>(static_cast<std::int64_t>(x.size()), std::max(mdim, 0));
    // Cutting names to ndim makes name_at give blanks for variable numbers above ndim.
    if (ndim >= 0 && static_cast<std::size_t>(ndim) < names.size()) names = names.first(static_cast<std::size_t>(ndim));
    // kind 0 and 1 scale to correlations with r = kind, and other kinds use the raw values with r
    // = kind - 2. Any nonzero r reverses the symbols.
    const bool correlations = kind <= 1;
    const std::int32_t r = correlations ? kind : kind - 2;
    const Shader sh(nclass, r != 0);
    const bool absolute = isigned == 0;

    // Element (p, q) of the packed triangle, in either order; 0 outside.
    const auto packed = [&](std::int64_t p, std::int64_t q) {
        if (p < q) std::swap(p, q);
        const std::int64_t idx = p * (p - 1) / 2 + q - 1;
        return idx >= 0 && idx < xsize ? static_cast<double>(x[static_cast<std::size_t>(idx)]) : 0.0;
    };
    if (correlations) {
        // A diagonal of zero or less gets factor 1, so its rows and columns are divided only by
        // the other variable's factor.
        for (std::int32_t k = 1; k <= nv; ++k) {
            const double d = packed(k, k);
            scale[static_cast<std::size_t>(k - 1)] = d > 0 ? static_cast<float>(std::sqrt(d)) : 1.0f;
        }
    }
    const auto value = [&](std::int32_t p, std::int32_t q) {
        double v = packed(p, q);
        if (correlations)
            v /= static_cast<double>(scale[static_cast<std::size_t>(p - 1)]) *
                 static_cast<double>(scale[static_cast<std::size_t>(q - 1)]);
        float f = static_cast<float>(v);
        return absolute ? std::fabs(f) : f;
    };

    // An absolute correlation of exactly 1.0 reaches no threshold below 0.999999 and lands in
    // class 11, '*'.
    if (tenths) {
        for (std::int32_t k = 1; k <= 9; ++k) thr[static_cast<std::size_t>(k - 1)] = static_cast<float>(k) / 10.0f;
        thr[9] = kTenthsTop;
    } else if (nclass <= 0) {
        float mx = 0;
        for (std::int32_t p = 2; p <= nv; ++p)
            for (std::int32_t q = 1; q < p; ++q) mx = std::max(mx, std::fabs(value(p, q)));
        const float step = mx / static_cast<float>(ncls);
        for (std::int32_t k = 1; k < ncls; ++k) thr[static_cast<std::size_t>(k - 1)] = static_cast<float>(k) * step;
    }

    // pos(i) becomes the first matrix position whose variable number equals order(i); a print
    // variable with no match leaves its pos entry as it was.
    for (std::int32_t i = 1; i <= nv; ++i) {
        for (std::int32_t k = 1; k <= nv; ++k) {
            if (matvar[static_cast<std::size_t>(k - 1)] == order[static_cast<std::size_t>(i - 1)]) {
                pos[static_cast<std::size_t>(i - 1)] = k;
                break;
            }
        }
    }
    // A position outside 1..nv reads as 0, and cells in that row or column are left unwritten.
    const auto position = [&](std::int32_t i) {
        const std::int32_t p = pos[static_cast<std::size_t>(i - 1)];
        return p >= 1 && p <= nv ? p : 0;
    };

    // The row label takes columns 1 to 13 (number in 1 to 4, name in 6 to 13), so symbols start at
    // column 15 and a block holds width - 15 columns, clamped to 1..117. Example: width 132 gives
    // 117.
    const std::int32_t per = std::clamp(width - 15, 1, 117);
    const bool layered = ncls == 8;
    // Each block prints rows c0..nv and columns c0..min(i, c1), which keeps to the lower triangle
    // and includes the diagonal; later blocks start on a new page.
    for (std::int32_t c0 = 1; c0 <= nv; c0 += per) {
        const std::int32_t c1 = std::min(c0 + per - 1, nv);
        for (std::int32_t i = c0; i <= nv; ++i) {
            LINUP(0, 1);
            if (layered) BLRITE(0, 0);
            const std::int32_t vnum = order[static_cast<std::size_t>(i - 1)];
            const Name8 nm = name_at(names, vnum);
            const std::int32_t p = position(i);
            for (int layer = 0; layer < (layered ? 3 : 1); ++layer) {
                if (layer == 0) {
                    BLINTG(vnum, 1, 4);
                    BLMVCH(std::string_view(nm.data(), nm.size()), 6, 8);
                }
                for (std::int32_t j = c0; j <= std::min(i, c1); ++j) {
                    const std::int32_t q = position(j);
                    if (p == 0 || q == 0) continue;
                    const char s = sh.symbol(sh.classify(value(p, q), thr), layer);
                    BLMVCH(std::string_view(&s, 1), 14 + (j - c0 + 1), 1);
                }
                BLRITE(layered ? -1 : 0, 0);
            }
        }
        if (c1 < nv) prt_new_page();
    }

    // The tenths scheme gets no legend.
    if (!tenths) write_legend(sh, thr, unit, absolute);
}

}  // namespace

// Double-precision entry; SCHADE below is the float entry. Both run the same shade template.
void SCHADD(std::int32_t nv, std::span<const double> x, std::int32_t mdim, std::span<const std::int32_t> matvar,
            std::span<const Name8> names, std::int32_t ndim, std::span<const std::int32_t> order,
            std::span<std::int32_t> pos, std::span<float> thr, std::int32_t unit, std::int32_t width,
            std::int32_t isigned, std::int32_t kind, std::int32_t nclass, std::span<float> scale) {
    shade(nv, x, mdim, matvar, names, ndim, order, pos, thr, unit, width, isigned, kind, nclass, scale);
}

void SCHADE(std::int32_t nv, std::span<const float> x, std::int32_t mdim, std::span<const std::int32_t> matvar,
            std::span<const Name8> names, std::int32_t ndim, std::span<const std::int32_t> order,
            std::span<std::int32_t> pos, std::span<float> thr, std::int32_t unit, std::int32_t width,
            std::int32_t isigned, std::int32_t kind, std::int32_t nclass, std::span<float> scale) {
    shade(nv, x, mdim, matvar, names, ndim, order, pos, thr, unit, width, isigned, kind, nclass, scale);
}

}  // namespace zolm
