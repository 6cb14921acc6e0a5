// Character, line and word edits of the editor: typing, new lines,
// deletes with joining, the line and word commands and inserted text that
// wraps into following lines.
#include <algorithm>
#include <vector>

#include "sx/core/sxjoin.h"
#include "sx/core/sxprim.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {
namespace {

SXVIEW& V() { return sxview(); }
int maxrow() { return sxscreen().Maxrow; }
int maxcol() { return sxscreen().Maxcol; }
int len(const std::string& s) { return static_cast<int>(s.size()); }

// Shows or stores text as the line of window row row (inside the window or
// not).
void put_row(LineIndex rx, int row, const std::string& text) {
    // Rows 1..Maxrow are on the window and go through SXPUTROW; any other row is stored straight
    // into file line Offset+row.
    if (row >= 1 && row <= maxrow()) SXPUTROW(rx, row, 1, text, len(text));
    else SXPUTLIN(rx, row + V().Offset, text, 1, len(text));
}

// Inserts a new line holding text after window row row; the caller has
// made sure there is room.
void insert_line_after(LineIndex rx, int row, const std::string& text) {
    SXVIEW& v = V();
    const int line = v.Offset + row;
    // The rows below move down one on the screen; the index entries from line+1 onward then shift
    // up one place and Filsiz grows by one, so the new text becomes file line line+1.
    if (row < maxrow()) SXSCROLL(rx, row + 1, maxrow(), -1);
    std::int32_t count = v.Filsiz;
    SXSHIFTR(rx, line + 1, line + 2, count);
    v.Filsiz = count;
    put_row(rx, row + 1, text);
}

// Moves the cursor one row down, scrolling at the bottom of the window.
void cursor_down(LineIndex rx) {
    SXVIEW& v = V();
    // At the bottom the window scrolls by one instead, and Row stays at Maxrow.
    if (v.Row < maxrow()) v.Row += 1;
    else SXSCROLL(rx, 1, maxrow(), 1);
}

// Removes the line below window row row (rows below move up).
void remove_line_after(LineIndex rx, int row) {
    SXVIEW& v = V();
    const int line = v.Offset + row;
    // Mirror of insert_line_after: the shift of -1 overwrites the index entry of line+1 and lowers
    // Filsiz by one.
    if (row < maxrow()) SXSCROLL(rx, row + 1, maxrow(), 1);
    std::int32_t count = v.Filsiz;
    SXSHIFTR(rx, line + 2, line + 1, count);
    v.Filsiz = count;
}

bool refuse_while_marking() {
    if (!V().Qselect) return false;
    SXERR("Cannot Insert/Delete when lines are SELECTed");
    return true;
}

// Stores the row buffer as the cursor row.
void store_rbuf(LineIndex rx, int from) {
    SXVIEW& v = V();
    const std::string t = sx_rbuf();
    // Writing starts at column from (at least 1); Bufrow then records that the buffer matches the
    // cursor row.
    SXPUTROW(rx, v.Row, std::max(from, 1), t, len(t));
    v.Bufrow = v.Row;
}

}  // namespace

bool SXNL(LineIndex rx) {
    SXVIEW& v = V();
    SXRBUF(rx);
    // With no room for another line nothing changes, and the caller gets false.
    if (!sx_room_for_lines(rx, 1)) return false;
    const std::string row = sx_rbuf();
    // Splits at the cursor: e.g. Col 5 on "ABCDEFG" keeps "ABCD" and moves "EFG" down; a cursor
    // past the end moves an empty rest.
    const int cut = std::min(v.Col - 1, len(row));
    const std::string rest = row.substr(static_cast<std::size_t>(cut));
    SXCLR(-2, v.Col, v.Row);
    v.rlen(v.Row) = static_cast<std::int16_t>(cut);
    insert_line_after(rx, v.Row, rest);
    cursor_down(rx);
    v.Col = 1;
    v.Lastc = 1;
    // The row buffer now holds the new line, where the cursor stands at column 1.
    sx_set_rbuf(rest);
    v.Bufrow = v.Row;
    return true;
}

void SXINSERT(LineIndex rx, int row, std::string_view text, bool& wrapped) {
    SXVIEW& v = V();
    wrapped = false;
    v.Row = row;
    SXRBUF(rx);
    std::string cur = sx_rbuf();
    // A short row is padded with blanks up to the cursor, so the text lands at Col.
    if (len(cur) < v.Col - 1) cur.resize(static_cast<std::size_t>(v.Col - 1), ' ');
    std::string joined = cur.substr(0, static_cast<std::size_t>(v.Col - 1)) + std::string(text) +
                         cur.substr(static_cast<std::size_t>(v.Col - 1));
    // The joined line may exceed Maxcol: the first piece replaces the row, and each further piece
    // gets a line inserted below.
    const std::vector<std::string> pieces = sx_break_lines(joined);
    const int extra = static_cast<int>(pieces.size()) - 1;
    // If the extra lines do not fit, nothing is written and wrapped stays false.
    if (extra > 0 && !sx_room_for_lines(rx, extra)) return;
    put_row(rx, v.Row, pieces[0]);
    for (int i = 1; i <= extra; ++i) insert_line_after(rx, v.Row + i - 1, pieces[static_cast<std::size_t>(i)]);
    // end counts through the last inserted character, then walks down the pieces it spans. E.g.
    // with pieces of 70 and 20, Col 68 and 5 characters give end 72, which passes piece 0 and
    // becomes 2, so the cursor goes down one row to column 3.
    int end = v.Col - 1 + static_cast<int>(text.size());
    std::size_t idx = 0;
    while (idx + 1 < pieces.size() && end > len(pieces[idx])) {
        end -= len(pieces[idx]);
        ++idx;
    }
    for (std::size_t i = 0; i < idx; ++i) cursor_down(rx);
    v.Col = std::min(end + 1, maxcol());
    // An end at Maxcol or beyond leaves Col on the last column, with Pastline marking the cursor
    // as standing past the last character.
    v.Pastline = end + 1 > maxcol() ? v.Offset + v.Row : 0;
    v.Lastc = v.Col;
    // The rows were written directly, so Bufrow is cleared rather than left naming the cursor row.
    v.Bufrow = 0;
    wrapped = extra > 0;
}

bool sx_cursor_past_end() {
    const SXVIEW& v = V();
    // True only in the state left by typing into the last column: Pastline names the cursor's
    // line, the cursor is on Maxcol and the row fills it.
    return v.Pastline != 0 && v.Pastline == v.Offset + v.Row && v.Col == maxcol() && v.RLEN[v.Row - 1] >= maxcol();
}

void SXINSCHR(LineIndex rx, char character) {
    SXVIEW& v = V();
    SXRBUF(rx);
    std::string row = sx_rbuf();
    const bool past = sx_cursor_past_end();
    v.Pastline = 0;
    // Inserts in insert mode, when the cursor is beyond the row's end, or after a character was
    // typed in the last column; otherwise the character overwrites in place.
    if (sxscreen().Qinsert || len(row) < v.Col || past) {
        if (len(row) >= maxcol()) {
            // The full row is broken at a word with the character in place:
            // after the last one when the cursor stands past it.
            if (past) v.Col = maxcol() + 1;
            bool wrapped = false;
            SXINSERT(rx, v.Row, std::string_view(&character, 1), wrapped);
            // Col stays above Maxcol only when SXINSERT returned for lack of room; the cursor goes
            // back to the last column and keeps its past-end mark.
            if (v.Col > maxcol()) {  // no room for the new line
                v.Col = maxcol();
                if (past) v.Pastline = v.Offset + v.Row;
            }
            return;
        }
        if (len(row) < v.Col - 1) row.resize(static_cast<std::size_t>(v.Col - 1), ' ');
        row.insert(static_cast<std::size_t>(v.Col - 1), 1, character);
        sx_set_rbuf(row);
        SXECHO(v.Col, row.substr(static_cast<std::size_t>(v.Col - 1)), v.Row);
        // The stored row length follows the buffer, which grew by one.
        v.rlen(v.Row) = static_cast<std::int16_t>(v.Nrbuf);
    } else {
        sxviewc().RBUF[static_cast<std::size_t>(v.Col - 1)] = character;
        SXECHO(v.Col, std::string_view(&character, 1), v.Row);
    }
    // At the last column the cursor stays, and Pastline records that it stands past the character
    // just typed.
    if (v.Col < maxcol()) v.Col += 1;
    else v.Pastline = v.Offset + v.Row;
    v.Lastc = v.Col;
}

void SXDELCHR(LineIndex rx) {
    SXVIEW& v = V();
    if (v.Qselect) return;
    SXRBUF(rx);
    std::string row = sx_rbuf();
    // Inside the row, the rest is redrawn with a trailing blank that covers the old last column.
    if (v.Col <= len(row)) {
        row.erase(static_cast<std::size_t>(v.Col - 1), 1);
        sx_set_rbuf(row);
        SXECHO(v.Col, row.substr(static_cast<std::size_t>(v.Col - 1)) + " ", v.Row);
        v.rlen(v.Row) = static_cast<std::int16_t>(v.Nrbuf);
        return;
    }
    const int line = v.Offset + v.Row;
    // At or past the row's end on the file's last line, nothing is deleted.
    if (line >= v.Filsiz) return;
    const std::string next = SXGETROW(rx, v.Row + 1);
    // Otherwise the next line is joined on and re-broken. If the result fits, the next line is
    // removed; else the pieces after the first replace the next line, with any extra ones inserted
    // below it.
    const std::vector<std::string> pieces = sx_break_lines(row + next);
    if (pieces.size() == 1) {
        remove_line_after(rx, v.Row);
    } else {
        const int extra = static_cast<int>(pieces.size()) - 2;
        if (extra > 0 && !sx_room_for_lines(rx, extra)) return;
        put_row(rx, v.Row + 1, pieces[1]);
        for (int i = 1; i <= extra; ++i) insert_line_after(rx, v.Row + i, pieces[static_cast<std::size_t>(i + 1)]);
    }
    sx_set_rbuf(pieces[0]);
    store_rbuf(rx, 1);
    // Keeps the cursor at most one column past the new row's end.
    v.Col = std::min(v.Col, v.Nrbuf + 1);
}

void SXDELETE(LineIndex rx, int kind) {
    if (refuse_while_marking()) return;
    SXVIEW& v = V();
    SXVIEWC& c = sxviewc();
    SXRBUF(rx);
    std::string row = sx_rbuf();
    // Deleted text is kept blank-padded in an 80-character buffer, with its length in Ndword or
    // Ndline. take reads back the absolute length, so the sign is free to mark a whole deleted
    // line as positive.
    const auto keep = [](std::array<char, 80>& buf, const std::string& t) {
        buf.fill(' ');
        std::copy_n(t.begin(), std::min<std::size_t>(t.size(), buf.size()), buf.begin());
    };
    const auto take = [](const std::array<char, 80>& buf, int n) {
        return std::string(buf.data(), static_cast<std::size_t>(std::clamp(std::abs(n), 0, 80)));
    };
    bool wrapped = false;
    switch (kind) {
        case 1: {  // word right
            if (v.Col > len(row)) return;
            // Direction 4 gives the first column after the word and the delimiters that follow it,
            // so the cut takes both.
            const int upto = SXWORD(row, v.Col, 4);
            const std::string gone =
                row.substr(static_cast<std::size_t>(v.Col - 1), static_cast<std::size_t>(upto - v.Col));
            keep(c.Dword, gone);
            v.Ndword = len(gone);
            row.erase(static_cast<std::size_t>(v.Col - 1), gone.size());
            sx_set_rbuf(row);
            store_rbuf(rx, v.Col);
            break;
        }
        case 2: {  // word left
            // The start of the word before the cursor, at least column 1; nothing is deleted
            // unless it lies left of the cursor.
            const int from = std::max(SXWORD(row, std::min(v.Col, len(row) + 1), -4), 1);
            if (from >= v.Col) return;
            const int upto = std::min(v.Col - 1, len(row));
            const std::string gone =
                row.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(std::max(upto - from + 1, 0)));
            keep(c.Dword, gone);
            v.Ndword = -len(gone);
            row.erase(static_cast<std::size_t>(from - 1), gone.size());
            sx_set_rbuf(row);
            v.Col = from;
            store_rbuf(rx, from);
            break;
        }
        case 3:  // undelete word
            SXINSERT(rx, v.Row, take(c.Dword, v.Ndword), wrapped);
            break;
        case 4:  // delete line
            keep(c.Dline, row);
            v.Ndline = len(row);
            sx_set_rbuf("");
            v.Col = 1;
            store_rbuf(rx, 1);
            // With the row emptied and Col 1, SXDELCHR joins the next line up, removing this line;
            // on the file's last line the empty row stays.
            SXDELCHR(rx);
            break;
        case 5: {  // to the right
            const int cut = std::min(v.Col - 1, len(row));
            keep(c.Dline, row.substr(static_cast<std::size_t>(cut)));
            v.Ndline = -(len(row) - cut);
            row.resize(static_cast<std::size_t>(cut));
            sx_set_rbuf(row);
            store_rbuf(rx, v.Col);
            break;
        }
        case 6: {  // to the left
            // At column 1 the whole line above is deleted instead, its text kept for undelete; on
            // the file's first line nothing happens.
            if (v.Col == 1) {
                if (v.Offset + v.Row <= 1) return;
                SXCURSOR(rx, v.Row - 1, 1);
                SXDELETE(rx, 4);
                return;
            }
            const int cut = std::min(v.Col - 1, len(row));
            keep(c.Dline, row.substr(0, static_cast<std::size_t>(cut)));
            v.Ndline = -cut;
            row.erase(0, static_cast<std::size_t>(cut));
            sx_set_rbuf(row);
            v.Col = 1;
            store_rbuf(rx, 1);
            break;
        }
        case 7:  // undelete line
            // A whole deleted line (positive length) first gets the row split at the cursor, as
            // Open Line does, so its text comes back as a line of its own.
            if (v.Ndline > 0) {
                const int col = v.Col;
                if (!SXNL(rx)) return;
                v.Row -= 1;
                v.Col = col;
                v.Bufrow = 0;
            }
            SXINSERT(rx, v.Row, take(c.Dline, v.Ndline), wrapped);
            break;
        case 8: {  // open line
            // Splits at the cursor like a new line, then moves back so the cursor stays where it
            // was.
            const int col = v.Col;
            if (!SXNL(rx)) return;
            v.Row -= 1;
            v.Col = col;
            v.Bufrow = 0;
            break;
        }
        default:
            break;
    }
    // The early returns skip this and leave Lastc as it was.
    v.Lastc = v.Col;
}

}  // namespace zolm
