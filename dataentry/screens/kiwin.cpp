/*
 * Pop-up boxes, field editors and dialogs for the data-entry screens. mkbox saves the screen image
 * and opens a framed window pair, and rmbox deletes both windows and puts that image back, so each
 * dialog here pairs them on every exit path. editfld and editnum wrap a LineEdit through edit_key
 * and report how they ended with kEdit codes. The keys that end a field are pushed back with
 * ungetch, so the caller's own loop reads them next. The program-wide edit_modes() decides which
 * keys end a field: cross-check mode keeps Enter inside the field and marks both pages changed on
 * each edit, and PgDn mode lets PgDn leave like Alt-S.
 */
#include "dataentry/screens/kiwin.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "dataentry/logic/kidatafile.h"
#include "dataentry/screens/kitext.h"
#include "dataentry/store/kidch.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/names.h"
#include "platform/kit/widgets/lineedit.h"
#include "platform/kit/widgets/listscroll.h"
#include "platform/kit/widgets/textfit.h"
#include "platform/kit/widgets/textrows.h"

namespace zolm::ki {

namespace ck = curses::key;

namespace {

std::uint8_t attr_of(const ColorPair& p) { return static_cast<std::uint8_t>(attribute(p)); }

// The text cut or padded to width.
std::string fitted(std::string_view text, int width) {
    // A negative width counts as 0 and gives an empty string; e.g. "abc" at width 5 gives "abc  ",
    // and at width 2 gives "ab".
    std::string t(text.substr(0, static_cast<std::size_t>(std::max(width, 0))));
    t.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    return t;
}

// The frame is queued with wnoutrefresh and the inner window refreshed last, so both reach the
// screen in one update with the inner window on top. touchwin forces a full redraw, which is
// needed after another box has covered them.
void show(WinPair& p) {
    curses::touchwin(p.frame);
    curses::wnoutrefresh(p.frame);
    curses::touchwin(p.win);
    curses::wrefresh(p.win);
}

// The field as it shows now, and the cursor in it.
void show_field(curses::Window* w, int row, int col, kit::LineEdit& edit, int vis) {
    // The view is asked for at least one column even when vis is 0 or less, while mvwaddnstr still
    // limits the output to vis.
    curses::mvwaddnstr(w, row, col, edit.view(static_cast<std::size_t>(std::max(vis, 1))), vis);
    curses::wmove(w, row, col + static_cast<int>(edit.cursor_column()));
    curses::wrefresh(w);
}

// Acts only in cross-check mode; the flags are set here and never cleared.
void mark_edit() {
    if (edit_modes().crosscheck != 0) {
        edit_modes().page_changed = 1;
        edit_modes().page2_changed = 1;
    }
}

// An editing key of both line editors: false for a key the field does not
// take (the caller sounds the bell). accept: the characters taken (empty:
// every character a text takes). A character past the field's length is
// refused with the bell alone, as a short field does: a message there would
// take the next key typed ahead (the Enter, or the next value) as its answer.
bool edit_key(int k, kit::LineEdit& edit, const std::string& accept) {
    // curses::edit_key maps the raw key to an editing action; none means the key edits nothing.
    const kit::EditKey e = curses::edit_key(k);
    if (e == kit::EditKey::none) return false;
    // A character key must also be a text key and, when accept is given, one of its characters;
    // e.g. with ".-+0123456789" an "x" is refused.
    if (e == kit::EditKey::character &&
        (!curses::is_text_key(k) || (!accept.empty() && accept.find(static_cast<char>(k)) == std::string::npos)))
        return false;
    const kit::Edited done = edit.apply(e, static_cast<char>(k));
    // Edited::full means the field is at its length; it is refused like an unknown key, so the
    // caller bells. Only a real change marks the cross-check pages, so a key that only moves the
    // cursor does not.
    if (done == kit::Edited::full) return false;
    if (done == kit::Edited::changed) mark_edit();
    return true;
}

// resize both pads short text with blanks and cuts longer text to n.
std::string padded(const std::string& text, int n) {
    std::string t = text;
    t.resize(static_cast<std::size_t>(n), ' ');
    return t;
}

}  // namespace

// The inner window is rows by cols at row, col; the frame lies one cell outside it, two larger
// each way, from row-1, col-1. The screen image is taken first so that rmbox can restore what the
// box covers. If either window cannot be made, both pointers end null and "malloc failed" is
// printed.
WinPair mkbox(int rows, int cols, int row, int col, int wstyle, const Settings& s) {
    WinPair p;
    p.under = curses::scr_image();
    p.frame = curses::newwin(rows + 2, cols + 2, row - 1, col - 1);
    p.win = p.frame ? curses::newwin(rows, cols, row, col) : nullptr;
    if (p.win == nullptr) {
        curses::delwin(p.frame);
        p.frame = nullptr;
        std::puts("malloc failed");
        return p;
    }
    // The frame and the inner window share the window style's attribute; the frame uses single
    // vertical and double horizontal lines.
    const std::uint8_t a = attr_of(window_style(s, wstyle));
    curses::wattrset(p.frame, a);
    curses::werase(p.frame);
    curses::box(p.frame, curses::kVLine, curses::kHDouble);
    curses::wattrset(p.win, a);
    curses::werase(p.win);
    show(p);
    return p;
}

// The frame's screen rectangle is read before the windows are deleted, because the saved image is
// restored over exactly that area; e.g. a frame at top 4, left 9, 8 rows, 46 cols restores rows
// 4..11, columns 9..54.
void rmbox(WinPair& p) {
    if (!p) return;
    const int y0 = p.frame->top, x0 = p.frame->left;
    const int y1 = y0 + p.frame->rows - 1, x1 = x0 + p.frame->cols - 1;
    curses::delwin(p.win);
    curses::delwin(p.frame);
    p.win = p.frame = nullptr;
    curses::scr_restore(p.under, y0, x0, y1, x1);
}

// place runs before each key to redraw or put the cursor. Esc sets the result to cancelled; any
// other key goes to on_key, which may change result and answers kClose to end or kBell to sound
// the bell. The box is removed here on every exit.
int dialog_keys(WinPair& p, const Settings& s, int cancelled, const std::function<void()>& place,
                const std::function<DialogKey(int key, int& result)>& on_key) {
    int result = 0;
    for (;;) {
        place();
        const int k = curses::wgetch(p.win);
        if (k == curses::key::kEsc) {
            result = cancelled;
            break;
        }
        const DialogKey step = on_key(k, result);
        if (step == DialogKey::kClose) break;
        if (step == DialogKey::kBell) kibell(s);
    }
    rmbox(p);
    return result;
}

// The width is clipped both to the screen's columns and to the window's columns from col; e.g. col
// 45 of a 50-wide window with width 10 writes 5 cells. The text is padded with blanks to that
// width, clearing what stood there, and the cursor is left at the field's start.
void puttext(curses::Window* w, int row, int col, std::string_view text, int width, int tstyle, const Settings& s) {
    if (w == nullptr) return;
    width = std::min(width, kit::kCols - col);
    width = std::min(width, w->cols - col);
    curses::wattrset(w, attr_of(text_style(s, tstyle)));
    if (width > 0) curses::mvwaddnstr(w, row, col, fitted(text, width), width);
    curses::wmove(w, row, col);
}

// dest is padded or cut to n first, and comes back padded to n whenever the text is kept. The
// results are: kEditConfirmed for Enter, Tab, Alt-S, PgDn in PgDn mode, or the page keys in
// cross-check mode; kEditUpDown for Up or Down, with the text kept; kEditAltC, with the text not
// stored; and kEditCancelled for Esc. typing, when given, receives the text before each key.
int editfld(curses::Window* w, int row, int col, std::string& dest, int n, int vis, int tstyle, const Settings& s,
            std::string* typing) {
    // A field of no length is cancelled before dest is touched.
    if (n <= 0) return kEditCancelled;
    dest.resize(static_cast<std::size_t>(n), ' ');
    // The field is edited as it stands: a character goes in at the cursor
    // and Del or Backspace take one character, never the whole text.
    kit::LineEdit edit(std::string(kit::trim_right(dest)), static_cast<std::size_t>(n), false);
    curses::wattrset(w, attr_of(text_style(s, tstyle)));
    for (;;) {
        if (typing != nullptr) *typing = edit.text();
        show_field(w, row, col, edit, vis);
        const int k = curses::wgetch(w);
        // In cross-check mode Enter and Tab store the text but stay in the field, and only Alt-D,
        // PgUp and PgDn end it.
        const bool cross = edit_modes().crosscheck != 0;
        // Tab ends the field as Enter does, so that it moves on.
        if (k == ck::kEnter || k == ck::kLineFeed || k == ck::kTab) {
            dest = padded(edit.text(), n);
            if (!cross) return kEditConfirmed;
            continue;
        }
        // These keys are pushed back so that the form's own loop acts on them next; e.g. Alt-S
        // then saves the form.
        if (k == ck::alt('S') || (k == ck::kPgDn && edit_modes().pgdn != 0) ||
            (cross && (k == ck::alt('D') || k == ck::kPgUp || k == ck::kPgDn))) {
            curses::ungetch(k);
            dest = padded(edit.text(), n);
            return kEditConfirmed;
        }
        if (k == ck::kUp || k == ck::kDown) {
            curses::ungetch(k);
            dest = padded(edit.text(), n);
            return kEditUpDown;
        }
        // dest keeps the padded value it had on entry.
        if (k == ck::alt('C')) {
            curses::ungetch(k);
            return kEditAltC;
        }
        // The field is redrawn from dest, so the screen shows the kept value. In cross-check mode
        // that may be the text an earlier Enter stored.
        if (k == ck::kEsc) {
            kit::LineEdit kept(std::string(kit::trim_right(dest)), static_cast<std::size_t>(n), false);
            show_field(w, row, col, kept, vis);
            return kEditCancelled;
        }
        // A refused edit sounds the bell.
        if (!edit_key(k, edit, {})) kibell(s);
    }
}

// Unlike editfld, the field starts empty whatever dest holds and takes only digits, ".", "-" and
// "+". dest gets the trimmed text, unpadded. A blank field on Enter, Tab or Alt-S gives
// kEditCancelled with dest unchanged, and Alt-S is then not pushed back.
int editnum(curses::Window* w, int row, int col, std::string& dest, int n, int vis, int tstyle, const Settings& s,
            std::string* typing) {
    if (n <= 0) return kEditCancelled;
    kit::LineEdit edit("", static_cast<std::size_t>(n));
    curses::wattrset(w, attr_of(text_style(s, tstyle)));
    for (;;) {
        if (typing != nullptr) *typing = edit.text();
        show_field(w, row, col, edit, vis);
        const int k = curses::wgetch(w);
        if (k == ck::kEnter || k == ck::kLineFeed || k == ck::kTab || k == ck::alt('S')) {
            if (kit::trim_right(edit.text()).empty()) return kEditCancelled;
            if (k == ck::alt('S')) curses::ungetch(k);
            dest = std::string(kit::trim_right(edit.text()));
            return kEditConfirmed;
        }
        // Up and Down store the text even when it is blank, so dest may come back empty.
        if (k == ck::kUp || k == ck::kDown) {
            dest = std::string(kit::trim_right(edit.text()));
            curses::ungetch(k);
            return kEditUpDown;
        }
        if (k == ck::kEsc) return kEditCancelled;
        if (!edit_key(k, edit, ".-+0123456789")) kibell(s);
    }
}

// Asks again until the name holds none of + - blank = * ( ) & % / ; | > <, with the bell on each
// refusal. Inner blanks count; the trailing blanks of the padding do not. Any end but
// kEditConfirmed gives 0, and editfld has already pushed back the key for Up, Down or Alt-C.
int editname(curses::Window* w, int row, int col, std::string& dest, int n, int vis, int tstyle, const Settings& s) {
    for (;;) {
        if (editfld(w, row, col, dest, n, vis, tstyle, s) != kEditConfirmed) return 0;
        if (kit::trim_right(dest).find_first_of("+- =*()&%/;|><") == std::string::npos) return 1;
        kibell(s);
    }
}

int askline(int row, int col, int width, std::string_view message, std::string& answer, int length, const Settings& s,
            int shown) {
    // One row per width-2 characters of message, plus three; e.g. 100 characters at width 40 gives
    // 100/38+3 = 5 rows.
    const int rows = static_cast<int>(message.size()) / std::max(width - 2, 1) + 3;
    WinPair p = mkbox(rows, width, row, col, 1, s);
    if (!p) return 0;
    curses::mvwaddstr(p.win, 0, 0, message);
    // The answer goes on the row below the message.
    const int at = std::max(1, (static_cast<int>(message.size()) + width - 1) / width);
    curses::mvwaddstr(p.win, at, 4, std::string(21, ' '));
    // The field is drawn one cell wider than it holds, for the cursor after a full text: shown
    // columns when shown is given, otherwise length+1.
    puttext(p.win, at, 4, "", (shown > 0 ? shown - 1 : length) + 1, 3, s);
    // File names are asked here: a folder's name may hold letters past ASCII.
    const int r = getstr(p.win, at, 4, answer, length, 3, s, shown, true);
    rmbox(p);
    return r;
}

// confirmed holds editnum's kEdit code, or 0 when the box cannot open.
long asknum(std::string_view prompt, int& confirmed, const Settings& s) {
    confirmed = 0;
    WinPair p = mkbox(3, 30, 10, 20, 1, s);
    if (!p) return 0;
    curses::mvwaddstr(p.win, 0, 0, prompt);
    std::string text;
    confirmed = editnum(p.win, 1, 4, text, 20, 20, 3, s);
    rmbox(p);
    if (confirmed != kEditConfirmed) return 0;
    // strtol reads a sign, but a "." ends the number: "12.5" gives 12, and "-" alone gives 0.
    return std::strtol(text.c_str(), nullptr, 10);
}

void msgbox(std::string_view message, const Settings& s) {
    curses::curs_set(0);
    // The message from column 1 in rows broken between words, a file's
    // name after a "/", so that it shows whole; the box is as tall as the
    // rows need (rising from row 10 when it would pass the screen's end).
    constexpr std::size_t kLine = 49;
    constexpr std::size_t kMostRows = 19;
    std::vector<std::string> lines = kit::break_rows(message, kLine);
    // Two rows at least, as the box always had.
    lines.resize(std::clamp<std::size_t>(lines.size(), 2, kMostRows));
    const int n = static_cast<int>(lines.size());
    // n+2 rows leave room for the title row and the prompt row. The top is row 10 unless the box
    // would pass row 23; e.g. 19 lines give 21 rows and a top of min(10, 2) = 2.
    WinPair p = mkbox(n + 2, 50, std::min(10, 23 - (n + 2)), 15, 2, s);
    if (p) {
        // "MESSAGE" at column 22 sits about the middle of the 50-column box.
        curses::mvwaddstr(p.win, 0, 22, "MESSAGE");
        for (int i = 0; i < n; ++i)
            curses::mvwaddnstr(p.win, 1 + i, 1, lines[static_cast<std::size_t>(i)], static_cast<int>(kLine));
        curses::mvwaddstr(p.win, n + 1, 1, "Press any key to continue");
        curses::wrefresh(p.win);
    }
    kibell(s);
    // A key typed ahead of the message is not taken as having read it.
    curses::wgetanswer(p.win);
    rmbox(p);
    curses::curs_set(1);
}

// Alt-A is pushed back and gives 1, so the caller goes on to the attribute form. Any other key
// gives 0 and is consumed.
int numnote(const Settings& s) {
    WinPair p = mkbox(5, 50, 14, 7, 1, s);
    puttext(p.win, 0, 0, "    All variables are defined as numeric. ", 50, 2, s);
    puttext(p.win, 2, 0, "    <Alt><A> to modify variable attributes,", 50, 2, s);
    puttext(p.win, 3, 0, "    such as variable name, type, etc. ", 44, 2, s);
    puttext(p.win, 4, 0, "    Press any key to begin data entry.", 44, 2, s);
    const int k = curses::wgetanswer(p.win);
    rmbox(p);
    if (k == ck::alt('A')) {
        curses::ungetch(k);
        return 1;
    }
    return 0;
}

namespace {

// The two fields of the new-file dialog, the current one highlighted.
void newfld(curses::Window* w, const std::string& name, long count, int field, const Settings& s) {
    // The name shows in 10 columns and the count in 3, right-aligned by "%3ld" (10 shows as "
    // 10"). The current field is drawn in style 3 and the other in style 2.
    puttext(w, 2, 23, name, 10, field == 0 ? 3 : 2, s);
    char num[16];
    std::snprintf(num, sizeof num, "%3ld", count);
    puttext(w, 3, 23, num, 3, field == 1 ? 3 : 2, s);
    curses::wrefresh(w);
}

void newframe(curses::Window* w, const Settings& s) {
    curses::wattrset(w, attr_of(s.menu_normal));
    curses::werase(w);
    curses::mvwaddstr(w, 0, 0, "          New File Information");
    curses::mvwaddstr(w, 2, 0, "       Data file name:");
    curses::mvwaddstr(w, 3, 0, "  Number of variables:");
    curses::mvwaddstr(w, 5, 0, "  <Alt><S> to save, <Esc> to cancel");
}

}  // namespace

// A key that starts a field's editor is pushed back to be that editor's first input. Alt-S checks
// both fields. On success f gets the tidied name and count default variables and 1 is returned;
// Esc gives 0 and leaves f untouched. The count starts at 10.
int newfile(curses::Window* main, DataFile& f, const Settings& s) {
    WinPair p = mkbox(6, 44, 5, 10, 1, s);
    if (!p) return 0;
    // The name may be as long as the system takes; it scrolls in its field.
    constexpr int kName = static_cast<int>(kit::kMaxPathName);
    std::string name;
    long count = 10;
    int field = 0;
    newframe(p.win, s);
    // The message box covers the dialog, so the main window and the box are redrawn afterwards.
    auto refuse = [&](std::string_view message, int to_field) {
        msgbox(message, s);
        field = to_field;
        curses::touchwin(main);
        curses::wnoutrefresh(main);
        show(p);
    };
    for (;;) {
        newfld(p.win, name, count, field, s);
        const int k = curses::wgetch(p.win);
        if (k == ck::kUp || k == ck::kDown || k == ck::kTab || k == ck::kShiftTab) {
            field = 1 - field;
        } else if (field == 0 && ((k >= 33 && k <= 126) || k == ck::kRight || k == ck::kDel)) {
            puttext(p.win, 2, 23, "", 10, 3, s);
            curses::ungetch(k);
            // Except after Up or Down, which editfld has pushed back itself, a Down is pushed back
            // so the dialog moves to the count field.
            if (editfld(p.win, 2, 23, name, kName, 10, 3, s) != kEditUpDown) curses::ungetch(ck::kDown);
        } else if (field == 1 && ((k >= '0' && k <= '9') || k == ck::kBackspace)) {
            puttext(p.win, 3, 23, "", 3, 3, s);
            curses::ungetch(k);
            int accepted = 0;
            const long n = getnum(p.win, 3, 23, 3, 3, s, accepted);
            if (accepted != 0) {
                count = n;
            } else {
                // Esc in the count editor is pushed back, so it also closes the dialog on the next
                // pass.
                curses::ungetch(ck::kEsc);
            }
        } else if (k == ck::kEsc) {
            rmbox(p);
            return 0;
        } else if (k == ck::alt('S')) {
            // Leading blanks are dropped here; fncheck drops the trailing ones.
            std::string checked(kit::trim_left(name));
            const int r = fncheck(checked);
            // A tidied name is still used after this warning unless a check below refuses it; e.g.
            // "my data" becomes "mydata".
            if (r > 0) refuse("File name is truncated because of error.", field);
            // The data file is made under the name without the type typed
            // after it: no file of that name's family may stand there.
            const std::string made = without_type(checked);
            // The family lookup is skipped for an empty name; its result decides the refusal two
            // branches below.
            const auto standing = r < 0 || lacks_own_name(made) ? std::nullopt : family_standing(made);
            if (r < 0 || lacks_own_name(made)) {
                refuse("You must give a file name.", 0);
            } else if (kit::resolve_name(made + ".dch")) {
                refuse("The file already exists.", 0);
            } else if (standing) {
                refuse(standing_refusal(*standing), 0);
            } else if (count <= 0) {
                refuse("Number of variables must be greater than 0.", 1);
            } else if (count > kMaxVariables) {
                refuse("The maximum number of variables is 250.", 1);
            } else {
                // f.name keeps the type that was typed, while the checks used the name without it.
                // The variables replace any that f held.
                f.name = checked;
                f.vars.assign(static_cast<std::size_t>(count), Variable{});
                rmbox(p);
                return 1;
            }
        }
    }
}

// Shows items eight at a time under the title and the directory, with three help rows below. Enter
// returns the highlighted item, or nothing when the list is empty; Esc returns nothing.
std::optional<std::string> filelist(const std::vector<std::string>& items, int row, int col, std::string_view title,
                                    std::string_view help1, std::string_view help2, std::string_view help3, int width,
                                    std::string_view dir, const Settings& s) {
    WinPair p = mkbox(14, width, row, col, 1, s);
    if (!p) return std::nullopt;
    curses::Window* w = p.win;
    const int n = static_cast<int>(items.size());
    constexpr int kShown = 8;
    kit::ListScroll at{n, kShown};
    // The trimmed dir, or else the current directory, always ending with "/".
    std::string where = std::string(kit::trim_right(std::string(dir)));
    if (where.empty()) where = kit::current_directory();
    if (where.empty() || where.back() != '/') where += '/';
    // A long directory keeps its root and its own name; its letters as the
    // screen shows them.
    where = kit::fit_middle(kit::local_to_typed(where), static_cast<std::size_t>(std::max(width - 15, 0)));
    puttext(w, 0, 0, title, width, 2, s);
    puttext(w, 1, 0, std::string(static_cast<std::size_t>(width), '-'), width, 2, s);
    // The directory is written over the dashes from column 15.
    puttext(w, 1, 15, where, std::min(width - 15, static_cast<int>(where.size())), 2, s);
    puttext(w, 11, 0, help1, width, 2, s);
    puttext(w, 12, 0, help2, width, 2, s);
    puttext(w, 13, 0, help3, width, 2, s);
    auto draw = [&] {
        for (int r = 0; r < kShown; ++r) {
            // Each row is blanked in style 4 first, so rows past the list's end show empty.
            puttext(w, 2 + r, 0, "", width, 4, s);
            const int i = at.top + r;
            if (i >= n) continue;
            // A name wider than the box keeps its start and its end.
            const std::string item =
                kit::fit_middle(items[static_cast<std::size_t>(i)], static_cast<std::size_t>(width));
            // Each name is centred; e.g. a 10-character name in width 30 starts at column 10.
            const int x = std::max(0, (width - static_cast<int>(item.size())) / 2);
            puttext(w, 2 + r, x, item, std::min(static_cast<int>(item.size()), width - x), i == at.current ? 3 : 2, s);
        }
        curses::wrefresh(w);
    };
    curses::curs_set(0);
    std::optional<std::string> chosen;
    for (;;) {
        draw();
        const int k = curses::wgetch(w);
        if (k == ck::kDown || k == ck::kUp) {
            // down and up return false at the list's ends, which sounds the bell.
            if (!(k == ck::kDown ? at.down() : at.up())) kibell(s);
        } else if (k == ck::kPgDn) {
            // The bell when the last item is reached.
            if (!at.page_down() || at.current == n - 1) kibell(s);
        } else if (k == ck::kPgUp) {
            if (!at.page_up() || at.current == 0) kibell(s);
        } else if (k == ck::kEnter || k == ck::kLineFeed) {
            if (n > 0) chosen = items[static_cast<std::size_t>(at.current)];
            break;
        } else if (k == ck::kEsc) {
            break;
        }
    }
    rmbox(p);
    curses::curs_set(1);
    return chosen;
}

// Enter, Esc or Alt-S close the box with 0 and text unchanged. Alt-C blanks text to its length and
// gives 1. A text key, Right or Del opens editfld on a copy and returns its result, so text
// changes only when the edit is confirmed.
int askexpr(std::string& text, int length, std::string_view title1, std::string_view title2, const Settings& s) {
    WinPair p = mkbox(4, 70, 16, 4, 1, s);
    if (!p) return 0;
    curses::Window* w = p.win;
    curses::wattrset(w, attr_of(s.title_normal));
    curses::werase(w);
    auto centred = [&](int row, std::string_view t) {
        const int x = std::max(0, (70 - static_cast<int>(t.size())) / 2);
        curses::mvwaddnstr(w, row, x, t, 70 - x);
    };
    centred(0, title1);
    centred(3, title2);
    int result = 0;
    for (;;) {
        // The text shows in 68 columns from column 1, leaving one blank column on each side of the
        // 70-wide box.
        puttext(w, 1, 1, text, 68, 3, s);
        curses::wrefresh(w);
        const int k = curses::wgetch(w);
        if (k == ck::kEnter || k == ck::kLineFeed || k == ck::kEsc || k == ck::alt('S')) {
            result = 0;
            break;
        }
        if (k == ck::alt('C')) {
            text.assign(text.size(), ' ');
            result = 1;
            break;
        }
        if (curses::is_text_key(k) || k == ck::kRight || k == ck::kDel) {
            curses::ungetch(k);
            std::string copy = text;
            result = editfld(w, 1, 1, copy, length, 68, 3, s);
            if (result == kEditConfirmed) text = copy;
            break;
        }
        kibell(s);
    }
    rmbox(p);
    return result;
}

// The menu answers by pushing a key back. Enter pushes the highlighted item's key, and typing an
// item's key pushes that key; Left or Right push the neighbouring menu's key. Esc gives 0 and
// every other end gives 1. Items whose key is 0 act as separators: Enter on one sounds the bell,
// and Up and Down pass over them.
int chooser(const Menu& m, const Settings& s) {
    const int count = static_cast<int>(std::min(m.items.size(), m.keys.size()));
    if (count == 0) return 0;
    curses::curs_set(0);
    const int width = s.keys == 1 ? m.wide : m.narrow;
    WinPair p = mkbox(count, width, m.row, m.col, 1, s);
    int cur = 0;
    bool found_before = false;
    int result = 1;
    auto key_at = [&](int i) { return m.keys[static_cast<std::size_t>(i)]; };
    // The next item in the direction that is not a separator.
    auto step = [&](int dir) {
        // At most count steps, so a menu holding only separators ends where it started.
        for (int i = 0; i < count; ++i) {
            cur = (cur + dir + count) % count;
            if (key_at(cur) != 0) return;
        }
    };
    for (;;) {
        for (int i = 0; i < count; ++i)
            puttext(p.win, i, 0, m.items[static_cast<std::size_t>(i)], width, i == cur ? 3 : 2, s);
        curses::wrefresh(p.win);
        const int k = curses::wgetch(p.win);
        const bool was_found = found_before;
        found_before = false;
        if (k == ck::kDown) {
            step(1);
        } else if (k == ck::kUp) {
            step(-1);
        } else if (k == ck::kHome || k == ck::kPgUp) {
            // Home, PgUp, End and PgDn go to the first or last row, even when it is a separator.
            cur = 0;
        } else if (k == ck::kEnd || k == ck::kPgDn) {
            cur = count - 1;
        } else if (k == ck::kEnter || k == ck::kLineFeed) {
            if (key_at(cur) != 0) {
                curses::ungetch(key_at(cur));
                break;
            }
            kibell(s);
        } else if (k == ck::kLeft || k == ck::kShiftTab) {
            if (m.left != 0) {
                curses::ungetch(m.left);
                break;
            }
        } else if (k == ck::kRight || k == ck::kTab) {
            if (m.right != 0) curses::ungetch(m.right);
            break;
        } else if (k == ck::kEsc) {
            result = 0;
            break;
        } else if (k != 0 && std::find(m.keys.begin(), m.keys.begin() + count, k) != m.keys.begin() + count) {
            curses::ungetch(k);
            break;
        } else {
            bool found = false;
            // The search starts after the current item and wraps round, so repeating a key cycles
            // through the items that share it. It matches an item's second character against the
            // key or, for a lower-case key, its capital; e.g. "f" finds "f" or "F", but "F" finds
            // only "F".
            for (int i = 1; i < count && !found; ++i) {
                const int j = (cur + i) % count;
                const std::string& t = m.items[static_cast<std::size_t>(j)];
                if (t.size() < 2) continue;
                const int c = static_cast<unsigned char>(t[1]);
                if (c == k || c == k - 32) {
                    cur = j;
                    found = true;
                }
            }
            found_before = found;
            // A miss right after a hit does not sound the bell.
            if (!found && !was_found) kibell(s);
        }
    }
    rmbox(p);
    curses::curs_set(1);
    return result;
}

void keylist(const std::vector<std::string>& texts, const Settings& s) {
    const kit::ScreenImage under = curses::scr_image();
    curses::Window* w = curses::newwin(21, 80, 2, 0);
    if (w == nullptr) return;
    curses::wattrset(w, attr_of(text_style(s, 3)));
    curses::werase(w);
    // At most 21 rows from column 5 of an unframed 80-column window; screen rows 2..22 are
    // restored afterwards from the saved image.
    for (std::size_t i = 0; i < texts.size() && i < 21; ++i) puttext(w, static_cast<int>(i), 5, texts[i], 70, 3, s);
    curses::wgetanswer(w);
    curses::delwin(w);
    curses::scr_restore(under, 2, 0, 22, 79);
}

// Each queued message gets its own box, and each box sounds the bell. Both queues are cleared, so
// each message is shown once.
void showenv(ExprEnv& env, const Settings& s) {
    for (const auto& m : env.messages) msgbox(m, s);
    // A message box sounds the bell itself.
    if (env.messages.empty() && env.bells > 0) kibell(s);
    env.messages.clear();
    env.bells = 0;
}

}  // namespace zolm::ki
