// What the two transformation run-times share besides their interpreter:
// the notes, error reports and listing lines they write.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zolm::transdetail {

// Messages of an operator that met a bad argument (after the case number).
inline constexpr std::string_view kDivide = " * ATTEMPT TO DIVIDE BY ZERO.";
inline constexpr std::string_view kMod = " * ATTEMPT TO MOD BY ZERO.";
inline constexpr std::string_view kLog = " * NON-POSITIVE LOG ARGUMENT:";
inline constexpr std::string_view kSqrt = " * NEGATIVE SQRT ARGUMENT:";
inline constexpr std::string_view kExp = " * TOO LARGE EXP ARGUMENT:";
inline constexpr std::string_view kInt = " * ARGUMENT OF INT() IS TOO BIG:";
inline constexpr std::string_view kTan = " * BAD TAN ARGUMENT:";
inline constexpr std::string_view kAsin = " * BAD ASIN ARGUMENT:";
inline constexpr std::string_view kAcos = " * BAD ACOS ARGUMENT:";

// A note " * CASE nnnn" + message, with the value when `value` is set,
// written when the print level is at least `level`.
void note(std::int32_t kase, std::string_view message, std::int32_t level);
void note(std::int32_t kase, std::string_view message, double value, std::int32_t level);
// The note of a power that cannot be formed.
void power_note(std::int32_t kase, double base, double exponent);
// AND, OR or NOT met a value that is neither 0, 1 nor missing.
void logic_error(std::int32_t kase);
// Too many IF blocks inside each other.
void nesting_error();
// FILL's arguments do not follow its pattern.
void fill_error();
// The code of a block does not fit the block (word: its position from 1):
// the message and the error decision.
void damaged(std::int32_t block, std::int32_t word);

// Starts a TEXT or SHOW line: the case number and the label characters
// (a label that is absent has has_label false).
struct Labels {
    std::array<std::array<char, 4>, 2> text{};
    std::array<bool, 2> has{};
};
void start_line(std::int32_t kase, const Labels& labels);
// TEXT: the characters at column 15 (zero bytes print as blanks).
void text_line(std::string_view text, std::int32_t col);
// Writes the line built; next_line also reserves the line after it.
void end_line();
void next_line();
// The SHOW layout: values to a line, and one value at its place in the
// line (the three codes in words).
std::int32_t show_per_line();
void show_value(double v, std::int32_t j, double m, bool wide);

}  // namespace zolm::transdetail
