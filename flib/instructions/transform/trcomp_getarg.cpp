// GETARG: the word reader of the TRANSFORM compiler.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "flib/instructions/reader/gethng.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/trwords.h"
#include "flib/instructions/transform/trcomp.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/trim.h"

namespace zolm {

namespace {

using namespace trwords;

// The width of the word buffer handed to GETHNG; it is passed negated.
constexpr std::int32_t kWordChars = 64;

struct Token {
    std::int32_t kind = kEndText, start = 0, last = 0, status = 0;
    float value = 0;
    std::string word;  // the token's characters, blank-trimmed
};

// Reads one token starting at pos (at least 1) from the text cut at bound. The first character is
// derived from the last position and the word's length, and the word is trimmed of trailing
// blanks.
Token read_token(const ArgContext& ctx, std::int32_t pos) {
    Token t;
    std::int32_t p = std::max(pos, 1);
    std::int32_t len = 0;
    std::string w(kWordChars, ' ');
    const auto text = ctx.text.first(
        static_cast<std::size_t>(std::clamp<std::int32_t>(ctx.bound, 0, static_cast<std::int32_t>(ctx.text.size()))));
    GETHNG(text, p, t.value, std::span<char>(w), -kWordChars, len, t.kind, t.status);
    t.last = p;
    t.start = p - len + 1;
    t.word = std::string(kit::trim_right(w));
    return t;
}

// Returns '\0' outside positions 1 through bound, so look-ahead past the paragraph never matches
// an operator character.
char at(const ArgContext& ctx, std::int32_t p) {
    if (p < 1 || p > ctx.bound || p > static_cast<std::int32_t>(ctx.text.size())) return '\0';
    return ctx.text[static_cast<std::size_t>(p - 1)];
}

// The comparison key for names: the first 8 characters in upper case. For example, "weight_total"
// gives "WEIGHT_T".
std::string upper8(std::string_view s) {
    std::string u(s.substr(0, std::min<std::size_t>(8, s.size())));
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

bool same_name(const Name8& n, const std::string& u) { return upper8(name_view(n)) == u; }

// A table capped below the fixed maximum, because of a small workspace, reports error 18. A table
// at the full cap reports its own full error: 7 for constants, 15 for names.
std::int32_t limit_error(std::int32_t limit, std::int32_t full) { return limit < kMaxConstants ? 18 : full; }

void reserved_word_message(std::string_view word4) {
    LINUP(4, 0);
    listing_line(" ***  ERROR  *** A WORD MUST NOT BEGIN WITH " + std::string(word4) + ".");
    listing_line(std::string(17, ' ') + "IT IS RESERVED FOR SPECIAL PURPOSES AND CANNOT BE USED");
    listing_line(std::string(17, ' ') + "AS A VARIABLE NAME OR IN THE TRANSFORMATION PARAGRAPH.");
    GETSER(3);
}

// A number's value read in double precision from its characters; false when
// the run's values cannot hold it. A number too small for them reads as 0
// (or the nearest value they hold), as any number is rounded to them.
bool number_value(const std::string& word, float fallback, bool double_precision, double& v) {
    std::string s = word;
    // A trailing period ("2.") and a leading plus are removed before parsing, because from_chars
    // accepts neither. A leading period gets a 0 in front of it.
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (!s.empty() && s.front() == '+') s.erase(0, 1);
    if (!s.empty() && s.front() == '.') s.insert(0, "0");
    const bool negative = !s.empty() && s.front() == '-';
    v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the double range: the exponent's sign tells too large from
        // too small, the digits before it being far fewer than 300.
        const auto e = s.find('E');
        // Out of range with no exponent, or with a positive one, means too large, so false is
        // returned. A negative exponent means too small, and the value becomes a zero of the
        // number's sign.
        if (e == std::string::npos || s.compare(e + 1, 1, "-") != 0) return false;
        v = negative ? -0.0 : 0.0;
        return true;
    }
    // When the characters do not parse completely, GETHNG's float value is used instead.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) v = fallback;
    // The largest float plus half its last place: beyond it a number rounds
    // to no float at all.
    constexpr double kFloatBound = 0x1.ffffffp+127;
    return double_precision || std::fabs(v) < kFloatBound;
}

}  // namespace

void GETARG(ArgContext& ctx, std::int32_t& code, std::int32_t& pos, std::int32_t& status) {
    // These flags describe only the current call, so they are cleared before every read.
    ctx.ends_statement = ctx.added_name = ctx.reserved_word = false;
    status = kArgOk;
    code = 0;
    const Token t = read_token(ctx, pos + 1);
    ctx.start = t.start;
    // A GETHNG failure is error 3, with pos left at the failing word but no further than bound.
    if (t.status != 0) {
        pos = std::min(t.last, ctx.bound);
        status = 3;
        return;
    }
    if (t.kind == kEndText || t.start > ctx.bound) {
        pos = ctx.bound;
        status = kArgEnd;
        return;
    }
    pos = t.last;
    switch (t.kind) {
        // A quoted string is not a valid word in a statement. TEXT reads its quotes with its own
        // scanner.
        case kString:
            status = 6;
            return;
        case kNumber: {
            auto& cons = *ctx.constants;
            // Checks that there is room before the constant is added, so a full table never grows.
            if (static_cast<std::int32_t>(cons.size()) >= ctx.const_limit) {
                status = limit_error(ctx.const_limit, 7);
                return;
            }
            // A number ending in a period is followed by a peek at the next token. For example,
            // "2.*X" continues, while "2. Y" or "2.(" end the statement.
            if (t.word.size() > 1 && t.word.back() == '.') {
                // "2." ends the statement unless an operator follows at once.
                const Token n = read_token(ctx, t.last + 1);
                const bool op =
                    n.kind == kSpecial && n.start <= ctx.bound && n.word != "(" && n.word != "." && n.word != ";";
                ctx.ends_statement = !op;
            }
            double v = 0;
            if (!number_value(t.word, t.value, ctx.double_precision, v)) {
                status = 6;
                return;
            }
            cons.push_back(v);
            // Constant k, counted from 1, is the word -(kConstBase + k), with k being the table's
            // new size.
            code = -(kConstBase + static_cast<std::int32_t>(cons.size()));
            return;
        }
        case kSpecial: {
            const char c = t.word.empty() ? ' ' : t.word[0];
            // The character right after the operator, used to recognize two-character operators.
            const char n = at(ctx, t.last + 1);
            switch (c) {
                case '+':
                    code = kAdd;
                    return;
                case '-':
                    code = kSub;
                    return;
                case '/':
                    code = kDiv;
                    return;
                case '(':
                    code = kOpen;
                    return;
                case ')':
                    code = kClose;
                    return;
                case ',':
                    code = kComma;
                    return;
                case '.':
                case ';':
                    code = kEnd;
                    return;
                case '!':
                    code = kNot;
                    return;
                case '*': {
                    // Two "*" tokens make a power, and pos moves over the second one.
                    const Token m = read_token(ctx, t.last + 1);
                    if (m.kind == kSpecial && m.word == "*" && m.start <= ctx.bound) {
                        pos = m.last;
                        code = kPow;
                    } else {
                        code = kMul;
                    }
                    return;
                }
                case '<':
                    // "<=" gives LE and "<>" gives NE, with pos moved over the second character.
                    // Anything else after "<" leaves LT.
                    if (n == '=' || n == '>') ++pos;
                    code = n == '=' ? kLE : n == '>' ? kNE : kLT;
                    return;
                case '>':
                    if (n == '=') ++pos;
                    code = n == '=' ? kGE : kGT;
                    return;
                case '=':
                    if (n == '=') {
                        ++pos;
                        code = kEQ;
                    } else {
                        code = ctx.in_condition ? kEQ : kAssign;
                    }
                    return;
                default:
                    status = 19;
                    return;
            }
        }
        default:
            break;
    }
    // A name.
    const auto nv = static_cast<std::int32_t>(ctx.variables.size());
    auto& names = *ctx.names;
    // GETHNG hands X(n) over as the word "X(" with n as its value. With new variables, names added
    // so far count as variables too. For example, with nv 10 and 2 added names, X(12) is accepted
    // and X(13) is error 16.
    if (t.word == "X(") {
        const std::int32_t extra = ctx.new_variables ? static_cast<std::int32_t>(names.size()) - kReservedNames : 0;
        if (!(t.value >= 1 && static_cast<double>(t.value) <= nv + extra)) {
            status = 16;
            return;
        }
        code = -static_cast<std::int32_t>(t.value);
        return;
    }
    // A name keeps its first 8 characters: each one cut is noted once.
    if (t.word.size() > 8 && std::find(ctx.cut_noted.begin(), ctx.cut_noted.end(), t.word) == ctx.cut_noted.end()) {
        ctx.cut_noted.push_back(t.word);
        LINUP(2, 0);
        instr_message(-1,
                      {"THE NAME " + t.word + " IS LONGER THAN 8 CHARACTERS.  " + t.word.substr(0, 8) + " IS USED."});
    }
    // Only words of up to 4 characters are looked up in the lexicon. A word's code is its lexicon
    // position minus 5.
    const auto lex = t.word.size() <= 4 ? lexicon_position(t.word) : std::nullopt;
    const std::int32_t lcode = lex ? *lex - 5 : 0;
    // Lexicon words other than functions are returned before any case variable is compared, so
    // such a word always acts as itself. Codes 101 and 107 both become an assignment.
    if (lex && !is_function(lcode)) {
        code = (lcode == 101 || lcode == 107) ? kAssign : lcode;
        if (lcode > kCodesSearched && code != kAssign) status = 19;
        return;
    }
    const std::string u = upper8(t.word);
    // Case variables are searched before function words and the special names, so a variable named
    // like a function is read as the variable.
    for (std::int32_t c = 1; c <= nv; ++c) {
        if (!same_name(ctx.variables[static_cast<std::size_t>(c - 1)], u)) continue;
        // A variable starting with one of the first five lexicon entries gets the message and the
        // flag, but its variable code is still returned.
        for (std::size_t r = 0; r < 5; ++r) {
            const auto w = kLexicon[r].text;
            if (u.compare(0, w.size(), w) == 0) {
                std::string w4(w);
                w4.resize(4, ' ');
                reserved_word_message(w4);
                ctx.reserved_word = true;
                break;
            }
        }
        code = -c;
        return;
    }
    if (lex) {
        code = lcode;
        return;
    }
    // These special names read fixed constant slots instead of entering the names table.
    if (u == "KASE") {
        code = -(kConstBase + kConstCase);
        return;
    }
    if (u == "XMIS") {
        code = -(kConstBase + kConstMissing);
        return;
    }
    if (u == "TOOBIG") {
        code = -(kConstBase + kConstTooBig);
        return;
    }
    if (u == "TOOSMALL") {
        code = -(kConstBase + kConstTooSmall);
        return;
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (same_name(names[k], u)) {
            // Name k of the table, counted from 1, is the word -(kNameBase + k).
            code = -(kNameBase + static_cast<std::int32_t>(k) + 1);
            return;
        }
    }
    if (static_cast<std::int32_t>(names.size()) >= ctx.name_limit) {
        status = limit_error(ctx.name_limit, 15);
        return;
    }
    // A new name is stored cut to 8 characters in its written case. added_name lets the compiler
    // watch whether it is assigned first.
    names.push_back(name8(t.word.substr(0, std::min<std::size_t>(8, t.word.size()))));
    ctx.added_name = true;
    code = -(kNameBase + static_cast<std::int32_t>(names.size()));
}

}  // namespace zolm
