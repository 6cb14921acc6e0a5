#include "sx/editor/sxgetctx.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

#include "flib/runtime/base/chars.h"
#include "sx/core/sxscreen.h"

namespace zolm {
namespace {

enum class Kind { word = 1, number, quoted, special };

struct Token {
    Kind kind = Kind::special;
    std::string text;  // upper case for words
    int line = 0, col = 0;
};

bool letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The tokens of the line store, line by line: blanks are skipped; a "#"
// outside a quoted string ends the line.
class Scanner {
public:
    explicit Scanner(LineIndex rx) : rx_(rx) {}

    std::optional<Token> next() {
        for (;;) {
            if (!have_) {
                // line_ counts the lines read, from 1, and the store ends after Filsiz; a Qfatal
                // set during a line's read also ends the scan as if at the end.
                if (line_ >= sxview().Filsiz) return std::nullopt;
                text_ = SXGETLIN(rx_, ++line_);
                if (sxscreen().Qfatal) return std::nullopt;
                pos_ = 0;
                have_ = true;
            }
            while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
            if (pos_ >= text_.size() || text_[pos_] == '#') {
                have_ = false;
                continue;
            }
            return token();
        }
    }
    // Leaves the rest of the current line unread.
    void skip_line() { have_ = false; }

private:
    // Past the line's end this gives a blank, so the one- or two-character look-ahead never reads
    // outside text_ and never matches a digit or sign.
    char at(std::size_t i) const { return i < text_.size() ? text_[i] : ' '; }

    Token token() {
        Token t;
        t.line = line_;
        t.col = static_cast<int>(pos_) + 1;
        const std::size_t start = pos_;
        const char c = text_[pos_];
        if (letter(c)) {
            t.kind = Kind::word;
            while (pos_ < text_.size() && (letter(text_[pos_]) || digit(text_[pos_]))) ++pos_;
        } else if (digit(c) || ((c == '.' || c == '+' || c == '-') && digit(at(pos_ + 1)))) {
            t.kind = Kind::number;
            if (c == '+' || c == '-') ++pos_;
            while (digit(at(pos_)) || at(pos_) == '.') ++pos_;
            const char e = static_cast<char>(std::toupper(static_cast<unsigned char>(at(pos_))));
            // An E or D is taken as an exponent only with a digit, or a sign and a digit, after
            // it; pos_ += 2 passes the letter and that digit or sign, so "1.5E+3" is one number,
            // while in "2EX" the number is "2".
            if ((e == 'E' || e == 'D') &&
                (digit(at(pos_ + 1)) || ((at(pos_ + 1) == '+' || at(pos_ + 1) == '-') && digit(at(pos_ + 2))))) {
                pos_ += 2;
                while (digit(at(pos_))) ++pos_;
            }
        } else if (c == '\'' || c == '"') {
            // To the closing quote (a doubled quote stands for one), or to
            // the end of the line.
            t.kind = Kind::quoted;
            ++pos_;
            while (pos_ < text_.size()) {
                // A doubled quote ('it''s') passes both quotes and stays inside the string; an
                // unclosed string runs to the line's end, so a "#" inside it is text.
                if (text_[pos_] == c) {
                    if (at(pos_ + 1) != c) {
                        ++pos_;
                        break;
                    }
                    ++pos_;
                }
                ++pos_;
            }
        } else {
            ++pos_;
        }
        t.text = text_.substr(start, pos_ - start);
        if (t.kind == Kind::word)
            for (char& ch : t.text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return t;
    }

    LineIndex rx_;
    std::string text_;
    std::size_t pos_ = 0;
    int line_ = 0;
    bool have_ = false;
};

// Paragraphs holding expressions, in which "/" is mostly a division.
bool expression_paragraph(const std::string& name) {
    // Entries are padded with blanks to eight, and the comparison uses name's length as a positive
    // length, with the abbreviation rules SXCMPCHR gives that case.
    static constexpr std::array<std::string_view, 4> kNames = {"TRAN    ", "FUN     ", "FPARM   ", "AGGR    "};
    return std::any_of(kNames.begin(), kNames.end(),
                       [&](std::string_view w) { return SXCMPCHR(w, name, static_cast<int>(name.size())); });
}

// The scanner takes a period after digits into the number, so "3." is how a sentence that ends in
// a number shows its end.
bool ends_with_period(const Token& t) { return t.kind == Kind::number && t.text.back() == '.'; }

}  // namespace

std::int32_t SXINTCHR(char c) {
    const auto u = static_cast<unsigned char>(c);
    return intchr_code(u > 127 ? 127 : u);
}

bool SXCMPCHR(std::string_view b, std::string_view a, int length) {
    // Both copies are padded with blanks to the length's size so CMPCHR can read that many
    // characters from each: with b "AB" and length -4, b is compared as "AB  ".
    const std::size_t n = static_cast<std::size_t>(std::abs(length));
    std::string bb(b), aa(a);
    bb.resize(std::max(bb.size(), n), ' ');
    aa.resize(std::max(aa.size(), n), ' ');
    return CMPCHR(std::span<const char>(bb.data(), bb.size()), std::span<const char>(aa.data(), aa.size()), length);
}

void SXGETCTX(LineIndex rx, std::string& key, std::string& subkey) {
    SXVIEW& v = sxview();
    // Row and Col are saved here and put back at the end, so the cursor is left where it was
    // whatever the calls between do to them.
    const int row = v.Row, col = v.Col;
    SXUPDATR(rx, 1, sxscreen().Maxrow);
    key = subkey = "*";
    // A character under the cursor counts as lying before it.
    const int line = v.Row + v.Offset;
    const std::string here = SXGETLIN(rx, line);
    // On "TRAN X=1" with col 6 (the X), cursor is 7, so X lies before it and "=" at column 7 is
    // past; on a blank or beyond the line's end, cursor stays col.
    const int cursor =
        static_cast<std::size_t>(col) <= here.size() && here[static_cast<std::size_t>(col - 1)] != ' ' ? col + 1 : col;
    const auto past = [&](const Token& t) { return t.line > line || (t.line == line && t.col >= cursor); };

    Scanner scan(rx);
    std::string before;  // the last word before the cursor in the paragraph
    std::optional<Token> t = scan.next();
    bool done = false;
    while (!done && t) {
        // A paragraph name: the next word.
        while (t && t->kind != Kind::word) t = scan.next();
        if (!t) break;
        key = t->text;
        subkey = "*";
        before.clear();
        // The name is kept even when it lies past the cursor: a cursor between paragraphs, or
        // before the first one, gets the next paragraph's name.
        if (past(*t)) break;
        // The rest of an END line is passed over: the cursor on that line
        // is passed with it, and the help is the END paragraph's.
        if (t->text == "END") {
            // With the cursor on the END line or above it, key stays END; otherwise the first word
            // after that line is read as a new paragraph name.
            if (t->line >= line) break;
            scan.skip_line();
            t = scan.next();
            continue;
        }
        const bool expressions = expression_paragraph(t->text);
        // prev starts as a period so that the first word after the paragraph name counts as a
        // sentence's start.
        Token prev{Kind::special, ".", 0, 0};
        t = scan.next();
        for (;;) {
            if (!t || past(*t)) {
                done = true;
                break;
            }
            const bool after_period =
                prev.text == "." || prev.text == ";" || prev.text == "%" || ends_with_period(prev);
            // In expression paragraphs a "/" ends the paragraph only right after a sentence's end;
            // "$" ends any paragraph.
            if (t->text == "$" || (t->text == "/" && (!expressions || after_period))) {
                t = scan.next();
                break;  // a new paragraph
            }
            // IS and ARE stand for "=".
            if (t->kind == Kind::word && (t->text == "IS" || t->text == "ARE")) {
                prev = Token{Kind::special, "=", t->line, t->col};
                t = scan.next();
                continue;
            }
            if (t->kind == Kind::word) before = t->text;
            // In "VARIABLE NAMES = A." VARIABLE is followed by a word and leaves "*", while NAMES
            // is followed by "=" and becomes subkey. The look-ahead token is not used up here: the
            // loop looks at it next.
            if (t->kind == Kind::word && (prev.kind == Kind::word || after_period)) {
                subkey = "*";
                const Token candidate = *t;
                prev = *t;
                t = scan.next();
                if (!t || past(*t) || t->text == "=" || t->text == "." || t->text == "(" || t->text == "IS" ||
                    t->text == "ARE")
                    subkey = candidate.text;
                continue;
            }
            prev = *t;
            t = scan.next();
        }
    }
    // When no keyword was found, the last word before the cursor in this paragraph is the subkey;
    // before is cleared at each paragraph name.
    if (subkey == "*" && !before.empty()) subkey = before;
    v.Row = row;
    v.Col = col;
}

}  // namespace zolm
