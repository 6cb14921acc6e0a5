/*
 * Reads a correlation or covariance matrix one row per case through XREADS and keeps only the rows
 * and columns of the variables in use, as a packed lower triangle. pos maps each variable on the
 * file to its 1-based position in use, or 0 when it is not used, and that mapping drives which
 * values are kept. Each kept row also gives a standard deviation, the square root of its diagonal.
 * Any error is reported and ends the reading, leaving the remaining elements as they were.
 */
#include "flib/casedata/datastep/readcr.h"
#include "flib/runtime/base/missing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flib/casedata/datastep/xreads.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

// Restores the number of variables to read whatever way the reading ends
// (a lower triangle sets it row by row).
struct RestoreCount {
    std::int32_t saved;
    ~RestoreCount() { problm().ninput = saved; }
};

}  // namespace

void READCR(std::span<double> matrix, std::span<double> zeros, std::span<double> sd, std::span<float> x,
            std::span<const std::int32_t> use, std::span<std::int32_t> pos, std::int32_t shape) {
    auto& pr = problm();
    // Compiled transformations stop the reading before any row is read, and before ninput is
    // saved.
    if (!tranbk().entry.empty() && tranbk().entry[0].ncode != 0) {
        LINUP(0, 3);
        GETSEM(kError, "/ TRANSFORMATIONS ARE NOT AVAILABLE WHEN CORRELATIONS OR COVARIANCES ARE INPUT.//");
        return;
    }
    const std::int32_t nfile = std::max(pr.ninput, 0);
    const auto n = static_cast<std::size_t>(std::max(pr.nuse, 0));
    // Cleared so that file variables not named in use stay 0 and are skipped.
    std::fill(pos.begin(), pos.begin() + std::min<std::ptrdiff_t>(nfile, static_cast<std::ptrdiff_t>(pos.size())), 0);
    for (std::size_t r = 0; r < n && r < use.size(); ++r) {
        const std::int32_t v = use[r];
        // A variable listed twice keeps its later position.
        if (v >= 1 && v <= nfile && static_cast<std::size_t>(v) <= pos.size())
            pos[static_cast<std::size_t>(v - 1)] = static_cast<std::int32_t>(r + 1);
        if (r < zeros.size()) zeros[r] = 0.0;
    }
    const float m = pcmiss().word[0];
    const RestoreCount restore{pr.ninput};
    float w = 1.0f;
    for (std::int32_t k = 1; k <= nfile; ++k) {
        // For a lower triangle, row k holds k values, so the reader is told to read k variables
        // (row 3 reads 3).
        if (shape == 2) pr.ninput = k;
        bool leof = false;
        XREADS(x, leof, w);
        if (leof) {
            LINUP(0, 2);
            GETSEM(kError, "/ INSUFFICIENT DATA FOR READING CORRELATION OR COVARIANCE MATRIX.//");
            return;
        }
        // This catches the -10 weight of a rejected record as well as a zero weight.
        if (w <= 0.0f) {
            LINUP(0, 3);
            GETSEM(kError, "/ CORRELATION OR COVARIANCE MATRIX CANNOT BE READ.//");
            if (shape == 2) GETSEM(0, "/ NOTE THAT FORMAT=FREE. CANNOT BE USED WHEN SHAPE=LOWER.//");
            return;
        }
        const std::int32_t r = static_cast<std::size_t>(k) <= pos.size() ? pos[static_cast<std::size_t>(k - 1)] : 0;
        if (r == 0) continue;
        // Only columns up to k are read, so for square rows the upper half is ignored.
        for (std::int32_t j = 1; j <= k && static_cast<std::size_t>(j) <= x.size(); ++j) {
            const std::int32_t p = static_cast<std::size_t>(j) <= pos.size() ? pos[static_cast<std::size_t>(j - 1)] : 0;
            if (p == 0) continue;
            const float value = x[static_cast<std::size_t>(j - 1)];
            if (is_missing(value, m)) {
                LINUP(0, 4);
                GETSEM(kError,
                       "/ YOUR COVARIANCE OR CORRELATION MATRIX CONTAINS MISSING VALUE(S).  THE NUMBER OF VARIABLES "
                       "ON THE FILE, OR THE FORMAT, MAY BE INCORRECT.//");
                return;
            }
            const std::int64_t hi = std::max(r, p), lo = std::min(r, p);
            // For r=3, p=2: hi=3, lo=2, so at = 3*2/2 + 2 - 1 = 4, right after (3,1) at 3.
            const auto at = static_cast<std::size_t>(hi * (hi - 1) / 2 + lo - 1);
            if (at < matrix.size()) matrix[at] = value;
        }
        const float d = static_cast<std::size_t>(k) <= x.size() ? x[static_cast<std::size_t>(k - 1)] : 0.0f;
        if (d < 0.0f) {
            LINUP(2, 0);
            listing_line("");
            listing_line(" *** ERROR   *** THE VARIANCE OF VARIABLE" + fmt_i(k, 5) + " IS NEGATIVE.");
            GETSER(kError);
            return;
        }
        // The standard deviation is stored at the variable's position in use, not its file index.
        if (static_cast<std::size_t>(r) <= sd.size())
            sd[static_cast<std::size_t>(r - 1)] = std::sqrt(static_cast<double>(d));
    }
}

}  // namespace zolm
