// The token scanner of the stored instructions: names (with the form X(n)),
// numbers, quoted strings and special characters.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zolm {

// Token kinds; 0 is the end of the stored text (no token).
enum TokenKind : std::int32_t { kEndText = 0, kName = 1, kNumber = 2, kString = 3, kSpecial = 4 };

// Longest run of blanks, name or string characters a token may have.
inline constexpr std::int32_t kLongestRun = 32767;

// Reads the token at or after position pos of the stored text buf (positions
// 1..buf.size()) and leaves pos on its last character. value: a number's
// value, or n for the name form X(n); word: the token's first characters
// (|units| of them, blank-filled; a string without its quotation marks);
// length: the token's characters (1 for a special character); kind as above;
// status 0, or 1 when a run is longer than kLongestRun. A sign starts a
// number only when units is positive.
void GETHNG(std::span<const char> buf, std::int32_t& pos, float& value, std::span<char> word, std::int32_t units,
            std::int32_t& length, std::int32_t& kind, std::int32_t& status);

// The value of a number token's characters (digits, one period, a sign, an
// exponent after E or D that blanks may precede) in double precision: an
// infinity beyond the double range, 0 below it. GETHNG's float value is the
// missing code for a number a float cannot hold; a reader that stores
// values takes this one and checks it.
double number_value(std::string_view chars);

}  // namespace zolm
