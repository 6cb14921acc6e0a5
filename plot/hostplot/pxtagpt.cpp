/*
 * Hands the viewer's point tagging to the plot editor's tagger, asking that an empty answer erase
 * the tag.
 */
#include "plot/hostplot/pxtagpt.h"

#include "plot/editor/draw/pxtagpt.h"

namespace zolm::hostplot {

void PXTAGPT(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick, int thisplot,
             std::int32_t jdfirst, float& x, float& y) {
    px_tag_point(selection, ptcount, npick, thisplot, jdfirst, x, y, TagAnswers::erase_on_empty);
}

}  // namespace zolm::hostplot
