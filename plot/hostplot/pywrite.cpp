/*
 * Records plots in the two work files the plot editor reads. PYHEAD blanks and fills the shared
 * header block, stores it under the next plot number, and leaves that number in element 33 of the
 * plot array. PYDATA then writes point records that carry that number. The counters Maxplt and
 * Maxdata in pxglobal() hold the last plot number and the next point record slot, so a plot's
 * PYHEAD must come before its PYDATA calls. When the work files can take no more, both functions
 * turn graphics off through ggluns().
 */
#include "plot/hostplot/pywrite.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/pcconsole.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxkeep.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/pltset.h"
#include "plot/hostplot/pxtext.h"

namespace zolm {

namespace {

// Plots the work files number: plot numbers are 16-bit in the records.
constexpr std::int32_t kMostPlots = 32767;

// The problem title, blank-padded to 64 characters.
std::string problem_title() {
    std::string t;
    // The title names are joined in order; resize both cuts the result and pads it with blanks to
    // exactly 64 characters.
    for (const auto& n : ws::blanked_names(ws::TITL)) t.append(n.begin(), n.end());
    t.resize(64, ' ');
    return t;
}

void blank(PXHEADER& h) {
    // The block is reset first and each text field is then filled with blanks, so characters past
    // a stored length read as blanks, not zero bytes.
    h = PXHEADER{};
    h.Title.fill(' ');
    h.Xlabel.fill(' ');
    h.Ylabel.fill(' ');
    for (auto& t : h.TICLAB) t.fill(' ');
    for (auto& t : h.RGV) t.fill(' ');
    h.Note.fill(' ');
    for (auto& t : h.Legend) t.fill(' ');
}

std::string program_code() {
    const auto c = pcunits().program_code();
    return std::string(c.begin(), c.end());
}

// " Created by program XX on <date> at <time>".
std::string created_note() {
    std::string note = " Created by program " + program_code() + " on DDDDDDDD at HHHHHHHH";
    const PlotStamp stamp = plot_stamp_now();
    // Each eight-letter placeholder is replaced in place, so the note keeps its length apart from
    // the program code.
    if (const auto d = note.find("DDD"); d != std::string::npos) note.replace(d, 8, full_text(stamp.date));
    if (const auto t = note.find("HHH"); t != std::string::npos) note.replace(t, 8, full_text(stamp.time));
    return note;
}

}  // namespace

void PYHEAD(PlotArray& f, std::string_view xlab, std::int32_t xlog, std::string_view ylab, std::int32_t ylog) {
    auto& h = pxheader();
    auto& g = pxglobal();
    // A further plot would wrap its number. The plots made so far stay in
    // the work files for the plot file.
    if (g.Maxplt >= kMostPlots) {
        console_line("");
        console_line(" ** PLOT WORKFILE FULL:" + fmt_i(kMostPlots, 6) + " PLOTS.  GRAPHICS BEING DISABLED");
        auto& l = ggluns();
        l.LunGG = 0;
        l.Kpdev = 0;
        l.Qttplt = true;
        // Element 33 is 0 on this path, so callers get no plot number.
        f.set(33, 0);
        return;
    }
    blank(h);
    // The plot starts with the default display settings.
    static_cast<GGSIZES&>(ggstate()) = ggsizes();

    // Plot numbers start at 1 because Maxplt is raised before use. Npdata records the point slot
    // that is next when the plot begins.
    ++g.Maxplt;
    h.Nplot = static_cast<std::int16_t>(g.Maxplt);
    f.set(33, h.Nplot);
    h.Npdata = g.Maxdata;

    const std::string title = problem_title();
    h.Ltitle = pxtext::put_cut(h.Title, title, 64);
    h.Lxlab = pxtext::put_cut(h.Xlabel, xlab, static_cast<std::int32_t>(xlab.size()));
    h.Lylab = pxtext::put_cut(h.Ylabel, ylab, static_cast<std::int32_t>(ylab.size()));
    h.Lnote = pxtext::put_cut(h.Note, created_note(), 64);

    auto& st = ggstate();
    st.Keepflag = 2;
    st.Sizeflag = 2;

    pxtext::axis(h, 4, 1) = xlog == 1 ? 1.0f : 0.0f;
    pxtext::axis(h, 4, 2) = ylog == 1 ? 1.0f : 0.0f;
    // Elements 5 and 6 of the plot array fill rows 5 and 6 of the first axis, and elements 7 and 8
    // fill those of the second axis. PLTSET reads these rows to make the tick labels.
    pxtext::axis(h, 5, 1) = f.F(5);
    pxtext::axis(h, 6, 1) = f.F(6);
    pxtext::axis(h, 5, 2) = f.F(7);
    pxtext::axis(h, 6, 2) = f.F(8);
    PLTSET(h.Axis, h.TICLAB);
    PXPUTBUF(h.Nplot);
}

void PYDATA(PlotArray& f, float x, float y, const std::array<char, 4>& symbol, std::string_view tag,
            std::int32_t code) {
    // This check comes before the code test, so it also suppresses the -1 and 9999 end records.
    if (symbol[3] == '0') return;
    auto& g = pxglobal();
    PXPOINT p;
    p.Plotnum = static_cast<std::int16_t>(f.I(33));
    p.Linecode = static_cast<std::int16_t>(code);
    if (code == -1 || code == 9999) {
        p.Dataflag = p.Plotnum;
        // End records hold the code itself in both values and the plot number in Dataflag.
        p.Xval = p.Yval = code == -1 ? -1.0f : 9999.0f;
        std::memcpy(p.Psymb.data(), code == -1 ? "$EOD" : "$EOF", 4);
    } else {
        p.Dataflag = 1;
        p.Xval = x;
        p.Yval = y;
        float as_real = 0;
        // The four symbol bytes are read as a float: four zero bytes give 0.0 and take the default
        // symbol.
        std::memcpy(&as_real, symbol.data(), 4);
        if (as_real == 0.0f) std::memcpy(p.Psymb.data(), "*01 ", 4);
        else p.Psymb = symbol;
    }
    const std::string t = pxtext::chars(tag, 0, 8);
    std::copy(t.begin(), t.end(), p.Ptag.begin());

    // Maxdata advances only on a successful write.
    if (write_point_record(g.Maxdata, p)) {
        ++g.Maxdata;
        return;
    }
    console_line("");
    console_line(" ** FATAL WORKFILE ERROR on GGLUN2 in PYDATA()");
    console_line("    MAXDATA =" + fmt_i(g.Maxdata, 7) + ".  GRAPHICS BEING DISABLED");
    auto& l = ggluns();
    l.LunGG = 0;
    // Unlike PYHEAD, this path also clears LUNSAV.
    l.LUNSAV = 0;
    l.Kpdev = 0;
    l.Qttplt = true;
}

}  // namespace zolm
