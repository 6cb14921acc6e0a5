// GETMER: checks one sentence that a program has read: present when
// required, a count of values within bounds, values within a range.
#pragma once

#include <cstdint>
#include <span>

#include "flib/instructions/reader/records.h"

namespace zolm {

// vtype 1 checks ival against ilo..ihi, 2 rval against rlo..rhi (no check
// when the low bound exceeds the high one); nitem <= 0: the sentence is
// absent; rstat other than 0 (the sentence reader's status) skips every
// check. Each fault is written on the listing and registered (level 2, or
// 3 for a required sentence).
void GETMER(const Name8& para, const Name8& sent, std::int32_t vtype, std::span<const std::int32_t> ival,
            std::span<const float> rval, std::int32_t nitem, std::int32_t rstat, std::int32_t req, std::int32_t nmin,
            std::int32_t nmax, std::int32_t ilo, std::int32_t ihi, float rlo, float rhi);

}  // namespace zolm
