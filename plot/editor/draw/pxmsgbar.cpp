/*
 * Draws a message bar across the bottom of the graphics picture. bar_corners spans the full
 * picture width from the bottom edge up to pxmsgbar_height. PXMSGBAR keeps the picture under that
 * area, blanks it and writes the text. px_msgbar_close puts the kept picture back.
 */
#include "plot/editor/draw/pxmsgbar.h"

#include <algorithm>
#include <array>

#include "platform/kit/base/trim.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/ggrecords.h"

namespace zolm {

namespace {
constexpr int kPenWord = 19;
}  // namespace

void with_bitmap_font(const std::function<void()>& draw) {
    const Text<2> font = ggnames().Fonts[0];
    // The font code is swapped only for the length of draw(). The old code is put back afterwards,
    // so later text keeps the caller's font.
    ggnames().Fonts[0] = Text<2>{'B', 'M'};
    draw();
    ggnames().Fonts[0] = font;
}

float pxmsgbar_height() {
    const GGSTATE& g = ggstate();
    // For example, with Hchar[2] 0.2 and Vspace 0.05: max(0.2, 0.22857) is 0.22857, plus 0.1 gives
    // 0.32857, and times 1.5 gives about 0.493.
    return 1.5f * (std::max(g.Hchar[2], kBitmapCharHeight) + 2 * g.Vspace);
}

namespace {

// The bar's corners in device units.
std::array<gkit::DevPoint, 4> bar_corners() {
    const GGSTATE& g = ggstate();
    const float top = pxmsgbar_height();
    return {gg_device_point(0, 0), gg_device_point(g.GGsize[0], 0), gg_device_point(g.GGsize[0], top),
            gg_device_point(0, top)};
}

}  // namespace

void px_msgbar_keep() {
    const auto corners = bar_corners();
    ggkit().KeepArea(corners[0], corners[2]);
}

void px_msgbar_close() { ggkit().PutBackArea(); }

void PXMSGBAR(std::string_view text) {
    GGSTATE& g = ggstate();
    gkit::Kit& kit = ggkit();
    // The label pen is read from device word 19 before pen 0 is set for the fill, so it can be
    // restored.
    const int pen = kit.Geodev().GdWord(kPenWord);
    const auto corners = bar_corners();
    kit.KeepArea(corners[0], corners[2]);
    kit.NewPen(0);
    kit.PolyFill(corners);
    kit.NewPen(pen);
    const std::size_t n = kit::trim_right(text).size();
    // Text that is empty or all blanks leaves the bar blanked, with the label pen already
    // restored.
    if (n == 0) return;
    with_bitmap_font([&] {
        // The text is centred at half the picture width. Its baseline sits half a bitmap character
        // plus one line space above the bottom.
        GGMOVE(g.GGsize[0] * 0.5f, kBitmapCharHeight * 0.5f + g.Vspace, 0);
        GGTEXT(kBitmapCharHeight, 0, g.Pencode[2], text, static_cast<int>(n), 0, 0);
    });
}

}  // namespace zolm
