#include "sx/core/sxjoin.h"

#include <algorithm>
#include <cstdio>

#include "platform/kit/widgets/textrows.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {
constexpr std::string_view kDelimiters = " ,.-+/*=()'<>";
}  // namespace

bool sx_is_delimiter(char c) { return kDelimiters.find(c) != std::string_view::npos; }

void SXCATBUG(int code, int a, int b) {
    char buf[96];
    if (code == 8) std::snprintf(buf, sizeof buf, "CAT BUG: LO1, LO2 =%5d%5d", a, b);
    else if (code >= 5)
        std::snprintf(buf, sizeof buf, "CAT  BUG: NT(%d), LEN(TEXT%d) =%5d%5d", code - 4, code - 4, a, b);
    else std::snprintf(buf, sizeof buf, "WRAP BUG: NT(%d), LEN(TEXT%d) =%5d%5d", code, code, a, b);
    SXANYKEY(buf);
}

void SXCAT(std::string_view text2, int first2, int last2, std::string_view text1, int first1, int last1,
           std::string& result, int capacity) {
    result.clear();
    if (first1 < 1 || first2 < 1) {
        SXCATBUG(8, first1, first2);
        first1 = std::max(first1, 1);
        first2 = std::max(first2, 1);
    }
    const auto piece = [](std::string_view t, int first, int last, int code) -> std::string_view {
        if (last < first) return {};
        if (last > static_cast<int>(t.size())) {
            SXCATBUG(code, last, static_cast<int>(t.size()));
            last = static_cast<int>(t.size());
            if (last < first) return {};
        }
        return t.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
    };
    result = std::string(piece(text1, first1, last1, 5));
    result += piece(text2, first2, last2, 6);
    if (static_cast<int>(result.size()) > capacity) {
        SXCATBUG(7, static_cast<int>(result.size()), capacity);
        result.resize(static_cast<std::size_t>(std::max(capacity, 0)));
    }
}

int SXWORD(std::string_view text, int start, int direction) {
    const int n = static_cast<int>(text.size());
    const auto at = [&](int i) { return text[static_cast<std::size_t>(i - 1)]; };
    if (direction == 4) {
        int i = std::max(start, 1);
        while (i <= n && !sx_is_delimiter(at(i))) ++i;
        while (i <= n && sx_is_delimiter(at(i))) ++i;
        return i > n ? n + 1 : i;
    }
    // The word that holds the last character before start, or the last
    // word before it: the kit's one rule of where a word starts.
    const int last = std::min(start - 1, n);
    if (last < 1) return 0;
    const std::size_t s = kit::word_start_before(text, static_cast<std::size_t>(last - 1), kDelimiters);
    return s == std::string_view::npos ? 0 : static_cast<int>(s) + 1;
}

namespace {

bool is_quote(char c) { return c == '\'' || c == '`'; }

// A line as the instruction reader reads it: a quotation mark (apostrophe
// or grave accent) opens a quoted text that the next one closes, and a "#"
// outside one makes the rest of the line a comment.
struct QuoteScan {
    bool quoted = false;
    std::size_t opened = std::string_view::npos;  // its opening mark; npos: before the text
};
QuoteScan scan_quotes(std::string_view text, std::size_t length, bool quoted) {
    QuoteScan q{quoted};
    for (std::size_t i = 0; i < std::min(length, text.size()); ++i) {
        const char c = text[i];
        if (q.quoted) {
            if (is_quote(c)) q.quoted = false;
        } else if (c == '#') {
            break;
        } else if (is_quote(c)) {
            q.quoted = true;
            q.opened = i;
        }
    }
    return q;
}

// The reader ends a line inside a quoted text with one blank after its last
// character that is not blank: a quoted text broken after cut characters
// reads the same when a single blank after a character ends the first part
// and a character begins the rest.
bool quoted_break_keeps(std::string_view text, std::size_t cut) {
    return cut >= 2 && cut < text.size() && text[cut - 1] == ' ' && text[cut - 2] != ' ' && text[cut] != ' ';
}

}  // namespace

bool sx_ends_quoted(std::string_view text, bool quoted) { return scan_quotes(text, text.size(), quoted).quoted; }

int sx_break_column(std::string_view text, bool quoted) {
    const int maxcol = sxscreen().Maxcol;
    int p = SXWORD(text, maxcol - 1, -4);
    if (p < 2) p = std::max(maxcol / 2, maxcol - 15);
    const auto cut = static_cast<std::size_t>(p - 1);
    const QuoteScan q = scan_quotes(text, cut, quoted);
    if (!q.quoted || quoted_break_keeps(text, cut)) return p;
    // A break inside a quoted text would change it (a blank added, or blanks
    // lost): the line breaks before the quoted text when something stands
    // before it, else at a single blank inside it that reads the same.
    if (q.opened != std::string_view::npos && text.find_first_not_of(' ') < q.opened)
        return static_cast<int>(q.opened) + 1;
    const std::size_t inside = q.opened == std::string_view::npos ? 0 : q.opened + 1;
    for (std::size_t c = cut - 1; c > inside; --c)
        if (quoted_break_keeps(text, c)) return static_cast<int>(c) + 1;
    return p;
}

void SXWRAP(std::string_view text1, std::string_view text2, std::string& head, std::string& tail) {
    std::string work = std::string(text1) + std::string(text2);
    tail.clear();
    if (static_cast<int>(work.size()) <= sxscreen().Maxcol) {
        head = std::move(work);
        return;
    }
    const int p = sx_break_column(work);
    head = work.substr(0, static_cast<std::size_t>(p - 1));
    tail = work.substr(static_cast<std::size_t>(p - 1));
}

std::vector<std::string> sx_break_lines(std::string text, bool quoted) {
    const int maxcol = sxscreen().Maxcol;
    std::vector<std::string> out;
    while (static_cast<int>(text.size()) > maxcol) {
        const int p = sx_break_column(text, quoted);
        const auto cut = static_cast<std::size_t>(p - 1);
        quoted = scan_quotes(text, cut, quoted).quoted;
        out.push_back(text.substr(0, cut));
        text.erase(0, cut);
    }
    out.push_back(std::move(text));
    return out;
}

void SXSHIFTR(LineIndex rx, int from, int to, std::int32_t& count) {
    if (to == from) return;
    const int size = static_cast<int>(rx.size());
    const auto e = [&](int i) -> std::int16_t& { return rx[static_cast<std::size_t>(i - 1)]; };
    const int shift = to - from;
    if (shift > 0) {
        for (int i = std::min(count, size - shift); i >= from; --i) e(i + shift) = e(i);
        for (int i = from; i < std::min(to, size + 1); ++i) e(i) = 0;
    } else {
        for (int i = from; i <= count && i <= size; ++i) e(i + shift) = e(i);
        for (int i = std::max(count + shift + 1, 1); i <= std::min(count, size); ++i) e(i) = 0;
    }
    count += shift;
}

}  // namespace zolm
