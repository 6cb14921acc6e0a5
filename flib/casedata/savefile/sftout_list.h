// The description of a data set being written, printed by SFTOUT.
#pragma once

#include <cstdint>
#include <span>

#include "flib/instructions/reader/records.h"

namespace zolm::sf {

struct ListArgs {
    std::int32_t kind = 1;                 // output kind (SFSTAT word 5)
    bool from_kept = false;                // written from the saved-variable list
    bool has_list = false;                 // the caller gave a list
    std::int32_t n = 0, nval = 0;          // values per record, before SEQN
    std::span<const std::int32_t> kept;    // KEPT
    std::span<const std::int32_t> list;    // the caller's list
    std::span<const Name8> names, names2;  // names by variable number; the list's names
};

void describe_data_set(const ListArgs& a);

}  // namespace zolm::sf
