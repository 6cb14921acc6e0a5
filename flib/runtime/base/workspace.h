// Allocation, resizing, retyping and look-up of the workspace's named arrays,
// the space query, the integrity check and the not-enough-memory message.
// Fatal faults write their message to the listing and end the run (STOPIT).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "flib/runtime/base/memory.h"

namespace zolm {

// Sets up the workspace for a program: library tags and types, the program's
// tags and types (at most 59), empty tables, a zeroed array area and the
// guard. restart keeps LOFFST. Stops ("SETUPS", 1) on a bad length.
void workspace_startup(bool restart, std::int32_t length, std::span<const Tag> program_tags,
                       std::span<const std::int32_t> program_types);

// Allocates (old size 0), resizes or frees (|NEWW| = 0) array JINDEX to |NEWW|
// elements; NEWW < 0 also notes JINDEX in JPCZAP. MAXU bounds the clearing on
// shrink (< 0: unknown). ICHECK 3 skips the debug checks, < 0 selects row
// |JINDEX| of the secondary directory.
void RESYZE(std::int32_t jindex, std::int32_t neww, std::int32_t maxu, std::int32_t icheck);
// Allocates afresh: frees a current array first.
void RECORD(std::int32_t jindex, std::int32_t neww, std::int32_t icheck);
// Frees the allocated program arrays first..last, highest in the workspace first.
void CLEARB(std::int32_t first, std::int32_t last);
// Location, size and type code of library (J < 0) or program (J > 0) array J.
std::int32_t IVLOC(std::int32_t j);
std::int32_t IVSIZE(std::int32_t j);
std::int32_t IVTYPE(std::int32_t j);
// Gives array IND the type NTYPE without moving its data.
void RETYPE(std::int32_t ind, std::int32_t ntype);
// Converts a location (or, for OLDTYP < 0, a size) between element types.
std::int32_t REPOIT(std::int32_t loc, std::int32_t oldtyp, std::int32_t newtyp);
// Units of W words that fit into the free space after N more arrays, with X
// words given back; reports when none fit.
std::int32_t MXLNTH(std::int32_t n, std::int32_t w, std::int32_t x);
// Words needed for N items of K per word.
std::int32_t NWORDZ(std::int32_t n, std::int32_t k);
// Integrity check of all three tables; a finding ends the run with a dump.
void BCHECK(std::int32_t id);
// The not-enough-memory message (see the listing layouts of the message).
void MEMERR(std::int32_t level, std::int32_t kind, std::string_view text1, std::int32_t len1, std::int32_t shortfall,
            std::int32_t reduce, std::string_view text2, std::int32_t len2, std::int32_t value);

}  // namespace zolm
