// The output line buffer BLBUF: listing lines assembled column by column
// (columns 1 to 136) and written as one line with the buffer's layout.
// A put routine whose field does not lie within columns 1..136 writes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zolm {

struct BLBUF {
    std::array<char, 136> line;   // the line text, 17 pieces of 8 characters
    std::array<char, 20> layout;  // its output layout; character 4 is the carriage control
};

// The run's line buffer.
BLBUF& blbuf();

// Blanks the line and builds the layout for the current line size.
void BLINIT();
// First N characters of str at column ICOL.
void BLMVCH(std::string_view str, std::int32_t icol, std::int32_t n);
// N bytes of a byte array from its position K at column ICOL.
void BLMVST(std::span<const char> buf, std::int32_t k, std::int32_t icol, std::int32_t n);
// First NCH characters of str NREP times side by side from column ICOL.
void BLMVCM(std::string_view str, std::int32_t icol, std::int32_t nch, std::int32_t nrep);
// Integer right-justified in IW columns (decimal, or hexadecimal for BLIHEX).
void BLINTG(std::int32_t ival, std::int32_t icol, std::int32_t iw);
void BLIHEX(std::int32_t ival, std::int32_t icol, std::int32_t iw);
// Real in |IW| columns: IW < 0 exponent form, ND >= 0 fixed with ND
// decimals (exponent form when it does not fit), ND < 0 the free form.
void BLREAL(float x, std::int32_t icol, std::int32_t iw, std::int32_t nd);
void BLDBLE(double d, std::int32_t icol, std::int32_t iw, std::int32_t nd);
// Writes the line to the listing unit: BLWRIT(listing unit, ICC, NSKIP).
void BLRITE(std::int32_t icc, std::int32_t nskip);
// Writes the line to UNIT: ICC 100 new page, -1 overprint, > 0 that many
// empty lines first; NSKIP empty lines after; counts the listing's lines;
// blanks the line.
void BLWRIT(std::int32_t unit, std::int32_t icc, std::int32_t nskip);
// Writes the line up to its last non-blank among columns 1 to 79, without
// empty lines or a change of carriage control; blanks the line.
void BLNOCR(std::int32_t unit);

}  // namespace zolm
