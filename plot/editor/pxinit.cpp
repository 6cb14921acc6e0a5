/*
 * Defines the plot editor's text-screen windows through the screen kit, each in a colour taken
 * from the screen record's attributes.
 */
#include "plot/editor/pxinit.h"

#include "sx/sxscreen.h"

namespace zolm {

void define_plot_windows() {
    auto& scr = sx_kit();
    const auto& s = sxscreen();
    // Attributes are narrowed to a byte, the form define_window takes.
    const auto text = static_cast<std::uint8_t>(s.attr(kText));
    const auto title = static_cast<std::uint8_t>(s.attr(kTitl));
    const auto err = static_cast<std::uint8_t>(s.attr(kErr));
    scr.define_window(wunit::kEdit, 1, 0, 22, 79, text, kit::kFrameSingle);
    scr.define_window(wunit::kWhole, 0, 0, 24, 79, text);
    // Status and message windows both cover row 0, so writing either overwrites the other's cells.
    scr.define_window(wunit::kStatus, 0, 0, 0, 79, title);
    scr.define_window(wunit::kMessage, 0, 0, 0, 79, err);
    scr.define_window(wunit::kLegend, 23, 0, 24, 79, title);
    scr.define_window(wunit::kScrollArea, 1, 0, 24, 79, text);
}

}  // namespace zolm
