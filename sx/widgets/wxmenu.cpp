/*
 * These functions draw and run vertical text menus in a framed box. A Menu holds the layout and
 * draws the visible rows, WXMENADJ keeps the current item on a selectable row and in view, and
 * run_text_menu passes keys through sx_modal until one ends the menu. An item whose text begins
 * with '_' draws as a rule, one beginning with ' ' as a centred heading, and one beginning with
 * '[' is never highlighted; a leading '>' shows a marker on the highlighted item. WXTEXPOS finds
 * the next item whose hot letter matches a typed character, and WXLOOKUP maps a key code to a
 * 1-based table position. WXTMENU and WXMMENU share run_text_menu, and WXMMENU lets the space bar
 * mark items in its writable texts.
 */
#include <algorithm>
#include <cstdio>

#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxloop.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

// Empty text counts as starting with a space, so it is a heading and cannot be selected.
std::uint8_t first_char(const std::string& s) { return s.empty() ? ' ' : static_cast<std::uint8_t>(s[0]); }

// Separators, headings and bracketed items are never highlighted.
bool unselectable(const std::string& s) {
    const auto c = first_char(s);
    return c == '_' || c == '[' || c == ' ';
}

// Case folds letters only: "." is not an "N" nor "9" a "Y", though each
// lies 32 codes from it.
bool same_letter(std::uint8_t a, std::uint8_t b) {
    if (a == b) return true;
    // c | 32 folds upper case into lower case before the range is checked.
    const auto letter = [](std::uint8_t c) { return (c | 32) >= 'a' && (c | 32) <= 'z'; };
    return letter(a) && letter(b) && (a | 32) == (b | 32);
}

int at(std::span<const int> v, int i) {  // 1-based, 0 outside
    return i >= 1 && static_cast<std::size_t>(i) <= v.size() ? v[static_cast<std::size_t>(i - 1)] : 0;
}

}  // namespace

// The search runs from the end, so with duplicate keys the last position wins; n is capped at the
// table size, and 0 means not found.
int WXLOOKUP(int key, std::span<const int> table, int n) {
    n = std::min<int>(n, static_cast<int>(table.size()));
    for (int i = n; i >= 1; --i)
        if (table[static_cast<std::size_t>(i - 1)] == key) return i;
    return 0;
}

// The search is cyclic from the item after pos, so pressing one letter again steps through the
// matching items; with 5 items and pos 4, the order tried is 5, 1, 2, 3, 4.
void WXTEXPOS(std::uint8_t ch, std::span<const std::string> texts, int n, std::span<const int> letterpos, bool byletter,
              int& pos) {
    n = std::min<int>(n, static_cast<int>(texts.size()));
    if (n <= 0) {
        pos = 0;
        return;
    }
    // pos is clamped to 0..n; a pos of 0 starts the search at item 1.
    const int start = std::clamp(pos, 0, n);
    int i = start;
    for (int step = 0; step < n; ++step) {
        i = i % n + 1;
        const std::string& t = texts[static_cast<std::size_t>(i - 1)];
        if (unselectable(t)) continue;
        int p = 1;
        // Without byletter the first character is compared; with it, letterpos gives the 1-based
        // character, and a position of 0 or one past the text skips the item.
        if (byletter) p = at(letterpos, i);
        if (p < 1 || static_cast<std::size_t>(p) > t.size()) continue;
        if (same_letter(static_cast<std::uint8_t>(t[static_cast<std::size_t>(p - 1)]), ch)) {
            pos = i;
            return;
        }
    }
    pos = 0;
}

// With no window defined for unit, r and c are taken as screen coordinates and the text attribute
// is used.
void WXGETRCA(int unit, int r, int c, int& row, int& col, std::int32_t& attr) {
    const auto def = sx_kit().window(unit);
    if (!def) {
        row = r;
        col = c;
        attr = sxscreen().attr(kText);
        return;
    }
    // The inside of a framed window starts one row and one column in from its edges.
    const int f = def->frame != kit::kFrameNone ? 1 : 0;
    row = def->top + f + r;
    col = def->left + f + c;
    attr = def->attr;
}

// Steps from current past unselectable items, wrapping at the ends, for at most n steps, so a menu
// with no selectable item stays where it was clamped.
void WXMENADJ(MenuView& v, bool backward) {
    const int n = std::min<int>(v.n, static_cast<int>(v.texts.size()));
    if (n <= 0) return;
    v.current = std::clamp(v.current, 1, n);
    for (int step = 0; step < n && unselectable(v.texts[static_cast<std::size_t>(v.current - 1)]); ++step) {
        if (backward) {
            v.current = v.current == 1 ? n : v.current - 1;
        } else {
            v.current = v.current == n ? 1 : v.current + 1;
        }
    }
    // Then scrolls just enough to show current: with nrows 5, first 1 and current 8, first becomes
    // 4.
    if (v.current < v.first) v.first = v.current;
    if (v.current > v.first + v.nrows - 1) v.first = v.current - v.nrows + 1;
    // first is limited so that the last page is full when n is at least nrows.
    v.first = std::clamp(v.first, 1, std::max(1, n - v.nrows + 1));
}

namespace {

// The layout and state of one open menu: w is the longest text (up to 76), W is the inner width of
// the box, and top, left, bottom and right are the frame's screen edges.
struct Menu {
    std::span<const std::string> texts;
    int n = 0, w = 0, W = 0;
    std::span<const int> hotpos, itemkeys;
    bool hotkeys = false, showkeys = false;
    // flip colours the highlighted row, and brit colours the hot letters of the other rows.
    std::int32_t colour = 0, flip = 0, brit = 0;
    // A negative colour asks for per-item colours taken from hotpos, which then holds attributes
    // rather than letter positions.
    bool percolour = false;
    int top = 0, left = 0, bottom = 0, right = 0;
    MenuView view;
    bool highlight = true;

    // Draws the shown rows into the drawing target; false when the state is
    // inconsistent.
    void draw() {
        kit::Screen& scr = sx_kit();
        scr.clear_window(wunit::kMenuBox);  // the frame, without old "More" marks
        const int cur = view.current;
        for (int r = 0; r < view.nrows; ++r) {
            const int i = view.first + r;
            std::string line(static_cast<std::size_t>(W), ' ');
            std::int32_t a = colour;
            // Rows past the last item are drawn blank.
            if (i > n) {
                WXBLDW(-wunit::kMenuBox, r, 0, line, a);
                continue;
            }
            const std::string& t = texts[static_cast<std::size_t>(i - 1)];
            if (percolour) a = at(hotpos, i);
            const bool lit = highlight && i == cur;
            if (first_char(t) == '_') {
                // '_' items are filled across the full width with one repeated line character.
                line.assign(static_cast<std::size_t>(W), '\xC4');
            } else if (first_char(t) == ' ') {
                // Headings are trimmed and centred, and cut off at the end of the row.
                const std::string_view h = sx_trim(t);
                const auto start = static_cast<std::size_t>(std::max<int>(0, (W - static_cast<int>(h.size())) / 2));
                line.replace(start, std::min(h.size(), line.size() - start), h.substr(0, line.size() - start));
            } else {
                std::string body = t;
                // A leading '>' becomes a marker byte on the highlighted item and a blank on the
                // others.
                if (first_char(t) == '>') body[0] = lit ? '\x10' : ' ';
                // Item text starts one column in, which leaves a margin.
                line.replace(1, std::min<std::size_t>(body.size(), line.size() - 1), body.substr(0, line.size() - 1));
                if (showkeys) {
                    // The item's key name, padded to 9 characters, goes at column w+4, inside the
                    // 11 extra columns that showkeys adds to W.
                    std::string name = SXKEYCOD(at(itemkeys, i));
                    name.resize(9, ' ');
                    if (static_cast<std::size_t>(w + 4) < line.size())
                        line.replace(static_cast<std::size_t>(w + 4),
                                     std::min<std::size_t>(9, line.size() - static_cast<std::size_t>(w + 4)), name);
                }
                if (lit) a = flip;
            }
            WXBLDW(-wunit::kMenuBox, r, 0, line, a);
            // Hot letters are not drawn in per-item colour mode, where hotpos holds colours.
            const int hp = hotpos.empty() || percolour ? 0 : at(hotpos, i);
            if (!lit && hotkeys && !unselectable(t) && hp >= 1 && static_cast<std::size_t>(hp) <= t.size())
                WXBLDW(wunit::kMenuBox, r, hp, std::string(1, t[static_cast<std::size_t>(hp - 1)]), brit);
        }
        // The "More" marks sit on the frame's top and bottom rows when there are items above or
        // below the visible rows.
        if (view.first > 1) sx_put(top, right - 9, "More PgUp", colour);
        if (view.first + view.nrows - 1 < n) sx_put(bottom, right - 9, "More PgDn", colour);
        (void)scr;
    }
};

}  // namespace

// The text menu; with marks (the items' own texts) the space bar marks
// and unmarks the highlighted item.
static void run_text_menu(std::span<std::string> marks, std::span<const std::string> texts, int n,
                          std::span<const int> hotpos, std::span<const int> itemkeys, bool hotkeys, bool showkeys,
                          int row, int col, int nrows, int frame, std::int32_t colour, std::span<const int> barkeys,
                          int nkeys, int& current, int& function, int& key) {
    n = std::min<int>(n, static_cast<int>(texts.size()));
    if (n <= 0) return;
    kit::Screen& scr = sx_kit();
    SXSCREEN& s = sxscreen();

    Menu m;
    m.texts = texts;
    m.n = n;
    // The width is the longest item text, capped at 76 below.
    for (int i = 0; i < n; ++i) m.w = std::max<int>(m.w, static_cast<int>(texts[static_cast<std::size_t>(i)].size()));
    m.w = std::min(m.w, 76);
    nrows = std::clamp(nrows, 1, 23);
    // showkeys adds room for key names; a menu that scrolls is at least 9 wide so that "More PgUp"
    // fits.
    m.W = showkeys ? m.w + 13 : m.w + 2;
    if (n > nrows) m.W = std::max(m.W, 9);
    m.W = std::min(m.W, 78);
    // Edges as asked, kept on the screen.
    m.bottom = std::clamp(row + nrows, nrows + 1, 24);
    // For example, row 20 with nrows 10 clamps bottom to 24 and gives top 13.
    m.top = m.bottom - nrows - 1;
    m.right = std::clamp(col + m.W, m.W + 1, 79);
    m.left = m.right - m.W - 1;
    m.hotpos = hotpos;
    m.itemkeys = itemkeys;
    m.hotkeys = hotkeys;
    m.showkeys = showkeys;
    m.percolour = colour < 0;
    // A colour of 0 or below takes the first entry of hotpos as the box colour.
    m.colour = colour > 0 ? colour : at(hotpos, 1);
    m.flip = WXFLIP(m.colour);
    m.brit = WXBRIT(m.colour);
    m.view = MenuView{texts, n, nrows, current, 1};
    // A negative nkeys draws the menu without a highlight and returns at once, without reading
    // keys.
    m.highlight = nkeys >= 0;

    kit::ScreenImage image{};
    scr.save(image);
    scr.draw_into(image);
    scr.show_cursor(false);
    scr.define_window(wunit::kMenuBox, m.top, m.left, m.bottom, m.right, static_cast<std::uint8_t>(m.colour),
                      std::clamp(frame, 0, 3));

    // A single bar key of -1 makes the Ctrl keys and the sideways keys go back to the caller
    // instead of being handled here.
    const bool passthrough = nkeys == 1 && !barkeys.empty() && barkeys[0] == -1;
    auto finish = [&] {
        scr.restore(image);
        scr.draw_on_screen();
        current = m.view.current;
    };

    if (m.highlight) {
        // An out-of-range current is reported, and the call returns item 1 with Enter.
        if (current < 1 || current > n) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "MENU BUG: Returning 1st Menu Selection %d %d %d %d %d %d %d %d",
                          m.view.first, 0, current, n, current, m.bottom, n, nrows);
            scr.restore(image);
            scr.draw_on_screen();
            SXANYKEY(buf);
            current = 1;
            function = fn::kEnter;
            return;
        }
        // The starting item is moved forward onto a selectable one.
        WXMENADJ(m.view, false);
    }
    m.draw();
    if (!m.highlight) {
        finish();
        return;
    }

    auto on_key = [&](const SxKey& k) {
        const int f = k.function, code = k.code;
        key = code;
        int& cur = m.view.current;
        bool moved = false, backward = false;
        // Ends the menu with the item as it now stands.
        auto choose = [&](int how) {
            function = how;
            m.draw();
            return SxStep::leave;
        };
        // Negative functions are refused; a space marks an item only when marks were given, and
        // otherwise it is matched like any other character.
        if (f < 0) {
            SXBADKEY(code, f);
        } else if (f == 0 && !marks.empty() && k.character == ' ') {
            // Character 12 of the item holds the mark.
            std::string& item = marks[static_cast<std::size_t>(cur - 1)];
            // Short items are padded so the mark has a place; each press flips it between '@' and
            // a blank.
            if (item.size() < 12) item.resize(12, ' ');
            item[11] = item[11] == '@' ? ' ' : '@';
        } else if (f == 0) {
            int pos = cur;
            // Letters match hot letters only when hotkeys is on and hotpos holds positions; with
            // hotkeys on, a match chooses the item at once.
            WXTEXPOS(k.character, texts, n, hotpos, hotkeys && !m.percolour, pos);
            if (pos == 0) {
                SXBADKEY(code, f);
            } else {
                cur = pos;
                WXMENADJ(m.view, false);
                if (hotkeys) {
                    key = s.fkey(fn::kEnter);
                    return choose(fn::kEnter);
                }
                moved = true;
            }
        } else if (f == fn::kEscape || f == fn::kEnter || f == fn::kSelect) {
            // Escape, Enter and Select end the menu with that function.
            function = f;
            return SxStep::leave;
        } else if (f == fn::kHome) {
            // Home and End move within the visible page; the Ctrl keys below go to the ends of the
            // whole list.
            cur = m.view.first, moved = true;
        } else if (f == fn::kEnd) {
            // backward tells WXMENADJ to step upward past unselectable items, as it does for Up,
            // End, PgDn and the end of the list.
            cur = std::min(m.view.first + nrows - 1, n), moved = backward = true;
        } else if (f == fn::kUp) {
            // Up and Down wrap around the list.
            cur = cur == 1 ? n : cur - 1, moved = backward = true;
        } else if (f == fn::kDown) {
            cur = cur == n ? 1 : cur + 1, moved = true;
        } else if (f == fn::kPgUp) {
            cur = std::max(cur - nrows, 1), moved = true;
        } else if (f == fn::kPgDn) {
            cur = std::min(cur + nrows, n), moved = backward = true;
        } else if (f == fn::kCtrlHome || f == fn::kCtrlPgUp || f == fn::kCtrlEnd || f == fn::kCtrlPgDn) {
            if (passthrough) {
                function = f;
                return SxStep::leave;
            }
            const bool to_end = f == fn::kCtrlEnd || f == fn::kCtrlPgDn;
            cur = to_end ? n : 1;
            moved = true;
            backward = to_end;
        } else if (f == fn::kLeft || f == fn::kRight || f == fn::kCtrlLeft || f == fn::kCtrlRight || f == fn::kTab ||
                   f == fn::kBackTab || f > 25) {
            if (passthrough) {
                function = f;
                return SxStep::leave;
            }
            // These keys, and any function above 25, first try the bar keys: a match returns its
            // 1-based position as function, with key 0. With showkeys on, the code modulo 1000 is
            // then matched against the item keys, and a match chooses that item.
            const int j = nkeys > 0 ? WXLOOKUP(code, barkeys, nkeys) : 0;
            if (j > 0) {
                function = j;
                key = 0;
                return SxStep::leave;
            }
            int item = 0;
            if (showkeys) {
                key = code % 1000;
                item = WXLOOKUP(key, itemkeys, n);
            }
            if (item > 0) {
                cur = item;
                return choose(fn::kEnter);
            }
            SXBADKEY(code, f);
        } else {
            SXBADKEY(code, f);  // INS, DEL, BACKSPACE, 22 to 24
        }
        // After a move the view is adjusted; the menu is drawn again in every case, even for
        // refused keys.
        if (moved) WXMENADJ(m.view, backward);
        m.draw();
        return SxStep::redraw;
    };
    // Each redraw first puts back the saved screen image.
    sx_modal([&] { scr.restore(image); }, on_key, {.leave_on_escape = false, .clear_message = true});
    // finish restores the screen and hands back the current item however the menu ended, Escape
    // included.
    finish();
}

// With no marks, a space is matched as a letter like any other character.
void WXTMENU(std::span<const std::string> texts, int n, std::span<const int> hotpos, std::span<const int> itemkeys,
             bool hotkeys, bool showkeys, int row, int col, int nrows, int frame, std::int32_t colour,
             std::span<const int> barkeys, int nkeys, int& current, int& function, int& key) {
    run_text_menu({}, texts, n, hotpos, itemkeys, hotkeys, showkeys, row, col, nrows, frame, colour, barkeys, nkeys,
                  current, function, key);
}

// The texts also serve as the marks, so the space bar writes '@' or a blank into character 12 of
// the highlighted item.
void WXMMENU(std::span<std::string> texts, int n, std::span<const int> hotpos, std::span<const int> itemkeys,
             bool hotkeys, bool showkeys, int row, int col, int nrows, int frame, std::int32_t colour,
             std::span<const int> barkeys, int nkeys, int& current, int& function, int& key) {
    run_text_menu(texts, texts, n, hotpos, itemkeys, hotkeys, showkeys, row, col, nrows, frame, colour, barkeys, nkeys,
                  current, function, key);
}

}  // namespace zolm
