#include "plot/editor/draw/pxframe.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "flib/runtime/base/records.h"
#include "platform/kit/base/trim.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/graphics/ggaxis.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/gglegend.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscreen.h"
#include "plot/graphics/pltndx.h"
#include "sx/core/sxscreen.h"

namespace zolm {

namespace {

// A header's count or exponent word, kept to what the axis routines take
// (a damaged header holds any value).
std::int32_t whole(float v) { return std::isfinite(v) ? static_cast<std::int32_t>(std::clamp(v, -99.0f, 99.0f)) : 0; }

// The legend's view of a curve slot, from the header's symbol table.
LegendSlot legend_slot(const PXHEADER& h, int slot) {
    auto symbol = h.Symbol;
    std::int16_t ncurve = h.Ncurve;
    const Text<4> code{static_cast<char>(slot + 31), ' ', ' ', ' '};
    const CurveAttributes a = PLTNDX(code, symbol, ncurve, 16, false);
    return {a.curve, a.Lintyp, a.Linpat, a.lincolor, a.Symcode, a.Symcolor};
}

}  // namespace

void px_load_stroke_font() {
    bool qerror = false;
    std::string font;
    GGLODFNT(qerror, font);
    if (!qerror) return;
    gg_clear_rows(0, 24);
    gg_write(0, 0, "Bad Font " + font);
    gg_write(1, 0, "Using BitMap Font.  Press any key...");
    gg_wait_key();
}

LegendSlot px_legend_slot(const PXHEADER& h, int slot) { return legend_slot(h, slot); }

PxFrame px_frame() {
    GGSTATE& g = ggstate();
    return {{g.axsiz(1, 1), g.axsiz(1, 2)}, {2 * g.axsiz(3, 1) + g.axsiz(2, 1), 2 * g.axsiz(3, 2) + g.axsiz(2, 2)}};
}

bool px_escape_waiting() {
    return sx_kit().take_stop_key([](const kit::Key& k) { return k.scan == kit::scan::kEsc; });
}

void px_label(float x, float y, float h, int path, int pen, const std::string& text, int just, int vjust) {
    if (text.empty()) return;
    GGMOVE(x, y, 0);
    GGTEXT(h, path, static_cast<std::int16_t>(pen), text, static_cast<int>(text.size()), just, vjust);
}

void px_frame_sides(const PxFrame& f) {
    GGSTATE& g = ggstate();
    PXHEADER& h = pxheader();
    for (int i = 1; i <= 2; ++i) {
        const float start = f.origin[static_cast<std::size_t>(i - 1)] + g.axsiz(3, i);
        GGSCAL(i, start, start + g.axsiz(2, i), px_axis(h, 1, i), px_axis(h, 2, i));
    }
    const float sx = px_axis(h, 3, 1) * g.GGdel[0], sy = px_axis(h, 3, 2) * g.GGdel[1];
    const bool lx = px_axis(h, 4, 1) > 0, ly = px_axis(h, 4, 2) > 0;
    GGAXIS(f.origin[0], f.origin[1], g.axsiz(2, 1), sx, -1, g.axsiz(3, 1), lx);
    GGAXIS(f.origin[0], f.origin[1], g.axsiz(2, 2), sy, 2, g.axsiz(3, 2), ly);
    GGAXIS(f.origin[0] + f.size[0], f.origin[1], g.axsiz(2, 2), sy, -2, g.axsiz(3, 2), ly);
    GGAXIS(f.origin[0], f.origin[1] + f.size[1], g.axsiz(2, 1), sx, 1, g.axsiz(3, 1), lx);
}

float px_xlabel_baseline(const PxFrame& f) {
    GGSTATE& g = ggstate();
    float yl = f.origin[1] - g.hchar(1) - g.hchar(2) - 2 * g.Vspace;
    if (px_axis(pxheader(), 4, 1) > 0) yl -= 0.5f * g.hchar(2);
    return yl;
}

bool px_frame_texts(const PxFrame& f, unsigned parts, const std::array<AxisLabelRoom, 2>& given, float ylabelLeft,
                    bool inFrame) {
    GGSTATE& g = ggstate();
    PXHEADER& h = pxheader();
    // The Y-axis label stands upward at the picture's left edge (or where
    // the caller puts the frame's band), centred on the Y axis: Y tick
    // labels too wide for the margin start right of it.
    const float ylabelX = (ylabelLeft > 0 ? ylabelLeft : 0) + (g.GGres[0] > 0 ? 1 / g.GGres[0] : 0);
    const float ylabelY = f.origin[1] + g.axsiz(3, 2) + 0.5f * g.axsiz(2, 2);
    std::string ylabel = px_used(h.Ylabel);
    std::array<AxisLabelRoom, 2> rooms = given;
    // In a matrix the label keeps to its frame's height, so that it never
    // runs into the frame above or below.
    while (inFrame && ylabel.size() > 1 && gg_text_box(ylabel, g.hchar(3), rooms[1].cell, true)[1] > f.size[1])
        ylabel.pop_back();
    ylabel.resize(kit::trim_right(ylabel).size());
    rooms[1].left = std::max(rooms[1].left, ylabelLeft > 0 ? ylabelLeft : 0.0f);
    if ((parts & kTextYLabel) && !ylabel.empty()) {
        const auto box = gg_text_box(ylabel, g.hchar(3), rooms[1].cell, true);
        rooms[1].keepLo = ylabelY - box[1] / 2;
        rooms[1].keepHi = ylabelY + box[1] / 2;
        // A character's room right of it; where texts may be shown in
        // cells, a cell and a half, as a text's cells fall on whole columns.
        rooms[1].keepRight = ylabelX + box[0] + std::max(gg_text_box("0", g.hchar(2))[0], 1.5f * rooms[1].cell[0]);
    }
    FactorBox xfactor{};
    for (int i = 1; i <= 2; ++i) {
        if (!(parts & (i == 1 ? kTextXTicks : kTextYTicks))) continue;
        std::vector<std::string> ticks;
        for (int k = 0; k < 16; ++k) {
            const auto& t = h.TICLAB[static_cast<std::size_t>(16 * (i - 1) + k)];
            ticks.emplace_back(t.begin(), t.end());
        }
        const float step = px_axis(h, 3, i) * g.GGdel[static_cast<std::size_t>(i - 1)];
        const FactorBox box =
            gg_axis_labels(f.origin[0], f.origin[1], g.axsiz(2, i), step, i == 1 ? -1 : 2, g.axsiz(3, i), ticks,
                           whole(px_axis(h, 9, i)), whole(px_axis(h, 10, i)), rooms[static_cast<std::size_t>(i - 1)]);
        if (i == 1) xfactor = box;
        if (px_escape_waiting()) return false;
    }
    if (parts & kTextLegend) {
        std::vector<std::string> legend;
        for (const auto& t : h.Legend) legend.emplace_back(t.begin(), t.end());
        std::array<std::int32_t, 64> numbers{};
        for (std::size_t c = 0; c < 64; ++c) numbers[c] = h.Symbol[128 + c];
        const PXHEADER header = h;
        GGLEGEND(legend, h.NLEG, std::span<const float, 30>(h.Axis), f.origin, f.size, numbers,
                 [&header](int slot) { return legend_slot(header, slot); });
    }
    const float centre = f.origin[0] + g.axsiz(3, 1) + 0.5f * g.axsiz(2, 1);
    float xl = centre, yl = px_xlabel_baseline(f);
    const std::string xlabel = px_used(h.Xlabel);
    if ((parts & kTextXLabel) && !xlabel.empty() && xfactor[2] > xfactor[0]) {
        // A long X label keeps a character's room from the X factor: it
        // moves left (not past the frame's band), else under the factor.
        const auto box = gg_text_box(xlabel, g.hchar(3), rooms[0].cell);
        const float room = gg_text_box("0", g.hchar(3), rooms[0].cell)[0];
        if (yl > xfactor[1] && yl - box[1] < xfactor[3] && xl + box[0] / 2 + room > xfactor[0]) {
            const float left = xfactor[0] - room - box[0];
            if (left >= rooms[1].left) {
                xl = std::min(xl, left + box[0] / 2);
            } else {
                yl = xfactor[1] - g.Vspace;
            }
        }
    }
    if (parts & kTextXLabel) px_label(xl, yl, g.hchar(3), 0, g.pencode(3), xlabel, 0, 1);
    if (parts & kTextTitle) {
        float yt;
        if (g.Titloc == 1) {
            const float page = g.GGres[1] > 0 ? g.GGsize[1] - 1 / g.GGres[1] : g.GGsize[1];
            yt = std::min(f.origin[1] + f.size[1] + g.hchar(4) + g.hchar(1) + 2 * g.Vspace, page);
        } else {
            yt = std::max(yl - g.hchar(3) - g.Vspace, g.hchar(4) + g.Vspace);
        }
        px_label(centre, yt, g.hchar(4), 0, g.pencode(4), px_used(h.Title), 0, 1);
    }
    if (parts & kTextYLabel) {
        px_label(ylabelX, ylabelY, g.hchar(3), 3, g.pencode(3), ylabel, -1, 0);
    }
    return true;
}

}  // namespace zolm
