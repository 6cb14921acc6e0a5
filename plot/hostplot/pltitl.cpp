/*
 * Edits the header block of one plot in the plot work file at a program's request. It reads the
 * record whose number the plot array holds at I(33), changes it as jcode selects, and writes it
 * back. The codes set a title, fixed titles for normal-probability and quantile plots, a
 * regression note, symbol legends, correspondence-analysis axes, or a group plot's place, texts
 * and legends; codes at or above the title code also take the axis labels. After a good write, the
 * plot editor's in-memory header is replaced when it holds the same plot.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/flunit.h"
#include "platform/units/format.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggscale.h"
#include "plot/hostplot/pxtext.h"
#include "plot/hostplot/pywrite.h"

namespace zolm {

namespace {

using pxtext::axis;
using pxtext::chars;
using pxtext::put_field;

// Puts s at byte `at` of a run of 8-character texts, as far as they go.
template <std::size_t M>
void put_words(std::array<Text<8>, M>& words, std::size_t at, std::string_view s) {
    // Byte `at` counts across the words, so with at 10 and M 3 writing starts in word 1 at
    // character 2; characters past 8*M are dropped.
    for (std::size_t i = 0; i < s.size() && at + i < 8 * M; ++i) words[(at + i) / 8][(at + i) % 8] = s[i];
}

// Same bounded copy into one field of N characters; what would pass N is dropped and the rest of
// the field is left as it was.
template <std::size_t N>
void put_at(Text<N>& field, std::size_t at, std::string_view s) {
    for (std::size_t i = 0; i < s.size() && at + i < N; ++i) field[at + i] = s[i];
}

// Registers legend `legend` for symbol character c: a new legend number
// (the last one again once 20 are in use) unless the symbol has one.
void add_legend(PXHEADER& h, char c, std::string_view legend, bool always) {
    // The symbol's row holds the legend number in use, zero for none; unless `always` is set, a
    // symbol that already has a number keeps it.
    const int k = pxtext::symbol_row(c);
    auto& slot = pxtext::symbol_legend(h, k);
    if (!always && slot != 0) return;
    // Once 20 legends exist, NLEG stays 20 and legend 20 is overwritten, so any symbol already
    // pointing at 20 then shows the new text too.
    if (h.NLEG < 20) ++h.NLEG;
    put_field(h.Legend[static_cast<std::size_t>(h.NLEG - 1)], legend);
    slot = h.NLEG;
}

// The regression note: "N =" count "  R =" r, then with slope and
// intercept "Y =" a "*X  RMS =" rms.
void regression_note(PXHEADER& h, std::string_view text, std::int32_t ltext) {
    // The note is blanked first so nothing of an earlier note remains; the fields then come from
    // text: characters 0-4 at column 3, 8-12 at column 13 and 16-23 at column 20.
    h.Note.fill(' ');
    put_at(h.Note, 0, "N =#####  R =");
    put_at(h.Note, 3, chars(text, 0, 5));
    put_at(h.Note, 13, chars(text, 8, 5));
    put_at(h.Note, 20, chars(text, 16, 8));
    // The fit part is added only when ltext is a multiple of 3, zero included; its three
    // seven-character fields come from characters 24, 32 and 40 of text and land at columns 33, 40
    // and 56, over the # marks.
    if (ltext % 3 == 0) {
        put_at(h.Note, 30, "Y =#######+######*X  RMS =");
        put_at(h.Note, 33, chars(text, 24, 7));
        put_at(h.Note, 40, chars(text, 32, 7));
        put_at(h.Note, 56, chars(text, 40, 7));
    }
    // The length is taken from the filled field, not from ltext.
    h.Lnote = static_cast<std::int16_t>(pxtext::used_length(std::string_view(h.Note.data(), h.Note.size())));
}

void correspondence_axis(PXHEADER& h) {
    // Six fixed tick labels; the other ten are blanked so no label of an earlier axis shows.
    static constexpr const char* kLabels[6] = {"        ", "Supp.Row", "Row     ", "Column  ", "Supp.Col", "        "};
    for (std::size_t i = 0; i < 16; ++i) h.TICLAB[i].fill(' ');
    for (std::size_t i = 0; i < 6; ++i) std::memcpy(h.TICLAB[i].data(), kLabels[i], 8);
    // Values in GGTICK's column order (low, high, step, log, ..., count at index 8), so the count
    // 6 matches the six labels above.
    static constexpr float kAxis[15] = {-2.5f, 2.5f, 1.0f, 0.0f, -1.5f, 1.5f, 0.0f, 0.0f, 6.0f, 0, 0, 0, 0, 0, 0};
    std::copy(std::begin(kAxis), std::end(kAxis), h.Axis.begin());
}

// A plot of a group of plots (type t): the group's place and size from the
// third word of the vertical label, its texts, and a legend per symbol of
// the second word. False when the third word is not two integers.
bool group_plot(PXHEADER& h, std::string_view text, std::int32_t ltext, std::string_view xlab, std::int32_t lxlab,
                std::string_view ylab, std::int32_t t) {
    // The third 8-character word of ylab must read under (2I4) as two 4-wide integers, e.g. "   2
    // 4" gives place 2 and size 4; anything else is reported and the caller leaves the record
    // unwritten.
    const std::string word3 = chars(ylab, 16, 8);
    std::int32_t place = 0, size = 0;
    units::Format format;
    units::compile_format("(2I4)", format);
    const units::InItem items[] = {&place, &size};
    if (units::read_internal(std::string_view(word3), format, items) != 0) {
        GETSEM(kFailure, "/ Bad YLAB(3) in PLTITL -->" + word3 + "//");
        return false;
    }
    h.Npmini = {static_cast<std::int16_t>(place), static_cast<std::int16_t>(size)};
    h.Nptype = static_cast<std::int16_t>(t);
    for (auto& w : h.RGV) w.fill(' ');
    h.Note.fill(' ');
    // RGV is filled as one run of bytes: up to 64 characters of xlab from byte 0, the first 16 of
    // ylab from byte 64 and up to 64 of text from byte 80; the same X text also becomes the note.
    const std::int32_t nx = std::clamp(lxlab, 0, 64);
    put_words(h.RGV, 0, chars(xlab, 0, nx));
    put_at(h.Note, 0, chars(xlab, 0, nx));
    h.Lnote = static_cast<std::int16_t>(nx);
    put_words(h.RGV, 64, chars(ylab, 0, 16));
    const std::int32_t nt = std::clamp(ltext, 0, 64);
    put_words(h.RGV, 80, chars(text, 0, nt));
    const float hi = axis(h, 6, 1);
    // Only when the sixth value of the first axis column lies in 2..10 is that axis reset to low
    // 1, high its whole part and step 1 (4.7 gives 1 to 4), and its ticks and labels recomputed.
    if (hi >= 2 && hi <= 10) {
        axis(h, 1, 1) = 1.0f;
        axis(h, 2, 1) = static_cast<float>(static_cast<std::int32_t>(hi));
        axis(h, 3, 1) = 1.0f;
        AxisColumn a;
        std::copy_n(h.Axis.begin(), 15, a.begin());
        TickLabels labels;
        GGTICK(a, labels);
        // The whole column GGTICK returns, count and exponent included, goes back into the header.
        std::copy(a.begin(), a.end(), h.Axis.begin());
        for (std::size_t k = 0; k < 16; ++k) put_field(h.TICLAB[k], labels[k]);
    }
    // One legend per 8-character word of text, rounded up (20 characters give 3); legend i is
    // keyed by character 8+i-1 of ylab and, with always set, replaces any legend that symbol had.
    const std::int32_t words = (nt + 7) / 8;
    for (std::int32_t i = 1; i <= words; ++i) {
        const char c = chars(ylab, 8 + static_cast<std::size_t>(i - 1), 1)[0];
        add_legend(h, c, " " + chars(text, 8 * static_cast<std::size_t>(i - 1), 8), true);
    }
    return true;
}

}  // namespace

void PLTITL(PlotArray& f, std::string_view text, std::int32_t ltext, std::string_view xlab, std::int32_t lxlab,
            std::string_view ylab, std::int32_t lylab, std::int32_t jcode) {
    // Nothing is done when the plot work files are not in use.
    if (ggluns().LunGG == 0) return;
    const std::int32_t nplot = f.I(33);
    std::vector<std::uint8_t> data;
    // A plot number below 1 is treated as a missing record, so it takes the same error path as a
    // failed read or a record too short for the header.
    const int st = nplot >= 1 ? run_units().read_direct(GGLUN1, nplot, data) : units::IOS_NO_RECORD;
    if (st != units::IOS_OK || data.size() < kPxHeaderBytes) {
        GETSEM(kError, "/ " + std::string(units::iostat_text(st)) + "/ reading GGLUN1 in PLTITL//");
        return;
    }
    PXHEADER h = unpack_pxheader(std::span<const std::uint8_t, kPxHeaderBytes>(data.data(), kPxHeaderBytes));

    switch (jcode) {
        case pltitl::kTitle:
            h.Title.fill(' ');
            // ltext is clamped to 0..64 so a negative or long length neither underflows nor runs
            // past the title.
            h.Ltitle = static_cast<std::int16_t>(std::clamp(ltext, 0, 64));
            put_at(h.Title, 0, chars(text, 0, h.Ltitle));
            break;
        case pltitl::kNormalProbability:
            put_field(h.Title, "Values from the Normal Distribution lie on the line");
            h.Ltitle = 51;
            break;
        case pltitl::kRegressionNote:
            regression_note(h, text, ltext);
            break;
        case pltitl::kQuantileQuantile: {
            std::string title = "Quantile-Quantile Plot  (Based on     Points)";
            // The point count is written into the blank run before "Points", four wide; 45 is the
            // length of the whole text.
            ITOA(std::span<char>(title.data(), title.size()), ltext, 34, 4);
            put_field(h.Title, title);
            h.Ltitle = 45;
            break;
        }
        case pltitl::kSymbolLegends:
            // Here ltext counts symbols: symbol i is character i-1 of xlab and its legend the 20
            // characters from 20*(i-1) of text; a symbol that already has a legend keeps it.
            for (std::int32_t i = 1; i <= ltext; ++i)
                add_legend(h, chars(xlab, static_cast<std::size_t>(i - 1), 1)[0],
                           chars(text, 20 * static_cast<std::size_t>(i - 1), 20), false);
            // With the legends, the point count and these four axis values are zeroed.
            axis(h, 7, 1) = axis(h, 8, 1) = axis(h, 7, 2) = axis(h, 8, 2) = 0.0f;
            h.Numpts = 0;
            break;
        case pltitl::kCorrespondenceAxes:
            correspondence_axis(h);
            break;
        default:
            if (jcode >= pltitl::kFirstGroupPlot && jcode <= pltitl::kLastGroupPlot) {
                // Group-plot codes pass their negation as the plot type; a bad ylab word was
                // already reported, and returning here leaves the record unwritten.
                if (!group_plot(h, text, ltext, xlab, lxlab, ylab, -jcode)) return;
                break;
            }
            GETSEM(kFailure, "/ Bad JCODE in PLTITL -->" + fmt_i(jcode, 6) + "//");
            return;
    }
    // A label is replaced only when its length is positive, so a zero length keeps the stored one;
    // X is cut to 64 characters and Y to 24.
    if (jcode >= pltitl::kTitle) {
        if (lxlab > 0) {
            h.Lxlab = static_cast<std::int16_t>(std::min(lxlab, 64));
            put_field(h.Xlabel, chars(xlab, 0, h.Lxlab));
        }
        if (lylab > 0) {
            h.Lylab = static_cast<std::int16_t>(std::min(lylab, 24));
            put_field(h.Ylabel, chars(ylab, 0, h.Lylab));
        }
    }
    if (!write_header_record(nplot, h)) {
        GETSEM(kError, "/ writing GGLUN1 in PLTITL//");
        return;
    }
    // The plot editor's copy of the block follows the work file.
    if (pxheader().Nplot == nplot) pxheader() = h;
}

}  // namespace zolm
