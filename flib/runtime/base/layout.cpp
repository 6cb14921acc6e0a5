/*
 * Reads the layout texts that MKAFMT builds and writes fixed-width character items as records
 * under such a layout. parse_layout turns the text into a Layout, using a Scanner that skips
 * blanks between symbols. write_items then fills each record with one pass of the layout's items.
 * It sends the record to write_record with the carriage-control character, or to write_line when
 * there is none.
 */
#include "flib/runtime/base/layout.h"

#include <algorithm>
#include <array>
#include <string>

#include "flib/runtime/base/hooks.h"

namespace zolm {

namespace {

class Scanner {
public:
    explicit Scanner(std::string_view t) : t_(t) {}
    // Next character that is not a blank, or '\0' at the end.
    char peek() {
        while (i_ < t_.size() && t_[i_] == ' ') ++i_;
        return i_ < t_.size() ? t_[i_] : '\0';
    }
    // Takes the next character without skipping blanks, so a blank carriage-control literal is
    // kept.
    char raw() { return i_ < t_.size() ? t_[i_++] : '\0'; }
    void skip() { ++i_; }
    bool eat(char c) {
        char p = peek();
        // A capital letter also matches its lower-case form, so "1h" and "a" are read like "1H"
        // and "A".
        if (p == c || (c >= 'A' && c <= 'Z' && p == c + 32)) {
            ++i_;
            return true;
        }
        return false;
    }
    // An unsigned number, or -1 when no digit follows.
    std::int32_t number() {
        std::int32_t v = -1;
        while (true) {
            char c = peek();
            if (c < '0' || c > '9') break;
            v = std::min<std::int32_t>((v < 0 ? 0 : v) * 10 + (c - '0'), 9999);  // no layout needs more
            ++i_;
        }
        return v;
    }

private:
    std::string_view t_;
    std::size_t i_ = 0;
};

bool parse(std::string_view text, Layout& out) {
    Scanner s(text);
    if (!s.eat('(')) return false;
    Layout l;
    std::int32_t n = s.number();
    if (s.eat('H')) {
        // Only a repeat of exactly 1 may come before H. The character right after H is the control
        // literal.
        if (n != 1) return false;
        l.has_cc = true;
        l.cc = s.raw();
        if (!s.eat(',')) return false;
        n = s.number();
    }
    if (!s.eat('A')) return false;
    // A missing count means 1. A missing width means 0, which write_items reads as the item's own
    // width.
    l.count = n < 0 ? 1 : n;
    l.width = std::max<std::int32_t>(s.number(), 0);
    if (s.eat(',')) {
        if (!s.eat('A')) return false;
        l.last = std::max<std::int32_t>(s.number(), 0);
    }
    if (!s.eat(')')) return false;
    // A zero count is accepted only with a last item, so every pass of a parsed layout places at
    // least one item.
    if (l.count == 0 && l.last < 0) return false;
    out = l;
    return true;
}

}  // namespace

Layout parse_layout(std::string_view text) {
    Layout l;
    // A text that fails to parse gives the default Layout, one item of its own width per record.
    if (!parse(text, l)) l = Layout{};
    return l;
}

std::int32_t write_items(std::int32_t unit, const Layout& layout, std::span<const char> items, std::int32_t nitems,
                         std::int32_t itemw) {
    if (itemw <= 0 || nitems <= 0) return 0;
    // Items beyond what the span holds are dropped.
    nitems = std::min<std::int32_t>(nitems, static_cast<std::int32_t>(items.size() / itemw));
    std::array<char, 512> small;
    std::string big;
    std::int32_t next = 0;
    std::int32_t records = 0;
    const std::int32_t per_pass = layout.count + (layout.last >= 0 ? 1 : 0);
    while (next < nitems) {
        std::size_t len = 0;
        auto put = [&](char c) {
            if (len < small.size()) {
                small[len] = c;
            } else {
                // When the 512-character array is full, its contents are copied to big and the
                // record continues there.
                if (big.empty()) big.assign(small.data(), small.size());
                big.push_back(c);
            }
            ++len;
        };
        // With count 16, width 8, last 4, ITEMW 8 and 20 items, each pass takes 17 items and the
        // seventeenth is cut to 4 characters, so two records are written.
        for (std::int32_t k = 0; k < per_pass && next < nitems; ++k) {
            std::int32_t w = k < layout.count ? layout.width : layout.last;
            if (w == 0) w = itemw;
            const char* item = items.data() + static_cast<std::size_t>(next) * itemw;
            // An A item wider than the item gets leading blanks; a narrower
            // one takes the item's first characters.
            for (std::int32_t b = itemw; b < w; ++b) put(' ');
            for (std::int32_t c = 0; c < std::min(w, itemw); ++c) put(item[c]);
            ++next;
        }
        std::string_view rec = len <= small.size() ? std::string_view(small.data(), len) : std::string_view(big);
        if (layout.has_cc) {
            write_record(unit, layout.cc, rec);
        } else {
            write_line(unit, rec);
        }
        // Emptying big lets the next record start in the small array again.
        big.clear();
        ++records;
    }
    return records;
}

}  // namespace zolm
