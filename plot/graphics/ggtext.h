// Text helpers of the graphics layer: tick-label numbers, power-of-ten
// factor texts, text lengths and the character values of symbol escapes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolm {

// The tick-label text of VALUE (at most 5 characters, no leading blanks): a
// whole number through the integer formatter, else the compact real form.
std::string GGFTOA(float value);
// The numbers of one axis, start + k step for k = 0..steps, in one form:
// the ticks taken at the round values the scale chose (the step's leading
// digits, the start on their grid or with its own fewest decimals, where
// the single precision start lies within a few units in its last place of
// them), each with the fewest decimals that write every tick as it stands
// (within a thousandth of a step), so that every tick's number differs
// from its neighbours' however small the values or narrow the span. Fewer
// decimals only when a number would pass width characters, each then the
// tick as given rounded to them, within half its last digit. When the
// largest is a million or more or all lie below a thousandth, each in
// exponent form with the same mantissa decimals. A tick within a
// thousandth of a step of 0 is 0.
std::vector<std::string> gg_axis_numbers(double start, double step, int steps, std::size_t width = 16);
// The power-of-ten factor: "10^" (short) or "[x10^" (long), the exponent's
// sign and digits, the lowering control "~", and "]" in the long form. Only
// the exponent's low 16 bits count.
std::string GGS10X(std::int32_t iexp, bool qshort);
// A text as characters, for a screen that shows texts in character cells:
// a raise above the line ("^") stays "^" and a lowering below it ("~")
// becomes "_", so that "[x10^21~]" reads "[x10^21]" and a subscript
// "H~2^O" reads "H_2O"; the marks that bring the text back to its line
// are dropped.
std::string gg_cell_text(std::string_view text);
// Position (from 1) of the last character of text(1:n) above a blank, or 0.
std::int32_t GGSTRLEN(std::string_view text, std::int32_t n);
// The value of character i (from 1) of text: "1".."9" 1..9, letters of
// either case 10..35, the blank 36, anything else 0.
std::int16_t GGINTCHR(std::string_view text, int i);

}  // namespace zolm
