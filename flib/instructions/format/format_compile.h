// The input FORMAT compiler: FORCMP checks a FORMAT text of the INPUT
// paragraph and compiles it into the word array that the case reader and
// the format checks follow; NEXTFM scans one element of the text; BLDFMT
// builds the size text of an element for printing.
//
// Compiled words, from word 1, each element a code word and its operands:
//   7 r s       group start: repeat count r, record advances s inside it
//               (the outer group counts one more for its closing)
//   6           record advance
//   1 r w d     F or I field          -1 r w d    E, D or G field
//   2 r w d k   F/I after scale kP    -2 r w d k  E/D/G after scale kP
//   3 r w       A field
//   4 c         column position T or C
//   5 n         skip n columns (X)
//   9 g         end of an inner group that starts at word g
//   8 g         end of format; reading reverts to the group at word g
// A compiled format always starts 7 1 s 6.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zolm {

// Element codes of the compiled format.
enum FormatCode : std::int32_t {
    kFmtNumeric = 1,
    kFmtNumericE = -1,
    kFmtScaled = 2,
    kFmtScaledE = -2,
    kFmtChar = 3,
    kFmtColumn = 4,
    kFmtSkip = 5,
    kFmtRecord = 6,
    kFmtGroup = 7,
    kFmtEnd = 8,
    kFmtGroupEnd = 9,
};

// Limits of a field and of nesting.
inline constexpr std::int32_t kFmtMaxWidth = 20;
inline constexpr std::int32_t kFmtMaxDecimals = 9;
inline constexpr std::int32_t kFmtMaxDepth = 5;

// Element kinds returned by NEXTFM.
enum FormatKind : std::int32_t {
    kElemNoNumber = -3,  // a sign or number not followed by a descriptor
    kElemEnd = -2,       // no element left in the text
    kElemIllegal = -1,   // a character that is no edit descriptor
    kElemScale = 0,
    kElemNumeric = 1,  // F, I
    kElemScaled = 2,   // F, I after a non-zero kP
    kElemChar = 3,     // A
    kElemColumn = 4,   // T, C (column in width)
    kElemSkip = 5,     // X (count in repeat)
    kElemOpen = 6,
    kElemClose = 7,
    kElemComma = 8,
    kElemSlash = 9,
    kElemNumericE = 10,  // E, D, G
    kElemScaledE = 11,   // E, D, G after a non-zero kP
};

// Compiles the first words x ncpw characters of text (ncpw characters of
// one value also bound the width of an A field). compiled receives the
// words, used their number; errors go to unit with the text and a "$"
// marker, then the error decision at level 3. After an error compiled
// holds the words written so far.
void FORCMP(std::string_view text, std::int32_t ncpw, std::vector<std::int32_t>& compiled, std::int32_t unit,
            std::int32_t words, std::int32_t& used);

// Scans the element at position (counted from 1, advanced past it; blanks
// before it are skipped). A scale factor kP is folded into the element
// that follows it: scale = k, and a non-zero k turns kind 1 into 2 and 10
// into 11. repeat is 1 when none is written, width and decimals 0.
void NEXTFM(std::string_view text, std::int32_t& position, std::int32_t& kind, std::int32_t& repeat,
            std::int32_t& width, std::int32_t& decimals, std::int32_t& scale);

// The 4-character size text of a field: the width, then (unless kind is 3,
// an A field) "." and the decimals; blank-filled.
void BLDFMT(std::int32_t kind, std::int32_t width, std::int32_t decimals, std::span<char> text);

}  // namespace zolm
