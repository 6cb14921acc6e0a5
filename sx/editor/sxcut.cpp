// Marking, copying, cutting and pasting blocks of text.
#include "sx/editor/sxcut.h"

#include <algorithm>

#include "sx/core/sxjoin.h"
#include "sx/core/sxprim.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {
namespace {

SXVIEW& V() { return sxview(); }
SXSCREEN& S() { return sxscreen(); }
int len(const std::string& s) { return static_cast<int>(s.size()); }
std::int16_t& entry(LineIndex rx, int i) { return rx[static_cast<std::size_t>(i - 1)]; }

// Shows the window rows of lines first..last again (in the Mark colour
// where they lie in a block being marked), with the column after each
// row's text, which marking colours too.
void show_rows(int first, int last) {
    const SXVIEW& v = V();
    const int maxcol = S().Maxcol;
    const int lo = std::max(first, v.Offset + 1), hi = std::min(last, v.Offset + static_cast<int>(S().Maxrow));
    for (int line = lo; line <= hi; ++line) {
        const int row = line - v.Offset;
        std::string t = SXGETROW({}, row);
        t.resize(static_cast<std::size_t>(std::min(len(t) + 1, maxcol)), ' ');
        SXECHO(1, t, row);
    }
}

// The block as an empty one at the cursor.
void empty_block_at_cursor() {
    SXVIEW& v = V();
    v.Line1 = v.Line2 = v.Row + v.Offset;
    v.Col1 = v.Col;
    v.Col2 = v.Col - 1;
}

bool block_empty() {
    const SXVIEW& v = V();
    return v.Line1 == v.Line2 && v.Col2 < v.Col1;
}

// Line text from column first to column last (1-based, clipped).
std::string piece(const std::string& t, int first, int last) {
    first = std::max(first, 1);
    last = std::min(last, len(t));
    if (first > last) return {};
    return t.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

}  // namespace

std::vector<std::string> sx_paste_buffer(LineIndex rx) {
    std::vector<std::string> out;
    const int nmax = static_cast<int>(rx.size());
    for (int i = std::max<int>(V().Rcut, 1); i <= nmax && !S().Qfatal; ++i) out.push_back(SXGETLIN(rx, i));
    return out;
}

void SXSELECT() {
    SXVIEW& v = V();
    v.Qselect = !v.Qselect;
    if (v.Qselect) {
        empty_block_at_cursor();
        v.Oldline = v.Line1;
        v.Oldcol = v.Col1;
    } else {
        show_rows(v.Line1, v.Line2);
    }
    S().Qfixit = true;
}

void SXRESEL(LineIndex rx) {
    SXVIEW& v = V();
    if (v.Qselect) {
        SXERR("Cannot Re-Select -- Select already ON");
        return;
    }
    const int line2 = v.Line2, col2 = v.Col2;
    // Marking starts again at the remembered start; moving the cursor to
    // the remembered end stretches it over the old block.
    v.Qselect = true;
    v.Line2 = v.Line1;
    v.Col2 = v.Col1 - 1;
    v.Oldline = v.Line1;
    v.Oldcol = v.Col1;
    v.Col = col2 + 1;
    SXPAGE(rx, -5, line2);
    S().Qfixit = true;
}

void SXCUT(LineIndex rx, int mode, bool append) {
    SXVIEW& v = V();
    SXSCREEN& s = S();
    if (!v.Qselect || block_empty()) {
        SXERR("Nothing Selected");
        return;
    }
    const int nmax = static_cast<int>(rx.size());
    const int line1 = v.Line1, col1 = v.Col1, line2 = v.Line2, col2 = v.Col2;
    const int n = line2 - line1 + 1;
    const int first = append ? v.Rcut - n : nmax + 1 - n;
    if (first <= v.Filsiz) {
        SXERR("Select Region too large");
        return;
    }
    SXUPDATR(rx, 1, s.Maxrow);
    if (s.Qfatal) return;

    // The block's lines as the buffer takes them.
    std::vector<std::string> lines;
    std::string head, tail;
    for (int line = line1; line <= line2; ++line) {
        const std::string t = SXGETLIN(rx, line);
        if (s.Qfatal) return;
        if (line == line1) head = piece(t, 1, col1 - 1);
        if (line == line2) tail = piece(t, col2 + 1, len(t));
        lines.push_back(piece(t, line == line1 ? col1 : 1, line == line2 ? col2 : len(t)));
    }

    // What a cut leaves: the text before the block joined to the text
    // after it, broken at a word when it no longer fits one line.
    std::vector<std::string> joined;
    if (mode == 2) {
        joined = sx_break_lines(head + tail);
        const int extra = static_cast<int>(joined.size()) - n;
        if (extra > 0 && v.Filsiz + extra >= first) {
            SXERR("Edit buffer full: no room for another line.");
            return;
        }
    }

    const bool adding = append && v.Rcut <= nmax;
    int at = first;
    if (adding) {
        SXERR("Select Range Appended to Clipboard");
        // The old buffer moves down to make room below its end; when its
        // last line is empty the first added line takes that line's place.
        const bool last_empty = SXGETLIN(rx, nmax).empty();
        if (s.Qfatal) return;
        const int shift = last_empty ? n - 1 : n;
        for (int i = v.Rcut; i <= nmax; ++i) entry(rx, i - shift) = entry(rx, i);
        for (int i = nmax - shift + 1; i <= nmax; ++i) entry(rx, i) = 0;
        v.Rcut -= shift;
        at = nmax - n + 1;
    } else {
        v.Rcut = first;
    }
    for (int i = 0; i < n; ++i) {
        const std::string& t = lines[static_cast<std::size_t>(i)];
        if (!SXPUTLIN(rx, at + i, t, 1, len(t)) || s.Qfatal) return;
    }

    v.Qselect = false;
    if (mode == 2) {
        const int kept = static_cast<int>(joined.size());
        SXSHIFTR(rx, line2 + 1, line1 + kept, v.Filsiz);
        for (int i = 0; i < kept; ++i) {
            const std::string& t = joined[static_cast<std::size_t>(i)];
            if (!SXPUTLIN(rx, line1 + i, t, 1, len(t)) || s.Qfatal) return;
        }
        // The cursor goes to the start of the cut; a start above the
        // window becomes the window's first row.
        if (line1 <= v.Offset) v.Offset = line1 - 1;
        v.Col = col1;
        SXPAGE(rx, -6, line1);
        v.Bufrow = 0;
    } else {
        show_rows(line1, line2);
    }
    empty_block_at_cursor();
    v.Lastc = v.Col;
    s.Qfixit = true;
}

void SXPASTE(LineIndex rx) {
    SXVIEW& v = V();
    SXSCREEN& s = S();
    const int nmax = static_cast<int>(rx.size());
    if (v.Rcut > nmax) {
        SXERR("Nothing to PASTE");
        return;
    }
    if (v.Qselect) {
        SXERR("Cannot Insert/Delete when lines are SELECTed");
        return;
    }
    SXUPDATR(rx, 1, s.Maxrow);
    if (s.Qfatal) return;
    const std::vector<std::string> buffer = sx_paste_buffer(rx);
    const int line = v.Row + v.Offset;
    const std::string current = SXGETLIN(rx, line);
    if (s.Qfatal) return;
    const int cut = std::min(v.Col - 1, len(current));
    const std::string head = current.substr(0, static_cast<std::size_t>(cut));
    const std::string tail = current.substr(static_cast<std::size_t>(cut));

    // The first buffer line joins the text before the cursor when both
    // fit one line; each further buffer line is a line of its own.
    std::vector<std::string> out;
    if (len(head) + len(buffer.front()) <= s.Maxcol) {
        out.push_back(head + buffer.front());
    } else {
        out.push_back(head);
        out.push_back(buffer.front());
    }
    out.insert(out.end(), buffer.begin() + 1, buffer.end());
    // The cursor stands after the last pasted text; the text after the
    // cursor joins that line as a delete at its end would join it.
    const int last = static_cast<int>(out.size()) - 1;
    const int end_col = len(out.back()) + 1;
    std::vector<std::string> rest = sx_break_lines(out.back() + tail);
    out.pop_back();
    out.insert(out.end(), rest.begin(), rest.end());

    const int extra = static_cast<int>(out.size()) - 1;
    if (extra > 0 && !sx_room_for_lines(rx, extra)) return;
    SXSHIFTR(rx, line + 1, line + 1 + extra, v.Filsiz);
    for (int i = 0; i <= extra; ++i) {
        const std::string& t = out[static_cast<std::size_t>(i)];
        if (!SXPUTLIN(rx, line + i, t, 1, len(t)) || s.Qfatal) return;
    }
    v.Col = std::min({end_col, len(out[static_cast<std::size_t>(last)]) + 1, static_cast<int>(s.Maxcol)});
    SXPAGE(rx, -6, line + last);
    v.Bufrow = 0;
    v.Lastc = v.Col;
}

}  // namespace zolm
