/*
 * Shows a paged list of the work file's plots, lets the user move a cursor and select plots singly
 * or by group, and hands back a function key. PXDISPLA runs sx_modal with draw and on_key. draw
 * calls PXLODTXT, which keeps a PlotListPage of prepared lines, titles, notes and group places for
 * the plots from off+1 onwards. It shifts the page one row when the cursor steps past an edge and
 * rereads it otherwise; PXTXREAD fills slots from header records read into copies. Selections go
 * through PXADDMRK, PXDELMRK and PXLOOKUP on the caller's array. offset and line carry the page
 * and the cursor to the next call.
 */
#include "plot/editor/menus/pxdispla.h"

#include <algorithm>
#include <cstdio>

#include "plot/editor/work/pxfunctions.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxselect.h"
#include "plot/editor/work/pxwork.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxedit.h"
#include "sx/widgets/sxloop.h"

namespace zolm {
namespace {

constexpr int kListWindow = wunit::kEdit;  // the framed window, rows 1-22
// The columns match fill_slot: plot number in 0-4, Y label from 7, X label from 33.
constexpr std::string_view kHeading = " Plot  Y-Axis Label              X-Axis Label";
constexpr std::string_view kNone = "  <none>";
// Character for the rules under the heading and across row 17.
constexpr char kRule = static_cast<char>(196);

std::string used(std::span<const char> text, int length) {
    // Length clamped into the buffer; a negative length gives an empty string.
    const int n = std::clamp(length, 0, static_cast<int>(text.size()));
    return std::string(text.data(), static_cast<std::size_t>(n));
}

std::string padded(std::string s, std::size_t width) {
    // Pads or cuts to exactly width characters.
    s.resize(width, ' ');
    return s;
}

// "- More PgUp -" with its ends drawn as the rule.
std::string more(std::string_view what) {
    std::string s = "- More " + std::string(what) + " -";
    s.front() = kRule;
    s.back() = kRule;
    return s;
}

// Columns 0-4 stay blank for the number added when the line is drawn. The Y label is cut to 24
// characters without a sign, and an X label over 40 ends in "...".
void fill_slot(PlotListPage& page, int slot, const PXHEADER& h) {
    const auto i = static_cast<std::size_t>(slot - 1);
    std::string line(76, ' ');
    std::string y = used(h.Ylabel, h.Lylab);
    std::string x = used(h.Xlabel, h.Lxlab);
    line.replace(7, 24, padded(y.empty() ? std::string(kNone) : y, 24));
    line.replace(33, 40, padded(x.empty() ? std::string(kNone) : x.substr(0, 40), 40));
    if (x.size() > 40) line.replace(73, 3, "...");
    page.group[i] = {0, 0};
    if (h.Nptype > 0) {
        const std::int16_t place = h.Npmini[0], size = h.Npmini[1];
        page.group[i] = {place, size};
        char bracket = static_cast<char>(179);
        // '[' marks a group of one; other characters mark the first, the last and a middle plot of
        // a group.
        if (place == 1 && size == 1) bracket = '[';
        else if (place == 1) bracket = static_cast<char>(218);
        else if (place == size) bracket = static_cast<char>(192);
        line[5] = bracket;
    }
    page.line[i] = line;
    const std::string t = used(h.Title, h.Ltitle), n = used(h.Note, h.Lnote);
    page.title[i] = t.empty() ? std::string(kNone) : t;
    page.note[i] = n.empty() ? std::string(kNone) : n;
}

}  // namespace

void PXTXREAD(PlotListPage& page, int first, int last, int slot) {
    // Stops after slot kListPage. A read failure reports the error and leaves the remaining slots
    // as they were.
    for (int p = first; p <= last && slot <= kListPage; ++p, ++slot) {
        // Read into a copy: /PXHEADER/ keeps the plot last fetched.
        PXHEADER h;
        if (!read_header_record(p, h)) {
            SXERR("Fatal Error Reading Header Work File");
            return;
        }
        fill_slot(page, slot, h);
    }
}

void PXLODTXT(PlotListPage& page, int& pick, int& this_line, int& newoff) {
    const int maxplt = pxglobal().Maxplt;
    const int want = std::min(maxplt, kListPage);
    // Fills only the slots not yet read, up to a page or every plot when there are fewer.
    if (page.ntext < want) {
        PXTXREAD(page, page.oldoff + page.ntext + 1, std::min(maxplt, page.oldoff + kListPage), page.ntext + 1);
        page.ntext = want;
    }
    const int off = page.oldoff;
    if (pick > off && pick <= off + page.ntext) {
        newoff = off;
        this_line = pick - off;
    } else if (pick == off && this_line == 1 && off > 0) {
        newoff = off - 1;
        std::move_backward(page.line.begin(), page.line.end() - 1, page.line.end());
        std::move_backward(page.title.begin(), page.title.end() - 1, page.title.end());
        std::move_backward(page.note.begin(), page.note.end() - 1, page.note.end());
        std::move_backward(page.group.begin(), page.group.end() - 1, page.group.end());
        PXTXREAD(page, pick, pick, 1);
    } else if (pick == off + kListPage + 1 && this_line == kListPage) {
        newoff = off + 1;
        std::move(page.line.begin() + 1, page.line.end(), page.line.begin());
        std::move(page.title.begin() + 1, page.title.end(), page.title.begin());
        std::move(page.note.begin() + 1, page.note.end(), page.note.begin());
        std::move(page.group.begin() + 1, page.group.end(), page.group.begin());
        PXTXREAD(page, pick, pick, kListPage);
    } else {
        // A jump keeps the cursor on the same row where it can; the page is clamped to the list,
        // and the row follows. pick 3 on row 5 gives page 0, row 3.
        newoff = pick - this_line;
        if (newoff < 0) {
            newoff = 0;
            this_line = pick;
        }
        if (newoff > maxplt - kListPage) {
            newoff = std::max(0, maxplt - kListPage);
            this_line = std::min(kListPage, maxplt);
        }
        pick = newoff + this_line;
        PXTXREAD(page, newoff + 1, std::min(maxplt, newoff + kListPage), 1);
    }
    page.oldoff = newoff;
}

void PXDISPLA(std::span<std::int16_t> selection, std::int16_t capacity, std::int16_t& count, std::int16_t& line,
              std::int16_t& offset, kit::ImageSpan screen, int& function, int& key) {
    kit::Screen& scr = sx_kit();
    SXSCREEN& s = sxscreen();
    const int maxplt = pxglobal().Maxplt;
    capacity = static_cast<std::int16_t>(std::clamp<int>(capacity, 0, static_cast<int>(selection.size())));
    count = static_cast<std::int16_t>(std::clamp<int>(count, 0, capacity));
    // A count of 1 is taken as no selection.
    if (count == 1) count = 0;
    s.Stlist = 1;
    s.Stnplot = static_cast<std::int16_t>(maxplt);
    s.Stcur = pxheader().Nplot;
    s.Stnsel = count;
    s.Qfixit = true;
    SXSTAT();
    SXSTAT2(66);
    scr.save(screen);
    const auto text = static_cast<std::uint8_t>(s.attr(kText));
    const std::int32_t bright = WXBRIT(s.attr(kText));
    const std::int32_t mark = s.attr(kMark);
    scr.show_cursor(false);

    int off = offset, this_line = line;
    // A negative offset means line holds a plot number; the page then starts at that plot, or as
    // far down as the list allows.
    if (off < 0) {
        const int plot = line;
        off = std::max(0, std::min(plot - 1, maxplt - kListPage));
        this_line = plot - off;
    }
    this_line = std::clamp(this_line, 1, kListPage);
    // 0 when there are no plots.
    int pick = std::clamp(off + this_line, maxplt > 0 ? 1 : 0, maxplt);
    int last_line = this_line;
    bool full = true;
    PlotListPage page;
    page.oldoff = std::max(0, std::min(off, maxplt - kListPage));

    auto selected_at = [&](int plot) {
        // Stays 0 when the plot is not selected; otherwise its place in the selection.
        std::int16_t at = 0;
        PXLOOKUP(static_cast<std::int16_t>(plot), selection, count, at);
        return static_cast<int>(at);
    };
    auto draw_line = [&](int k) {
        if (k < 1 || k > page.ntext) return;
        const auto i = static_cast<std::size_t>(k - 1);
        const int plot = off + k;
        std::string t = page.line[i];
        char num[8];
        // The number is right-aligned in 5 columns; a selected plot's label then covers it from
        // column 0.
        std::snprintf(num, sizeof num, "%5d", plot % 100000);
        t.replace(0, 5, num);
        const int at = selected_at(plot);
        if (at > 0) {
            const std::string label = selection_label(at);
            t.replace(0, label.size(), label);
        }
        if (k == this_line) {
            // Only the cursor row shows its title and note, on rows 18 and 19.
            WXBLDW(-kListWindow, 18, 12, padded(page.title[i], 64), 0);
            WXBLDW(-kListWindow, 19, 12, padded(page.note[i], 64), 0);
        }
        const std::int32_t attr = k == this_line ? mark : at > 0 ? bright : 0;
        WXBLDW(-kListWindow, k + 1, 0, padded(t, 76), attr);
    };
    auto draw = [&]() {
        // Composed over the screen as it stands, a message included.
        scr.save(screen);
        scr.draw_into(screen);
        scr.define_window(kListWindow, 1, 0, 22, 79, text, kit::kFrameSingle);
        int newoff = off;
        if (maxplt > 0) PXLODTXT(page, pick, this_line, newoff);
        // Redraws the whole page when it moved or a full redraw was asked for; otherwise only the
        // old and new cursor rows.
        if (newoff != off || full) {
            off = newoff;
            scr.clear_window(kListWindow);
            WXBLDW(kListWindow, 0, 0, kHeading, 0);
            std::string under(kHeading.size(), ' ');
            for (std::size_t c = 0; c < kHeading.size(); ++c)
                if (kHeading[c] != ' ') under[c] = kRule;
            WXBLDW(kListWindow, 1, 0, under, 0);
            WXBLDW(kListWindow, 17, 0, std::string(76, kRule), 0);
            WXBLDW(-kListWindow, 18, 0, "Plot Title:  ", 0);
            WXBLDW(-kListWindow, 19, 0, "      Note:  ", 0);
            for (int k = 1; k <= page.ntext; ++k) draw_line(k);
        } else {
            draw_line(last_line);
            draw_line(this_line);
        }
        if (off > 0) WXBLDW(kListWindow, 1, 0, more("PgUp"), bright);
        if (off + kListPage < maxplt) WXBLDW(kListWindow, 17, 0, more("PgDn"), bright);
        full = false;
        last_line = this_line;
        // Shows the picture, puts back the saved screen and updates the status count, then saves
        // again so the next draw composes over it.
        scr.draw_on_screen();
        scr.restore(screen);
        s.Stnsel = count;
        s.Qfixit = true;
        SXSTAT();
        scr.save(screen);
    };
    // Selects or deselects the cursor plot, or its whole group from the
    // group's first plot; the cursor goes to the plot after them.
    auto mark_plots = [&](bool add) {
        const auto i = static_cast<std::size_t>(this_line - 1);
        int last = pick;
        // A whole group is taken only from its first plot (place 1), with a size of at least 1,
        // and capped at maxplt.
        if (page.group[i][0] == 1) last = std::min(maxplt, pick + std::max<int>(page.group[i][1], 1) - 1);
        for (int p = pick; p <= last; ++p) {
            if (add) PXADDMRK(selection, capacity, count, static_cast<std::int16_t>(p));
            else PXDELMRK(selection, capacity, count, static_cast<std::int16_t>(p));
        }
        pick = last >= maxplt ? 1 : last + 1;
        full = true;
    };
    auto on_key = [&](const SxKey& k) {
        function = k.function;
        const int page_first = off + 1;
        switch (k.function) {
            case fn::kEscape:
                // Escape leaves only with no plots; otherwise it clears the selection and stays.
                if (maxplt == 0) return SxStep::leave;
                count = 0;
                full = true;
                return SxStep::redraw;
            case fn::kEnter:
            case fn::kDown:
                // Up and Down wrap around the list; paging and Home or End clamp instead.
                pick = pick >= maxplt ? 1 : pick + 1;
                return SxStep::redraw;
            case fn::kUp:
                pick = pick <= 1 ? maxplt : pick - 1;
                return SxStep::redraw;
            case fn::kHome:
                pick = page_first;
                return SxStep::redraw;
            case fn::kEnd:
                pick = std::min(maxplt, off + kListPage);
                return SxStep::redraw;
            case fn::kPgUp:
                pick = std::max(1, pick - kListPage);
                return SxStep::redraw;
            case fn::kPgDn:
                pick = std::min(maxplt, pick + kListPage);
                return SxStep::redraw;
            case fn::kCtrlHome:
            case fn::kCtrlPgUp:
                pick = 1;
                return SxStep::redraw;
            case fn::kCtrlEnd:
            case fn::kCtrlPgDn:
                pick = maxplt;
                return SxStep::redraw;
            case fn::kIns:
            case fn::kDel:
            case fn::kBackspace:
                SXBADKEY(k.code, k.function);
                return SxStep::keep;
            case fn::kContextHelp:
                SXERR("No Help at this level");
                return SxStep::keep;
            case pxfn::kSelect:
                if (maxplt == 0) return SxStep::leave;
                // Select toggles the cursor plot, or its group, by whether the cursor plot is
                // selected.
                mark_plots(selected_at(pick) == 0);
                return SxStep::redraw;
            case fn::kCharacter:
                if (maxplt > 0 && (k.character == '+' || k.character == '-')) {
                    mark_plots(k.character == '+');
                    return SxStep::redraw;
                }
                SXBADKEY(k.code, k.function);
                return SxStep::keep;
            default:
                // Any other function key ends the loop, and function keeps it for the caller.
                return SxStep::leave;
        }
    };
    sx_modal(draw, on_key, {.leave_on_escape = false, .clear_message = true});

    offset = static_cast<std::int16_t>(off);
    line = static_cast<std::int16_t>(this_line);
    // With no plots selected, the cursor plot (or its group) is selected first, so the first
    // selected plot is always fetched.
    if (function != fn::kEscape && maxplt > 0) {
        if (count > 0) {
            pick = selection[0];
        } else {
            const auto i = static_cast<std::size_t>(this_line - 1);
            int last = pick;
            if (page.group[i][0] == 1) last = std::min(maxplt, pick + std::max<int>(page.group[i][1], 1) - 1);
            for (int p = pick; p <= last; ++p) PXADDMRK(selection, capacity, count, static_cast<std::int16_t>(p));
        }
        PXGETBUF(pick);
    }
    s.Stnplot = static_cast<std::int16_t>(maxplt);
    s.Stcur = pxheader().Nplot;
    s.Stlist = 0;
    // Functions 1-81 map through fkey; others give 0.
    key = function >= 1 && function <= 81 ? s.fkey(function) : 0;
}

}  // namespace zolm
