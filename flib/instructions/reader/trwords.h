// The code words of a compiled transformation block and the transformation
// word table (the compiler's lexicon): one entry per word with its code, its
// priority in the compiler's operator stack, the argument rule it follows
// and the missing-value rule the run-time applies to it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zolm::trwords {

// Operand ranges of the code words.
inline constexpr std::int32_t kMaxVariable = 10000;  // -1..-10000: case variable
inline constexpr std::int32_t kConstBase = 10000;    // -(10000 + k): constant k
inline constexpr std::int32_t kMaxConstants = 3000;
inline constexpr std::int32_t kNameBase = 13000;  // -(13000 + t): name t
inline constexpr std::int32_t kMaxNames = 3000;
inline constexpr std::int32_t kTargetBase = 16000;      // -(16000 + C): target case variable
inline constexpr std::int32_t kNameTargetBase = 29000;  // -(29000 + t): target name
inline constexpr std::int32_t kCountBase = 1000;        // 1000 + n: argument count
inline constexpr std::int32_t kOmit = 301;
inline constexpr std::int32_t kDelete = 302;

// Reserved constants and names.
inline constexpr std::int32_t kConstMissing = 1, kConstTooBig = 2, kConstTooSmall = 3, kConstCase = 4;
inline constexpr std::int32_t kReservedConstants = 4;
inline constexpr std::int32_t kNameUse = 2, kNameOmit = 4, kNameDelete = 5;
inline constexpr std::int32_t kReservedNames = 7;
inline constexpr std::array<std::string_view, kReservedNames> kReservedNameWords = {
    "KASE", "USE", "XMIS", "OMIT", "DELETE", "TOOBIG", "TOOSMALL"};

// Operator and function codes the compiler treats specially.
enum Code : std::int32_t {
    kAdd = 1,
    kSub = 2,
    kMul = 3,
    kDiv = 4,
    kPow = 5,
    kMod = 6,
    kLT = 7,
    kLE = 8,
    kGT = 9,
    kGE = 10,
    kEQ = 11,
    kNE = 12,
    kAnd = 13,
    kOr = 14,
    kIfValue = 15,
    kNot = 16,
    kFirstOneArg = 17,
    kLn = 17,
    kLog = 18,
    kSqrt = 19,
    kExp = 20,
    kAbs = 21,
    kInt = 22,
    kSign = 23,
    kSin = 24,
    kCos = 25,
    kTan = 26,
    kAsin = 27,
    kAcos = 28,
    kAtan = 29,
    kRndu = 30,
    kRndg = 31,
    kNonb = 32,
    kLastOneArg = 32,
    kNeg = 33,
    kIf = 34,
    kThen = 35,
    kOpen = 36,
    kClose = 37,
    kAssign = 38,
    kEnd = 39,
    kChar = 40,
    kFirstList = 41,
    kDays = 47,
    kB = 65,
    kA = 66,
    kR = 67,
    kLint = 70,
    kRec = 74,
    kRepl = 76,
    kFill = 77,
    kText = 78,
    kShow = 79,
    kComma = 80,
    kFirstUnassigned = 89,  // 89 to 95 are not assigned: they do nothing
    kLastUnassigned = 95,
    kZscr = 96,
    kSort = 97,
    kRank = 98,
    kOrd = 99,
    kTo = 100,
};

// How many arguments a function takes.
enum class Args : std::uint8_t {
    none,    // an operator or punctuation
    one,     // exactly one, no count word (codes 17 to 32, CHAR)
    any,     // a list of any length, preceded by its count word
    single,  // a list of exactly one (MDY to DAYJ)
    days,    // 1 or 3
    five,    // exactly 5
    odd,     // an odd number
    even,    // an even number
};

// The run-time's check of missing operands (0: none).
enum class Missing : std::uint8_t { none = 0, arith = 1, order = 2, equal = 3, unary = 4 };

struct Word {
    std::string_view text;  // up to 4 characters
    std::int32_t code;      // -4..0 reserved words, 1..100 codes, 101.. readers' words
    std::int32_t priority;
    Args args;
    Missing missing;
    bool statement;  // a statement function (a statement of its own)
};

// The lexicon in table order: position p holds code p - 5.
inline constexpr std::int32_t kLexiconSize = 112;
extern const std::array<Word, kLexiconSize> kLexicon;
// Number of codes searched.
inline constexpr std::int32_t kCodesSearched = 100;

// The entry of a code 1..100.
const Word& word_entry(std::int32_t code);
// The position of a word (at most 4 characters, any case) among the codes
// 1..100 and the readers' words (positions 6..112); nullopt when absent.
std::optional<std::int32_t> lexicon_position(std::string_view word);
// Priority of a code in the operator stack.
std::int32_t priority(std::int32_t code);
// A function code (priority 8: the one-argument functions and the lists).
bool is_function(std::int32_t code);

// Operand classification.
inline bool is_operand(std::int32_t w) { return w < 0; }
inline bool is_constant(std::int32_t w) { return w < -kConstBase && w >= -(kConstBase + kMaxConstants); }
inline bool is_name(std::int32_t w) { return w < -kNameBase && w >= -(kNameBase + kMaxNames); }
inline bool is_variable(std::int32_t w) { return w < 0 && w >= -kMaxVariable; }

}  // namespace zolm::trwords
