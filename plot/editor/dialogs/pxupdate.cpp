/*
 * Runs the EDIT menu's dialogs on the plot loaded in PXHEADER and GGSTATE, and spreads an accepted
 * change over a selection. PXUPDATE stores the edited plot, then loads each other selected plot
 * into that same header and state. It overwrites the edited group from a copy taken beforehand,
 * stores the plot, and finally reloads the current plot.
 */
#include "plot/editor/dialogs/pxupdate.h"

#include <algorithm>

#include "plot/editor/dialogs/pxedaxis.h"
#include "plot/editor/dialogs/pxedsize.h"
#include "plot/editor/dialogs/pxedsymb.h"
#include "plot/editor/dialogs/pxedtitl.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggrecords.h"
#include "sx/core/sxscreen.h"

namespace zolm {

namespace {

// Both plots have curves in the same slots (colour words zero alike).
bool same_curves(const std::array<std::int16_t, 192>& a, const std::array<std::int16_t, 192>& b) {
    // Only word 2 of each slot (indices 64-127) is compared, and a zero there means no curve. So a
    // slot that is filled in one plot and empty in the other fails.
    for (std::size_t c = 0; c < 64; ++c)
        if ((a[64 + c] == 0) != (b[64 + c] == 0)) return false;
    return true;
}

}  // namespace

void PXUPDATE(std::span<const std::int16_t> list, std::int16_t nsel, std::int16_t key) {
    auto& h = pxheader();
    auto& st = ggstate();
    const std::int16_t current = h.Nplot;
    if (st.Palette != ggsizes().Palette || st.Bcolor != ggsizes().Bcolor) {
        st.Palette = ggsizes().Palette;
        st.Bcolor = ggsizes().Bcolor;
        sxscreen().Qmacmod = true;
    }
    st.Keepflag = 2;
    // The current plot is stored first, so the edit is kept even when no other plot is selected.
    PXPUTBUF(current);
    if (nsel <= 1) return;

    // Taken before any other plot is loaded, because PXGETBUF overwrites this same header and
    // state.
    const PXHEADER kept = h;  // texts, axes, symbols and legends
    const auto settings = plotset_from_state();
    const std::size_t n = std::min(list.size(), static_cast<std::size_t>(nsel));
    for (std::size_t i = 0; i < n; ++i) {
        const std::int16_t p = list[i];
        if (p == current) continue;
        PXGETBUF(p);
        switch (key) {
            case kEditAxis:
                h.Axis = kept.Axis;
                h.TICLAB = kept.TICLAB;
                break;
            case kEditTitles:
                // The title place comes from the settings taken from the current plot, which the
                // titles dialog may have moved.
                st.Titloc = unpack_ggsizes(settings).Titloc;
                h.Ltitle = kept.Ltitle;
                h.Lxlab = kept.Lxlab;
                h.Lylab = kept.Lylab;
                h.Lnote = kept.Lnote;
                h.Title = kept.Title;
                h.Xlabel = kept.Xlabel;
                h.Ylabel = kept.Ylabel;
                h.Note = kept.Note;
                break;
            case kEditSymbols:
                if (!same_curves(h.Symbol, kept.Symbol)) continue;  // left as it was, not stored
                h.Symbol = kept.Symbol;
                h.Ncurve = kept.Ncurve;
                if (kept.NLEG != h.NLEG) {
                    // The legend box is placed anew at the next drawing.
                    h.Numpts = 0;
                    // These words are rows 7 and 8 of the X and Y axis columns, which hold the
                    // legend box corners that place_legend writes. Setting one equal to the other
                    // collapses the box.
                    h.Axis[6] = h.Axis[7];
                    h.Axis[21] = h.Axis[22];
                }
                h.NLEG = kept.NLEG;
                std::copy_n(kept.Legend.begin(), 16, h.Legend.begin());
                break;
            case kEditSizes: {
                const std::int16_t titloc = st.Titloc;
                // Only the title place stays the plot's own; every other size and colour comes
                // from the current plot.
                plotset_to_state(settings);
                st.Titloc = titloc;
                st.Keepflag = 2;
                break;
            }
            default:
                break;
        }
        PXPUTBUF(p);
    }
    // Leaves the current plot in the header and state for the caller.
    PXGETBUF(current);
}

int px_edit_dialog(kit::ImageSpan work, std::int16_t dialog) {
    PXHEADER& h = pxheader();
    int key = 1;
    switch (dialog) {
        case kEditAxis:
            PXEDAXIS(work, h.Axis, h.TICLAB, h.Xlabel, h.Lxlab, h.Ylabel, h.Lylab, key);
            break;
        case kEditTitles:
            PXEDTITL(work, h.Title, h.Ltitle, h.Xlabel, h.Lxlab, h.Ylabel, h.Lylab, h.Note, h.Lnote, key);
            break;
        case kEditSymbols:
            if (h.Ncurve == 0) PXSETSYM();
            // Reset Fields clears the curves and asks for the dialog again.
            do {
                PXEDSYMB(work, h.Symbol, h.Ncurve, h.Legend, h.NLEG, h.Numpts, h.Axis, key);
            } while (key == kEditSymbols);
            break;
        default:
            // Any code other than 41-43 opens the sizes dialog.
            PXEDSIZE(work, ggstate(), kSizesOfPlot, key);
            break;
    }
    return key;
}

}  // namespace zolm
