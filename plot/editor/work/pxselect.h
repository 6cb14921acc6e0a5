// The plot selection: an ordered list of plot numbers, each at most once,
// whose positions give the plots' selection letters.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zolm {

// The place (1..count) of plot in the selection, 0 when not selected.
void PXLOOKUP(std::int16_t plot, std::span<const std::int16_t> selection, std::int16_t count, std::int16_t& position);
// Appends plot unless it is selected already; a full list (count at
// capacity, or at the array's size) gets a message and stays as it is.
void PXADDMRK(std::span<std::int16_t> selection, std::int16_t capacity, std::int16_t& count, std::int16_t plot);
// Removes plot, the later plots moving up in their order.
void PXDELMRK(std::span<std::int16_t> selection, std::int16_t capacity, std::int16_t& count, std::int16_t plot);

// The label of selection place p: "A".."Z" for 1..26, then two letters
// ("AA" for 27, "AZ" for 52, "BA" for 53).
std::string selection_label(int p);

}  // namespace zolm
