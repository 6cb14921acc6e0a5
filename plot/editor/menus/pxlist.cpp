/*
 * Gathers the current plot's point records of kinds 10 and 11 from the work file and turns each
 * into a fixed 40-character line. Those lines are then either paged through a framed text window
 * or written, after two header lines, to a text file. px_listed_points feeds both paths. A
 * ListedCurves is built once per listing, so every line's curve number is looked up on the same
 * copy of the curve table. PXLIST and PXDAF save the screen before paging and redraw it
 * afterwards; PXDAF asks for the file name first, pages without waiting, then writes.
 */
#include "plot/editor/menus/pxlist.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/records.h"
#include "platform/kit/files/rewrite.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/pltndx.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxfname.h"

namespace zolm {

namespace {

// The listing box: screen rows 1-22, all columns.
constexpr int kListBox = 111;
// A page is two columns of 17 points (34 in all); each column uses window rows 2-18 under its two
// header rows.
constexpr int kPerColumn = 17;

// The file's header uses plain dashes, while the screen's rule comes from screen_rule.
const char* const kFileHead1 = " Pt# ID Crv X-Value  Y-Value   Tag   ";
const char* const kFileHead2 = " --- -- --- -------  -------   ---   ";

// Swaps every dash for the byte 0xC4 that the text screen draws, leaving the blanks as they are.
std::string screen_rule() {
    std::string s = " --- -- --- -------  -------   ---      ";
    std::replace(s.begin(), s.end(), '-', '\xC4');
    return s;
}

// Shows the points a page at a time from the listing's start; wait says
// whether each full page waits for Enter. key: the key that ended it.
void show_pages(const std::vector<PXPOINT>& points, bool wait, int& key) {
    kit::Screen& scr = sx_kit();
    const std::int32_t colour = sxscreen().attr(kText);
    scr.define_window(kListBox, 1, 0, 22, 79, static_cast<std::uint8_t>(colour), kit::kFrameSingle);
    const std::size_t perPage = 2 * kPerColumn;
    std::size_t at = 0;
    ListedCurves curves(pxheader());
    // Enter is the answer when the listing ends without a key being read, as happens when wait is
    // false.
    key = fn::kEnter;
    for (;;) {
        scr.clear_window(kListBox);
        const std::size_t end = std::min(points.size(), at + perPage);
        for (std::size_t i = at; i < end; ++i) {
            // The first 17 entries of a page go in column 0 and the rest in column 40; for
            // example, at 34 and i 52 give offset 18, so column 40, row 3.
            const int column = (i - at) < kPerColumn ? 0 : 40;
            const int row = 2 + static_cast<int>((i - at) % kPerColumn);
            // Row 2 is the first entry of a column, so each column's headers are written once per
            // page.
            if (row == 2) {
                scr.write_at(kListBox, 0, column, " Pt# ID Crv X-Value  Y-Value   Tag      ");
                scr.write_at(kListBox, 1, column, screen_rule());
                // The divider is drawn only when a second column starts, so a page of 17 or fewer
                // points has none.
                if (column == 40)
                    for (int r = 1; r <= 19; ++r) scr.write_at(kListBox, r, 39, "\xB3");
            }
            scr.write_at(kListBox, row, column, px_list_line(static_cast<int>(i) + 1, points[i], curves));
        }
        at = end;
        const bool more = at < points.size();
        // Without waiting, each page overwrites the last one and only the final page stays on
        // screen.
        if (!wait) {
            if (!more) return;
            continue;
        }
        sx_clear_rows(22, 22, colour);
        if (more) {
            sx_put(22, 19, "Press ENTER for More -- ESCAPE to Stop", WXBRIT(colour));
        } else {
            sx_put(22, 22, "No more data.  Press any key to continue", WXBRIT(colour));
        }
        for (;;) {
            std::uint8_t ch = 0;
            int code = 0, f = 0;
            SXGETKEY(ch, code, f);
            key = f;
            // On the last page any key ends the listing and becomes key.
            if (!more) return;
            if (f == fn::kEnter) break;
            // Function codes 3-25 beep and the wait goes on; any other code stops the listing and
            // is given back in key.
            if (f >= 3 && f <= 25) {
                scr.beep();
                continue;
            }
            return;
        }
    }
}

}  // namespace

// The scan starts at Npdata (at least 1) and ends at Maxdata, a failed read or the 9999 sentinel.
// Another plot's records are skipped before the -1 test, so only this plot's end record stops the
// scan.
std::vector<PXPOINT> px_listed_points() {
    const PXHEADER& h = pxheader();
    std::vector<PXPOINT> out;
    const std::int32_t last = pxglobal().Maxdata;
    for (std::int32_t rec = std::max<std::int32_t>(h.Npdata, 1); rec <= last; ++rec) {
        PXPOINT p;
        if (!read_point_record(rec, p) || p.Linecode == 9999) break;
        if (p.Plotnum != h.Nplot) continue;
        if (p.Linecode == -1) break;
        if (p.Linecode == 10 || p.Linecode == 11) out.push_back(p);
    }
    return out;
}

// Parsing is switched on only when the plot has no curves yet (Ncurve 0).
ListedCurves::ListedCurves(const PXHEADER& h) : symbol(h.Symbol), ncurve(h.Ncurve), parse(h.Ncurve == 0) {}

int ListedCurves::curve(const PXPOINT& p) { return PLTNDX(p.Psymb, symbol, ncurve, 16, parse).curve; }

std::string px_list_line(int number, const PXPOINT& p, ListedCurves& curves) {
    std::array<char, 40> line;
    line.fill(' ');
    // Fields go to the fixed offsets the header columns line up with: number 1, identifier 6,
    // curve 9, X 13, Y 22, tag 30.
    ITOA(line, number, 1, 4);
    line[6] = p.Psymb[0];
    // A curve number of 0 or less leaves its field blank.
    if (const int c = curves.curve(p); c > 0) ITOA(line, c, 9, 2);
    FTOA(line, p.Xval, 13, 7);
    FTOA(line, p.Yval, 22, 7);
    // A tag whose first character is '(' and eighth is ')' is left blank; any other tag fills
    // positions 30-37.
    if (!(p.Ptag[0] == '(' && p.Ptag[7] == ')')) std::copy(p.Ptag.begin(), p.Ptag.end(), line.begin() + 30);
    return std::string(line.begin(), line.end());
}

kit::Status px_write_coordinates(const std::string& file) {
    std::string text = std::string(kFileHead1) + "\n" + kFileHead2 + "\n";
    int n = 0;
    ListedCurves curves(pxheader());
    for (const PXPOINT& p : px_listed_points()) text += px_list_line(++n, p, curves) + "\n";
    return kit::rewrite_file(file, text);
}

void PXLIST(int& key) {
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    show_pages(px_listed_points(), true, key);
    SXREDRAW(saved);
}

// The dialog sets action to 1 on a cancel, and key takes action as it is.
void PXDAF(int& key) {
    std::string name = trimmed(pcstuff().PLTPATH) + "plot.dat";
    int action = 2;
    // The name is judged as the writer judges it (a person's text), so a
    // file it would refuse is said before any question.
    SXFNOUT("Save Plot Coordinates As File:", name, "", action, kit::FileKind::person);
    key = action;
    if (action == 1) return;
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    int shown = 0;
    // The paging key is not used; the pages only show what is written.
    show_pages(px_listed_points(), false, shown);
    SXREDRAW(saved);
    const kit::Status written = px_write_coordinates(name);
    // A failed write is reported with the writer's message, and key 1 tells the caller nothing was
    // saved.
    if (!written) {
        SXERR(written.message);
        key = 1;
    }
}

}  // namespace zolm
