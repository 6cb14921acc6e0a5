/*
 * Runs the property pages for one variable as dialogs. Each page makes a box with mkbox, edits
 * local copies of the values, and gives dialog_keys a draw function and a key function; the key
 * function closes the page, rings the bell or asks for the next key. Values are copied back into
 * the Variable only on Alt-S, and the numeric page checks them first. catline and catblank judge
 * one category item "name = code" by its text alone.
 */
#include "dataentry/screens/kiprops.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dataentry/screens/kilabel.h"
#include "dataentry/screens/kitext.h"
#include "dataentry/screens/kiwin.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/widgets/listscroll.h"

namespace zolm::ki {

namespace ck = curses::key;

namespace {

// Keys that open the number entry of a page: a digit, a sign or one of
// ":" to "Y".
bool opens_number(int k, bool minus) {
    // True for digits and '+', for '-' only when minus is set, and for the character range ':' to
    // 'Y'; the text page passes false, the numeric page true.
    return (k >= '0' && k <= '9') || k == '+' || (minus && k == '-') || (k >= ':' && k <= 'Y');
}

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string blank_item() { return std::string(kItemWidth, ' '); }

}  // namespace

int textprop(Variable& v, const Settings& s) {
    WinPair p = mkbox(5, 34, 12, 20, 1, s);
    if (!p) return 0;
    curses::Window* w = p.win;
    int style = v.style, length = v.length, line = 0;
    putlabels(w, {{0, 0, "   Style:"}, {1, 0, "  Length:"}, {4, 0, "         <Alt><S> to save       "}}, s);
    auto draw = [&] {
        puttext(w, 0, 10, stylnam(style), 10, line == 0 ? 3 : 2, s);
        puttext(w, 1, 10, std::to_string(length), 3, line == 1 ? 3 : 2, s);
        curses::wmove(w, line, 10);
        curses::wrefresh(w);
    };
    return dialog_keys(p, s, 0, draw, [&](int k, int& flags) {
        if (k == ck::kUp || k == ck::kDown || k == ck::kLeft || k == ck::kRight) {
            // With only two fields, any arrow key moves to the other one.
            line = 1 - line;
        } else if (k == ck::kF11) {
            flags = 0;
            return DialogKey::kClose;
        } else if (k == ck::alt('S')) {
            // Saving adds no flag of its own: the flags set by the edits stay as they were.
            v.style = style;
            v.length = length;
            return DialogKey::kClose;
        } else if (line == 0) {
            // Any other key on the style field steps the style 0, 1, 2 and back to 0.
            style = (style + 1) % 3;
            flags |= kPropChanged;
        } else if (opens_number(k, false)) {
            // The length field is blanked and the key pushed back, so getnum reads it as the first
            // character of the number.
            puttext(w, 1, 10, "", 3, 3, s);
            curses::ungetch(k);
            int accepted = 0;
            const long n = getnum(w, 1, 10, 3, 3, s, accepted);
            // A text of no characters has no slot to key into.
            if (accepted != 0 && n > 0) {
                length = static_cast<int>(n);
                flags |= kPropLength;
            } else if (accepted != 0) {
                // A number entered as 0 or below rings the bell and keeps the old length.
                kibell(s);
            }
        } else {
            return DialogKey::kBell;
        }
        return DialogKey::kNext;
    });
}

int dateprop(Variable& v, const Settings& s) {
    static constexpr const char* kSamples[] = {"     12/31/88      ", "     31/12/88      ", "     12 31 89      ",
                                               " December 31, 1988  ", " 31 December 1988   "};
    WinPair p = mkbox(4, 40, 12, 20, 1, s);
    if (!p) return 0;
    // A stored style outside 0 to 4 starts the page at the first sample.
    int style = v.style >= 0 && v.style < 5 ? v.style : 0;
    puttext(p.win, 3, 5, "     <ALT> <S> to select", 34, 2, s);
    return dialog_keys(
        p, s, 0,
        [&] {
            puttext(p.win, 0, 5, kSamples[style], 20, 3, s);
            curses::wrefresh(p.win);
        },
        [&](int k, int& result) {
            if (k == ck::alt('S')) {
                v.style = style;
                result = kPropLength;
                return DialogKey::kClose;
            }
            // Every key other than Alt-S that reaches here steps to the next of the five samples,
            // wrapping from 4 back to 0.
            style = (style + 1) % 5;
            return DialogKey::kNext;
        });
}

namespace {

// A bound as the numeric page shows it: with the decimals, leading blanks
// dropped.
std::string bound_text(double x, int decimals) {
    // A fixed-point double can be long: 1e308 printed with %f takes more than 300 digits.
    char buf[512];
    // Decimals are clamped to 0..20 before printing; for example, 3.5 with 2 decimals prints as
    // "3.50" padded to 20 columns, and trim_left leaves "3.50".
    std::snprintf(buf, sizeof buf, "%20.*f", std::min(std::max(decimals, 0), 20), x);
    std::string t = buf;
    return std::string(kit::trim_left(t));
}

}  // namespace

int numprop(Variable& v, const Settings& s) {
    WinPair p = mkbox(5, 32, 12, 20, 1, s);
    if (!p) return 0;
    curses::Window* w = p.win;
    double maximum = v.maximum, minimum = v.minimum;
    // Held as a long, so a typed value out of range can be refused on Alt-S before it is narrowed
    // to int.
    long decimals = v.decimals;
    int line = 0;
    static constexpr const char* kLabels[] = {" Maximum=", " Minimum=", " Decimal="};
    for (int i = 0; i < 3; ++i) puttext(w, i, 0, kLabels[i], 9, 2, s);
    puttext(w, 4, 0, " <ALT> <S> to save and quit", 31, 2, s);
    auto value = [&](int i) {
        if (i == 0) return bound_text(maximum, static_cast<int>(decimals));
        if (i == 1) return bound_text(minimum, static_cast<int>(decimals));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%3ld", decimals);
        return std::string(buf);
    };
    return dialog_keys(
        p, s, 0,
        [&] {
            for (int i = 0; i < 3; ++i) puttext(w, i, 10, value(i), 20, i == line ? 3 : 2, s);
            curses::wmove(w, line, 10);
            curses::wrefresh(w);
        },
        [&](int k, int& flags) {
            if (k == ck::kUp || k == ck::kLeft) {
                line = (line + 2) % 3;
            } else if (k == ck::kDown || k == ck::kRight) {
                line = (line + 1) % 3;
            } else if (k == ck::kF11) {
                flags = 0;
                return DialogKey::kClose;
            } else if (k == ck::alt('S')) {
                // The checks run in this order and put the cursor on the field to correct; only a
                // page that passes all three is copied into v.
                if (minimum > maximum) {
                    msgbox("Maximum must be equal to or greater than minimum.", s);
                    line = 0;
                } else if (decimals < 0) {
                    msgbox("Minimum number of decimal places is 0.", s);
                    line = 2;
                } else if (decimals > 20) {
                    msgbox("Maximum number of decimal places is 20.", s);
                    line = 2;
                } else {
                    v.maximum = maximum;
                    v.minimum = minimum;
                    v.decimals = static_cast<int>(decimals);
                    return DialogKey::kClose;
                }
            } else if (opens_number(k, true)) {
                // The key is pushed back so editnum starts with it; text that strtol or strtod
                // cannot read stores 0.
                curses::ungetch(k);
                std::string typed;
                const int r = editnum(w, line, 10, typed, 80, 20, 3, s);
                // Leaving the field with Up or Down keeps what was typed, too.
                if (r == kEditConfirmed || r == kEditUpDown) {
                    if (line == 2) {
                        decimals = std::strtol(typed.c_str(), nullptr, 10);
                    } else {
                        (line == 0 ? maximum : minimum) = std::strtod(typed.c_str(), nullptr);
                    }
                    flags |= kPropChanged;
                }
            } else {
                return DialogKey::kBell;
            }
            return DialogKey::kNext;
        });
}

// Gives the trimmed name part only when it holds an inner blank: "first name = 3" gives "first
// name", while "age = 3", or text made only of separators, gives "".
std::string catblank(std::string_view text) {
    const std::size_t from = text.find_first_not_of("=:");
    if (from == std::string_view::npos) return {};
    const std::size_t sep = text.find_first_of("=:", from);
    std::string_view name = text.substr(0, sep);
    const std::size_t first = name.find_first_not_of(" =:");
    if (first == std::string_view::npos) return {};
    name = kit::trim_right(name.substr(first));
    return name.find(' ') == std::string_view::npos ? std::string() : std::string(name);
}

// For example, "age = 12" splits at index 4 into the name "age" and the code " 12", which holds
// only blanks and digits, so it passes; "age =" fails on its empty code, and "age = 1a" fails on
// the letter.
bool catline(std::string_view text) {
    // Names with an inner blank fail first, so catprop can name them in its message.
    if (!catblank(text).empty()) return false;
    std::string t = std::string(kit::trim_right(text));
    if (t.empty()) return false;
    std::size_t from = t.find_first_not_of("=:");
    if (from == std::string::npos) return false;
    const std::size_t sep = t.find_first_of("=:", from);
    if (sep == std::string::npos) return false;
    const std::string name = std::string(kit::trim_right(std::string_view(t).substr(0, sep)));
    const std::string code = std::string(kit::trim_right(std::string_view(t).substr(sep + 1)));
    if (blank(name) || code.empty()) return false;
    return code.find_first_not_of(" 0123456789") == std::string::npos && !blank(code);
}

int catprop(Variable& v, const Settings& s) {
    // Works on a copy: an empty list gets one blank item, and each item is padded or cut to
    // kItemWidth, so the edit field has the full width.
    std::vector<std::string> items = v.items;
    if (items.empty()) items.push_back(blank_item());
    for (auto& item : items) item.resize(kItemWidth, ' ');
    // A list whose first item is not blank counts as defined, which makes the result on Esc
    // kPropChanged|1, that is 9.
    const bool defined = !blank(items.front());
    int choice = v.style == 1 ? 1 : 0;
    const int choice_was = choice;
    WinPair p = mkbox(16, 40, 5, 10, 1, s);
    if (!p) return 0;
    curses::Window* w = p.win;
    putlabels(w,
              {{0, 11, "CATEGORY VALUES"},
               {1, 1, "Display with:  <Name>        <Code> "},
               {2, 1, "---------Name = Numeric Code---------- "},
               {13, 0, "                                       "},
               {14, 2, " <Alt><D> to switch display  "},
               {15, 2, " <Alt><S> to save, <ESC> to cancel"}},
              s);
    // At most kRows items show at once; rows past the last item are drawn blank.
    constexpr int kRows = 10;
    kit::ListScroll at{static_cast<int>(items.size()), kRows};
    auto draw = [&] {
        puttext(w, 1, 16, " <name> ", 8, choice == 0 ? 3 : 2, s);
        puttext(w, 1, 30, " <code> ", 8, choice == 1 ? 3 : 2, s);
        for (int r = 0; r < kRows; ++r) {
            const int i = at.top + r;
            if (i < at.count) {
                puttext(w, 3 + r, 5, items[static_cast<std::size_t>(i)], 25, i == at.current ? 3 : 2, s);
            } else {
                puttext(w, 3 + r, 5, "", 25, 2, s);
            }
        }
        curses::wmove(w, 3 + at.current - at.top, 5);
        curses::wrefresh(w);
    };
    return dialog_keys(p, s, defined ? kPropChanged | 1 : 0, draw, [&](int k, int& result) {
        std::string& item = items[static_cast<std::size_t>(at.current)];
        if (k == ck::kDown) {
            // Down on the last item pushes Alt-A back, so stepping past the end adds an item when
            // the last one is filled.
            if (!at.down()) curses::ungetch(ck::alt('A'));
        } else if (k == ck::kUp) {
            if (!at.up()) return DialogKey::kBell;
        } else if (k == ck::alt('A')) {
            // An item is added only when the current item is the last one and holds text.
            if (at.current != at.count - 1 || blank(item)) return DialogKey::kBell;
            items.push_back(blank_item());
            at.count = static_cast<int>(items.size());
            at.down();
        } else if (k == ck::alt('D')) {
            choice = 1 - choice;
        } else if (curses::is_text_key(k) || k == ck::kRight || k == ck::kDel) {
            curses::ungetch(k);
            std::string typed = item;
            const int r = editfld(w, 3 + at.current - at.top, 5, typed, static_cast<int>(kItemWidth), 25, 3, s);
            // Leaving the item with Up or Down keeps what was typed, too.
            if (r == kEditConfirmed || r == kEditUpDown) {
                // An item that fails catline closes the page with result 0 and v untouched, after
                // the item's name is shown if it holds a blank.
                if (!catline(typed)) {
                    // A name is one word wherever it is written (the text
                    // export, the port file's category records).
                    if (const std::string name = catblank(typed); !name.empty())
                        msgbox("A category name cannot hold a blank: " + name, s);
                    result = 0;
                    return DialogKey::kClose;
                }
                item = typed;
            }
        } else if (k == ck::alt('S')) {
            // The display choice goes into style only when Alt-D changed it, so any other style
            // value in v is kept.
            if (choice != choice_was) v.style = choice;
            v.items = std::move(items);
            result = kPropChanged;
            return DialogKey::kClose;
        } else {
            return DialogKey::kBell;
        }
        return DialogKey::kNext;
    });
}

}  // namespace zolm::ki
