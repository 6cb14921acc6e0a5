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
    const auto first = field.find_first_not_of(' ');
    text = field.substr(first == std::string::npos ? field.size() : first);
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

// The message line's text in at most width characters after its blank;
// with room, up to the whole row when it cannot be shortened to width.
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
    // until the next key); what is longer still keeps its start and its
    // end with "..." in place of its middle. The message
    // is kept whole (for the errors and a redraw).
    const std::string_view trimmed_text = sx_trim(given);
    std::string shown;
    if (trimmed_text.size() <= width) {
        shown = std::string(given.substr(0, std::min<std::size_t>(given.size(), 80)));
    } else {
        shown = shorten_names(std::string(trimmed_text), width);
        const std::size_t kRow = shown.size() > width ? std::max(width, room) : width;
        if (kRow > width) shown = shorten_names(std::string(trimmed_text), kRow);
        constexpr std::size_t kHead = 20;
        if (shown.size() > kRow)
            shown = shown.substr(0, kHead) + "..." + shown.substr(shown.size() - (kRow - kHead - 3));
    }
    const std::string_view text = shown;
    const std::string kept(trimmed_text.size() <= width ? given : trimmed_text);
    if (const auto st = scr.window(wunit::kStatus)) {
        // The message takes the row: nothing the row showed before (a
        // longer message, a file name) stays beside it.
        scr.clear_window(wunit::kStatus);
        const auto n = static_cast<int>(sx_trim(text).size());
        const int right = std::min(st->right, st->left + n + 2);
        scr.define_window(wunit::kMessage, st->top, st->left, st->bottom, right,
                          static_cast<std::uint8_t>(s.attr(kErr)));
        scr.clear_window(wunit::kMessage);
        scr.set_window_cursor(wunit::kMessage, 0, 1);
        scr.write_console(wunit::kMessage, text);
    }
    sxscrc().text = kept;
    s.Qwarn = true;
}

}  // namespace

void SXERR(std::string_view message) {
    // The editor's status line keeps its insert, mark and changed flags
    // (from column 50) beside a message: a longer one is shortened.
    constexpr std::size_t kBesideFlags = 46, kWholeRow = 79;
    show_message(message, sxview().Active ? kBesideFlags : kWholeRow, kWholeRow);
}

void sx_note(std::string_view message) { show_message(message, 79, 79); }

void SXMSGCLR() {
    SXSCREEN& s = sxscreen();
    s.Qfixit = true;
    s.Qwarn = false;
    sx_status_line();
}

std::string sx_unread_message() {
    if (!sxscreen().Qwarn) return {};
    std::string_view t = sx_trim(sxscrc().text);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    return std::string(t);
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
