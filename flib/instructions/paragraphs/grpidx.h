// Per-case services over the group store that the GROUP paragraph builds:
// the group (category) index of a value (GINDEX, GINDEW), the printable
// name of a category (GNAMES, GNAME) and the cell index of stacked
// variables (STKFIL). Positions in the store count from 1: LVAL(v) = p
// means VALS(p-2) holds v's number, VALS(p-1) its count, VALS(p) its first
// value (vals[p - 1] in the span).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "flib/instructions/reader/records.h"

namespace zolm {

// The group store as spans; tind is the kinds array (empty: none).
struct GroupStore {
    std::span<const std::int32_t> lval;
    std::span<const std::int32_t> lnam;
    std::span<const std::int32_t> tind;
    std::span<float> vals;  // kind 1 fills its free slots
    std::span<const Name8> nams;
};

// The empty name: eight zero bytes.
inline constexpr Name8 kEmptyName{};

// Group index of variable list[k] for the case values x (x[v-1] is v's
// value) into out[k], k < n; 0 = no group. Returns false when a kind-1
// overflow ended the call (the later outputs are left as they were).
bool group_index(const GroupStore& g, std::span<const float> x, std::span<const std::int32_t> list,
                 std::span<std::int32_t> out, std::int32_t n);
// Name of group groups[k] of variable list[k] into names[k] (blanks: none).
void group_names(const GroupStore& g, std::span<Name8> names, std::span<const std::int32_t> list,
                 std::span<const std::int32_t> groups, std::int32_t n);
// Cell index of each of the ns stacked variables into the case values.
void stack_fill(const GroupStore& g, std::span<float> x, std::span<const std::int32_t> stacked, std::int32_t ns);

// The package's entries: as above with TIND taken from the workspace.
void GINDEX(std::span<const float> x, std::span<const std::int32_t> list, std::span<std::int32_t> out, std::int32_t n,
            std::span<const std::int32_t> lnam, std::span<const Name8> nams, std::span<const std::int32_t> lval,
            std::span<float> vals);
void GNAMES(std::span<Name8> names, std::span<const std::int32_t> list, std::span<const std::int32_t> groups,
            std::int32_t n, std::span<const std::int32_t> lnam, std::span<const Name8> nams,
            std::span<const std::int32_t> lval, std::span<const float> vals);
void STKFIL(std::span<float> x, std::span<const std::int32_t> stacked, std::int32_t ns,
            std::span<const std::int32_t> lnam, std::span<const Name8> nams, std::span<const std::int32_t> lval,
            std::span<float> vals);
// The same over the workspace's library arrays VALS, LVAL, NAMS, LNAM.
void GINDEW(std::span<const float> x, std::span<const std::int32_t> list, std::span<std::int32_t> out, std::int32_t n);
void GNAME(std::span<Name8> names, std::span<const std::int32_t> list, std::span<const std::int32_t> groups,
           std::int32_t n);

// The category name of a value of variable v from the workspace's group
// store; nullopt when v has no category names. This is the service the
// case listing's category_name service calls.
std::optional<Name8> group_category_name(std::int32_t v, float value);

}  // namespace zolm
