#include "sx/core/sxtext.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/kit/base/trim.h"
#include "platform/kit/files/names.h"
#include "platform/kit/widgets/textfit.h"
#include "sx/core/sxscreen.h"

namespace zolm {

std::string_view sx_trim(std::string_view s) { return kit::trim_right(s); }

void XVIDEO(std::int32_t& mode) {
    if (mode == 2 || mode == 3 || mode == 7) return;
    mode = mode == 15 ? 2 : 3;
}

std::int32_t WXFLIP(std::int32_t attr) {
    const SXSCREEN& s = sxscreen();
    if (attr == s.attr(kMenu)) return s.attr(kFlip);
    if (attr == s.attr(kTitl)) return s.attr(kMenu);
    return (attr % 8) * 16 + (attr / 16 % 8) + 8 * (attr / 8 % 2) + 128 * (attr / 128);
}

std::int32_t WXBRIT(std::int32_t attr) {
    if (attr == sxscreen().attr(kMenu)) return sxscreen().attr(kBrit);
    return (attr & 8) != 0 ? (attr & 247) : (attr | 8);
}

void WXBLDW(int unit, int row, int col, std::string_view text, std::int32_t attr) {
    kit::Screen& scr = sx_kit();
    const int w = unit < 0 ? -unit : unit;
    const auto def = scr.window(w);
    if (!def) return;
    const std::string_view trimmed = sx_trim(text);
    if (col < 0) {
        const auto n = static_cast<int>(trimmed.empty() ? text.size() : trimmed.size());
        col = -col - n / 2;
    }
    const std::string_view out = unit < 0 ? text : trimmed;
    if (attr != 0) scr.set_window_attr(w, static_cast<std::uint8_t>(attr));
    scr.write_at(w, row, col, out);
    if (attr != 0) scr.set_window_attr(w, def->attr);
}

void WXITOA(std::int32_t n, std::string& text, int& len) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%6d", n);
    std::string field = buf;
    if (field.size() > 6) field = "******";
    text = kit::trim_left(field);
    len = static_cast<int>(text.size());
}

namespace {

// Whether a word of a message is a file's name: it holds a directory
// separator, or a "." between two characters of a name (ZOLM.LOG, w.sav).
bool name_word(std::string_view w) {
    if (w.find_first_of("/\\") != std::string_view::npos) return true;
    const auto name_char = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '&';
    };
    for (std::size_t i = 1; i + 1 < w.size(); ++i)
        if (w[i] == '.' && name_char(w[i - 1]) && name_char(w[i + 1])) return true;
    return false;
}

// The file names in text shortened in their middle (each keeping its start
// and its own name, kit::fit_middle), the longest first, until the text fits
// width or no name can give more; the other words stay whole.
std::string shorten_names(std::string text, std::size_t width) {
    constexpr std::size_t kShortest = 9;  // a name keeps at least this much
    for (;;) {
        if (text.size() <= width) return text;
        // The longest name word (quotes, brackets and the punctuation after
        // it left out).
        std::size_t best_at = 0, best_len = 0;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t start = text.find_first_not_of(' ', at);
            if (start == std::string::npos) break;
            std::size_t end = std::min(text.find(' ', start), text.size());
            at = end;
            while (start < end && std::string_view("\"'(`").find(text[start]) != std::string_view::npos) ++start;
            while (end > start && std::string_view("\"'):;,.`").find(text[end - 1]) != std::string_view::npos) --end;
            const std::string_view w(text.data() + start, end - start);
            if (w.size() > best_len && w.size() > kShortest && name_word(w)) {
                best_at = start;
                best_len = w.size();
            }
        }
        if (best_len == 0) return text;
        const std::size_t excess = text.size() - width;
        const std::size_t to = best_len > excess + kShortest ? best_len - excess : kShortest;
        text.replace(best_at, best_len, kit::fit_middle(std::string_view(text).substr(best_at, best_len), to));
    }
}

// The text in rows of at most width characters, broken at blanks but not
// inside a key's name ("<Press any key>"); a word longer than a row is
// broken where the row ends. The blanks a row is broken at are left out.
std::vector<std::string> wrap_words(std::string_view text, std::size_t width) {
    const auto in_key_name = [](std::string_view t, std::size_t at) {
        const std::size_t open = t.rfind('<', at);
        const std::size_t close = open == std::string_view::npos ? open : t.find('>', open);
        return close != std::string_view::npos && close > at;
    };
    std::vector<std::string> rows;
    while (text.size() > width) {
        std::size_t cut = text.rfind(' ', width);
        while (cut != std::string_view::npos && cut > 0 && in_key_name(text, cut)) cut = text.rfind(' ', cut - 1);
        std::size_t next = cut;
        if (cut == std::string_view::npos || cut == 0 || text.find_first_not_of(' ') >= cut) cut = next = width;
        rows.emplace_back(kit::trim_right(text.substr(0, cut)));
        text = kit::trim_left(text.substr(next));
    }
    if (!text.empty() || rows.empty()) rows.emplace_back(text);
    return rows;
}

// The rows a message too long for the line takes: at most this many.
constexpr std::size_t kMostRows = 3;

// The rows of the message line for text: one row of width, or of room
// when the words alone do not fit width; the file names in it shortened in
// their middle as far as that demands. Words that do not fit one row even
// so take the rows below it (sx_text_rows).
std::vector<std::string> message_rows(const std::string& text, std::size_t width, std::size_t room) {
    std::string one = shorten_names(text, width);
    if (one.size() <= width) return {one};
    return sx_text_rows(text, room, kMostRows);
}

// Gives back the cells under the message line's rows that the last long
// message took, where they still show that message (a screen drawn since
// keeps what it drew). They are kept after: a saved screen restored later
// may show that message again.
void uncover_below() {
    kit::Screen& scr = sx_kit();
    SXSCRC& c = sxscrc();
    if (c.below_cols <= 0 || c.covered.empty()) return;
    const auto message = scr.window(wunit::kMessage);
    const auto cols = static_cast<std::size_t>(c.below_cols);
    const std::size_t n_rows = c.covered.size() / cols;
    std::vector<kit::Cell> now(cols);
    for (std::size_t r = 0; r < n_rows; ++r) {
        const int row = c.below_top + static_cast<int>(r);
        scr.read_row(row, c.below_left, now);
        // Runs of cells to give back that share a colour, each written
        // through the message window placed over it.
        for (std::size_t i = 0; i < cols;) {
            const kit::Cell& old = c.covered[r * cols + i];
            if (now[i] != c.shown[r * cols + i] || now[i] == old) {
                ++i;
                continue;
            }
            std::string run;
            std::size_t j = i;
            for (; j < cols; ++j) {
                const kit::Cell& o = c.covered[r * cols + j];
                if (now[j] != c.shown[r * cols + j] || o.attr != old.attr) break;
                run += static_cast<char>(o.ch);
            }
            const int left = c.below_left + static_cast<int>(i);
            scr.define_window(wunit::kMessage, row, left, row, left + static_cast<int>(j - i) - 1, old.attr);
            scr.write_at(wunit::kMessage, 0, 0, run);
            i = j;
        }
    }
    if (message)
        scr.define_window(wunit::kMessage, message->top, message->left, message->bottom, message->right, message->attr);
}

// The message line's text in at most width characters after its blank;
// with room, up to the whole row when it cannot be shortened to width, and
// the rows below it when its words alone do not fit the row.
void show_message(std::string_view message, std::size_t width, std::size_t room) {
    kit::Screen& scr = sx_kit();
    SXSCREEN& s = sxscreen();
    // A file's name in the message is shown as the screen shows names: its
    // letters from the file system (UTF-8) as the screen's own.
    const std::string typed = kit::local_to_typed(message);
    const std::string_view given = typed;
    // A longer message keeps its words, which say what happened and why:
    // only the file names in it are shortened, in their middle. One that is
    // still too long takes the room it has (the editor's flags are covered
    // until the next key), and words that do not fit a row even so take
    // the rows below it until the message goes. The message is kept whole
    // (for the errors and a redraw).
    const std::string_view trimmed_text = sx_trim(given);
    std::vector<std::string> rows;
    if (trimmed_text.size() <= width) rows = {std::string(given.substr(0, std::min<std::size_t>(given.size(), 80)))};
    else rows = message_rows(std::string(trimmed_text), width, room);
    const std::string kept(trimmed_text.size() <= width ? given : trimmed_text);
    // The rows an earlier message took are given back first.
    uncover_below();
    if (const auto st = scr.window(wunit::kStatus)) {
        // The message takes the row: nothing the row showed before (a
        // longer message, a file name) stays beside it.
        scr.clear_window(wunit::kStatus);
        std::size_t n = 0;
        for (const std::string& r : rows) n = std::max(n, sx_trim(r).size());
        const int right = std::min(st->right, st->left + static_cast<int>(n) + 2);
        const int bottom = std::min(kit::kRows - 1, st->top + static_cast<int>(rows.size()) - 1);
        SXSCRC& c = sxscrc();
        if (bottom > st->top) {
            // The cells the rows below the line hold now, given back when
            // the message goes.
            c.below_top = st->top + 1;
            c.below_left = st->left;
            c.below_cols = right - st->left + 1;
            const auto cols = static_cast<std::size_t>(c.below_cols);
            c.covered.assign(cols * static_cast<std::size_t>(bottom - st->top), kit::Cell{});
            for (int r = c.below_top; r <= bottom; ++r)
                scr.read_row(r, c.below_left,
                             std::span(c.covered).subspan(static_cast<std::size_t>(r - c.below_top) * cols, cols));
        }
        scr.define_window(wunit::kMessage, st->top, st->left, bottom, right, static_cast<std::uint8_t>(s.attr(kErr)));
        scr.clear_window(wunit::kMessage);
        scr.set_window_cursor(wunit::kMessage, 0, 1);
        if (rows.size() == 1) {
            scr.write_console(wunit::kMessage, rows.front());
        } else {
            for (std::size_t r = 0; r < rows.size() && st->top + static_cast<int>(r) <= bottom; ++r)
                scr.write_at(wunit::kMessage, static_cast<int>(r), 1, rows[r]);
            scr.set_window_cursor(wunit::kMessage, bottom - st->top, 1 + static_cast<int>(sx_trim(rows.back()).size()));
        }
        if (bottom > st->top) {
            c.shown.assign(c.covered.size(), kit::Cell{});
            const auto cols = static_cast<std::size_t>(c.below_cols);
            for (int r = c.below_top; r <= bottom; ++r)
                scr.read_row(r, c.below_left,
                             std::span(c.shown).subspan(static_cast<std::size_t>(r - c.below_top) * cols, cols));
        }
    }
    sxscrc().text = kept;
    s.Qwarn = true;
}

}  // namespace

std::vector<std::string> sx_text_rows(std::string_view text, std::size_t room, std::size_t most, bool names_whole) {
    const std::string whole(sx_trim(text));
    std::vector<std::string> rows;
    if (names_whole) {
        rows = wrap_words(whole, room);
        if (rows.size() <= most) return rows;
    }
    for (std::size_t n = 1; n <= std::max<std::size_t>(most, 1); ++n) {
        for (std::size_t target = n * room;; --target) {
            const std::string shortened = shorten_names(whole, target);
            rows = wrap_words(shortened, room);
            if (rows.size() <= n) return rows;
            // The names give no more: more rows are needed.
            if (shortened.size() > target || target == 0) break;
        }
    }
    // More was said than the rows hold: the last row ends at a word, with
    // a mark that the message goes on. A key's name at the end of the text
    // ("<Press any key>") is kept: it says what the message waits for.
    rows.resize(std::max<std::size_t>(most, 1));
    std::string key;
    if (const std::size_t open = whole.rfind('<'); open != std::string::npos && whole.back() == '>' &&
                                                   whole.find('>', open) == whole.size() - 1 &&
                                                   whole.size() - open + 5 < room)
        key = "  " + whole.substr(open);
    const std::string more = " ..." + key;
    std::string& last = rows.back();
    while (last.size() + more.size() > room) {
        const std::size_t blank = last.rfind(' ');
        if (blank == std::string::npos || last.find_first_not_of(' ') >= blank) {
            // One word fills the row: it was broken where the row ended.
            last.resize(room > more.size() ? room - more.size() : 0);
            break;
        }
        last.resize(sx_trim(std::string_view(last).substr(0, blank)).size());
    }
    last += more;
    return rows;
}

void SXERR(std::string_view message) {
    // The editor's status line keeps its insert, mark and changed flags
    // (from column 50) beside a message: a longer one is shortened.
    constexpr std::size_t kBesideFlags = 47, kWholeRow = 79;
    show_message(message, sxview().Active ? kBesideFlags : kWholeRow, kWholeRow);
}

void sx_note(std::string_view message) { show_message(message, 79, 79); }

void SXMSGCLR() {
    SXSCREEN& s = sxscreen();
    uncover_below();
    s.Qfixit = true;
    s.Qwarn = false;
    sx_status_line();
}

std::string sx_unread_message() {
    if (!sxscreen().Qwarn) return {};
    return std::string(kit::trim(sxscrc().text));
}

void SXANYKEY(std::string_view text) {
    SXSCREEN& s = sxscreen();
    const std::int32_t err = s.WXattr[kErr];
    s.WXattr[kErr] = err | 128;
    show_message(std::string(text) + "  <Press any key>", 79, 79);
    s.WXattr[kErr] = err;
    // Answered by a key typed after the message shows; keys typed ahead
    // wait for after it.
    sx_kit().wait_answer_key();
    SXMSGCLR();
}

void SXREDRAW(kit::ImageSpan image) {
    kit::Screen& scr = sx_kit();
    SXSCREEN& s = sxscreen();
    scr.restore(image);
    scr.show_cursor(true);
    // An image saved while a long message showed holds its rows below the
    // line: the cells they covered come back.
    uncover_below();
    if (s.Qwarn) {
        const std::string kept = sxscrc().text;
        SXERR(kept);
    } else {
        s.Qfixit = true;
        sx_status_line();
        sx_key_legend(0);
    }
    scr.save(image);
}

}  // namespace zolm
