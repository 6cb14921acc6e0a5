/*
 * Edits a data file's cross checks one page at a time in a framed window, with a sub-window for
 * the unknown SET list and message. xcheck keeps the index of the shown check and loads that check
 * into a blank-padded CheckPage with loadcheck. The line editors change the page's texts in place.
 * On PgUp, PgDn or Alt-S, validcheck checks the page and savecheck writes it back into f.checks,
 * appending it when it is a new page. validcheck and unkpage both check SET lists through
 * setlist_ok, and the editors' shared mode flags carry the cross-check mode and the page-changed
 * marks between these routines.
 */
#include "dataentry/screens/kixcheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "dataentry/logic/kicheck.h"
#include "dataentry/logic/kiexpr.h"
#include "dataentry/screens/kilabel.h"
#include "dataentry/screens/kitext.h"
#include "dataentry/screens/kiwin.h"
#include "platform/kit/base/trim.h"

namespace zolm::ki {

namespace ck = curses::key;

namespace {

// True for an empty text as well as for one of blanks only.
bool no_text(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Cuts s at its first NUL byte, then blank-pads or truncates it to n characters: "AB" followed by
// two NULs, with n = 5, gives "AB" and three blanks. A condition read from the definition file is
// NUL-padded, so this turns it back into a blank-padded field.
std::string padded_field(std::string_view s, std::size_t n) {
    std::string t(s.substr(0, std::min(s.find('\0'), s.size())));
    t.resize(n, ' ');
    return t;
}

// Cross-check mode of the line editors while the editor is open.
struct CrossCheckMode {
    // All the edit modes are copied, so the destructor also undoes any other mode changed while
    // the editor was open, not only the cross-check flag.
    EditModes was = edit_modes();
    CrossCheckMode() { edit_modes().crosscheck = 1; }
    ~CrossCheckMode() { edit_modes() = was; }
};

// Where each field of the main page shows: row, column, size, width shown.
struct Place {
    // size is the field's length in characters and vis the number of columns shown; the editor
    // scrolls sideways when size exceeds vis.
    int row, col, size, vis;
};
// Fields 0 to 2 are the condition, the SET list and the message; field 3 is the "..." entry that
// opens the unknown sub-page and is never edited in place.
constexpr Place kMain[] = {{2, 6, static_cast<int>(kCondWidth), 53},
                           {3, 12, static_cast<int>(kSetWidth), 40},
                           {4, 12, static_cast<int>(kMessageWidth), 40},
                           {6, 12, 3, 3}};
constexpr Place kUnknown[] = {{1, 12, static_cast<int>(kSetWidth), 40}, {2, 12, static_cast<int>(kMessageWidth), 40}};

// Any field other than 0 or 1 gives the message, so callers pass only 0 to 2.
std::string& main_text(CheckPage& p, int field) { return field == 0 ? p.cond : field == 1 ? p.set : p.message; }

// The callers pass style 3 for the selected field and 2 for the others; field 3 always shows
// "...".
void drawfield(curses::Window* w, int field, int colour, const CheckPage& p, const Settings& s) {
    const Place& at = kMain[field];
    const std::string_view text = field == 0   ? std::string_view(p.cond)
                                  : field == 1 ? std::string_view(p.set)
                                  : field == 2 ? std::string_view(p.message)
                                               : std::string_view("...");
    puttext(w, at.row, at.col, text, at.vis, colour, s);
}

void drawunk(curses::Window* w, int field, int colour, const CheckPage& p, const Settings& s) {
    const Place& at = kUnknown[field];
    puttext(w, at.row, at.col, field == 0 ? p.unknown_set : p.unknown_message, at.vis, colour, s);
}

// Bells sound only when the settings' bell value is exactly 1.
ExprEnv make_env(const Settings& s) {
    ExprEnv env;
    env.bell_on = s.bell == 1;
    return env;
}

// Checks a SET list in the SET-statement wording: true when it passes,
// else the message for the failure is added after the language's own.
bool setlist_ok(std::string_view text, const std::vector<Variable>& vars, ExprEnv& env, std::string_view failed) {
    // Both are cleared before checkset so that a value left by an earlier check in the same
    // environment is not read as this one's.
    env.transform = 0;
    env.probed = 0;
    const int r = checkset(text, vars, env);
    // A probe value of 100 marks a type mismatch. It is cleared again so that later checks sharing
    // env start from zero. A result other than 0 or 1 without that mark fails with no message
    // added here.
    const int probed = env.probed;
    env.probed = 0;
    if (r == 1) return true;
    if (probed == 100) {
        env.msgbox("Incompatible variable type in SET");
    } else if (r == 0) {
        env.msgbox(std::string(failed));
    }
    return false;
}

}  // namespace

bool noaction(const CheckPage& p) {
    return no_text(p.set) && no_text(p.unknown_set) && no_text(p.message) && no_text(p.unknown_message);
}

// Each number takes at least three columns: position 4 of 12 gives "  4 out of 12".
std::string pagecount(int position, int count) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%3d out of%3d", position, count);
    return buf;
}

CheckPage loadcheck(const CrossCheck& c) {
    CheckPage p;
    // Each text comes back at its full field width whatever its stored length, so the editors
    // always work on fixed-length fields.
    p.cond = padded_field(c.cond, kCondWidth);
    p.set = padded_field(c.set, kSetWidth);
    p.message = padded_field(c.message, kMessageWidth);
    p.unknown_set = padded_field(c.unknown_set, kSetWidth);
    p.unknown_message = padded_field(c.unknown_message, kMessageWidth);
    return p;
}

int savecheck(CrossCheck& c, const CheckPage& p, const Settings& s) {
    // Nothing is written into c when the page is refused.
    if (no_text(p.cond) || noaction(p)) {
        kibell(s);
        return 0;
    }
    // The condition keeps its full blank-padded width; the other texts lose their trailing blanks,
    // so an all-blank one is stored empty.
    c.cond = padded_field(p.cond, kCondWidth);
    c.set = std::string(kit::trim_right(p.set));
    c.message = std::string(kit::trim_right(p.message));
    c.unknown_set = std::string(kit::trim_right(p.unknown_set));
    c.unknown_message = std::string(kit::trim_right(p.unknown_message));
    return 1;
}

int validcheck(curses::Window* w, const CheckPage& page, const std::vector<Variable>& vars, const Settings& s) {
    // Blanks a 20-column area at row 9 before any message box appears.
    puttext(w, 9, 3, "", 20, 2, s);
    ExprEnv env = make_env(s);
    int result = kCheckValid;
    // The upper-case copy makes the CATE( search ignore case, so "cate(" is refused too.
    std::string upper = page.cond;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The checks run in this order and stop at the first failure, so at most one message of this
    // routine is shown. A page with a blank condition and no action returns before showenv.
    if (no_text(page.cond)) {
        if (noaction(page)) return kCheckBlank;
        env.msgbox(" You must specify a condition in IF statement.");
        result = kCheckBadIf;
    } else if (upper.find("CATE(") != std::string::npos) {
        env.msgbox("The CATE function is not allowed in IF statement.");
        result = kCheckBadIf;
    } else if (!compexp(page.cond, vars, env, false, kCheckCondition)) {
        env.msgbox("   Error in IF statement");
        result = kCheckBadIf;
    } else if (!no_text(page.set) && !setlist_ok(page.set, vars, env, "  Error in SET statement")) {
        result = kCheckNoAction;
    } else if (!no_text(page.unknown_set) &&
               !setlist_ok(page.unknown_set, vars, env, "Error in UNKNOWN section of SET statement.")) {
        result = kCheckBadUnknown;
    } else if (noaction(page)) {
        env.msgbox(" You must specify one action.");
        result = kCheckNoAction;
    }
    showenv(env, s);
    return result;
}

int unkpage(CheckPage& page, const std::vector<Variable>& vars, const Settings& s) {
    WinPair p = mkbox(6, 60, 11, 9, 1, s);
    if (!p) return 0;
    curses::Window* w = p.win;
    putlabels(w,
              {{0, 3, "Unknown: ..."},
               {1, 3, "Then SET:"},
               {2, 3, "Message: "},
               {4, 6, "Arrow key to select field, <Alt><S> to save"},
               {5, 19, "<Esc> to cancel"}},
              s);
    // Cleared here so that the result reflects only the changes made on this visit.
    edit_modes().page2_changed = 0;
    int field = 0;
    const int saved = dialog_keys(
        p, s, 0,
        [&] {
            drawunk(w, 0, field == 0 ? 3 : 2, page, s);
            drawunk(w, 1, field == 1 ? 3 : 2, page, s);
            curses::wmove(w, kUnknown[field].row, kUnknown[field].col);
            curses::wrefresh(w);
        },
        [&](int k, int& result) {
            if (k == ck::kDown || k == ck::kUp) {
                field = 1 - field;
            } else if (curses::is_text_key(k) || k == ck::kRight || k == ck::kDel) {
                // The key is pushed back so that the editor receives it as its first key.
                curses::ungetch(k);
                const Place& at = kUnknown[field];
                std::string& text = field == 0 ? page.unknown_set : page.unknown_message;
                // This counts the pushed keys other than the one just pushed back; anything above
                // it after the edit was fed back by the editor.
                const int before = curses::pushed_keys() - 1;
                editfld(w, at.row, at.col, text, at.size, at.vis, 3, s);
                // Only a non-blank unknown SET list is checked on leaving the field; the message
                // is not.
                if (field == 0 && !no_text(text)) {
                    ExprEnv env = make_env(s);
                    if (!setlist_ok(text, vars, env, "Error in UNKNOWN section of SET statement.")) {
                        // The key that ended the edit is not carried out.
                        while (curses::pushed_keys() > before) curses::getch();
                        showenv(env, s);
                    }
                }
            } else if (k == ck::alt('S')) {
                result = 1;
                return DialogKey::kClose;
            } else {
                return DialogKey::kBell;
            }
            return DialogKey::kNext;
        });
    // Esc gives 0 even after changes, though the edits already stand in page, which is edited in
    // place.
    return saved == 0 ? 0 : edit_modes().page2_changed != 0 ? 1 : 0;
}

// Returns -1 when the window cannot be made, otherwise 1 after Alt-S or Esc. Esc drops only the
// shown page's unstored edits: pages stored earlier and any deletions are already in f.checks.
int xcheck(DataFile& f, const Settings& s) {
    // Held for the whole editor, so every line editor opened from here runs in cross-check mode.
    const CrossCheckMode mode;
    WinPair p = mkbox(13, 60, 5, 9, 1, s);
    if (!p) return -1;
    curses::Window* w = p.win;
    putlabels(w,
              {{0, 25, "CROSS CHECK"},
               {1, 40, "Page: "},
               {2, 3, "IF "},
               {3, 3, "Then SET:"},
               {4, 3, "Message: "},
               {6, 3, "Unknown: ... (above condition cannot be evaluated)"},
               {10, 1, "Select field with arrows, <Alt><S> to save and quit,"},
               {11, 1, "  <Alt><D> to delete, <PgDn> to save and go to next,"},
               {12, 1, "  <PgUp> to save and go to previous, <Esc> to cancel."}},
              s);
    // The page shows f.checks[at]; at == f.checks.size() is a new page.
    std::size_t at = 0;
    CheckPage page;
    int field = 0;
    // go clears this shared mark for each loaded page and store clears it once the page is
    // written; store skips all checks while it is 0.
    int& changed = edit_modes().page_changed;
    auto show_page = [&] {
        const int n = static_cast<int>(f.checks.size());
        // A new page counts itself: with 3 checks and at == 3 the counter reads "  4 out of  4".
        const int pos = at < f.checks.size() ? static_cast<int>(at) + 1 : n + 1;
        puttext(w, 1, 45, pagecount(pos, at < f.checks.size() ? n : n + 1), 13, 2, s);
        for (int i = 0; i < 4; ++i) drawfield(w, i, i == field ? 3 : 2, page, s);
    };
    auto go = [&](std::size_t to) {
        at = to;
        page = at < f.checks.size() ? loadcheck(f.checks[at]) : CheckPage{};
        changed = 0;
        // Each page starts on its condition, where the cursor is shown.
        field = 0;
        show_page();
    };
    auto refresh = [&] {
        // Redraws the frame and the window after a message or prompt box covered them;
        // wnoutrefresh on the frame lets the final wrefresh show both in one update.
        curses::touchwin(p.frame);
        curses::wnoutrefresh(p.frame);
        curses::touchwin(w);
        curses::wrefresh(w);
    };
    auto remove = [&] {
        std::string answer;
        const int r = askline(10, 15, 50, "Delete this cross-variable check? (y/n)", answer, 1, s);
        refresh();
        if (r != 1 || (answer != "y" && answer != "Y")) return;
        if (at < f.checks.size()) f.checks.erase(f.checks.begin() + static_cast<std::ptrdiff_t>(at));
        // The same index now holds the next check, or the new page when the last check was
        // removed: with 3 checks, deleting at 2 leaves 2 and shows the new page. On a new page
        // nothing is erased, but the page is still blanked.
        go(at);
    };
    // Stores a changed page; false when the key is not to be carried out.
    auto store = [&] {
        if (changed == 0) return true;
        const int r = validcheck(w, page, f.vars, s);
        refresh();
        // A page blanked out offers to delete its check, while a blank new page only rings the
        // bell; either way the key is not carried out.
        if (r == kCheckBlank) {
            if (at < f.checks.size()) {
                remove();
            } else {
                kibell(s);
            }
            return false;
        }
        if (r != kCheckValid) return false;
        // A new page is appended and at moves onto it, so PgUp from there goes to the check before
        // it.
        if (at >= f.checks.size()) {
            f.checks.emplace_back();
            at = f.checks.size() - 1;
        }
        if (savecheck(f.checks[at], page, s) != 1) msgbox("Error in saving this cross check.", s);
        changed = 0;
        show_page();
        return true;
    };
    go(0);
    dialog_keys(
        p, s, 0,
        [&] {
            curses::wmove(w, kMain[field].row, kMain[field].col);
            curses::wrefresh(w);
        },
        [&](int k, int&) {
            if (k == ck::kDown || k == ck::kUp) {
                drawfield(w, field, 2, page, s);
                // Adding 3 modulo 4 steps back one, so Up from the condition wraps to the "..."
                // field.
                field = (field + (k == ck::kDown ? 1 : 3)) % 4;
                drawfield(w, field, 3, page, s);
            } else if (field < 3 && (curses::is_text_key(k) || k == ck::kRight || k == ck::kDel)) {
                // The page-changed mark stays as it is: it covers every change
                // since the page was loaded.
                curses::ungetch(k);
                const Place& place = kMain[field];
                editfld(w, place.row, place.col, main_text(page, field), place.size, place.vis, 3, s);
                drawfield(w, field, 3, page, s);
            } else if (field == 3 && (k == ck::kEnter || k == ck::kLineFeed)) {
                unkpage(page, f.vars, s);
                refresh();
            } else if (k == ck::kPgUp) {
                // A refused store leaves the dialog on this page without moving.
                if (!store()) return DialogKey::kNext;
                if (at == 0) return DialogKey::kBell;
                go(at - 1);
            } else if (k == ck::kPgDn) {
                if (!store()) return DialogKey::kNext;
                // There is nothing past the new page. From the last check the bell warns that the
                // move leads to a blank new page.
                if (at >= f.checks.size()) return DialogKey::kBell;
                if (at + 1 == f.checks.size()) kibell(s);
                go(at + 1);
            } else if (k == ck::alt('S')) {
                // Closes only when the page is stored; a refused store keeps the dialog open.
                if (store()) return DialogKey::kClose;
            } else if (k == ck::alt('D')) {
                remove();
            } else {
                return DialogKey::kBell;
            }
            return DialogKey::kNext;
        });
    return 1;
}

}  // namespace zolm::ki
