// The problem's variable table: for each listed variable its number, name,
// stated minimum, maximum and missing value, and for grouping variables the
// codes or cut-point intervals with their category index and name; then the
// cell definitions of stacked variables.
//
// The group store is read in the GROUP paragraph's layout: for variable v
// with p = |LVAL(v)| > 0, VALS(p-2) holds the variable number (negative for
// codes given as text and for stacked variables), VALS(p-1) the count
// (negative: that many codes; positive: cut points including the closing
// one, equal to the missing threshold; for a stacked variable the number of
// cells, followed by the number m of components, the m component numbers
// and their m category counts); the values follow from p. The names of v's
// categories stand in NAMS from |LNAM(v)| on; eight zero bytes (or blanks)
// is a category without a name.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "flib/runtime/print/prtpage.h"
#include "flib/runtime/run/services.h"

namespace zolm {

// Prints the table for the n variable indices of list (0 entries skipped).
// Codes and intervals without a category name get a created name beginning
// with "*", stored into NAMS when the variable has a names block.
void RITECB(std::int32_t n, std::span<const Name8> vnam, std::span<const float> xmin, std::span<const float> xmax,
            std::span<const float> xmis, std::span<const float> vals, std::span<const std::int32_t> lval,
            std::span<Name8> nams, std::span<const std::int32_t> lnam, std::span<const std::int32_t> list);

// The same for the problem's workspace arrays VNAM, XMIN, XMAX, XMIS, LVAL,
// VALS, LNAM and NAMS, after growing the group arrays to cover every listed
// variable. Nothing happens when n <= 0 or no listed variable has an entry.
void PRTCDB(std::int32_t n, std::span<const std::int32_t> list);

}  // namespace zolm
