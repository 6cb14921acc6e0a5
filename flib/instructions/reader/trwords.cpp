/*
 * Holds the table of transformation words. Each entry gives its text, code, priority, argument
 * form, missing-value rule and a flag. The five reserved words with codes -4 to 0 come first, so
 * the entry for code c sits at index c+4. word_entry, priority and is_function all look up codes
 * through that index. lexicon_position goes the other way, from a word to its 1-based table
 * position, ignoring case.
 */
#include "flib/instructions/reader/trwords.h"

#include <cctype>

namespace zolm::trwords {

namespace {

// Operators and punctuation take no arguments and carry a false flag. Their priority is the one
// given.
constexpr Word op(std::string_view t, std::int32_t c, std::int32_t p, Missing m = Missing::none) {
    return Word{t, c, p, Args::none, m, false};
}
// Every function entry has priority 8.
constexpr Word fn(std::string_view t, std::int32_t c, Args a, Missing m = Missing::none, bool st = false) {
    return Word{t, c, 8, a, m, st};
}

}  // namespace

// The order of the entries is the code order. For example, + at index 5 has code 1 and IS at index
// 111 has code 107, so moving an entry changes the code that word_entry returns.
const std::array<Word, kLexiconSize> kLexicon = {{
    // Reserved words, used only to refuse case-variable names.
    op("XMIS", -4, 0),
    op("USE", -3, 0),
    op("OMIT", -2, 0),
    op("DELE", -1, 0),
    op("KASE", 0, 0),
    // Codes 1 to 16: operators.
    op("+", 1, 5, Missing::arith),
    op("-", 2, 5, Missing::arith),
    op("*", 3, 6, Missing::arith),
    op("/", 4, 6, Missing::arith),
    op("**", 5, 7, Missing::arith),
    op("MOD", 6, 7, Missing::arith),
    op("LT", 7, 4, Missing::order),
    op("LE", 8, 4, Missing::order),
    op("GT", 9, 4, Missing::order),
    op("GE", 10, 4, Missing::order),
    op("EQ", 11, 4, Missing::equal),
    op("NE", 12, 4, Missing::equal),
    op("AND", 13, 3),
    op("OR", 14, 3),
    op("IF", 15, 4),
    op("NOT", 16, 3),
    // Codes 17 to 32: one argument each.
    fn("LN", 17, Args::one, Missing::unary),
    fn("LOG", 18, Args::one, Missing::unary),
    fn("SQRT", 19, Args::one, Missing::unary),
    fn("EXP", 20, Args::one, Missing::unary),
    fn("ABS", 21, Args::one, Missing::unary),
    fn("INT", 22, Args::one, Missing::unary),
    fn("SIGN", 23, Args::one, Missing::unary),
    fn("SIN", 24, Args::one, Missing::unary),
    fn("COS", 25, Args::one, Missing::unary),
    fn("TAN", 26, Args::one, Missing::unary),
    fn("ASIN", 27, Args::one, Missing::unary),
    fn("ACOS", 28, Args::one, Missing::unary),
    fn("ATAN", 29, Args::one, Missing::unary),
    fn("RNDU", 30, Args::one),
    fn("RNDG", 31, Args::one),
    fn("NONB", 32, Args::one, Missing::unary),
    // Codes 33 to 40: unary minus, statement words and punctuation.
    op("-", 33, 6, Missing::unary),
    op("IF", 34, 2),
    op("THEN", 35, 0),
    op("(", 36, -2),
    op(")", 37, -2),
    op("=", 38, 2),
    op(".", 39, 0),
    op("CHAR", 40, 0),
    // Codes 41 to 79: list functions.
    fn("MDY", 41, Args::single),
    fn("MM", 42, Args::single),
    fn("DD", 43, Args::single),
    fn("YY", 44, Args::single),
    fn("JULN", 45, Args::single),
    fn("DAYJ", 46, Args::single),
    fn("DAYS", 47, Args::days),
    fn("N", 48, Args::any),
    fn("NMIS", 49, Args::any),
    fn("MIN", 50, Args::any),
    fn("MAX", 51, Args::any),
    fn("SUM", 52, Args::any),
    fn("SUMC", 53, Args::any),
    fn("MEAN", 54, Args::any),
    fn("SD", 55, Args::any),
    fn("SEM", 56, Args::any),
    fn("T", 57, Args::any),
    fn("TRIM", 58, Args::any),
    fn("TT", 59, Args::any),
    fn("MED", 60, Args::any),
    fn("IQR", 61, Args::any),
    fn("TRND", 62, Args::any),
    fn("TCON", 63, Args::any),
    fn("RHO", 64, Args::any),
    fn("B", 65, Args::even),
    fn("A", 66, Args::even),
    fn("R", 67, Args::even),
    fn("AREA", 68, Args::any),
    fn("TRAP", 69, Args::any),
    fn("LINT", 70, Args::five),
    fn("LIND", 71, Args::any),
    fn("LVAL", 72, Args::any),
    fn("INDX", 73, Args::any),
    fn("REC", 74, Args::odd),
    fn("FVAL", 75, Args::any),
    fn("REPL", 76, Args::any, Missing::none, true),
    fn("FILL", 77, Args::even, Missing::none, true),
    fn("TEXT", 78, Args::any, Missing::none, true),
    fn("SHOW", 79, Args::any, Missing::none, true),
    op(",", 80, -1),
    fn("GCDF", 81, Args::any),
    fn("TCDF", 82, Args::any),
    fn("CCDF", 83, Args::any),
    fn("FCDF", 84, Args::any),
    fn("GCDI", 85, Args::any),
    fn("TCDI", 86, Args::any),
    fn("CCDI", 87, Args::any),
    fn("FCDI", 88, Args::any),
    // Codes 89 to 95 are not assigned.
    op("----", 89, 0),
    op("----", 90, 0),
    op("----", 91, 8),
    op("----", 92, 8),
    op("----", 93, 0),
    op("----", 94, 0),
    op("----", 95, 0),
    fn("ZSCR", 96, Args::any, Missing::none, true),
    fn("SORT", 97, Args::any, Missing::none, true),
    fn("RANK", 98, Args::any, Missing::none, true),
    fn("ORD", 99, Args::any),
    fn("TO", 100, Args::none),
    // The word reader's own words.
    op("ARE", 101, 0),
    op(";", 102, 0),
    op("<", 103, 0),
    op(">", 104, 0),
    op("!", 105, 0),
    op(" ", 106, 0),
    op("IS", 107, 0),
}};

// Codes outside 1 to kCodesSearched get a blank entry with code 0 and no arguments. The reserved
// words can never be reached through this lookup.
const Word& word_entry(std::int32_t code) {
    static const Word none = op("----", 0, 0);
    if (code < 1 || code > kCodesSearched) return none;
    return kLexicon[static_cast<std::size_t>(code + 4)];
}

// An empty word, or one longer than 4 characters, never matches.
std::optional<std::int32_t> lexicon_position(std::string_view word) {
    if (word.empty() || word.size() > 4) return std::nullopt;
    // The search starts at position 6, which passes over the reserved words; position p holds code
    // p-5. Where a text appears twice, the first entry wins, so - gives position 7 (code 2, not
    // 33) and IF gives position 20 (code 15, not 34).
    for (std::int32_t p = 6; p <= kLexiconSize; ++p) {
        const auto t = kLexicon[static_cast<std::size_t>(p - 1)].text;
        // Unassigned entries are passed over, so their text never matches.
        if (t == "----" || t.size() != word.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < t.size() && same; ++i) {
            // Only the word is raised to upper case. The table's letters are already upper case,
            // so ln matches LN at position 22.
            same = std::toupper(static_cast<unsigned char>(word[i])) == static_cast<unsigned char>(t[i]);
        }
        if (same) return p;
    }
    return std::nullopt;
}

std::int32_t priority(std::int32_t code) { return word_entry(code).priority; }

// Entries built by op carry Args::none, so operators, punctuation and unassigned codes are never
// functions. The TO entry is also left out here.
bool is_function(std::int32_t code) {
    return code >= 1 && code <= kCodesSearched && code != kTo && word_entry(code).args != Args::none;
}

}  // namespace zolm::trwords
