// Lengths of the plot dialogs: a value held in inches shown and typed in
// inches ("IN"), centimetres ("CM") or points ("PT").
#pragma once

#include <cstdint>
#include <string>

namespace zolm {

// Unit codes of a length: 1 points, 2 centimetres, any other inches.
inline constexpr std::int16_t kUnitInch = 0, kUnitPoint = 1, kUnitCm = 2;

// Direction 1: value (inches) as text in the unit's form (points "nnnnPT",
// 6 characters; centimetres "nnn.nCM" and inches "nn.nnIN", 7), length
// set. Direction 2: reads text, whose suffix (from its second character
// on) sets the unit; without a suffix the unit stays, and a blank text
// keeps the value (ok only when it is above 0). ok false when the text
// does not read as a number.
void PXCVTSIZ(int direction, float& value, std::int16_t& unit, std::string& text, int& length, bool& ok);

}  // namespace zolm
