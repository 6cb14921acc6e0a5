// Showing, hiding, flipping and marking the points of the drawn plots.
#pragma once

#include <cstdint>
#include <span>

namespace zolm {

// Operations of PXMARKPT.
inline constexpr int kMarkShow = 1, kMarkHide = 2, kMarkFlip = 3, kMarkTags = 5;

// Show and Hide find the hidden (Show) or shown (Hide) point nearest to
// the cursor and show or hide every point of the displayed range with
// its symbol; Hide in the legend box removes the box. Flip swaps shown
// and hidden for every point in range; Mark toggles the tags of the
// shown points (placeholders stay hidden). Returns above 0 when the plot
// must be drawn again.
int PXMARKPT(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick, int thisplot,
             std::int32_t jdfirst, float x, float y, int operation);

}  // namespace zolm
