// Sizing of printer plots: fits a requested plot size to the line size (in
// an interactive run) and to the free workspace before any plot array is
// built.
#pragma once

#include <cstdint>

namespace zolm {

// Requested width jwide and height jtall in steps, plots jplot (n > 0, 0 as
// many as fit, -k a multiple of k), free words javail and the axis kinds
// (-1 ordinary). Gives the size, plot count and words to use; kerror 0
// accepted (or fitted to the line), 1 shrunk to the workspace, -1 not even
// the smallest plot fits, -2 bad request.
void PLTSZT(std::int32_t jwide, std::int32_t jtall, std::int32_t jplot, std::int32_t javail, std::int32_t jxkind,
            std::int32_t jykind, std::int32_t& kwide, std::int32_t& ktall, std::int32_t& kplot, std::int32_t& kavail,
            std::int32_t& kerror);
void PLTSIZ(std::int32_t jwide, std::int32_t jtall, std::int32_t jplot, std::int32_t javail, std::int32_t& kwide,
            std::int32_t& ktall, std::int32_t& kplot, std::int32_t& kavail, std::int32_t& kerror);

// Tally words of a frame of nx by ny steps with the given axis kinds.
std::int64_t plot_tally_words(std::int64_t nx, std::int64_t ny, std::int32_t kx, std::int32_t ky);

}  // namespace zolm
