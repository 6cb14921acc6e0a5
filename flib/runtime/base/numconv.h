// Number and text conversions: integers, hexadecimal, fixed-point and
// exponent forms and the compact free form edited into fixed columns of a
// byte array (first column counted from 1), a reader of numbers in
// instruction text, and the builder of output layouts. A number that does
// not fit its field, and a value that is not a finite number, fills the
// field with asterisks. A field outside the array is not written.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zolm {

// Decimal integer right-justified in columns ICOL..ICOL+IW-1.
void ITOA(std::span<char> buf, std::int32_t ival, std::int32_t icol, std::int32_t iw);
// Decimal integer right-justified in w columns as a string (w asterisks
// when it does not fit).
std::string fmt_i(std::int64_t v, std::int32_t w);
// Hexadecimal digits right-justified; columns left of them are kept. A
// negative value shows its 32-bit pattern.
void ITOAZ(std::span<char> buf, std::int32_t ival, std::int32_t icol, std::int32_t iw);
// Fixed notation with ND decimals (at most 16), rounded half away from zero.
void DDECOD(double x, std::int32_t nd, std::span<char> buf, std::int32_t icol, std::int32_t iw);
// Fixed with ND decimals when it fits (ND >= 0), else exponent form.
void DTOAF(std::span<char> buf, double x, std::int32_t icol, std::int32_t iw, std::int32_t nd);
void FTOAF(std::span<char> buf, float x, std::int32_t icol, std::int32_t iw, std::int32_t nd);
// Compact free form in the rightmost min(IW, 8) columns of the field.
void FTOA(std::span<char> buf, float x, std::int32_t icol, std::int32_t iw);
void DTOA(std::span<char> buf, double x, std::int32_t icol, std::int32_t iw);
// Reads a number from buf(IPOS..ILAST) into VAL, advancing IPOS; VAL is the
// missing-value code (PCMISS word 1) when no number is read.
void ATOFLO(std::span<const char> buf, std::int32_t ilast, std::int32_t& ipos, float& val);
// Builds a layout of 4 x NWORDS characters for lines of LSIZE columns made
// of NCH-character items, with (ICC = 1) or without a carriage-control item.
void MKAFMT(std::int32_t nch, std::int32_t lsize, std::int32_t icc, std::int32_t nwords, std::span<char> layout);

}  // namespace zolm
