/*
 * Runs the attribute form for one variable in a boxed curses window. attrwin draws the labels and
 * every value, attrfld redraws one value highlighted or plain, and attrform feeds keys through
 * dialog_keys to edit a copy of the variable. The copy is written back to the file only on PgDn or
 * Alt-S, after the name and category checks pass, and the return value carries the change flags.
 * popedit and findname serve the form's long-name, comment and name fields.
 */
#include "dataentry/screens/kiattr.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "dataentry/screens/kilabel.h"
#include "dataentry/screens/kiprops.h"
#include "dataentry/screens/kitext.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/widgets/lineedit.h"

namespace zolm::ki {

namespace ck = curses::key;

namespace {

// The form's fields, top to bottom.
enum Field : int {
    kName,
    kType,
    kProperties,
    kWidth,
    kMissingAllowed,
    kMissingCode,
    kId,
    kLongName,
    kComments,
    // kFields is the count of fields: it sizes kRow and kLabel and is the modulus next_field wraps
    // by.
    kFields
};
// Labels are drawn from column 1, 21 characters wide, so values start a little to their right.
constexpr int kValueCol = 24;
// Rows 6 and 9 are left empty to group the fields; row 0 holds the title and rows 15 and 16 the
// key help.
constexpr int kRow[kFields] = {2, 3, 4, 5, 7, 8, 10, 11, 12};
constexpr const char* kLabel[kFields] = {"       Variable name:", "           Data type:", "     Data properties:",
                                         "        Column width:", "Missing data allowed:", "   Missing data code:",
                                         "         Id variable:", "           Long name:", "            Comments:"};

// Category states of the form.
constexpr int kCatDefined = 0, kCatError = 1, kCatUndefined = 2;

bool same_name(std::string_view a, std::string_view b) {
    // The four-iterator std::equal also requires equal lengths: "Age" matches "AGE" but not
    // "Ages".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// The name is shown in the column width clamped to 1..24: a width of 30 shows 24 characters, and a
// width of 0 shows one.
int name_width(const Variable& v) { return std::clamp(v.width, 1, 24); }

// The field Down (step 1) or Up (step -1) goes to from field.
int next_field(int field, int step, const Variable& v, int may_retype) {
    // Fields wrap around, so Up from kName lands on kComments ((0-1+9)%9=8). The type is skipped
    // when retyping is not allowed, and the missing code is skipped unless missing data is
    // allowed. The loop always ends because most fields are never skipped.
    for (;;) {
        field = (field + step + kFields) % kFields;
        if (field == kType && may_retype == 0) continue;
        if (field == kMissingCode && v.missing_ok != 1) continue;
        return field;
    }
}

// PgDn ends the line editors like Alt-S while the form runs.
struct PgDnMode {
    // The old mode is saved and put back by the destructor, so it is restored on every way out of
    // attrform.
    int was = edit_modes().pgdn;
    PgDnMode() { edit_modes().pgdn = 1; }
    ~PgDnMode() { edit_modes().pgdn = was; }
};

}  // namespace

void attrfld(curses::Window* w, const Variable& v, int field, bool current, const Settings& s) {
    // A field index outside the form only sounds the bell.
    if (field < 0 || field >= kFields) {
        kibell(s);
        return;
    }
    // The current field is drawn with text style 3 and the others with 2.
    const int ts = current ? 3 : 2;
    const int row = kRow[field];
    char num[16];
    switch (field) {
        case kName:
            puttext(w, row, kValueCol, v.name, name_width(v), ts, s);
            break;
        case kType:
            puttext(w, row, kValueCol, typnam(v.type), 10, ts, s);
            break;
        case kWidth:
            // The form shows and takes one less than the stored width (attrform stores the typed
            // number plus one): a stored 9 shows as 8.
            std::snprintf(num, sizeof num, "%-3d", v.width - 1);
            puttext(w, row, kValueCol, num, 3, ts, s);
            break;
        case kMissingAllowed:
            puttext(w, row, kValueCol, yesno(v.missing_ok), 3, ts, s);
            break;
        case kMissingCode:
            // When missing data is not allowed nothing is drawn here; attrform blanks the cell
            // itself.
            if (v.missing_ok == 1) puttext(w, row, kValueCol, v.missing_code, 10, ts, s);
            break;
        case kId:
            puttext(w, row, kValueCol, yesno(v.id), 3, ts, s);
            break;
        default:  // the properties, the long name and the comment open pages
            puttext(w, row, kValueCol, "...", 3, ts, s);
            break;
    }
}

WinPair attrwin(const Variable& v, const Settings& s) {
    // mkbox can fail; the empty pair is returned as it is and callers test it.
    WinPair p = mkbox(17, 48, 4, 8, 1, s);
    if (!p) return p;
    curses::Window* w = p.win;
    putlabels(w,
              {{0, 1, "            VARIABLE ATTRIBUTES"},
               {15, 1, "<PgDn> to save and go to next variable,"},
               {16, 0, "<Alt><S> to save and quit,<ESC> to cancel"}},
              s);
    for (int i = 0; i < kFields; ++i) {
        puttext(w, kRow[i], 1, kLabel[i], 21, 2, s);
        // Field 0 starts highlighted, matching the starting field of attrform.
        attrfld(w, v, i, i == 0, s);
    }
    curses::wmove(w, kRow[0], kValueCol);
    curses::wrefresh(w);
    return p;
}

std::optional<std::size_t> findname(std::string_view typed, const std::vector<Variable>& vars, std::size_t self) {
    const std::string want = std::string(kit::trim(typed));
    const std::size_t n = vars.size();
    // Every other variable is tried once, starting after self and wrapping, so self never matches
    // itself. With 4 variables and self 2, the order is 3, 0, 1. A list of zero or one variable
    // finds nothing.
    for (std::size_t step = 1; step < n; ++step) {
        const std::size_t i = (self + step) % n;
        if (same_name(want, kit::trim(vars[i].name))) return i;
    }
    return std::nullopt;
}

void popedit(std::string& text, int n, int row, const Settings& s) {
    if (n <= 0) return;
    // The box is at least 31 wide and otherwise n+2. The column 40+(-2-n)/2 centres it on column
    // 40: n=20 gives column 29, and n=75 gives 40-38=2.
    const int width = n + 2 < 25 ? 31 : n + 2;
    WinPair p = mkbox(3, width, row, 40 + (-2 - n) / 2, 1, s);
    if (!p) return;
    curses::Window* w = p.win;
    std::string kept = text;
    // The text is cut or padded to n, then stripped of trailing blanks, so the editor starts with
    // what fits the field.
    kept.resize(static_cast<std::size_t>(n), ' ');
    kept.resize(kit::trim_right(kept).size());
    kit::LineEdit edit(kept, static_cast<std::size_t>(n), false);
    puttext(w, 2, 0, " <Alt><S> to save and quit", width, 2, s);
    for (;;) {
        puttext(w, 0, 1, edit.view(static_cast<std::size_t>(n)), n, 2, s);
        curses::wmove(w, 0, 1 + static_cast<int>(edit.cursor_column()));
        curses::wrefresh(w);
        const int k = curses::wgetch(w);
        // Esc puts back the starting text, but it is still padded to n below, so a longer text
        // comes back cut after Esc too.
        if (k == ck::kEsc) {
            edit.set_text(kept);
            break;
        }
        if (k == ck::alt('S')) break;
        const kit::EditKey e = curses::edit_key(k);
        const bool takes = e != kit::EditKey::none;
        const kit::Edited done = takes ? edit.apply(e, static_cast<char>(k)) : kit::Edited::kept;
        // The bell sounds when the editor is full, or when Right cannot move any further.
        if (done == kit::Edited::full || (k == ck::kRight && done == kit::Edited::kept)) kibell(s);
    }
    // On every exit the text is exactly n characters, padded with blanks.
    std::string buf = edit.text();
    buf.resize(static_cast<std::size_t>(n), ' ');
    text = buf;
    rmbox(p);
}

void commline(const Variable& v, const Settings& s) {
    // An empty or all-blank comment shows nothing and waits for no key.
    if (v.comment.find_first_not_of(' ') == std::string::npos) return;
    // The screen is saved so that bottom row 24, overwritten by the comment, can be restored after
    // any key.
    const kit::ScreenImage under = curses::scr_image();
    curses::Window* w = curses::newwin(1, 80, 24, 0);
    if (w == nullptr) return;
    puttext(w, 0, 0, v.comment, 80, 3, s);
    curses::wrefresh(w);
    curses::wgetch(w);
    curses::delwin(w);
    curses::scr_restore(under, 24, 0, 24, 79);
}

int attrform(DataFile& f, std::size_t index, int may_retype, const Settings& s, bool* next_variable) {
    if (next_variable) *next_variable = false;
    if (index >= f.vars.size()) return 0;
    // The form edits a copy; f.vars[index] is replaced only when the form is saved.
    Variable v = f.vars[index];
    WinPair p = attrwin(v, s);
    if (!p) return 0;
    curses::Window* w = p.win;
    const PgDnMode mode;
    // cat starts as defined. It becomes undefined when the type is cycled to category, which
    // leaves one blank item, and error when catprop returns without a change. Saving is refused in
    // either state.
    int field = 0, flags = 0, cat = kCatDefined;
    bool name_error = false;
    // Popups and message boxes cover the form, so the frame and every field are drawn again after
    // them.
    auto redraw = [&] {
        curses::touchwin(p.frame);
        curses::wnoutrefresh(p.frame);
        for (int i = 0; i < kFields; ++i) attrfld(w, v, i, i == field, s);
        curses::touchwin(w);
        curses::wrefresh(w);
    };
    auto go = [&](int to) {
        attrfld(w, v, field, false, s);
        // The name's display width follows v.width, so leaving the width field clears the
        // 24-character name cell and redraws the name.
        if (field == kWidth) {
            puttext(w, kRow[0], kValueCol, "", 24, 2, s);
            attrfld(w, v, 0, false, s);
        }
        field = to;
        attrfld(w, v, field, true, s);
    };
    return dialog_keys(
        p, s, 0,
        [&] {
            // Before each key the cursor is placed at the value column of the current field.
            curses::wmove(w, kRow[field], kValueCol);
            curses::wrefresh(w);
        },
        [&](int k, int& result) {
            if (k == ck::kDown || k == ck::kUp) {
                go(next_field(field, k == ck::kDown ? 1 : -1, v, may_retype));
            } else if (k == ck::kEnter || k == ck::kLineFeed || curses::is_text_key(k) || k == ck::kRight ||
                       k == ck::kDel) {
                // A line feed on a field with a line editor moves nowhere and opens nothing.
                if (k == ck::kLineFeed && (field == kName || field == kWidth || field == kMissingCode))
                    return DialogKey::kNext;
                switch (field) {
                    case kName: {
                        // The key is pushed back so the editor reads it as its first key.
                        curses::ungetch(k);
                        // Names take 20 characters; a longer one read from a file
                        // is edited whole rather than cut.
                        const int n = std::max(20, static_cast<int>(v.name.size()));
                        // The first key is the editor's: a character goes in
                        // before the name there is, Del takes its first letter.
                        std::string typed = v.name;
                        // A cancelled edit leaves v.name as it was and only redraws it.
                        const int r = editfld(w, kRow[0], kValueCol, typed, n, name_width(v), 3, s);
                        if (r == kEditCancelled) {
                            attrfld(w, v, 0, true, s);
                            break;
                        }
                        // Trailing blanks go; leading ones stay as typed.
                        const std::string stored(kit::trim_right(typed));
                        // A refused name leaves v.name unchanged and sets name_error, which keeps
                        // the form from saving until a valid name is given.
                        if (kit::trim(stored).empty()) {
                            msgbox("You must give a variable name.", s);
                            name_error = true;
                        } else if (kit::trim(stored).find_first_of("+- =*()&%/;|><") != std::string_view::npos) {
                            // Such a name could not be used in an expression.
                            msgbox("A variable name may not hold blanks or any of + - = * ( ) & % / ; | > <", s);
                            name_error = true;
                        } else if (findname(stored, f.vars, index)) {
                            msgbox("The variable name is in use.", s);
                            name_error = true;
                        } else {
                            v.name = stored;
                            name_error = false;
                            flags |= kAttrName;
                        }
                        redraw();
                        break;
                    }
                    case kType:
                        // Each key steps the type numeric, text, date, category and back to
                        // numeric, resetting the style. Text starts at length 8, category gets one
                        // blank item, and numeric gets bounds of ±150000000 with 0 decimals. The
                        // field is reachable only when may_retype is nonzero.
                        if (v.type == kNumeric) {
                            v.type = kText;
                            v.style = 0;
                            v.length = 8;
                        } else if (v.type == kText) {
                            v.type = kDate;
                            v.style = 0;
                        } else if (v.type == kDate) {
                            v.type = kCategory;
                            v.style = 0;
                            v.items.assign(1, std::string(kItemWidth, ' '));
                            cat = kCatUndefined;
                        } else {
                            v.type = kNumeric;
                            v.items.clear();
                            cat = kCatDefined;
                            v.maximum = 150000000.0;
                            v.minimum = -150000000.0;
                            v.decimals = 0;
                        }
                        flags |= kAttrType;
                        attrfld(w, v, 1, true, s);
                        break;
                    case kProperties: {
                        if (v.type == kNumeric) {
                            if (numprop(v, s) & kPropChanged) flags |= kAttrProps;
                        } else if (v.type == kText) {
                            const int r = textprop(v, s);
                            if (r & kPropChanged) flags |= kAttrProps;
                            // A changed text length alters the slot size, so it is flagged as a
                            // type change.
                            if (r & kPropLength) flags |= kAttrType;
                        } else if (v.type == kDate) {
                            // A changed date length is flagged as a width change.
                            if (dateprop(v, s) & kPropLength) flags |= kAttrWidth;
                        } else if (catprop(v, s) & kPropChanged) {
                            cat = kCatDefined;
                            flags |= kAttrProps;
                        } else {
                            // Leaving the category page without a change marks the definition as
                            // in error, even if it was defined before.
                            cat = kCatError;
                        }
                        redraw();
                        break;
                    }
                    case kWidth: {
                        curses::ungetch(k);
                        attrfld(w, v, 3, true, s);
                        int accepted = 0;
                        const long n = getnum(w, kRow[3], kValueCol, 2, 3, s, accepted);
                        // A number not accepted changes nothing; 0 or 80 and above are refused
                        // with a message.
                        if (accepted != 0 && (n < 1 || n > 79)) {
                            curses::wgetch(w);
                            msgbox(
                                n > 79 ? "The maximum column width is 79." : "The column width must be larger than 0.",
                                s);
                        } else if (accepted != 0) {
                            // The stored width is one more than the typed one: typed 8 is stored
                            // as 9.
                            v.width = static_cast<int>(n) + 1;
                        }
                        flags |= kAttrWidth;
                        redraw();
                        break;
                    }
                    case kMissingAllowed:
                        // Turning the flag on draws the code unhighlighted, and turning it off
                        // blanks the code cell.
                        v.missing_ok = v.missing_ok == 1 ? 0 : 1;
                        attrfld(w, v, 4, true, s);
                        if (v.missing_ok == 1) {
                            attrfld(w, v, 5, false, s);
                        } else {
                            puttext(w, kRow[5], kValueCol, "", 10, 1, s);
                        }
                        break;
                    case kMissingCode: {
                        curses::ungetch(k);
                        puttext(w, kRow[5], kValueCol, "", 10, 3, s);
                        std::string typed;
                        // The code is held in at most kMaxMissingCode characters;
                        // an entry of nothing keeps the code there is.
                        if (getstr(w, kRow[5], kValueCol, typed, static_cast<int>(kMaxMissingCode), 3, s) == 1 &&
                            !typed.empty()) {
                            // The code is replaced only when getstr returns 1 with text; an empty
                            // entry keeps the old code.
                            v.missing_code = typed;
                            flags |= kAttrProps;
                        }
                        puttext(w, kRow[5], kValueCol, "", 10, 3, s);
                        attrfld(w, v, 5, true, s);
                        break;
                    }
                    case kId:
                        v.id = v.id == 1 ? 0 : 1;
                        flags |= kAttrId;
                        attrfld(w, v, 6, true, s);
                        break;
                    case kLongName:
                        // The key that opened the editor is its first.
                        curses::ungetch(k);
                        // The long name is held in 20 characters and the comment in 75; popedit
                        // returns each padded to exactly that length.
                        popedit(v.longname, 20, 15, s);
                        redraw();
                        break;
                    default:
                        curses::ungetch(k);
                        popedit(v.comment, 75, 15, s);
                        redraw();
                        break;
                }
            } else if (k == ck::kPgDn || k == ck::alt('S')) {
                // Checks run in order: a bad name returns to the name field, a category in error
                // goes to the properties field, and an undefined category only shows its message.
                if (name_error) {
                    go(0);
                    return DialogKey::kNext;
                }
                if (v.type == kCategory && cat == kCatError) {
                    msgbox("Error in the category variable definition.", s);
                    go(2);
                    redraw();
                    return DialogKey::kNext;
                }
                if (v.type == kCategory && cat == kCatUndefined) {
                    msgbox("You must define the category variable.", s);
                    redraw();
                    return DialogKey::kNext;
                }
                // A save with no change still returns nonzero, so the caller can tell it from the
                // 0 returned for F11.
                if (flags == 0) flags = kAttrName;
                f.vars[index] = std::move(v);
                result = flags;
                // PgDn queues Right and Alt-A for the next key reader and reports through
                // next_variable that the form should move on.
                if (k == ck::kPgDn) {
                    curses::ungetch(ck::alt('A'));
                    curses::ungetch(ck::kRight);
                    if (next_variable) *next_variable = true;
                }
                return DialogKey::kClose;
            } else if (k == ck::kF11) {
                // F11 closes the form and returns 0 without writing the copy back.
                result = 0;
                return DialogKey::kClose;
            } else {
                return DialogKey::kBell;
            }
            return DialogKey::kNext;
        });
}

}  // namespace zolm::ki
