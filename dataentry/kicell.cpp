/*
 * Takes one value typed into a table cell or form field. editline loops over keys on a string and
 * redraws its visible tail after each key. typevalue decides whether the first key may start a
 * value, sets the length limit from the variable's type and hands the finished text to storeval.
 * cellentry does this at the current table cell and then rebuilds the row's line. A key that
 * editline does not handle is pushed back with ungetch, so the caller's own key loop reads it
 * next.
 */
#include "dataentry/kicell.h"

#include <algorithm>

#include "dataentry/kikeys.h"
#include "dataentry/kivalue.h"

namespace zolm::ki {

namespace {

bool printable(int k) { return k >= 32 && k <= 126; }
bool starts_number(int k) { return (k >= '0' && k <= '9') || k == '+' || k == '-' || k == '.'; }

}  // namespace

int editline(curses::Window* w, int line, int col, int width, std::size_t maxlen, std::string& text, int first,
             const Settings& s) {
    int k = first;
    for (;;) {
        // The first key passes through the same tests as later ones, so Enter or Esc passed as
        // first ends the edit at once with the text unchanged.
        if (k == key::kEnter || k == key::kLineFeed) return 1;
        if (k == key::kEsc) return 0;
        if (printable(k)) {
            if (text.size() < maxlen) text += static_cast<char>(k);
        } else if (k == key::kBackspace) {
            if (!text.empty()) text.pop_back();
        } else {
            curses::ungetch(k);
            return 2;
        }
        // The end of the text is shown when it is wider than the field.
        const std::size_t shown = std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(width - 1, 0)));
        puttext(w, line, col, text.substr(text.size() - shown), width, kDataSelect, s);
        curses::wmove(w, line, col + static_cast<int>(shown));
        curses::wrefresh(w);
        k = curses::wgetch(w);
    }
}

void bottom_message(const KiWindows& w, std::string_view text, const Settings& s) {
    puttext(w.keys, 1, 0, text, kScreenWidth, kTitleNormal, s);
    curses::wrefresh(w.keys);
    curses::wgetch(w.keys);
    puttext(w.keys, 1, 0, "", kScreenWidth, kTitleNormal, s);
    curses::wrefresh(w.keys);
}

int typevalue(Session& s, const KiWindows& w, curses::Window* win, int line, int col, int width, int k) {
    const Variable& v = s.var();
    const bool starts = v.type == kNumeric ? starts_number(k) : printable(k);
    if (!starts) {
        s.bell();
        return 0;
    }
    // A number or date takes at most 30 characters, text its declared length, and a category the
    // item width.
    const std::size_t maxlen = v.type == kText       ? static_cast<std::size_t>(v.length)
                               : v.type == kCategory ? kItemWidth
                                                     : 30;
    std::string text;
    curses::curs_set(1);
    const int result = editline(win, line, col, width, maxlen, text, k, s.settings);
    curses::curs_set(0);
    // Esc, or a text of blanks only, stores nothing and gives 0, so storeval never sees an empty
    // value.
    if (result == 0 || text.find_first_not_of(' ') == std::string::npos) return 0;
    std::string message;
    if (storeval(v, s.t.rec, text, &message) != 1) {
        s.bell();
        if (!message.empty()) bottom_message(w, message, s.settings);
        return 0;
    }
    return result;
}

int cellentry(Session& s, const KiWindows& w, int k) {
    // The field is cut at the screen's right edge when the variable is wider than the room left
    // after the cell's column.
    const int width = std::min(s.var().width, kScreenWidth - s.t.scol);
    const int r = typevalue(s, w, w.data, s.t.row, s.t.scol, width, k);
    // The case line is rebuilt from the record even when nothing was stored.
    s.t.line = rowline(s.f.vars, static_cast<std::size_t>(s.t.length), s.t.rec);
    return r;
}

}  // namespace zolm::ki
