// Compiles a format text into the code that format_write and format_read follow.
#include <cctype>

#include "platform/units/format.h"
#include "platform/units/iostat.h"

namespace zolm::units {

namespace {

// Turns one format text into FmtCode entries appended to the Format in order, tracking the read
// position p_ so that, on failure, pos() points at the character where parsing stopped and
// message() holds the reason.
class Compiler {
public:
    Compiler(std::string_view text, Format& out) : s_(text), out_(out) {}

    // Scans items until the parenthesis that matches the first one. Commas are skipped without
    // being required, so "(I3F5.1)" compiles the same as "(I3,F5.1)". Each group's closing
    // parenthesis emits a GroupEnd linked to its GroupBegin, and the outermost one emits End.
    int run() {
        skip_blanks();
        if (!eat('(')) return fail("format must start with '('");
        std::vector<std::size_t> open;  // indexes of GroupBegin of open groups
        std::size_t last_top_group = 0;
        bool have_top_group = false;
        for (;;) {
            skip_blanks();
            if (at_end()) return fail("missing ')'");
            char c = s_[p_];
            if (c == ',') {
                ++p_;
                continue;
            }
            if (c == ')') {
                ++p_;
                // A closing parenthesis with no group open closes the format itself; anything but
                // blanks after it is rejected once the loop ends.
                if (open.empty()) {
                    out_.code.push_back({FmtOp::End});
                    break;
                }
                std::size_t begin = open.back();
                open.pop_back();
                FmtCode end{FmtOp::GroupEnd};
                end.link = static_cast<std::int32_t>(begin);
                out_.code.push_back(end);
                continue;
            }
            if (c == '\'' || c == '"') {
                if (int r = text(c)) return r;
                continue;
            }
            if (c == '/') {
                ++p_;
                out_.code.push_back({FmtOp::Slash});
                continue;
            }
            // An optionally signed number: a repeat count, or k before P.
            std::size_t start = p_;
            bool neg = false, has_num = false, has_sign = false;
            std::int32_t num = 0;
            // A sign is recorded here but accepted only before P: "-2P" gives a Scale with w = -2,
            // while "-2I3" fails below.
            if (c == '+' || c == '-') {
                neg = c == '-';
                has_sign = true;
                ++p_;
                skip_blanks();
            }
            if (!at_end() && std::isdigit(static_cast<unsigned char>(s_[p_]))) {
                if (int r = number(num)) return r;
                has_num = true;
            } else if (p_ != start) {
                return fail("sign without a number");
            }
            skip_blanks();
            if (at_end()) return fail("missing ')'");
            char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s_[p_])));
            if (letter == 'P') {
                ++p_;
                if (!has_num) return fail("P needs a scale factor before it");
                FmtCode k{FmtOp::Scale};
                k.w = neg ? -num : num;
                out_.code.push_back(k);
                continue;
            }
            if (has_sign) return fail("sign is allowed only before P");
            // Zero is refused as a repeat count for every descriptor, so "0X" and "0(" fail too.
            if (has_num && num == 0) return fail("repeat count must be positive");
            const std::int32_t repeat = has_num ? num : 1;
            if (letter == '(') {
                ++p_;
                // The outer parentheses count as one level, so with kMaxFormatDepth at 16 at most
                // 15 groups can be open at once.
                if (open.size() + 1 >= static_cast<std::size_t>(kMaxFormatDepth)) return fail("groups nested too deep");
                FmtCode g{FmtOp::GroupBegin};
                g.repeat = repeat;
                // Only groups at the top level are remembered; the last of them becomes the
                // reversion point.
                if (open.empty()) {
                    last_top_group = out_.code.size();
                    have_top_group = true;
                }
                open.push_back(out_.code.size());
                out_.code.push_back(g);
                continue;
            }
            if (letter == '/') {
                ++p_;
                FmtCode sl{FmtOp::Slash};
                sl.repeat = repeat;
                out_.code.push_back(sl);
                continue;
            }
            // toupper leaves quotes unchanged, so this catches a count written before a quoted
            // text, as in 2'AB'.
            if (letter == '\'' || letter == '"') return fail("a quoted text takes no repeat count");
            // The letter is consumed before descriptor(), which reads the width and decimals that
            // follow it.
            ++p_;
            if (int r = descriptor(letter, repeat, has_num)) return r;
        }
        skip_blanks();
        if (!at_end()) return fail("text after the closing ')'");
        // With no top-level group, reversion goes back to code index 0, the format's first entry.
        out_.reversion = have_top_group ? last_top_group : 0;
        return IOS_OK;
    }

    std::size_t pos() const { return p_; }
    const std::string& message() const { return msg_; }

private:
    // Builds one data or positioning descriptor from the letter already consumed. The repeat count
    // comes from before the letter, and the width and decimals come from after it.
    int descriptor(char letter, std::int32_t repeat, bool has_repeat) {
        FmtCode c{};
        c.repeat = repeat;
        switch (letter) {
            case 'I':
                c.op = FmtOp::Int;
                if (int r = width(c.w)) return r;
                break;
            case 'F':
            case 'E':
            case 'D':
            case 'G': {
                c.op = letter == 'F'   ? FmtOp::Fixed
                       : letter == 'E' ? FmtOp::Exp
                       : letter == 'D' ? FmtOp::ExpD
                                       : FmtOp::Gen;
                if (int r = width(c.w)) return r;
                skip_blanks();
                if (!eat('.')) return fail("decimal count missing");
                skip_blanks();
                if (at_end() || !std::isdigit(static_cast<unsigned char>(s_[p_]))) return fail("decimal count missing");
                if (int r = number(c.d)) return r;
                // F may have 0 decimals, but E, D and G need at least one: "F5.0" compiles and
                // "E9.0" fails.
                if (letter != 'F' && c.d < 1) return fail("decimal count must be positive");
                break;
            }
            case 'A':
                c.op = FmtOp::Alpha;
                skip_blanks();
                if (!at_end() && std::isdigit(static_cast<unsigned char>(s_[p_]))) {
                    if (int r = width(c.w)) return r;
                    c.has_width = true;
                }
                break;
            case 'X':
                c.op = FmtOp::Skip;
                // For X the leading number is the count itself, not a repeat: "3X" gives w = 3 and
                // repeat 1, and a bare "X" skips one position.
                c.w = repeat;  // nX: the count is written before the X
                c.repeat = 1;
                break;
            case 'T': {
                skip_blanks();
                char next = at_end() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(s_[p_])));
                c.op = FmtOp::Tab;
                if (next == 'L' || next == 'R') {
                    c.op = next == 'L' ? FmtOp::TabLeft : FmtOp::TabRight;
                    ++p_;
                }
                // Checked after any L or R is read, so "2TL5" fails as well as "2T5".
                if (has_repeat) return fail("T takes no repeat count");
                if (int r = width(c.w)) return r;
                break;
            }
            default:
                // Steps back so that the error position names the unknown letter rather than the
                // character after it.
                --p_;
                return fail("unknown edit descriptor");
        }
        // Relies on the enum listing the data edit descriptors first, up to Alpha.
        if (c.op <= FmtOp::Alpha) out_.has_data = true;
        out_.code.push_back(c);
        return IOS_OK;
    }

    // Appends the characters between the quotes to Format::texts and records their offset and
    // length. A doubled quote inside stands for one quote, so 'it''s' stores it's.
    int text(char quote) {
        ++p_;
        const std::size_t off = out_.texts.size();
        for (;;) {
            if (at_end()) return fail("quoted text not closed");
            char ch = s_[p_++];
            if (ch == quote) {
                if (!at_end() && s_[p_] == quote) {
                    out_.texts.push_back(quote);
                    ++p_;
                    continue;
                }
                break;
            }
            out_.texts.push_back(ch);
        }
        FmtCode t{FmtOp::Text};
        t.text = static_cast<std::uint32_t>(off);
        t.text_len = static_cast<std::uint32_t>(out_.texts.size() - off);
        out_.code.push_back(t);
        return IOS_OK;
    }

    // A width of 1..kMaxFormatNumber, required.
    int width(std::int32_t& w) {
        skip_blanks();
        if (at_end() || !std::isdigit(static_cast<unsigned char>(s_[p_]))) return fail("width missing");
        if (int r = number(w)) return r;
        if (w < 1) return fail("width must be positive");
        return IOS_OK;
    }

    int number(std::int32_t& v) {
        v = 0;
        while (!at_end() && std::isdigit(static_cast<unsigned char>(s_[p_]))) {
            v = v * 10 + (s_[p_] - '0');
            // Checked after each digit, so "32768" fails at its last digit, and v never passes
            // kMaxFormatNumber*10+9, well within int32.
            if (v > kMaxFormatNumber) return fail("number too large");
            ++p_;
        }
        return IOS_OK;
    }

    void skip_blanks() {
        while (!at_end() && s_[p_] == ' ') ++p_;
    }
    bool eat(char c) {
        if (at_end() || s_[p_] != c) return false;
        ++p_;
        return true;
    }
    bool at_end() const { return p_ >= s_.size(); }
    // Always yields IOS_FORMAT, so callers can return fail(...) directly.
    int fail(const char* m) {
        msg_ = m;
        return IOS_FORMAT;
    }

    std::string_view s_;
    Format& out_;
    std::size_t p_ = 0;
    std::string msg_;
};

}  // namespace

// out is reset before compiling and again on failure, so it never keeps a partial format;
// error_pos and message are written only on failure.
int compile_format(std::string_view text, Format& out, std::size_t* error_pos, std::string* message) {
    out = Format{};
    Compiler c(text, out);
    int r = c.run();
    if (r != IOS_OK) {
        if (error_pos) *error_pos = c.pos();
        if (message) *message = c.message();
        out = Format{};
    }
    return r;
}

}  // namespace zolm::units
