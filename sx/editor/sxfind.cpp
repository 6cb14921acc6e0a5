// Find, Find Next and Find/Replace.
#include "sx/editor/sxfind.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "sx/core/sxjoin.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxprim.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxcut.h"
#include "sx/editor/sxedit.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

// SXREPL defines the same window number afresh for its question, so the two boxes never stand
// together.
constexpr int kFindBox = 111;  // the framed box of both dialogs

SXVIEW& V() { return sxview(); }
SXSCREEN& S() { return sxscreen(); }
int len(std::string_view s) { return static_cast<int>(s.size()); }

// Only the bytes a to z are raised, so any other byte, including a letter outside a to z, must
// match exactly.
std::string upper_az(std::string_view t) {
    std::string out(t);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Nfs, clamped to the field's 32 places, sets the length, not the blanks SXFWIND pads the field
// with: a search text of "ab " keeps its trailing blank when Nfs is 3.
std::string search_text() {
    const SXVIEW& v = V();
    return std::string(sxviewc().Fstr.data(), static_cast<std::size_t>(std::clamp<int>(v.Nfs, 0, 32)));
}
// With Nrs 0 the replacement is empty, so each occurrence replaced is deleted.
std::string replacement_text() {
    const SXVIEW& v = V();
    return std::string(sxviewc().Rstr.data(), static_cast<std::size_t>(std::clamp<int>(v.Nrs, 0, 32)));
}

std::string quoted(std::string_view t) { return "\"" + std::string(t) + "\""; }

// Shows every window row again from the work file, the window and the
// cursor row kept.
void reload_window(LineIndex rx) { SXPAGE(rx, -6, V().Offset + V().Row); }

// The replace loop after the first occurrence was found (and marked) on
// line line; Col stands after it (forward) or at it (backward).
void replace_all(LineIndex rx, std::string text, std::string_view search, int direction, int line) {
    SXVIEW& v = V();
    SXSCREEN& s = S();
    const bool forward = direction != 2;
    const int nfs = len(search);
    const std::string repl = replacement_text();
    const int nrs = len(repl);
    const int first_line = line;
    // Forward, the cursor ends just after the replacement: "cat" found at column 5 leaves Col 8,
    // and with "tiger" final_col is 8 - 3 + 5 = 10.
    const int final_col = forward ? v.Col - nfs + nrs : v.Col;
    bool ask = true;
    int count = 0;
    for (;;) {
        // Forward Col stands one past the occurrence: Col 8 with nfs 3 gives m 5.
        const int m = forward ? v.Col - nfs : v.Col;  // the occurrence's first column
        bool replace = true;
        if (ask) {
            // The status line stands at the occurrence asked about, its
            // flags (the occurrence marked) redrawn.
            s.Qfixit = true;
            SXSTAT();
            int choice = 1, function = 0, key = 0;
            // Yes replaces, No skips, Rest replaces this one and all later ones without asking,
            // and Quit or ESCAPE leaves before this occurrence is touched.
            SXREPL(choice, function, key);
            if (v.Qselect) SXSELECT();
            if (function == fn::kEscape) break;
            if (choice == 3) ask = false;
            if (choice == 2) replace = false;
        }
        int first = 1, last = 0;
        if (replace) {
            // "a cat sat" with m 3, "cat" and "dog" gives "a " + "dog" + " sat".
            const std::string joined = text.substr(0, static_cast<std::size_t>(m - 1)) + repl +
                                       text.substr(static_cast<std::size_t>(m - 1 + nfs));
            // The joined line may come back in several pieces; each piece past the first needs a
            // new line below line, so the lines after it are shifted down by extra once there is
            // room, and without room the loop ends with the line as it was.
            const std::vector<std::string> pieces = sx_break_lines(joined);
            const int extra = static_cast<int>(pieces.size()) - 1;
            if (extra > 0 && !sx_room_for_lines(rx, extra)) break;
            if (extra > 0) SXSHIFTR(rx, line + 1, line + 1 + extra, v.Filsiz);
            bool stored = true;
            for (int i = 0; i <= extra && stored; ++i) {
                const std::string& p = pieces[static_cast<std::size_t>(i)];
                // A failed store or a fatal work-file error ends the loop, the pieces already
                // stored kept.
                stored = SXPUTLIN(rx, line + i, p, 1, len(p)) && !s.Qfatal;
            }
            if (!stored) break;
            reload_window(rx);
            ++count;
            char buf[16];
            // The modulo keeps the count within the five places of %5d.
            std::snprintf(buf, sizeof buf, "%5d", count % 100000);
            SXERR(std::string(buf) + " replaced so far ...");
            if (forward) {
                // Go on after the replacement, on the piece of the broken
                // line where it ends.
                int pos = m - 1 + nrs;
                // The search goes on where the replacement ends: with pieces of 80 and 20 bytes
                // and pos 85, k becomes 1 and pos 5, so column 6 of the second piece is searched
                // next.
                std::size_t k = 0;
                while (k + 1 < pieces.size() && pos > len(pieces[k])) {
                    pos -= len(pieces[k]);
                    ++k;
                }
                line += static_cast<int>(k);
                text = pieces[k];
                first = pos + 1;
                last = len(text);
            } else {
                // Backward, only the columns before the replacement in the first piece are
                // searched, so the replacement itself is never searched again.
                text = pieces.front();
                last = std::min(m - 1, len(text));
            }
        } else if (forward) {
            first = m + nfs;
            last = len(text);
        } else {
            last = m - 1;
        }
        // With ask still set, each occurrence found is marked and brought into view; after Rest,
        // occurrences are found without marking or paging.
        if (!SXFIND2(rx, text, search, direction, first, last, line, ask)) break;
    }
    if (v.Qselect) SXSELECT();
    char done[16];
    std::snprintf(done, sizeof done, "%5d", count % 100000);
    SXERR(std::string(done) + " replaced");
    v.Col = final_col;
    SXPAGE(rx, -6, first_line);
    // The line where the cursor ends may have been broken or shortened, so Col is kept within one
    // past the row's length and within Maxcol.
    v.Col = std::clamp(final_col, 1, std::min(v.rlen(v.Row) + 1, static_cast<int>(s.Maxcol)));
    v.Lastc = v.Col;
}

}  // namespace

// A match must lie wholly inside first..last after they are clamped to the line: "abcabc" and "bc"
// give 2 forward and 5 backward over columns 1 to 6, but 2 backward when last is 4.
int sx_find_in_line(std::string_view line, std::string_view text, int first, int last, bool backward) {
    const int n = len(text);
    first = std::max(first, 1);
    last = std::min(last, len(line));
    if (n == 0 || first > last) return 0;
    const std::string hay = upper_az(line), needle = upper_az(text);
    if (backward) {
        for (int m = last - n + 1; m >= first; --m)
            if (hay.compare(static_cast<std::size_t>(m - 1), static_cast<std::size_t>(n), needle) == 0) return m;
        return 0;
    }
    for (int m = first; m + n - 1 <= last; ++m)
        if (hay.compare(static_cast<std::size_t>(m - 1), static_cast<std::size_t>(n), needle) == 0) return m;
    return 0;
}

bool SXFIND2(LineIndex rx, std::string& text, std::string_view search, int direction, int& first, int& last, int& line,
             bool show) {
    SXVIEW& v = V();
    const SXSCREEN& s = S();
    const bool forward = direction != 2;
    const int nfs = len(search);
    // An empty line or an empty range is passed over straight to the next line.
    bool have = !text.empty() && first <= last;
    for (;;) {
        const int m = have ? sx_find_in_line(text, search, first, last, !forward) : 0;
        if (m > 0) {
            // "cat" found at column 5 leaves Col 8 forward, 5 backward.
            v.Col = forward ? m + nfs : m;
            if (show) {
                if (!v.Qselect) {
                    // The anchor at the occurrence's far end, the cursor
                    // at its near end: the block is the occurrence.
                    v.Qselect = true;
                    v.Line1 = v.Line2 = line;
                    v.Col1 = forward ? m : m + nfs;
                    v.Col2 = v.Col1 - 1;
                    v.Oldline = v.Line1;
                    v.Oldcol = v.Col1;
                }
                SXPAGE(rx, -5, line);
            }
            return true;
        }
        if (forward) {
            if (line >= v.Filsiz) return false;
            ++line;
        } else {
            if (line <= 1) return false;
            --line;
        }
        text = SXGETLIN(rx, line);
        if (s.Qfatal) return false;
        // Every further line is searched over its whole length.
        first = 1;
        last = len(text);
        have = !text.empty();
    }
}

void SXFWIND(int action, int& function, int& key) {
    kit::Screen& scr = sx_kit();
    SXSCREEN& s = S();
    SXVIEW& v = V();
    SXVIEWC& c = sxviewc();
    // The Replace dialog is two rows taller, its replace field on row 2 and the direction buttons
    // moved down to row 4.
    const bool repl = action == 38;
    kit::ScreenImage saved{};
    scr.save(saved);
    const std::int32_t menu = s.attr(kMenu);
    scr.define_window(kFindBox, s.Maxrow - (repl ? 7 : 5), 32, s.Maxrow, 79, static_cast<std::uint8_t>(menu),
                      kit::kFrameSingle);
    scr.clear_window(kFindBox);
    const int dir_row = repl ? 4 : 2;
    const std::array<std::string, 3> labels = {"Search for  :", "Replace with:", "Direction   :"};
    const std::array<int, 3> label_rows = {0, 2, dir_row};
    // Fields 1 to 3 index labels and label_rows; a label is redrawn bright while its field is
    // being edited.
    const auto label = [&](int field, std::int32_t attr) {
        WXBLDW(kFindBox, label_rows[static_cast<std::size_t>(field - 1)], 0,
               labels[static_cast<std::size_t>(field - 1)], attr);
    };
    // The texts are taken with their padding; nfs and nrs say how many of their bytes count.
    std::string ftext(c.Fstr.data(), c.Fstr.size()), rtext(c.Rstr.data(), c.Rstr.size());
    int nfs = std::clamp<int>(v.Nfs, 0, 32), nrs = std::clamp<int>(v.Nrs, 0, 32);
    const std::int32_t flip = WXFLIP(menu);
    static const std::array<std::string, 3> kButtons = {"Forward ", "Backward", "Line1..."};
    int dir = std::clamp<int>(v.Fdir, 1, 3);
    kit::ScreenImage image{};
    const auto buttons = [&](int mode) {
        scr.save(image);
        scr.draw_into(image);
        WXBUTTON(kFindBox, image, dir_row, 14, kButtons, 3, mode, dir, function, key);
        scr.draw_on_screen();
    };
    label(1, menu);
    if (repl) label(2, menu);
    label(3, menu);
    WXINPUT(kFindBox, 0, 14, 32, flip, ftext, nfs, 4, function, key);
    if (repl) WXINPUT(kFindBox, 2, 14, 32, flip, rtext, nrs, 4, function, key);
    buttons(4);
    // Indexed by field, entry 0 unused: in Find, Down and Up both swap fields 1 and 3; in Replace,
    // Down goes 1, 2, 3, 1 and Up goes 1, 3, 2, 1.
    const std::array<int, 4> next = repl ? std::array<int, 4>{0, 2, 3, 1} : std::array<int, 4>{0, 3, 0, 1};
    const std::array<int, 4> prev = repl ? std::array<int, 4>{0, 3, 1, 2} : std::array<int, 4>{0, 3, 0, 1};
    int field = 1;
    for (;;) {
        label(field, WXBRIT(menu));
        if (field == 3) {
            scr.show_cursor(false);
            buttons(0);
            scr.show_cursor(true);
        } else if (field == 1) {
            WXINPUT(kFindBox, 0, 14, 32, flip, ftext, nfs, -1, function, key);
        } else {
            WXINPUT(kFindBox, 2, 14, 32, flip, rtext, nrs, -1, function, key);
        }
        label(field, menu);
        if (function == fn::kEscape) break;
        // Enter on the direction buttons accepts the dialog; on a text field it moves on like
        // Down.
        if (function == fn::kEnter && field == 3) break;
        if (function == fn::kEnter || function == fn::kDown) field = next[static_cast<std::size_t>(field)];
        else if (function == fn::kUp) field = prev[static_cast<std::size_t>(field)];
        else if (function == fn::kHome || function == fn::kPgUp) field = 1;
        else if (function == fn::kEnd || function == fn::kPgDn) field = 3;
        else SXBADKEY(key, function);
    }
    // A cancelled dialog keeps the texts of the last search; the direction
    // highlighted last is taken either way.
    v.Fdir = dir;
    if (function == fn::kEscape) {
        SXREDRAW(saved);
        return;
    }
    // The fields are blanked before copying, so a shorter new text leaves no bytes of the old one;
    // texts past 32 bytes are cut.
    std::fill(c.Fstr.begin(), c.Fstr.end(), ' ');
    std::copy_n(ftext.begin(), std::min<std::size_t>(ftext.size(), 32), c.Fstr.begin());
    std::fill(c.Rstr.begin(), c.Rstr.end(), ' ');
    std::copy_n(rtext.begin(), std::min<std::size_t>(rtext.size(), 32), c.Rstr.begin());
    v.Nfs = nfs;
    v.Nrs = nrs;
    v.Fdir = dir;
    SXREDRAW(saved);
}

void SXREPL(int& choice, int& function, int& key) {
    kit::Screen& scr = sx_kit();
    const SXSCREEN& s = S();
    kit::ScreenImage saved{};
    scr.save(saved);
    // The box keeps clear of the cursor's row: at Row 3 it takes rows 5 to 10, and from Row 8 on
    // it takes rows 1 to 6.
    const int top = V().Row <= 7 ? V().Row + 2 : 1;
    scr.define_window(kFindBox, top, 54, top + 5, 79, static_cast<std::uint8_t>(s.attr(kMenu)), kit::kFrameSingle);
    scr.clear_window(kFindBox);
    WXBLDW(kFindBox, 0, 1, "Replace this one?", 0);
    static const std::array<std::string, 4> kButtons = {"Yes ", "No  ", "Rest", "Quit"};
    kit::ScreenImage image{};
    scr.save(image);
    scr.draw_into(image);
    choice = 1;
    WXBUTTON(kFindBox, image, 2, 1, kButtons, 4, 1, choice, function, key);
    scr.draw_on_screen();
    SXREDRAW(saved);
    // Quit is turned into ESCAPE, so callers handle both alike.
    if (choice == 4) function = fn::kEscape;
}

void SXFIND(LineIndex rx, int action) {
    SXVIEW& v = V();
    SXSCREEN& s = S();
    // Keys typed ahead during a search are dropped, however it ends.
    struct DropKeys {
        // The destructor runs on every return below, the early ones included.
        ~DropKeys() { sx_kit().discard_keys(); }
    } drop;
    if (action == 38 && v.Qselect) {
        SXERR("Cannot REPLACE with Active Marked Region");
        return;
    }
    if (action == 39 && v.Nfs == 0) {
        SXERR("Use FIND to define search string");
        return;
    }
    int line = v.Offset + v.Row;
    int direction = v.Fdir;
    if (action == 39) {
        if (direction == 3) direction = 1;
    } else {
        int function = 0, key = 0;
        SXFWIND(action, function, key);
        if (function == fn::kEscape) return;
        direction = v.Fdir;
    }
    const std::string search = search_text();
    // Replace gives no repeat hint; its loop shows its own counts.
    if (action != 38) {
        SXERR("Press " + std::string(sx_trim(SXKEYCOD(s.fkey(39)))) + " to repeat " +
              (direction == 2 ? "back" : "for") + "ward search for " + quoted(search));
    }
    if (direction == 3) {
        line = 1;
        v.Col = 1;
    }
    SXUPDATR(rx, 1, s.Maxrow);
    std::string text = SXGETLIN(rx, line);
    if (s.Qfatal) return;
    // Forward starts at Col and backward ends at Col - 1, so a repeated search moves on: after
    // "cat" found at column 5, a forward search starts at Col 8 and a backward one ends at column
    // 4.
    int first = direction == 2 ? 1 : v.Col;
    int last = direction == 2 ? v.Col - 1 : len(text);
    if (!SXFIND2(rx, text, search, direction, first, last, line, true)) {
        if (!s.Qfatal) SXERR("No matches for " + quoted(search));
        return;
    }
    // The replace loop starts from the line and the text holding the occurrence found and marked
    // just now.
    if (action == 38) replace_all(rx, text, search, direction, line);
}

}  // namespace zolm
