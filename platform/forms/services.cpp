/*
 * Draws the converter's pop-ups and one-line notices on a kit::Screen. MessageBox and PickList
 * save the screen, draw a framed window on unit kPopUnit and read keys with keys.wait(). They
 * restore the screen before returning, except a MessageBox of kind show, which returns with its
 * box still drawn. PleaseWait and PressEscLine centre one line on a row and blank it when show is
 * false.
 */
#include "platform/forms/services.h"

#include <algorithm>
#include <optional>

#include "platform/forms/window.h"
#include "platform/kit/widgets/listscroll.h"

namespace zolm::forms {

namespace {

// Indexed by the colour:: places of services.h; colour_table gives this table for colour screens
// and kMono otherwise.
constexpr ColourTable kColour = {7,  23,  113, 31,  207, 112, 79, 31, 49, 31,  48,  48, 4,  55, 63, 48,
                                 12, 113, 17,  126, 127, 7,   14, 7,  79, 116, 113, 31, 23, 31, 31, 31,
                                 31, 33,  32,  39,  47,  47,  63, 63, 63, 48,  63,  48, 48, 63, 63};
constexpr ColourTable kMono = {7,   7,   112, 15,  143, 15, 112, 15,  15,  112, 7,   15, 112, 7,  112, 15,
                               112, 112, 0,   112, 7,   7,  112, 7,   112, 15,  112, 15, 7,   7,  112, 15,
                               112, 15,  7,   7,   112, 15, 7,   112, 15,  7,   112, 15, 7,   15, 15};

// The window unit the services borrow for boxes and lists.
constexpr int kPopUnit = 200;

}  // namespace

const ColourTable& colour_table(bool colour) { return colour ? kColour : kMono; }

std::uint8_t wait_attr(bool colour, std::uint8_t window_attr) {
    if (!colour) return kMono[colour::kWaitMono];
    // Keeps only the window's background bits, and sets 0x80 and a 0x0F foreground: window_attr
    // 0x17 gives 0x80 | 0x10 | 0x0F = 0x9F.
    return static_cast<std::uint8_t>(0x80 | (window_attr & 0x70) | 0x0F);
}

void ShowAt(kit::Screen& screen, int row, int col, std::string_view text) { screen.write_at(0, row, col, text); }

int MessageBox(kit::Screen& screen, Keys& keys, int row, int col, std::span<const std::string> lines,
               std::string_view title, BoxKind kind, std::uint8_t attr) {
    std::vector<std::string> text(lines.begin(), lines.end());
    const bool waits = kind != BoxKind::show;
    const std::size_t note = kind == BoxKind::any_key_note ? 1 : 0;
    // A box that waits and holds more lines than the screen scrolls: its
    // last row says which lines it shows of how many, and the keys.
    const bool scrolls = waits && text.size() + note > kMaxBoxLines;
    // A scrolling box keeps its last row for the key line, so room is one less and the any-key
    // note is not added; otherwise room fits every line plus the note.
    const std::size_t room = scrolls ? kMaxBoxLines - 1 : std::min(text.size() + note, kMaxBoxLines);
    if (!scrolls && note) text.emplace_back("(Hit ANY key to continue.)");
    const std::size_t n = text.size();
    const auto key_line = [&](std::size_t first) {
        return "(Lines " + std::to_string(first + 1) + "-" + std::to_string(std::min(first + room, n)) + " of " +
               std::to_string(n) + ". PgUp PgDn Home End; " +
               (kind == BoxKind::yes_no ? "then Y or N.)" : "ANY other key to continue.)");
    };
    // The key line is measured at the last view, n - room, where both of its numbers are largest,
    // so the box is wide enough for every view.
    std::size_t width = std::max(title.size(), scrolls ? key_line(n - room).size() : 0);
    for (const auto& l : text) width = std::max(width, l.size());
    const int w = static_cast<int>(std::min<std::size_t>(width, kit::kCols - 4)) + 4;
    const int h = static_cast<int>(room + (scrolls ? 1 : 0)) + 2;
    // A negative row or col centres the box; any other is pulled back only so that the box ends on
    // the screen.
    const int left = col < 0 ? (kit::kCols - w) / 2 : std::min(col, kit::kCols - w);
    const int top = row < 0 ? (kit::kRows - h) / 2 : std::min(row, kit::kRows - h);
    kit::ScreenImage saved{};
    screen.save(saved);
    Window box(screen, kPopUnit, top, left, top + h - 1, left + w - 1, attr, kit::kFrameSingle, std::string(title));
    int shown_top = 0;  // the line in the box's first row
    const auto draw = [&] {
        box.clear();
        const auto first = static_cast<std::size_t>(shown_top);
        for (std::size_t i = 0; i < room && first + i < n; ++i) box.write_at(static_cast<int>(i), 1, text[first + i]);
        if (scrolls) box.write_at(static_cast<int>(room), 1, key_line(first));
    };
    draw();
    int result = 0;
    // A show box returns here with the box still drawn and the screen not restored.
    if (!waits) return 0;
    // A box to be read before it goes takes only keys typed while it shows:
    // keys typed ahead of it wait for after it. Any key closes a box that
    // says so, a function key too.
    std::optional<kit::AnswerKeys> after;
    // While after exists, keys typed before the box showed are held back; it is reset before the
    // restore on the loop's only way out.
    after.emplace(screen);
    for (;;) {
        const int k = keys.wait();
        if (scrolls) {
            // The view moves by lines and pages, never past either end.
            const int page = static_cast<int>(room);
            // last is the highest first line: 30 lines in 20 rows give 10, so PgDn from 0 lands on
            // 10, not 20.
            const int last = static_cast<int>(n - room);
            int at = shown_top;
            if (k == key::kUp) at -= 1;
            else if (k == key::kDown) at += 1;
            else if (k == key::kPgUp) at -= page;
            else if (k == key::kPgDn) at += page;
            else if (k == key::kHome) at = 0;
            else if (k == key::kEnd) at = last;
            if (k == key::kUp || k == key::kDown || k == key::kPgUp || k == key::kPgDn || k == key::kHome ||
                k == key::kEnd) {
                shown_top = std::clamp(at, 0, last);
                draw();
                continue;
            }
        }
        // Scroll keys never answer. Any other key closes a box that is not yes_no, while a yes_no
        // box ignores every key but Y and N in either case.
        if (kind != BoxKind::yes_no) break;
        if (k == 'y' || k == 'Y' || k == 'n' || k == 'N') {
            result = (k == 'y' || k == 'Y') ? 1 : 0;
            break;
        }
    }
    after.reset();
    screen.restore(saved);
    return result;
}

void PleaseWait(kit::Screen& screen, bool show, int row, std::uint8_t attr) {
    const std::string_view text = "P l e a s e    W a i t";
    const int col = (kit::kCols - static_cast<int>(text.size())) / 2;
    // Hiding writes spaces over the notice in whatever attribute unit 0 then has.
    if (!show) {
        ShowAt(screen, row, col, std::string(text.size(), ' '));
        return;
    }
    const auto whole = screen.window(0);
    screen.set_window_attr(0, attr);
    ShowAt(screen, row, col, text);
    screen.set_window_attr(0, whole ? whole->attr : 7);
}

void PressEscLine(kit::Screen& screen, bool show, int row, int text) {
    // Text 0 picks the View line; any other number picks the Transfer line.
    const std::string_view t = text == 0 ? "Press <ESC> to interrupt \"View\"" : "Press <ESC> to abort \"Transfer\"";
    const int col = (kit::kCols - static_cast<int>(t.size())) / 2;
    ShowAt(screen, row, col, show ? std::string(t) : std::string(t.size(), ' '));
}

int PickList(kit::Screen& screen, Keys& keys, int row, int col, int height, std::span<const std::string> rows,
             std::string_view title, std::uint8_t attr, std::uint8_t bar_attr, std::span<const int> leave,
             int* leave_key) {
    // An empty list returns -1, as Esc would, before saving or drawing anything.
    if (rows.empty()) return -1;
    std::size_t width = title.size();
    for (const auto& r : rows) width = std::max(width, r.size());
    const int w = static_cast<int>(width) + 4;
    // Unlike MessageBox, the place is clamped at both ends, so a negative row or col puts the list
    // against the screen's edge.
    const int left = std::clamp(col, 0, kit::kCols - w);
    const int top = std::clamp(row, 0, kit::kRows - height);
    kit::ScreenImage saved{};
    screen.save(saved);
    Window list(screen, kPopUnit, top, left, top + height - 1, left + w - 1, attr, kit::kFrameSingle,
                std::string(title));
    const int shown = list.rows();
    const int n = static_cast<int>(rows.size());
    // place owns the highlighted row and the first row shown; at and first are references, so they
    // follow its moves.
    kit::ListScroll place{n, shown};
    const int& at = place.current;
    const int& first = place.top;
    int result = -1;
    for (;;) {
        list.clear();
        for (int i = 0; i < shown && first + i < n; ++i) {
            std::string line = " " + rows[static_cast<std::size_t>(first + i)];
            // Each row is padded to the window's width so the highlight spans it; bar_attr is set
            // for the highlighted row only, and attr is put back after each row.
            line.resize(static_cast<std::size_t>(list.cols()), ' ');
            if (first + i == at) screen.set_window_attr(kPopUnit, bar_attr);
            list.write_at(i, 0, line);
            screen.set_window_attr(kPopUnit, attr);
        }
        // A list longer than its window gets a scroll bar in its last
        // column: the arrows, the fill and the slider at the highlighted row.
        if (n > shown && shown >= 2) {
            const int c = list.cols() - 1;
            for (int i = 1; i < shown - 1; ++i) list.write_at(i, c, "\xB2");
            list.write_at(0, c, "\x18");
            list.write_at(shown - 1, c, "\x19");
            // Since n > shown >= 3 here, n - 1 is never zero. The slider stays between rows 1 and
            // shown - 2: with 4 rows and 10 items, item 0 puts it at row 1 and item 9 at 1 + 9 * 1
            // / 9 = 2.
            if (shown > 2) list.write_at(1 + at * (shown - 3) / (n - 1), c, "+");
        }
        list.set_cursor(at - first, 0);
        const int k = keys.wait();
        // Enter gives the index, Esc -1 and a leave key -2, with the key stored when leave_key is
        // not null. PgUp and PgDn act as Home and End here.
        if (k == key::kEnter) {
            result = at;
            break;
        }
        if (k == key::kEsc) break;
        if (std::find(leave.begin(), leave.end(), k) != leave.end()) {
            if (leave_key) *leave_key = k;
            result = -2;
            break;
        }
        if (k == key::kUp) place.up();
        if (k == key::kDown) place.down();
        if (k == key::kHome || k == key::kPgUp) place.home();
        if (k == key::kEnd || k == key::kPgDn) place.end();
    }
    // Every exit from the loop reaches this restore, so the list is gone once PickList returns.
    screen.restore(saved);
    return result;
}

}  // namespace zolm::forms
