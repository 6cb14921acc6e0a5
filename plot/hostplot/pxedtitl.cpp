/*
 * A full-screen form for editing the Y label, X label, title and note of a list of plots. The
 * headers are read once into a working copy and an untouched start copy; each pass of the loop
 * redraws the page, edits one field in place with WXINPUT and moves as the key's form move says.
 * Only Accept writes back, and then only plots whose texts differ from the start copy; Escape
 * drops every edit. The editor's in-memory header follows any plot written, and the saved screen
 * is redrawn on leaving.
 */
#include "plot/hostplot/pxedtitl.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kit/base/trim.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/hostplot/pxtext.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxform.h"
#include "sx/widgets/sxmenu.h"

namespace zolm::hostplot {

namespace {

constexpr int kWindow = 111;
// Rows and columns inside the form's frame.
constexpr int kFirstLine = 1, kMoreRow = kFirstLine + kTitleLines, kTitleRow = kMoreRow + 2, kNoteRow = kTitleRow + 1;
constexpr int kYcol = 8, kXcol = 34, kTextCol = 13;
// The X label column shows 44 characters (78 - 34); a longer label scrolls inside it while edited.
constexpr int kShownX = 78 - kXcol;

// The texts of one plot as the form edits them.
struct Texts {
    std::int16_t plot = 0;
    std::array<std::string, 4> t;  // Y label, X label, title, note
};
// Maximum lengths per Part, the same widths store cuts the texts to.
constexpr std::array<int, 4> kWidth{24, 64, 64, 64};
enum Part { kY = 0, kX = 1, kTitle = 2, kNote = 3 };

// A header text as far as its length word says, at most the field's width.
template <std::size_t N>
std::string used(const Text<N>& field, std::int16_t length, int width) {
    // The stored length is clamped to 0..min(width, N), so a bad length word cannot read past the
    // field; trailing blanks are then removed.
    const auto n = static_cast<std::size_t>(std::clamp<int>(length, 0, std::min<int>(width, static_cast<int>(N))));
    std::string s(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(n));
    s.resize(kit::trim_right(s).size());
    return s;
}

std::vector<Texts> load(std::span<const std::int16_t> list) {
    std::vector<Texts> all;
    for (const std::int16_t n : list) {
        PXHEADER h;
        // An unreadable plot is skipped, so the form may hold fewer entries than the list.
        if (!read_header_record(n, h)) continue;
        Texts e;
        e.plot = n;
        e.t = {used(h.Ylabel, h.Lylab, 24), used(h.Xlabel, h.Lxlab, 64), used(h.Title, h.Ltitle, 64),
               used(h.Note, h.Lnote, 64)};
        all.push_back(e);
    }
    return all;
}

// Writes the texts that were edited back into their plots' header blocks.
void store(const std::vector<Texts>& all, const std::vector<Texts>& start) {
    bool changed = false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Texts& e = all[i];
        // all[i] and start[i] are the same plot, as reset copies start whole and no entry is added
        // or removed.
        if (e.t == start[i].t) continue;
        PXHEADER h;
        // The header is read again so the fields the form does not edit go back as they are now;
        // put_cut returns the stored length.
        if (!read_header_record(e.plot, h)) continue;
        h.Lylab = pxtext::put_cut(h.Ylabel, e.t[kY], 24);
        h.Lxlab = pxtext::put_cut(h.Xlabel, e.t[kX], 64);
        h.Ltitle = pxtext::put_cut(h.Title, e.t[kTitle], 64);
        h.Lnote = pxtext::put_cut(h.Note, e.t[kNote], 64);
        // A failed write stops the loop, leaving the later plots unwritten.
        if (!write_header_record(e.plot, h)) {
            SXERR(plot_work_file_failure());
            break;
        }
        if (pxheader().Nplot == e.plot) pxheader() = h;
        changed = true;
    }
    // Qchanged is raised only when at least one header was written.
    if (changed) sxscreen().Qchanged = true;
}

}  // namespace

void PXEDTITL(std::span<const std::int16_t> list, int count, int& key) {
    SXSCREEN& s = sxscreen();
    kit::Screen& scr = sx_kit();
    // The key stays Escape unless the loop runs, so an empty load returns as if cancelled.
    key = fn::kEscape;
    const std::vector<Texts> start =
        load(list.first(static_cast<std::size_t>(std::clamp<int>(count, 0, static_cast<int>(list.size())))));
    if (start.empty()) return;
    std::vector<Texts> all = start;
    const int n = static_cast<int>(all.size());

    s.Ndialog = 1;
    kit::ScreenImage before{};
    scr.save(before);
    const auto colour = static_cast<std::uint8_t>(s.attr(kMenu));
    // Inside the frame from screen row 2: the note on row kNoteRow, the frame
    // below it.
    scr.define_window(kWindow, 1, 0, kNoteRow + 3, 79, colour, kit::kFrameSingle);

    // line indexes all, top is the first entry on the page, part the field being edited.
    int line = 0, top = 0, part = kY;
    auto draw = [&] {
        scr.clear_window(kWindow);
        scr.write_at(kWindow, 0, 0, "> Plot  Y-Axis Label              X-Axis Label");
        for (int i = top; i < std::min(n, top + kTitleLines); ++i) {
            const Texts& e = all[static_cast<std::size_t>(i)];
            char num[16];
            std::snprintf(num, sizeof num, "%5d", static_cast<int>(e.plot));
            const int r = kFirstLine + i - top;
            scr.write_at(kWindow, r, 0, std::string(i == line ? ">" : " ") + num);
            scr.write_at(kWindow, r, kYcol, e.t[kY]);
            scr.write_at(kWindow, r, kXcol, e.t[kX].substr(0, kShownX));
        }
        if (top > 0) scr.write_at(kWindow, kMoreRow, kYcol, "- More PgUp -");
        if (top + kTitleLines < n) scr.write_at(kWindow, kMoreRow, kXcol, "- More PgDn -");
        const Texts& cur = all[static_cast<std::size_t>(line)];
        scr.write_at(kWindow, kTitleRow, 0, "Plot Title:  " + cur.t[kTitle]);
        scr.write_at(kWindow, kNoteRow, 0, "      Note:  " + cur.t[kNote]);
    };
    // Keeps the current line on the shown page.
    auto show_line = [&] {
        // Keeps line within 0..n-1 and scrolls top by the least amount that shows it.
        line = std::clamp(line, 0, n - 1);
        if (line < top) top = line;
        if (line >= top + kTitleLines) top = line - kTitleLines + 1;
    };

    int function = fn::kEscape;
    for (;;) {
        show_line();
        draw();
        Texts& cur = all[static_cast<std::size_t>(line)];
        std::string& text = cur.t[static_cast<std::size_t>(part)];
        const int width = kWidth[static_cast<std::size_t>(part)];
        // Labels are edited on their plot's own row; title and note on their fixed rows, for the
        // current line.
        int row = part == kTitle ? kTitleRow : part == kNote ? kNoteRow : kFirstLine + line - top;
        // Each field is edited where it is shown: the X label in its column
        // beside the Y label, its text scrolling under the columns there.
        const int col = part == kY ? kYcol : part == kX ? kXcol : kTextCol;
        const int shown = part == kX ? kShownX : width;
        std::string t = text;
        // The text is padded to the full width for the input; length carries the used part in and
        // out, and the result is cut to it (clamped to 0..width) and right-trimmed.
        int length = static_cast<int>(t.size());
        t.resize(static_cast<std::size_t>(width), ' ');
        int code = 0;
        WXINPUT(kWindow, row, col, shown, WXFLIP(colour), t, length, -1, function, code, width);
        text = t.substr(0, static_cast<std::size_t>(std::clamp(length, 0, width)));
        text.resize(kit::trim_right(text).size());

        const FormMove m = sx_form_move(function);
        // Escape leaves without storing; Accept stores first.
        if (m == FormMove::escape) break;
        if (m == FormMove::accept) {
            store(all, start);
            break;
        }
        switch (m) {
            case FormMove::next:
                // Next runs Y, X along each line, then the last line's title and note, then wraps:
                // with 3 plots Y0 X0 Y1 X1 Y2 X2 title note, then Y0 again.
                if (part == kY) {
                    part = kX;
                } else if (part == kX) {
                    if (line + 1 < n) {
                        ++line;
                        part = kY;
                    } else {
                        part = kTitle;
                    }
                } else if (part == kTitle) {
                    part = kNote;
                } else {
                    line = 0;
                    top = 0;
                    part = kY;
                }
                break;
            // Previous walks the same ring backward; from a title it goes to the current line's X
            // label, and from the first Y label to the last line's note.
            case FormMove::previous:
                if (part == kX) {
                    part = kY;
                } else if (part == kY) {
                    if (line > 0) {
                        --line;
                        part = kX;
                    } else {
                        line = n - 1;
                        part = kNote;
                    }
                } else if (part == kNote) {
                    part = kTitle;
                } else {
                    part = kX;
                }
                break;
            // Paging moves page and line together, the line capped at the last plot; a title or
            // note field goes back to Y so the edit lands on a row of the page.
            case FormMove::page_down:
                if (top + kTitleLines < n) {
                    top += kTitleLines;
                    line = std::min(line + kTitleLines, n - 1);
                }
                if (part > kX) part = kY;
                break;
            case FormMove::page_up:
                if (top > 0) {
                    top = std::max(top - kTitleLines, 0);
                    line = std::max(line - kTitleLines, 0);
                }
                if (part > kX) part = kY;
                break;
            case FormMove::first:
                line = 0;
                part = kY;
                break;
            case FormMove::last:
                // Last goes to the note of the current line, which does not move.
                part = kNote;
                break;
            case FormMove::reset:
                // Reset discards every edit since the form opened, not just the current field.
                all = start;
                break;
            case FormMove::bad:
                SXBADKEY(code, function);
                break;
            default:
                break;
        }
    }
    // key returns the function that ended the form.
    key = function;
    s.Ndialog = 0;
    SXREDRAW(before);
}

}  // namespace zolm::hostplot
