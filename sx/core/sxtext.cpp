#include "sx/core/sxtext.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/kit/base/trim.h"
#include "platform/kit/files/names.h"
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

// The file names in text (words with a "/") shortened in their middle,
// each keeping its start and its last part, the longest first, until the
// text fits width or no name can give more.
std::string shorten_names(std::string text, std::size_t width) {
    struct Name {
        std::size_t at, head;  // the word's start; its length up to its last "/"
    };
    std::vector<Name> names;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::size_t slash = text.rfind('/', end - 1);
        if (slash != std::string::npos && slash >= start) names.push_back({start, slash - start});
        at = end;
    }
    std::stable_sort(names.begin(), names.end(), [](const Name& a, const Name& b) { return a.head > b.head; });
    // Shortened from the end of the text, so the places before stay good.
    std::vector<std::pair<std::size_t, std::size_t>> cuts;  // start of the cut, its length
    std::size_t excess = text.size() > width ? text.size() - width : 0;
    for (const Name& n : names) {
        if (excess == 0) break;
        // At least the first character stays; "..." takes three.
        if (n.head <= 4) continue;
        const std::size_t cut = std::min(excess + 3, n.head - 1);
        cuts.push_back({n.at + n.head - cut, cut});
        excess -= std::min(excess, cut - 3);
    }
    std::sort(cuts.begin(), cuts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [from, length] : cuts) text.replace(from, length, "...");
    return text;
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
    // A longer message keeps what says what happened and why: the file
    // names in it are shortened in their middle. A message naming a file
    // that is still too long takes the room it has (the editor's flags are
    // covered until the next key); what is still longer keeps its start
    // and its end with "..." in place of its middle.
    const std::string_view trimmed_text = sx_trim(given);
    std::string shown;
    if (trimmed_text.size() <= width) {
        shown = std::string(given.substr(0, std::min<std::size_t>(given.size(), 80)));
    } else {
        shown = shorten_names(std::string(trimmed_text), width);
        const bool names = trimmed_text.find('/') != std::string_view::npos;
        const std::size_t kRow = names && shown.size() > width ? std::max(width, room) : width;
        if (kRow > width) shown = shorten_names(std::string(trimmed_text), kRow);
        constexpr std::size_t kHead = 20;
        if (shown.size() > kRow)
            shown = shown.substr(0, kHead) + "..." + shown.substr(shown.size() - (kRow - kHead - 3));
    }
    const std::string_view text = shown;
    const std::string& kept = shown;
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
