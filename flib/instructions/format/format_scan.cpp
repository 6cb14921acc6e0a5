// NEXTFM and BLDFMT: the element scanner of the FORMAT compiler.
#include <algorithm>
#include <limits>

#include "flib/instructions/format/format_compile.h"
#include "flib/instructions/format/format_detail.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/numconv.h"

namespace zolm {

namespace fmt_detail {

namespace {

// Numbers in a format saturate here; every limit of the format lies far below.
constexpr std::int64_t kNumberCap = 999'999'999;

// Internal codes of the descriptor letters (digits 0-9, letters from 10).
constexpr std::int32_t letter(char c) { return 10 + (c - 'A'); }

// pos_ is 1-based. Any position outside 1 to the text's size counts as the end, where peek gives
// '\0'.
class Cursor {
public:
    Cursor(std::string_view text, std::int32_t pos) : text_(text), pos_(pos) {}

    std::int32_t pos() const { return pos_; }
    bool at_end() const { return pos_ < 1 || static_cast<std::size_t>(pos_) > text_.size(); }
    char peek() const { return at_end() ? '\0' : text_[static_cast<std::size_t>(pos_ - 1)]; }
    void next() { ++pos_; }
    void skip_blanks() {
        while (!at_end() && is_blank(peek())) ++pos_;
    }
    bool digit() const { return !at_end() && peek() >= '0' && peek() <= '9'; }
    // Reads the digits at the cursor; false when there are none.
    bool number(std::int64_t& value) {
        if (!digit()) return false;
        value = 0;
        while (digit()) {
            value = std::min(kNumberCap, value * 10 + (peek() - '0'));
            ++pos_;
        }
        return true;
    }
    // Internal code of the character at the cursor.
    std::int32_t code() const { return intchr_code(static_cast<unsigned char>(peek())); }

private:
    std::string_view text_;
    std::int32_t pos_;
};

std::int32_t as32(std::int64_t v) { return static_cast<std::int32_t>(v); }

}  // namespace

bool is_blank(char c) { return intchr_code(static_cast<unsigned char>(c)) == 36; }

// The value is clamped to int32 before ITOA writes it into w columns.
std::string itoa_w(std::int64_t v, std::int32_t w) {
    std::string s(static_cast<std::size_t>(w), ' ');
    const auto clipped = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                                            std::numeric_limits<std::int32_t>::max()));
    ITOA(std::span<char>(s.data(), s.size()), clipped, 1, w);
    return s;
}

// Scans, in order, blanks, an optional sign, an optional number and then the descriptor. A sign is
// legal only before P. Example: "-2PF8.3" reads −2 and P, then scans "F8.3" recursively and
// returns kind 2 with width 8, decimals 3 and scale −2. Its start is that of the sign. "0PE10.4"
// sets scaled but keeps kind 10.
Element scan(std::string_view text, std::int32_t& pos) {
    Cursor c(text, pos);
    Element e;
    c.skip_blanks();
    e.start = c.pos();
    if (c.at_end()) {
        e.kind = kElemEnd;
        pos = c.pos();
        return e;
    }
    std::int64_t sign = 1;
    bool signed_number = false;
    if (c.peek() == '+' || c.peek() == '-') {
        sign = c.peek() == '-' ? -1 : 1;
        signed_number = true;
        c.next();
        c.skip_blanks();
    }
    std::int64_t number = 0;
    const bool has_number = c.number(number);
    c.skip_blanks();
    // Sets the kind and moves the caller's position to the cursor.
    const auto finish = [&](std::int32_t kind) {
        e.kind = kind;
        pos = c.pos();
        return e;
    };
    if (signed_number && !has_number) return finish(kElemNoNumber);
    // At the end, code is −1 and matches no letter, so a trailing number falls through to
    // kElemNoNumber.
    const std::int32_t code = c.at_end() ? -1 : c.code();
    if (code == letter('P')) {
        if (!has_number) {
            c.next();
            return finish(kElemIllegal);
        }
        c.next();
        std::int32_t after = c.pos();
        // A P at the end of the text yields kElemEnd with its scale set.
        Element next = scan(text, after);
        pos = after;
        next.start = e.start;
        next.scale = as32(sign * number);
        next.scaled = true;
        if (next.scale != 0 && next.kind == kElemNumeric) next.kind = kElemScaled;
        if (next.scale != 0 && next.kind == kElemNumericE) next.kind = kElemScaledE;
        return next;
    }
    if (signed_number) return finish(kElemNoNumber);
    // A repeat count, where one is written, must be positive.
    if (has_number && number == 0) return finish(kElemNoNumber);
    e.repeat = has_number ? as32(number) : 1;

    // Steps past the letter and reads an optional width, so a bare "F" gives width 0. Decimals are
    // read only after a '.'. A nonzero width with no '.' is illegal for F, E, D and G but accepted
    // for I.
    const auto field = [&](std::int32_t kind, bool decimals, bool exponent, bool integer = false) {
        c.next();
        c.skip_blanks();
        std::int64_t v = 0;
        if (c.number(v)) e.width = as32(v);
        c.skip_blanks();
        if (decimals && c.peek() == '.') {
            c.next();
            c.skip_blanks();
            if (c.number(v)) {
                e.decimals = as32(v);
            } else {
                return finish(kElemIllegal);
            }
            // Ew.dEe: the exponent width does not matter on input.
            if (exponent && !c.at_end() && c.code() == letter('E')) {
                Cursor look = c;
                look.next();
                if (look.digit()) {
                    c = look;
                    c.number(v);
                }
            }
        } else if (decimals && !integer && e.width > 0) {
            // Fw.d, Ew.d, Dw.d and Gw.d need their decimals.
            return finish(kElemIllegal);
        }
        return finish(kind);
    };

    if (code == letter('F')) return field(kElemNumeric, true, false);
    if (code == letter('I')) {
        // Iw.m: the minimum digit count has no effect on input.
        e = field(kElemNumeric, true, false, true);
        // I5.3 has its decimals cleared to 0, while I3.5 keeps decimals 5.
        if (e.kind == kElemNumeric && e.decimals <= e.width) e.decimals = 0;
        return e;
    }
    if (code == letter('E') || code == letter('G')) return field(kElemNumericE, true, true);
    if (code == letter('D')) return field(kElemNumericE, true, false);
    if (code == letter('A')) return field(kElemChar, false, false);
    // T and C take no repeat. The column follows the letter and is returned as width, and a bare
    // "T" gives width 0.
    if (code == letter('T') || code == letter('C')) {
        if (has_number) return finish(kElemNoNumber);
        c.next();
        c.skip_blanks();
        std::int64_t v = 0;
        if (c.number(v)) e.width = as32(v);
        return finish(kElemColumn);
    }
    // The skip count is the repeat written before X: "5X" gives repeat 5, and a bare "X" gives 1.
    if (code == letter('X')) {
        c.next();
        return finish(kElemSkip);
    }
    const char ch = c.peek();
    // Only "(" may carry a repeat. Any other punctuation after a number is kElemNoNumber.
    if (ch == '(') {
        c.next();
        return finish(kElemOpen);
    }
    if (has_number) return finish(kElemNoNumber);
    c.next();
    switch (ch) {
        case ')':
            return finish(kElemClose);
        case ',':
            return finish(kElemComma);
        case '/':
            return finish(kElemSlash);
        default:
            return finish(kElemIllegal);
    }
}

}  // namespace fmt_detail

void NEXTFM(std::string_view text, std::int32_t& position, std::int32_t& kind, std::int32_t& repeat,
            std::int32_t& width, std::int32_t& decimals, std::int32_t& scale) {
    // The element's start and scaled fields are not passed on.
    const fmt_detail::Element e = fmt_detail::scan(text, position);
    kind = e.kind;
    repeat = e.repeat;
    width = e.width;
    decimals = e.decimals;
    scale = e.scale;
}

// Examples: width 8 and decimals 2 give "8.2 ", 10 and 3 give "10.3", and 12 and 10 are cut to
// "12.1". At most text.size() characters are copied.
void BLDFMT(std::int32_t kind, std::int32_t width, std::int32_t decimals, std::span<char> text) {
    std::string s = std::to_string(width);
    if (kind != kFmtChar) s += "." + std::to_string(decimals);
    s.resize(4, ' ');
    std::copy_n(s.begin(), std::min<std::size_t>(4, text.size()), text.begin());
}

}  // namespace zolm
