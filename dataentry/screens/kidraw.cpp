/*
 * Draws the table view from the session. makewins builds the three windows. drawstatus composes
 * the status line in one screen-wide string and then overlays the marked texts. drawrows fills the
 * data rows from the row map, taking the current row from the case line. drawkeys draws the key
 * bar and refreshes all three windows with a single doupdate, and drawtable runs the three in that
 * order. All text goes through puttext with a colour kind, and cut slices the long case and header
 * lines at the horizontal offset.
 */
#include "dataentry/screens/kidraw.h"

#include <algorithm>
#include <cstdio>

#include "dataentry/logic/kivalue.h"
#include "dataentry/logic/kiverify.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/widgets/textfit.h"

namespace zolm::ki {

namespace {

// The form and verification bars blank out the labels of the keys they do not offer, leaving the
// other labels where they are.
constexpr std::string_view kFullBar =
    " F1 Help    F2 File    F3 Edit    F4 Select    F5 Options    F6 View    F7 Quit ";
constexpr std::string_view kFormBar =
    " F1 Help    F2 File    F3 Edit    F4 Select                  F6 View    F7 Quit ";
constexpr std::string_view kVerifyBar =
    " F1 Help    F2 File    F3 Edit    F4 Select                             F7 Quit ";

std::uint8_t attr_of(int kind, const Settings& s) { return static_cast<std::uint8_t>(attribute(text_style(s, kind))); }

// length characters of line from at, blank where the line ends.
std::string cut(const std::string& line, int at, int length) {
    // A negative length gives an empty string, and positions before 0 or past the line's end are
    // blank: cut("ABC", 2, 3) is "C  ".
    std::string out(static_cast<std::size_t>(std::max(length, 0)), ' ');
    for (int i = 0; i < length; ++i) {
        const int p = at + i;
        if (p >= 0 && p < static_cast<int>(line.size()))
            out[static_cast<std::size_t>(i)] = line[static_cast<std::size_t>(p)];
    }
    return out;
}

// The case number for the status line: the form's case in view 1, one past the store's count when
// appending, and otherwise the case of the current row.
std::int64_t shown_case(const Session& s) {
    if (s.view == 1) return s.form.caseno;
    if (s.t.append) return s.store.count() + 1;
    return s.t.rows[static_cast<std::size_t>(s.t.row)];
}

}  // namespace

std::string_view keybar_text(int kind) { return kind == 3 ? kFormBar : kind == 4 ? kVerifyBar : kFullBar; }

KiWindows makewins(const Settings& s) {
    KiWindows w;
    w.status = curses::newwin(2, kScreenWidth, 0, 0);
    w.data = curses::newwin(kTableRows, kScreenWidth, 2, 0);
    w.keys = curses::newwin(2, kScreenWidth, 23, 0);
    curses::wattrset(w.status, attr_of(kTitleNormal, s));
    curses::wattrset(w.data, attr_of(kDataNormal, s));
    curses::wattrset(w.keys, attr_of(kTitleNormal, s));
    // Each window is staged with wnoutrefresh, and the screen is then updated once.
    for (auto* win : {w.status, w.data, w.keys}) {
        curses::wclear(win);
        curses::wnoutrefresh(win);
    }
    curses::doupdate();
    return w;
}

void freewins(KiWindows& w) {
    for (auto* win : {w.status, w.data, w.keys}) curses::delwin(win);
    // The struct is left holding null pointers in place of the deleted windows.
    w = {};
}

void drawbar(const KiWindows& w, int kind, const Settings& s) {
    puttext(w.keys, 0, 0, keybar_text(kind), kScreenWidth, kTitleNormal, s);
    puttext(w.keys, 1, 0, "", kScreenWidth, kTitleNormal, s);
}

void drawstatus(const Session& s, const KiWindows& w, bool autosave) {
    const Settings& st = s.settings;
    const TableState& t = s.t;
    std::string status(kScreenWidth, ' ');
    // The fixed labels: the file name goes at column 6, "Case:" at 26 and the case number in
    // columns 32-37.
    status.replace(0, 39, "File:                     Case:        ");
    // A long path keeps its start and its own name, and a blank before
    // "Case:".
    std::string name = kit::fit_middle(s.f.name, 19);
    // fit_middle gives at most 19 characters; padding to 20 keeps at least one blank before
    // "Case:".
    name.resize(20, ' ');
    status.replace(6, 20, name);
    if (s.store.count() > 0 || t.append) {
        char num[32];
        // %6lld right-aligns the number in 6 columns; a longer number is cut to its first 6
        // characters.
        std::snprintf(num, sizeof num, "%6lld", static_cast<long long>(shown_case(s)));
        status.replace(32, 6, std::string(num).substr(0, 6));
    }
    // While verifying, "Verifying" stands over the autosave text, in a file
    // that cannot be saved "Read-only", and on a row the case store refused
    // "Not stored"; none of that text is left beside it.
    const bool read_only = s.read_only || !s.store.read_only().empty();
    if (!s.f.verify && !read_only && !t.unstored())
        status.replace(42, 13, autosave ? "Autosave: On " : "Autosave: Off");
    // The id variable is shown only when its index is in range: its name in columns 59-68, ':' at
    // 69 and its value in 70-79.
    if (t.idvar && *t.idvar < s.f.vars.size()) {
        const Variable& v = s.f.vars[*t.idvar];
        std::string id = v.name.substr(0, 10);
        id.resize(10, ' ');
        status.replace(59, 10, id);
        status[69] = ':';
        // The value as the case line holds it, without outer blanks, right-aligned in 10.
        std::string value = cut(t.line, v.colpos, v.width);
        value = std::string(kit::trim(value));
        char buf[128];
        // %10s right-aligns the value; one longer than 10 characters is cut to its first 10.
        std::snprintf(buf, sizeof buf, "%10s", value.substr(0, 80).c_str());
        status.replace(70, 10, std::string(buf).substr(0, 10));
    }
    puttext(w.status, 0, 0, status, kScreenWidth, kTitleNormal, st);
    // These overlays are drawn after the whole line, in title-select colours, over the 13 columns
    // from column 40.
    if (s.f.verify) puttext(w.status, 0, 40, "Verifying    ", 13, kTitleSelect, st);
    else if (read_only) puttext(w.status, 0, 40, "Read-only    ", 13, kTitleSelect, st);
    else if (t.unstored()) puttext(w.status, 0, 40, "Not stored   ", 13, kTitleSelect, st);
    // The header line is cut at the same offset as the rows, so the headings line up with their
    // columns.
    puttext(w.status, 1, 0, cut(t.header, t.offset, kScreenWidth), kScreenWidth, kTitleNormal, st);
    const Variable& cur = s.var();
    const int width = std::min(cur.width, kScreenWidth - t.scol);
    // A negative scol leaves the header cell unmarked.
    if (t.scol >= 0) puttext(w.status, 1, t.scol, cut(t.header, cur.colpos, width), width, kTitleSelect, st);
}

void drawrows(Session& s, const KiWindows& w) {
    const TableState& t = s.t;
    std::string rec;
    for (int i = 0; i < kTableRows; ++i) {
        // A row numbered 0, or one whose case cannot be read, is drawn blank.
        const std::int64_t n = t.rows[static_cast<std::size_t>(i)];
        std::string line;
        // The current row comes from the case line, which may hold edits not yet stored.
        if (i == t.row) {
            line = t.line;
        } else if (n > 0 && s.store.isread(n, rec) == 1) {
            // During verification the other rows are reduced by idonly before they are drawn.
            if (s.f.verify) rec = idonly(s.f, rec);
            line = rowline(s.f.vars, static_cast<std::size_t>(t.length), rec);
        }
        puttext(w.data, i, 0, cut(line, t.offset, kScreenWidth), kScreenWidth, kDataNormal, s.settings);
    }
    const Variable& cur = s.var();
    const int width = std::min(cur.width, kScreenWidth - t.scol);
    if (t.scol >= 0) puttext(w.data, t.row, t.scol, cut(t.line, cur.colpos, width), width, kDataSelect, s.settings);
}

void drawkeys(const Session& s, const KiWindows& w, int kind, int label_style, int text_style) {
    drawbar(w, kind, s.settings);
    if (s.t.selection_shown) {
        puttext(w.keys, 1, 40, "select cond.: ", 14, label_style, s.settings);
        puttext(w.keys, 1, 54, s.f.selection, 26, text_style, s.settings);
    }
    // During verification the key note covers the left 40 columns of the bottom line, in style 3.
    if (s.f.verify && !s.keynote.empty()) puttext(w.keys, 1, 0, s.keynote, 40, 3, s.settings);
    for (auto* win : {w.status, w.data, w.keys}) curses::wnoutrefresh(win);
    curses::doupdate();
}

void drawtable(Session& s, const KiWindows& w, bool autosave) {
    drawstatus(s, w, autosave);
    drawrows(s, w);
    // A condition put in force by the dialog or shown again after the form
    // stands out; the one the file was opened with is in title colours.
    drawkeys(s, w, s.f.verify ? 4 : 0, kTitleNormal, s.t.selection_stored ? kTitleNormal : kTitleSelect);
}

}  // namespace zolm::ki
