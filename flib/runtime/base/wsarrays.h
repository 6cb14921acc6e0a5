// The library's named workspace arrays by index, and typed views of any
// workspace array (library or program): the word of an element, whole
// arrays copied into vectors and back, and text kept in 4-character words.
// An array that is not allocated (or index 0) has size 0 and reads as
// empty; the store and set calls never write one, resize and the assign
// calls size it first.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flib/runtime/base/name8.h"

namespace zolm::ws {

// Library array indices (element type in brackets: 1 integer, 2 real,
// 4 name).
inline constexpr std::int32_t TITL = -1;   // the problem title (4)
inline constexpr std::int32_t FORM = -2;   // the data format text (2)
inline constexpr std::int32_t MDIR = -3;   // the secondary directory's rows (1)
inline constexpr std::int32_t MDTG = -4;   // the secondary directory's tags (2)
inline constexpr std::int32_t XMIS = -5;   // missing-value codes by variable (2)
inline constexpr std::int32_t XMAX = -6;   // upper limits by variable (2)
inline constexpr std::int32_t XMIN = -7;   // lower limits by variable (2)
inline constexpr std::int32_t VNAM = -8;   // variable names (4)
inline constexpr std::int32_t TNAM = -9;   // names of new and used variables, of the save file's data sets (4)
inline constexpr std::int32_t TIND = -10;  // the group store's variable index (1)
inline constexpr std::int32_t PBUF = -11;  // the instruction buffer (4)
inline constexpr std::int32_t VUSE = -12;  // the use list: variables in use, in order (1)
inline constexpr std::int32_t SUSE = -13;  // the save file's table of contents (1)
inline constexpr std::int32_t TEMP = -14;  // scratch names and texts (4)
inline constexpr std::int32_t TABL = -15;  // the transformation code words (1)
inline constexpr std::int32_t LVAL = -16;  // per variable: where its group values start in VALS (1)
inline constexpr std::int32_t LNAM = -17;  // per variable: where its group names start in NAMS (1)
inline constexpr std::int32_t VALS = -18;  // the group store's values (2)
inline constexpr std::int32_t NAMS = -19;  // the group store's names (4)
inline constexpr std::int32_t TN = -20;    // the transformation names (4)
inline constexpr std::int32_t TRNT = -21;  // the values of the transformation names (2)
inline constexpr std::int32_t CONS = -22;  // the transformation constants (2)
inline constexpr std::int32_t TSTO = -23;  // the transformation value stack (2)
inline constexpr std::int32_t RBUF = -24;  // a buffer of read names and texts (4)
inline constexpr std::int32_t FORQ = -25;  // the data format's items (1)
inline constexpr std::int32_t INTS = -26;  // print codes and other integer lists (1)
inline constexpr std::int32_t GRPV = -27;  // the grouping variables (1)
inline constexpr std::int32_t FOUT = -28;  // the output format text (2)
inline constexpr std::int32_t PPNM = -29;  // the paragraph names, in order (4)
inline constexpr std::int32_t LPNM = -30;  // where each paragraph starts in PBUF (1)
inline constexpr std::int32_t KEPT = -31;  // the variables kept (1)
inline constexpr std::int32_t KISS = -32;  // scratch reals (2)

// First workspace word of element i (from 1) of array j, whatever its
// element type. The array must be allocated and i lie within it.
std::int32_t word(std::int32_t j, std::int64_t i);
// Elements of array j (0 when not allocated).
std::int32_t size(std::int32_t j);
// The elements of an integer array (one word each) in place, found with
// one look-up; empty when it is not allocated or holds another type. Valid
// until workspace arrays move (any allocation), so take it afresh after one.
std::span<std::int32_t> int_view(std::int32_t j);

// The whole array as integers, reals or names (the name bytes as stored).
std::vector<std::int32_t> ints(std::int32_t j);
std::vector<float> floats(std::int32_t j);
std::vector<Name8> names(std::int32_t j);
// Element i (from 1) of a name array.
Name8 name(std::int32_t j, std::int64_t i);
// The names with zero bytes read as blanks.
std::vector<Name8> blanked_names(std::int32_t j);

// Stores the leading values into the array as it is sized (values beyond
// its end are dropped).
void store_ints(std::int32_t j, std::span<const std::int32_t> v);
void store_floats(std::int32_t j, std::span<const float> v);
void store_names(std::int32_t j, std::span<const Name8> v);
// Stores name i (from 1) of a name array.
void set_name(std::int32_t j, std::int64_t i, const Name8& n);

// Resizes array j to n elements keeping its contents (RESYZE); n <= 0
// frees it. An array not allocated stays so for n <= 0.
void resize(std::int32_t j, std::int32_t n);
// Sizes the array to the values and stores them.
void assign(std::int32_t j, std::span<const Name8> v);
void assign(std::int32_t j, std::span<const float> v);
void assign(std::int32_t j, std::span<const std::int32_t> v);
// Text in 4-character words, the array sized to the text, and back (zero
// bytes read as blanks, trailing blanks cut).
void assign_text(std::int32_t j, std::string_view text);
std::string text(std::int32_t j);

}  // namespace zolm::ws
