// INVAR: the VARIABLE paragraph as a statistical program reads it for the
// loaded problem once its first paragraphs are read: names, label,
// frequency and weight variables, the variables in use, missing-value codes
// and limits and when they are applied; the program's stored cases are
// passed through new codes.
#pragma once

#include <cstdint>

namespace zolm {

// What a VARIABLE paragraph changed.
inline constexpr std::int32_t kVarNothing = 0, kVarCodes = 1, kVarSpecial = 2;

// vstat: kVarNothing, kVarSpecial (names of special variables or the use
// list given) or kVarCodes (missing-value codes or limits given; it wins).
// cunit: the unit of the program's case file (records of three header
// words, then one value per variable, ended by a record whose third word is
// -100); after a pass through new codes, the unit of the new file (the old
// one stays open and unchanged).
void INVAR(std::int32_t& vstat, std::int32_t& cunit);

}  // namespace zolm
