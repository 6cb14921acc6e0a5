// SFCRID, SFCRIN and SFCWIN: a correlation or covariance matrix from the
// data set found, in double or single precision.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flib/casedata/savefile/sfmatrix.h"
#include "flib/casedata/savefile/sfread.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/print/prtpage.h"
#include "flib/runtime/run/listing.h"
#include "platform/units/format.h"

namespace zolm {

namespace {

// What tells the three readers apart.
struct Variant {
    // SFCRID keeps both defaults, SFCRIN sets both true, and SFCWIN sets page_break false with
    // own_table true.
    bool page_break = true;  // a new page after a failure
    bool own_table = false;  // the single-precision heading and table rows
};

// Reports a failure. LINUP is given the count of lines before they are written, the error is
// recorded through GETSER with kError, and a new page follows only when page_break is set. Every
// caller returns right after this, so nothing more is printed for the matrix.
void give_up(std::int32_t unit, const std::vector<std::string>& lines, const Variant& v) {
    LINUP(static_cast<std::int32_t>(lines.size()), 0);
    for (const auto& l : lines) write_line(unit, l);
    GETSER(kError);
    if (v.page_break) prt_new_page();
}

// Wraps SFDINP's reading of one record into x and buffer. Its lookups are 1-based and yield 0 for
// any index outside the spans, so a short record or a bad position reads as zero.
class MatrixInput {
public:
    MatrixInput(std::span<float> x, std::span<float> buffer, std::span<const std::int32_t> positions, std::int32_t nv)
        : x_(x), buf_(buffer), pos_(positions), nv_(nv) {}
    // One record; its values in file order are then at(m), by position by_pos(p).
    bool next() {
        // w is filled by SFDINP and then dropped. A kind below zero makes next() report false.
        float w = 0.0f;
        std::int32_t kind = 0;
        SFDINP(w, x_, buf_, pos_, kind, nv_);
        return kind >= 0;
    }
    float at(std::int32_t m) const {
        // at follows file order through x when probop().raw_data is set, and through buffer
        // otherwise. by_pos always reads x, indexed by the variable's position.
        const std::span<float> v = probop().raw_data ? x_ : buf_;
        return m >= 1 && static_cast<std::size_t>(m) <= v.size() ? v[static_cast<std::size_t>(m - 1)] : 0.0f;
    }
    float by_pos(std::int32_t p) const {
        return p >= 1 && static_cast<std::size_t>(p) <= x_.size() ? x_[static_cast<std::size_t>(p - 1)] : 0.0f;
    }
    // Past the end of positions this gives 0, and matrix_in treats position 0 as a variable not
    // requested.
    std::int32_t pos(std::int32_t m) const {
        return m >= 1 && static_cast<std::size_t>(m) <= pos_.size() ? pos_[static_cast<std::size_t>(m - 1)] : 0;
    }

private:
    std::span<float> x_, buf_;
    std::span<const std::int32_t> pos_;
    std::int32_t nv_;
};

// Writes a[i-1] for a 1-based i and drops an index outside the span, so a map or matrix shorter
// than the data is filled only as far as it goes.
template <class T>
void put(std::span<T> a, std::int64_t i, T v) {
    if (i >= 1 && i <= static_cast<std::int64_t>(a.size())) a[static_cast<std::size_t>(i - 1)] = v;
}

float value_at(std::span<const float> a, std::int32_t i) {
    return i >= 1 && static_cast<std::size_t>(i) <= a.size() ? a[static_cast<std::size_t>(i - 1)] : 0.0f;
}

// Reads the matrix and, unless mode is 1, the four vectors, and prints the
// degrees of freedom; false after a failure (reported).
template <class T>
bool matrix_in(MatrixInput& in, std::int32_t nvt, std::int32_t np, std::span<T> matrix,
               std::span<const std::int32_t> positions, std::span<const std::int32_t> requested,
               std::span<std::int32_t> map, std::span<T> vb, std::span<T> sd, std::span<float> sw, std::span<float> ns,
               std::int32_t unit, std::int32_t& special, std::int32_t& df, std::span<const Name8> names, float& d1,
               std::int32_t mode, const Variant& variant) {
    // nv is the count of variables on the file, capped by positions so that pos(j) stays within
    // it.
    const std::int32_t nv = std::min<std::int32_t>(sfstat().read_nvars, static_cast<std::int32_t>(positions.size()));
    np = std::min<std::int32_t>(np, static_cast<std::int32_t>(requested.size()));
    const auto on_file = positions.first(static_cast<std::size_t>(std::max(nv, 0)));
    // Each requested variable must be among the first nv positions. The first one missing ends the
    // read: requesting 7 when the file's positions are 1 to 5 reports variable 7.
    for (std::int32_t i = 0; i < np; ++i) {
        const std::int32_t p = requested[static_cast<std::size_t>(i)];
        if (std::find(on_file.begin(), on_file.end(), p) == on_file.end()) {
            give_up(unit,
                    {"", " *** ERROR *** VARIABLE" + fmt_i(p, 5) + " WAS LISTED AS TO BE USED BUT IS",
                     " NOT ON THE INPUT ZOLM FILE."},
                    variant);
            return false;
        }
    }
    // map takes a position to its 1-based rank in requested, so requested {4, 2} sets map[3]=1 and
    // map[1]=2 and leaves the others 0. A position repeated in requested keeps its later rank.
    std::fill(map.begin(), map.end(), 0);
    for (std::int32_t i = 1; i <= np; ++i) put<std::int32_t>(map, requested[static_cast<std::size_t>(i - 1)], i);
    // Positions beyond nvt or map get 0 and are left out of the matrix.
    auto ordinal = [&](std::int32_t p) {
        return p >= 1 && p <= std::min<std::int32_t>(nvt, static_cast<std::int32_t>(map.size()))
                   ? map[static_cast<std::size_t>(p - 1)]
                   : 0;
    };
    const std::vector<std::string> file_error{"", " ZOLM FILE ERROR."};
    // The file holds the lower triangle row by row, so record j carries elements (j,1) through
    // (j,j) in file order. Rows and columns not requested are skipped, and the rest are stored in
    // requested order.
    for (std::int32_t j = 1; j <= nv; ++j) {
        if (!in.next()) {
            give_up(unit, file_error, variant);
            return false;
        }
        const std::int64_t a = ordinal(in.pos(j));
        if (a == 0) continue;
        for (std::int32_t m = 1; m <= j; ++m) {
            const std::int64_t b = ordinal(in.pos(m));
            if (b == 0) continue;
            // Packed lower triangle, 1-based: element (hi,lo) goes to hi*(hi-1)/2+lo. Ranks 3 and
            // 2 give 3*2/2+2 = 5, the slot after (1,1), (2,1), (2,2) and (3,1). Taking max and min
            // puts a pair that falls above the diagonal in requested order into the same slot.
            const std::int64_t hi = std::max(a, b), lo = std::min(a, b);
            put<T>(matrix, hi * (hi - 1) / 2 + lo, static_cast<T>(in.at(m)));
        }
    }
    // Mode 1 wants the matrix only, so the vector records are not read and special, df and d1 stay
    // as the caller passed them.
    if (mode == 1) return true;
    std::vector<float> c_file(static_cast<std::size_t>(std::max(nv, 0))), d_file(c_file.size());
    // Four records follow the matrix: variances, vb, sample sizes and sums of weights. Each is
    // taken for the requested variables by position, and the last two are also kept in file order
    // for the test below.
    for (int rec = 0; rec < 4; ++rec) {
        if (!in.next()) {
            give_up(unit, file_error, variant);
            return false;
        }
        for (std::int32_t i = 1; i <= np; ++i) {
            const float v = in.by_pos(requested[static_cast<std::size_t>(i - 1)]);
            // A negative variance is clamped to 0 before the square root, so sd is never NaN.
            if (rec == 0) put<T>(sd, i, static_cast<T>(std::sqrt(std::max(0.0, static_cast<double>(v)))));
            if (rec == 1) put<T>(vb, i, static_cast<T>(v));
            if (rec == 2) put<float>(ns, i, v);
            if (rec == 3) put<float>(sw, i, v);
        }
        for (std::int32_t m = 1; m <= nv; ++m) {
            if (rec == 2) c_file[static_cast<std::size_t>(m - 1)] = in.at(m);
            if (rec == 3) d_file[static_cast<std::size_t>(m - 1)] = in.at(m);
        }
    }
    // d1 is the first file-order value of the sum-of-weights record, or 0 when the file has no
    // variables.
    d1 = d_file.empty() ? 0.0f : d_file[0];
    // A file variable with a nonzero sample size and a zero sum of weights selects the plain case:
    // special is 0 and df is the first requested sample size, truncated. Only when no such
    // variable exists is the matrix listed as computed with missing data.
    for (std::int32_t m = 1; m <= nv; ++m) {
        if (in.pos(m) != 0 && d_file[static_cast<std::size_t>(m - 1)] == 0.0f &&
            c_file[static_cast<std::size_t>(m - 1)] != 0.0f) {
            special = 0;
            df = static_cast<std::int32_t>(value_at(ns, 1));
            LINUP(2, 0);
            write_line(unit, "");
            write_line(unit, " TOTAL DEGREES OF FREEDOM TO BE USED IN COMPUTATIONS" + fmt_i(df, 8));
            return true;
        }
    }
    // With special 1, each requested variable's sample size and weight sum are listed, and df
    // comes from the harmonic mean of the sample sizes. LINUP gets the heading's own line count, 6
    // or 7.
    special = 1;
    if (variant.own_table) {
        LINUP(6, np + 2);
        for (const char* l : {"", " INPUT CORRELATION OR COVARIANCE MATRIX COMPUTED WITH MISSING DATA.", "",
                              "    VARIABLE", "  NO.     NAME   SAMPLE SIZE   SUM OF WEIGHTS", ""})
            write_line(unit, l);
    } else {
        LINUP(7, np + 2);
        for (const char* l : {"", " INPUT CORRELATION OR COVARIANCE MATRIX WAS POSSIBLY",
                              " COMPUTED WITH SPECIAL MISSING VALUE FORMULAS.", "", "    VARIABLE",
                              "  NO.     NAME   SAMPLE SIZE   SUM OF WEIGHTS", ""})
            write_line(unit, l);
    }
    T sum = 0;  // the harmonic-mean sum in the reader's precision
    std::int32_t count = 0;
    for (std::int32_t i = 1; i <= np; ++i) {
        const std::int32_t p = requested[static_cast<std::size_t>(i - 1)];
        const Name8 n = name_at(names, p);
        if (variant.own_table) {
            std::string line = " " + fmt_i(p, 4) + " " + std::string(n.data(), n.size());
            units::edit_fixed(value_at(ns, i), 14, 0, 0, line);
            units::edit_fixed(value_at(sw, i), 17, 3, 0, line);
            LINUP(1, 0);
            write_line(unit, line);
        } else {
            BLINTG(p, 1, 4);
            BLMVCH(std::string_view(n.data(), n.size()), 6, 8);
            BLREAL(value_at(ns, i), 14, 14, 0);
            BLREAL(value_at(sw, i), 28, 17, 3);
            BLWRIT(unit, 0, 0);
        }
        // Sample sizes of 1 or less are listed but left out of the mean. For ns {10, 20, 1}, sum
        // is 0.1+0.05 = 0.15 over a count of 2, giving a mean of 13.33.
        if (value_at(ns, i) > 1.0f) {
            ++count;
            sum += T(1) / static_cast<T>(value_at(ns, i));
        }
    }
    // With no sample size above 1, sum stays 0 and mean is 0, which fails the check below.
    const double mean = sum > 0 ? count / static_cast<double>(sum) : 0.0;
    if (mean < 2.0) {
        give_up(unit, {"", " INSUFFICIENT SAMPLE SIZE."}, variant);
        return false;
    }
    // Adding 0.4999 before truncating rounds to the nearest whole number, with an exact half going
    // down: 13.33 gives 13, and 10.5 gives 10.
    df = static_cast<std::int32_t>(mean + 0.4999);
    LINUP(2, 0);
    write_line(unit, "");
    write_line(unit, " HARMONIC MEAN OF SAMPLE SIZES" + fmt_i(df, 7));
    return true;
}

}  // namespace

// Double-precision reader with the default Variant: a new page after a failure and the longer
// heading with rows built through the BL buffer. Failures are reported inside matrix_in, so its
// result is not needed here.
void SFCRID(std::int32_t nvt, std::int32_t np, std::span<float> x, std::span<float> buffer, std::span<double> matrix,
            std::span<const std::int32_t> positions, std::span<const std::int32_t> requested,
            std::span<std::int32_t> map, std::span<double> vb, std::span<double> sd, std::span<float> sw,
            std::span<float> ns, std::int32_t unit, std::int32_t& special, std::int32_t& df,
            std::span<const Name8> names, float& d1, std::int32_t mode) {
    // The same nv that matrix_in loops over is handed to SFDINP through MatrixInput.
    const std::int32_t nv = std::min<std::int32_t>(sfstat().read_nvars, static_cast<std::int32_t>(positions.size()));
    MatrixInput in(x, buffer, positions, nv);
    matrix_in<double>(in, nvt, np, matrix, positions, requested, map, vb, sd, sw, ns, unit, special, df, names, d1,
                      mode, Variant{});
}

// Single precision, with the shorter heading and each row edited into one string. The
// harmonic-mean sum is kept in float.
void SFCRIN(std::int32_t nvt, std::int32_t np, std::span<float> x, std::span<float> buffer, std::span<float> matrix,
            std::span<const std::int32_t> positions, std::span<const std::int32_t> requested,
            std::span<std::int32_t> map, std::span<float> vb, std::span<float> sd, std::span<float> sw,
            std::span<float> ns, std::int32_t unit, std::int32_t& special, std::int32_t& df,
            std::span<const Name8> names, float& d1, std::int32_t mode) {
    const std::int32_t nv = std::min<std::int32_t>(sfstat().read_nvars, static_cast<std::int32_t>(positions.size()));
    MatrixInput in(x, buffer, positions, nv);
    matrix_in<float>(in, nvt, np, matrix, positions, requested, map, vb, sd, sw, ns, unit, special, df, names, d1, mode,
                     Variant{true, true});
}

// Like SFCRIN but with no new page after a failure. Unless mode is 1, a second group of records
// may follow: square roots of variances into sd2, then vb2, then sw2. single tells whether that
// group was found.
void SFCWIN(std::int32_t nvt, std::int32_t np, std::span<float> x, std::span<float> buffer, std::span<float> matrix,
            std::span<const std::int32_t> positions, std::span<const std::int32_t> requested,
            std::span<std::int32_t> map, std::span<float> vb, std::span<float> sd, std::span<float> sw,
            std::span<float> ns, std::int32_t unit, std::int32_t& special, std::int32_t& df,
            std::span<const Name8> names, float& d1, std::int32_t mode, std::span<float> vb2, std::span<float> sd2,
            std::span<float> sw2, float& d2, std::int32_t& single) {
    const std::int32_t nv = std::min<std::int32_t>(sfstat().read_nvars, static_cast<std::int32_t>(positions.size()));
    const Variant variant{false, true};
    MatrixInput in(x, buffer, positions, nv);
    // A failed matrix read, or mode 1, leaves single, the second group and d2 untouched.
    if (!matrix_in<float>(in, nvt, np, matrix, positions, requested, map, vb, sd, sw, ns, unit, special, df, names, d1,
                          mode, variant) ||
        mode == 1)
        return;
    np = std::min<std::int32_t>(np, static_cast<std::int32_t>(requested.size()));
    single = 1;
    if (!in.next()) {
        // No second group: it repeats the first.
        for (std::int32_t i = 1; i <= np; ++i) {
            // Only sd, vb and sw are repeated, since the second group carries no sample sizes.
            put<float>(sd2, i, value_at(std::span<const float>(sd), i));
            put<float>(vb2, i, value_at(std::span<const float>(vb), i));
            put<float>(sw2, i, value_at(std::span<const float>(sw), i));
        }
        d2 = d1;
        return;
    }
    // single stays 0 even if a later record of the group fails, which leaves sw2, or both vb2 and
    // sw2, as they were.
    single = 0;
    // Values are taken by requested position from x, as in matrix_in. With root set, a negative
    // variance is clamped to 0 before the square root.
    auto requested_values = [&](std::span<float> to, bool root) {
        for (std::int32_t i = 1; i <= np; ++i) {
            const float v = in.by_pos(requested[static_cast<std::size_t>(i - 1)]);
            put<float>(to, i, root ? static_cast<float>(std::sqrt(std::max(0.0, static_cast<double>(v)))) : v);
        }
    };
    requested_values(sd2, true);
    for (std::span<float> to : {vb2, sw2}) {
        // give_up returns void, so this return ends SFCWIN after the file error is reported, with
        // d2 unset.
        if (!in.next()) return give_up(unit, {"", " ZOLM FILE ERROR."}, variant);
        requested_values(to, false);
    }
    // d2, like d1, is the first file-order value of its group's sum-of-weights record.
    d2 = in.at(1);
}

}  // namespace zolm
