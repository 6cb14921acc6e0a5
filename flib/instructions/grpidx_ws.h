// Copies of the group store's workspace arrays (VALS, NAMS, LVAL, LNAM,
// TIND and their neighbours) into vectors and back. An array that is not
// allocated reads as empty and is never written.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "flib/instructions/records.h"

namespace zolm::grpws {

// Library array indices of the problem's variable and group records.
inline constexpr std::int32_t kVNAM = -8, kTNAM = -9, kTIND = -10, kLVAL = -16, kLNAM = -17, kVALS = -18, kNAMS = -19,
                              kINTS = -26, kGRPV = -27;

std::vector<std::int32_t> ints(std::int32_t j);
std::vector<float> floats(std::int32_t j);
std::vector<Name8> names(std::int32_t j);
void store_ints(std::int32_t j, std::span<const std::int32_t> v);
void store_floats(std::int32_t j, std::span<const float> v);
void store_names(std::int32_t j, std::span<const Name8> v);
// Elements of array j (0 when not allocated).
std::int32_t size(std::int32_t j);

}  // namespace zolm::grpws
