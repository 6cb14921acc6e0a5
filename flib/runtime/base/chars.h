// Character utilities: moves and fills on byte arrays (positions counted
// from 1), the internal character code, word comparison with case folding
// and vowel-skipping abbreviations, substring search, upper-casing, and the
// name-list writer. Positions are those given; a position outside the array
// reads as a blank and is never written.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zolm {

// Internal code of a byte: digits 0-9, letters 10-35 (either case), blank
// and tab 36, punctuation 37-55, everything else 56.
std::int32_t intchr_code(unsigned char c);

// Positions I1..I2 := blanks (MOVBLK) or zero bytes (MOVZER).
void MOVBLK(std::span<char> buf, std::int32_t i1, std::int32_t i2);
void MOVZER(std::span<char> buf, std::int32_t i1, std::int32_t i2);
// N bytes from position K of src to position J of dst (overlap allowed).
void MOVEST(std::int32_t n, std::int32_t k, std::span<const char> src, std::int32_t j, std::span<char> dst);
// N characters from position K of a character argument to position J.
void MOVECH(std::int32_t n, std::int32_t k, std::string_view src, std::int32_t j, std::span<char> dst);
// N bytes from position I of a byte array into a character argument at K.
void MOVENC(std::int32_t n, std::int32_t i, std::span<const char> src, std::int32_t k, std::span<char> dst);
// Shifts words IB(LOCEND..LEXOLD-1) by NSPACE places and clears the words
// vacated (IB counted from 1); stops the run if the move leaves the array.
void MOVEIB(std::int32_t nspace, std::span<std::int32_t> ib, std::int32_t locend, std::int32_t lexold);
// One byte read or written at position K.
char GETCHR(std::span<const char> buf, std::int32_t k);
void PUTCHR(std::span<char> buf, std::int32_t k, char ch);
// Internal code of buf(K); INTCHS fills codes(1..N) from buf(IPOS..).
std::int32_t INTCHR(std::span<const char> buf, std::int32_t k);
void INTCHS(std::span<const char> buf, std::int32_t ipos, std::int32_t n, std::span<std::int32_t> codes);
// Word comparison: |N| <= 1 first characters only, N <= -2 exact over |N|
// characters, N >= 2 abbreviation of A against B (vowels of A may be skipped,
// A may end at a blank).
bool CMPCHR(std::span<const char> a, std::span<const char> b, std::int32_t n);
// Last position among 1..N that is not a blank or tab; 0 if none.
std::int32_t LNBC(std::span<const char> buf, std::int32_t n);
// First position from I0 where P(1..LP) occurs in S(1..LS), comparing
// internal codes; 0 if none, -1 for bad arguments.
std::int32_t INDXX(std::span<const char> s, std::int32_t ls, std::span<const char> p, std::int32_t lp, std::int32_t i0);
// Upper-cases the letters among positions 1..N in place.
void CAPSTR(std::span<char> buf, std::int32_t n);
// Writes N names of 8 characters to the listing with the name-list layout
// (characters 21 to 36 of INCHAR).
void LWNAME(std::span<const char> names, std::int32_t n);

}  // namespace zolm
