/*
 * Walks the point records from jdfirst and applies one operation to each point of the selected
 * plots that lies within the header's axis ranges. It writes back and counts only the records that
 * change. Show and Hide first let PXFINDPT pick the nearest candidate, then load that point's plot
 * so that its symbol code is the one matched. The plot shown on entry is loaded again at the end.
 */
#include "plot/editor/draw/pxmarkpt.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "plot/editor/draw/pxfindpt.h"
#include "plot/editor/draw/pxmsgbar.h"
#include "plot/editor/draw/pxtagpt.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/pltndx.h"

namespace zolm {

namespace {

// Passes copies of the symbol table and curve count to PLTNDX, so nothing done to them changes the
// header.
int symbol_code(const PXPOINT& p) {
    PXHEADER& h = pxheader();
    auto symbol = h.Symbol;
    std::int16_t ncurve = h.Ncurve;
    return PLTNDX(p.Psymb, symbol, ncurve, 16, h.Ncurve == 0).Symcode;
}

// Accepts the bounds in either order, inclusive: an axis from 10 down to 0 still holds 5.
bool within(float v, float a, float b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// at is 800 for a failed read and 810 for a failed write.
void report(int at, std::int32_t jdfirst, int ends, std::int32_t rec) {
    char text[96];
    std::snprintf(text, sizeof text, "MARKPT ERR @%4d: JDFIRST, NUMEOD, JPDATA =%7d%7d%7d", at,
                  static_cast<int>(jdfirst), ends, static_cast<int>(rec));
    PXMSGBAR(text);
    GGBEEP(true);
}

}  // namespace

int PXMARKPT(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick, int thisplot,
             std::int32_t jdfirst, float x, float y, int operation) {
    // Kept because PXGETBUF replaces the header buffer.
    const std::int16_t shownPlot = pxheader().Nplot;
    int changed = 0;
    int symbol = 0;
    if (operation == kMarkShow || operation == kMarkHide) {
        const FoundPoint f = PXFINDPT(selection, ptcount, npick, thisplot, jdfirst, x, y, operation);
        if (f.record <= 0) {
            PXMSGBAR(operation == kMarkShow ? "No more Points to Show" : "No more Points to Hide");
            return 0;
        }
        if (operation == kMarkHide && f.in_legend) {
            PXHEADER& h = pxheader();
            for (int i = 1; i <= 2; ++i) px_axis(h, 7, i) = px_axis(h, 8, i) = 0;
            PXPUTBUF(h.Nplot);
            return 1;
        }
        // changed starts at 1, so the call asks for a redraw even when no record changes.
        PXGETBUF(pxpoint().Plotnum);
        symbol = symbol_code(pxpoint());
        changed = 1;
    }
    const PXHEADER& h = pxheader();
    const int n = std::clamp<int>(npick, 0, static_cast<int>(selection.size()));
    // The end markers (Linecode -1) of the selected plots still to be met: one for a single plot,
    // else n. The walk also stops at 9999, at Maxdata, or on an I/O error.
    int ends = thisplot > 0 ? 1 : n;
    PXPOINT p;
    std::int32_t rec = std::max(jdfirst, 1);
    for (; ends > 0 && rec < pxglobal().Maxdata; ++rec) {
        if (!read_point_record(rec, p)) {
            report(800, jdfirst, ends, rec);
            break;
        }
        if (p.Linecode == 9999) break;
        if (PXUSEPT(p.Plotnum, selection, n, thisplot) == 0) continue;
        if (p.Linecode == -1) {
            --ends;
            continue;
        }
        if (p.Linecode != 10 && p.Linecode != 11) continue;
        if (!within(p.Xval, px_axis(h, 1, 1), px_axis(h, 2, 1)) || !within(p.Yval, px_axis(h, 1, 2), px_axis(h, 2, 2)))
            continue;
        const PXPOINT before = p;
        switch (operation) {
            case kMarkShow:
            case kMarkHide:
                // Sets Dataflag to the operation's value, 1 for shown and 2 for hidden. Flip turns
                // any flag other than 1 into 1.
                if (symbol_code(p) == symbol) p.Dataflag = static_cast<std::int16_t>(operation);
                break;
            case kMarkFlip:
                p.Dataflag = p.Dataflag == 1 ? 2 : 1;
                break;
            case kMarkTags:
                // Only shown points are handled: 11 drops the tag, and 10 gains one unless its tag
                // is a placeholder.
                if (p.Dataflag != 1) break;
                if (p.Linecode == 11) {
                    p.Linecode = 10;
                } else if (!px_placeholder_tag(std::string_view(p.Ptag.data(), p.Ptag.size()))) {
                    p.Linecode = 11;
                }
                break;
            default:
                break;
        }
        // Unchanged records are neither written nor counted.
        if (p == before) continue;
        if (!write_point_record(rec, p)) {
            report(810, jdfirst, ends, rec);
            break;
        }
        ++changed;
    }
    PXGETBUF(shownPlot);
    return changed;
}

}  // namespace zolm
