/*
 * Fits a requested printer-plot size to the listing's line size in an interactive run and to the
 * free workspace, and reports the size, plot count and words to reserve. PLTSZT first narrows the
 * width to whole words of the line, keeping the height-to-width ratio. It then prices one plot as
 * header, image and tallies with plot_words and plot_tally_words, and multiplies by the plot
 * count. If that exceeds the free words, it solves a quadratic for the largest width that fits.
 * Warnings are listed only when character plots are wanted; PLTSIZ is the same sizing with both
 * axis kinds ordinary.
 */
#include "flib/outplots/pltszt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flib/outplots/plot_array.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

// Each tallied axis of n steps takes n times 100/n words (integer division, at least one word a
// step): 10 steps give 100, 30 steps give 90, 150 steps give 150. Both kinds 0 tally both axes. A
// positive vertical kind, tested first, tallies the horizontal steps, and a positive horizontal
// kind the vertical ones. Any other mix, such as the ordinary -1, tallies nothing.
std::int64_t plot_tally_words(std::int64_t nx, std::int64_t ny, std::int32_t kx, std::int32_t ky) {
    const auto per = [](std::int64_t n) { return n * std::max<std::int64_t>(1, n > 0 ? 100 / n : 1); };
    if (kx == 0 && ky == 0) return per(nx) + per(ny);
    if (ky > 0) return per(nx);
    if (kx > 0) return per(ny);
    return 0;
}

namespace {

// Keeps every word count within the 32-bit outputs (kavail), below INT32_MAX.
constexpr std::int64_t kWordsCap = 2'000'000'000;

// Words of one plot: the header, the image when character plots are wanted
// (or when tally cells need their place behind it), and the tallies.
std::int64_t plot_words(std::int64_t w, std::int64_t t, std::int64_t tally) {
    const std::int64_t p = chars_per_word();
    std::int64_t m = kPlotHeader + tally;
    // Each line is rounded up to whole words with room for 11 more characters, over t + 11 lines.
    // With w = 20, t = 10 and 4 characters a word, that is (20 + 4 + 11) / 4 = 8 words by 21
    // lines, 168 words.
    if (character_plots() || tally > 0) m += ((w + p + 11) / p) * (t + 11);
    return std::min(m, kWordsCap);
}

std::string i_w(std::int64_t v, std::int32_t w) { return fmt_i(v, w); }

}  // namespace

void PLTSZT(std::int32_t jwide, std::int32_t jtall, std::int32_t jplot, std::int32_t javail, std::int32_t jxkind,
            std::int32_t jykind, std::int32_t& kwide, std::int32_t& ktall, std::int32_t& kplot, std::int32_t& kavail,
            std::int32_t& kerror) {
    auto& u = pcunits();
    const bool debug = u.ndebug() > 2;
    if (debug) {
        LINUP(2, 0);
        listing_line(" DBG: PLTSZT CALLED:  JWIDE, JTALL, JPLOT, JAVAIL =" + i_w(jwide, 6) + i_w(jtall, 6) +
                     i_w(jplot, 6) + i_w(javail, 6));
    }
    const std::int32_t p = chars_per_word();
    kerror = 0;
    int warning = 0;
    std::int64_t w = jwide, t = jtall, np = 1, need = 0;
    // A non-positive size reserves nothing and reports the request as given, with one plot.
    if (jwide <= 0 || jtall <= 0) {
        kerror = -2;
        warning = 4;
    } else {
        // The ratio is taken from the request so that both the line-size and the memory shrink
        // keep the plot's shape.
        const double r = static_cast<double>(jtall) / jwide;
        // Only whole words of the line, less 13 columns, are usable: a line of 80 and 4 characters
        // a word allow (67 / 4) * 4 = 64 steps.
        if (QINTER()) w = std::min<std::int64_t>(jwide, ((u.line_size() - 13) / p) * p);
        if (w < jwide) {
            // A line too short for even one word would give 0 or less; one step is kept instead.
            w = std::max<std::int64_t>(w, 1);
            t = static_cast<std::int64_t>(std::trunc(w * r + 0.5));
            warning = 1;
        }
        // Tally words as the frame builder reserves them (horizontal count or
        // probability axes tally the vertical values, and the other way round).
        std::int64_t e = plot_tally_words(w, t, jxkind, jykind);
        std::int64_t m = plot_words(w, t, e);
        np = jplot;
        // Zero asks for as many plots as fit, at least one. -k rounds that down to a multiple of k
        // but never below k: with 3 plots fitting, -2 gives 2 and -5 gives 5, which then forces
        // the shrink.
        if (jplot <= 0) {
            const std::int64_t k = -static_cast<std::int64_t>(jplot);
            np = std::max<std::int64_t>(1, javail / m);
            if (k != 0) np = std::max(k, (np / k) * k);
        }
        need = std::min(m * np, kWordsCap);
        if (need > javail) {
            // Shrink keeping the ratio: solve (x + 11 + P)(R x + 11) = P (Wa - 30).
            const double b = ((p + 11) * r + 11) / r;
            // Words per plot left after its tallies, using the tallies of the unshrunk size.
            const double wa = static_cast<double>((javail - e * np) / np);
            // Moving the constants across gives p(Wa - 30) - 11p - 121 = p(Wa - 41) - 121, divided
            // by r to make x squared monic; the root is (sqrt(b^2 + 4c) - b) / 2.
            const double c = (p * (wa - 41) - 121) / r;
            double d = b * b + 4 * c;
            if (d > 0) d = (std::sqrt(d) - b) * 0.5;
            // A root under 15 steps, or no positive discriminant, is a failure rather than a
            // shrink.
            if (d >= 15) {
                w = static_cast<std::int64_t>(std::trunc(d));
                t = static_cast<std::int64_t>(std::trunc(r * d));
                // Tallies and words are repriced at the shrunk size before need is stored.
                e = plot_tally_words(w, t, jxkind, jykind);
                m = plot_words(w, t, e);
                need = std::min(m * np, kWordsCap);
                kerror = 1;
                warning = 2;
            } else {
                kerror = -1;
                MEMERR(2, 0, "FOR PLOTS.", 10, static_cast<std::int32_t>(std::min(need - javail, kWordsCap)), 1, "", 0,
                       -1);
            }
        }
    }
    if (warning > 0 && character_plots()) {
        LINUP(2, 0);
        GETSER(1);
        if (warning == 1)
            listing_line(" *** WARNING *** PLOT SIZE ADJUSTED TO SIZE =" + i_w(w, 3) + "," + i_w(t, 3) +
                         ". TO FIT LINESIZE =" + i_w(u.line_size(), 3) + ".");
        else if (warning == 2)
            listing_line(" *** WARNING *** PLOT SIZE ADJUSTED TO SIZE =" + i_w(w, 3) + "," + i_w(t, 3) +
                         ". TO FIT AVAILABLE MEMORY.");
        else listing_line(" *** WARNING *** BAD PLOT SIZE REQUEST.  SIZE =" + i_w(w, 3) + "," + i_w(t, 3) + ".");
    }
    // A failed sizing reserves no words, though the size and count still go back to the caller.
    if (kerror < 0) need = 0;
    kwide = static_cast<std::int32_t>(w);
    ktall = static_cast<std::int32_t>(t);
    kplot = static_cast<std::int32_t>(std::min<std::int64_t>(np, INT32_MAX));
    kavail = static_cast<std::int32_t>(need);
    if (debug) {
        LINUP(2, 0);
        listing_line(" DBG: PLTSZT RETURNS: KWIDE,KTALL,KPLOT,KAVAIL,KERROR =" + i_w(kwide, 4) + i_w(ktall, 4) +
                     i_w(kplot, 4) + i_w(kavail, 6) + i_w(kerror, 3));
    }
}

void PLTSIZ(std::int32_t jwide, std::int32_t jtall, std::int32_t jplot, std::int32_t javail, std::int32_t& kwide,
            std::int32_t& ktall, std::int32_t& kplot, std::int32_t& kavail, std::int32_t& kerror) {
    // Ordinary axes on both sides: no tally words are reserved.
    PLTSZT(jwide, jtall, jplot, javail, -1, -1, kwide, ktall, kplot, kavail, kerror);
}

}  // namespace zolm
