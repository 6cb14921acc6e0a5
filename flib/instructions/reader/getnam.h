// The list reader GETNAM (a command whose values name entries of a list,
// with ALL, EACH, NONE, X(n) and TO ranges) and the reader of subscripted
// commands GETMEI.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flib/instructions/reader/records.h"

namespace zolm {

// Option flags of GETNAM, taken off the option code in this order; what
// is left, with the code's sign, is the GETME type code.
inline constexpr std::int32_t kNamSubscript = 20000;  // a subscript is allowed
inline constexpr std::int32_t kNamExact = 10000;      // exact command match
inline constexpr std::int32_t kNamTwice = 1000;       // a name given twice is an error
inline constexpr std::int32_t kNamForm = 200;         // a variant of the list form
inline constexpr std::int32_t kNamCount = 100;        // count only
inline constexpr std::int32_t kNamGroup = 10;         // consecutive equal names count once

// Reads the command and turns its values into positions (1-based) in
// names. match < 0: a value abbreviates a list name; else exact names.
// work receives the command's values. status as GETME, or the list
// errors 7 to 12.
void GETNAM(const Name8& para, const Name8& keyword, std::int32_t& subscript, std::int32_t match, std::int32_t& npos,
            std::span<std::int32_t> positions, std::int32_t option, std::int32_t& status, std::span<const Name8> names,
            std::span<Name8> work);

// GETME for a command with a subscript: a number up to maxsub, or one of
// the words in subnames (translated to its position).
void GETMEI(const Name8& para, const Name8& keyword, std::int32_t& subscript, std::int32_t kind, std::int32_t maxvals,
            std::int32_t& count, bool& logical, std::span<std::int32_t> ivals, std::span<float> rvals,
            std::span<Name8> tvals, std::int32_t type, std::int32_t& status, std::int32_t maxsub,
            std::span<const Name8> subnames, std::vector<std::string>* long_texts = nullptr);

}  // namespace zolm
