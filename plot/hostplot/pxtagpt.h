// Point tagging on a plot drawn in the group host's viewer.
#pragma once

#include <cstdint>
#include <span>

namespace zolm::hostplot {

// Tags the shown point nearest to the cursor as the plot program does,
// except that ENTER with nothing typed (or blanks) erases the tag to
// eight blanks and shows "(Erased)". Installed as the drawn plot's "T" by
// the host's composition root.
void PXTAGPT(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick, int thisplot,
             std::int32_t jdfirst, float& x, float& y);

}  // namespace zolm::hostplot
