// Drawing edit-window rows, cursor moves, paging, scrolling and the Mark
// colour of a block being marked.
#include <algorithm>

#include "sx/core/sxprim.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {
namespace {

SXVIEW& V() { return sxview(); }
SXSCREEN& S() { return sxscreen(); }

// Writes text at window row/column (1-based) of the edit window in a colour.
void put_edit(int row, int col, std::string_view text, std::int32_t attr) {
    // Empty text returns before the window colour is touched.
    if (text.empty()) return;
    kit::Screen& scr = sx_kit();
    // With no edit window defined nothing is drawn; otherwise the colour is switched for this one
    // write and restored to the window's own attr afterwards.
    const auto def = scr.window(wunit::kEdit);
    if (!def) return;
    scr.set_window_attr(wunit::kEdit, static_cast<std::uint8_t>(attr));
    scr.write_at(wunit::kEdit, row - 1, col - 1, text);
    scr.set_window_attr(wunit::kEdit, def->attr);
}

// Shows line line (from the work file) on window row row.
void show_line(LineIndex rx, int row, int line) {
    if (line < 1 || line > V().Filsiz) {
        SXCLR(-2, 1, row);
        V().rlen(row) = 0;
        return;
    }
    const std::string t = SXGETLIN(rx, line);
    // Going through SXPUTROW sets the row's stored length from the line as well as drawing it.
    SXPUTROW(rx, row, 1, t, static_cast<int>(t.size()));
}

void write_row_back(LineIndex rx, int row) {
    SXVIEW& v = V();
    // A window row stands for text line row + Offset; rows outside 1..Filsiz have no line to
    // store.
    const int line = row + v.Offset;
    if (line < 1 || line > v.Filsiz) return;
    SXPUTLIN(rx, line, SXGETROW(rx, row), 1, v.rlen(row));
}

}  // namespace

void SXECHO(int col, std::string_view text, int row) {
    SXVIEW& v = V();
    const std::int32_t plain = S().attr(kText);
    const int line = row + v.Offset;
    // Any drawing clears Qrok, so SXUPDATR will write these window rows back to the work file
    // later.
    v.Qrok = false;
    // Inside the marked block, the first marked line starts at Col1, the last ends at Col2, and
    // lines between are marked from column 1 to Maxcol. The text is then split into runs that are
    // wholly marked or wholly unmarked, each written in one colour; for example, text "abcdef" at
    // column 1 with lo 3 and hi 4 gives "ab" plain, "cd" in Mark and "ef" plain.
    if (v.Qselect && line >= v.Line1 && line <= v.Line2) {
        const int lo = line == v.Line1 ? v.Col1 : 1;
        const int hi = line == v.Line2 ? v.Col2 : S().Maxcol;
        for (int i = 0; i < static_cast<int>(text.size());) {
            const int c = col + i;
            const bool marked = c >= lo && c <= hi;
            int j = i;
            while (j < static_cast<int>(text.size()) && ((col + j >= lo && col + j <= hi) == marked)) ++j;
            put_edit(row, c, text.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(j - i)),
                     marked ? S().attr(kMark) : plain);
            i = j;
        }
        return;
    }
    put_edit(row, col, text, plain);
}

void SXCLR(int mode, int col, int row) {
    // Only mode -2 (clear to the end of the row) is handled; any other mode reports an error and
    // draws nothing.
    if (mode != -2) {
        SXERR("SXCLR BUG");
        return;
    }
    V().Qrok = false;
    // A col past Maxcol gives n of 0 or less and nothing is drawn.
    const int n = S().Maxcol - col + 1;
    if (n > 0) put_edit(row, col, std::string(static_cast<std::size_t>(n), ' '), S().attr(kText));
}

void SXSCROLL(LineIndex rx, int first, int last, int direction) {
    SXVIEW& v = V();
    const SXSCREEN& s = S();
    first = std::max(first, 1);
    last = std::min(last, static_cast<int>(s.Maxrow));
    if (first > last) return;
    const auto attr = static_cast<std::uint8_t>(s.attr(kText));
    const int top = s.ULrow + first - 1, bottom = s.ULrow + last - 1, left = s.ULcol, right = s.ULcol + s.Maxcol - 1;
    if (direction == 1) {
        // Row 1 is written back to its line before it scrolls off, so edits made on it are kept.
        if (first == 1) write_row_back(rx, 1);
        sx_kit().scroll(top, left, bottom, right, 1, attr);
        // The row lengths shift with the screen; the row left empty gets length 0.
        for (int r = first; r < last; ++r) v.rlen(r) = v.rlen(r + 1);
        v.rlen(last) = 0;
        const bool whole = first == 1 && last == s.Maxrow;
        if (last == s.Maxrow && v.Offset + s.Maxrow + 1 <= v.Filsiz) {
            const std::string t = SXGETLIN(rx, v.Offset + s.Maxrow + 1);
            if (whole) v.Offset += 1;
            SXPUTROW(rx, last, 1, t, static_cast<int>(t.size()));
        } else if (whole) {
            v.Offset += 1;
        }
    } else {
        // Scrolling down, the bottom row is written back before it leaves the window; a
        // whole-window scroll with Offset above 0 then shows line Offset + 1 on row 1.
        if (last == s.Maxrow) write_row_back(rx, last);
        sx_kit().scroll(top, left, bottom, right, -1, attr);
        for (int r = last; r > first; --r) v.rlen(r) = v.rlen(r - 1);
        v.rlen(first) = 0;
        if (first == 1 && last == s.Maxrow && v.Offset > 0) {
            v.Offset -= 1;
            show_line(rx, 1, v.Offset + 1);
        }
    }
    // The rows have moved under the row number held in Bufrow, so it is cleared.
    v.Bufrow = 0;
    v.Qrok = false;
}

void SXCURSOR(LineIndex rx, int row, int col) {
    SXVIEW& v = V();
    const SXSCREEN& s = S();
    const int asked_col = col;
    const bool same_row = row == v.Row;
    if (same_row) {
        // On the same row, column 0 wraps to the last column of the row above, and a column past
        // the row's length + 1 or past Maxcol wraps to column 1 of the row below; for example,
        // with rlen 10, column 12 goes to the next row at column 1.
        if (col < 1) {
            row -= 1;
            col = s.Maxcol;
        } else if (col > v.rlen(v.Row) + 1 || col > s.Maxcol) {
            row += 1;
            col = 1;
        }
    }
    if (row == v.Row) {
        v.Col = col;
    } else {
        const int line = row + v.Offset;
        // Moving to a line outside 1..Filsiz is refused with a message, and the cursor stays where
        // it was.
        if (line > v.Filsiz) {
            SXERR("Already at End");
            return;
        }
        if (line < 1) {
            SXERR("Already at Start");
            return;
        }
        // Row 0 and row Maxrow + 1 scroll the whole window by one, leaving the cursor on the edge
        // row.
        if (row < 1) {
            SXSCROLL(rx, 1, s.Maxrow, -1);
            row = 1;
        } else if (row > s.Maxrow) {
            SXSCROLL(rx, 1, s.Maxrow, 1);
            row = s.Maxrow;
        }
        v.Row = row;
        v.Col = std::clamp(col, 1, std::min(v.rlen(v.Row) + 1, static_cast<int>(s.Maxcol)));
    }
    if (v.Qselect) SXHILITE(rx, v.Row + v.Offset, v.Col, true);
    // A move to a column of its own (not the remembered one that UP and
    // DOWN ask for) makes the column reached the remembered one.
    if (asked_col != v.Lastc) v.Lastc = v.Col;
}

void SXPAGE(LineIndex rx, int mode, int line) {
    SXVIEW& v = V();
    const SXSCREEN& s = S();
    // With Maxrow 24, page is 16 and margin is 4.
    const int page = 2 * s.Maxrow / 3, margin = s.Maxrow / 5;
    const int c = v.Offset + v.Row;
    int t = 1;
    switch (mode) {
        case 1:
            t = std::max(c - page, 1);
            break;
        case -1:
            t = std::min(c + page, static_cast<int>(v.Filsiz));
            break;
        case 3:
            t = 1;
            v.Col = 1;
            break;
        case -3:
            t = v.Filsiz;
            v.Row = s.Maxrow;
            v.Col = 1;
            break;
        default:
            t = std::clamp(line, 1, static_cast<int>(v.Filsiz));
            if (mode == 5) v.Col = 1;
            break;
    }
    int off = v.Offset;
    if (mode == 1 || mode == -1 || mode == 3 || mode == -3) {
        // The paging modes keep the cursor on its window row, so the offset is the target line
        // minus Row.
        off = std::max(t - v.Row, 0);
    } else if (t > v.Offset + s.Maxrow) {
        off = t + margin - s.Maxrow;
    } else if (t <= v.Offset) {
        off = std::max(t - margin, 0);
    }
    // The clamp keeps the last page full when the text is longer than the window.
    off = std::clamp(off, 0, std::max(v.Filsiz - s.Maxrow, 0));
    const int delta = off - v.Offset;
    // Shifts of at most 5 lines scroll, so only the new rows are read; larger shifts, or mode -6,
    // redraw every row, and -6 skips writing the window back first.
    if (mode != -6 && delta >= -5 && delta <= 5) {
        for (int i = 0; i < std::abs(delta) && !s.Qfatal; ++i) SXSCROLL(rx, 1, s.Maxrow, delta > 0 ? 1 : -1);
    } else {
        if (mode != -6) SXUPDATR(rx, 1, s.Maxrow);
        v.Offset = off;
        for (int r = 1; r <= s.Maxrow && !s.Qfatal; ++r) show_line(rx, r, v.Offset + r);
        v.Bufrow = 0;
        // After a full redraw every row matches the work file.
        v.Qrok = true;
    }
    v.Row = std::clamp(t - v.Offset, 1, static_cast<int>(s.Maxrow));
    if (v.Qselect) SXHILITE(rx, v.Row + v.Offset, v.Col, true);
    v.Col = std::max(1, std::min(v.Col, v.rlen(v.Row) + 1));
    v.Lastc = v.Col;
}

void SXHILITE(LineIndex rx, int line, int col, bool redraw) {
    SXVIEW& v = V();
    if (line == v.Oldline && col == v.Oldcol) return;
    // When the previous position was the block's end (stored as col - 1), the new position becomes
    // the end, unless it falls before the start, in which case the block flips and the old start
    // becomes the end.
    if (v.Oldline == v.Line2 && v.Oldcol > v.Col2) {
        if (line > v.Line1 || (line == v.Line1 && col >= v.Col1)) {
            v.Line2 = line;
            v.Col2 = col - 1;
        } else {
            v.Line2 = v.Line1;
            v.Col2 = v.Col1 - 1;
            v.Line1 = line;
            v.Col1 = col;
        }
    } else if (line < v.Line2 || (line == v.Line2 && col <= v.Col2)) {
        v.Line1 = line;
        v.Col1 = col;
    } else {
        v.Line1 = v.Line2;
        v.Col1 = v.Col2 + 1;
        v.Line2 = line;
        v.Col2 = col - 1;
    }
    // Without redraw the call returns before Oldline and Oldcol are updated, so the next call
    // still measures from the same old position.
    if (!redraw) return;
    const int keep_row = v.Row;
    const int lo = std::max(std::min(line, static_cast<int>(v.Oldline)), v.Offset + 1);
    const int hi = std::min(std::max(line, static_cast<int>(v.Oldline)), v.Offset + S().Maxrow);
    for (int l = lo; l <= hi; ++l) {
        const int row = l - v.Offset;
        const std::string t = SXGETROW(rx, row);
        // Each row is repainted one column past its text, up to Maxcol, so a column just past the
        // end that loses its mark is cleared.
        const int n = std::min(static_cast<int>(t.size()) + 1, static_cast<int>(S().Maxcol));
        std::string shown = t;
        shown.resize(static_cast<std::size_t>(n), ' ');
        SXECHO(1, shown, row);
    }
    v.Row = keep_row;
    v.Oldline = line;
    v.Oldcol = col;
}

}  // namespace zolm
