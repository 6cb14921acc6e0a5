// Small helpers of the work-file writer: texts read up to a stated length
// (blanks past the end of the caller's text), fields of a header block by
// their Fortran indexes, and a symbol character's row of the symbol table.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "flib/outplots/pxrecords.h"
#include "platform/kit/base/trim.h"

namespace zolm::pxtext {

// n characters of text from index from (0-based), blanks past its end.
inline std::string chars(std::string_view text, std::size_t from, std::int32_t n) {
    std::string s(static_cast<std::size_t>(std::max(n, 0)), ' ');
    for (std::size_t i = 0; i < s.size() && from + i < text.size(); ++i) s[i] = text[from + i];
    return s;
}

// Length without trailing blanks.
inline std::int32_t used_length(std::string_view s) { return static_cast<std::int32_t>(kit::trim_right(s).size()); }

// The field blank, then s as far as it goes.
template <std::size_t N>
void put_field(Text<N>& field, std::string_view s) {
    field.fill(' ');
    std::copy_n(s.begin(), std::min(s.size(), N), field.begin());
}

// The first n characters of text (at most the field's width) into the
// field; their length without trailing blanks.
template <std::size_t N>
std::int16_t put_cut(Text<N>& field, std::string_view text, std::int32_t n) {
    const std::string s = chars(text, 0, std::clamp<std::int32_t>(n, 0, static_cast<std::int32_t>(N)));
    put_field(field, s);
    return static_cast<std::int16_t>(used_length(s));
}

// Axis(i, a) of the (15,2) table.
inline float& axis(PXHEADER& h, int i, int a) { return h.Axis[static_cast<std::size_t>(i - 1 + 15 * (a - 1))]; }

// The row (1..64) of the symbol table for a symbol character: code - 31,
// lower case taken as upper case, control characters to row 1, and codes
// of 128 or more to the last row, so that no character reaches outside
// the table.
inline int symbol_row(char c) {
    int k = static_cast<unsigned char>(c) - 31;
    if (k > 64) k -= 32;
    return std::clamp(k, 1, 64);
}

// Symbol(k, 3): the legend number of symbol row k.
inline std::int16_t& symbol_legend(PXHEADER& h, int k) { return h.Symbol[static_cast<std::size_t>(k - 1 + 128)]; }

}  // namespace zolm::pxtext
