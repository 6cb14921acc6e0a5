// The frame of a drawn plot: its place from GGSTATE's axis sizes, its four
// sides with tick marks, and the texts around it (tick labels, legend,
// axis labels, title), shared by the full-size plot and the matrix of
// small plots.
#pragma once

#include <array>
#include <string>

#include "platform/kit/base/trim.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/graphics/ggaxis.h"
#include "plot/graphics/gglegend.h"

namespace zolm {

struct PxFrame {
    std::array<float, 2> origin;
    std::array<float, 2> size;
};

// Loads the stroke font again; a failure is shown on the text screen,
// which waits for a key, and the bitmap font is used.
void px_load_stroke_font();

// The legend's view of curve slot slot of a plot's symbol table.
LegendSlot px_legend_slot(const PXHEADER& h, int slot);

// The frame GGSTATE's Axsiz describes: corner Axsiz(1,·), sides
// 2 x Axsiz(3,·) + Axsiz(2,·).
PxFrame px_frame();

// True, with the key taken, when Escape was typed (the screen's take_stop_key).
bool px_escape_waiting();

// Writes text (unless empty) at (x, y) in height h, direction path, pen.
void px_label(float x, float y, float h, int path, int pen, const std::string& text, int just, int vjust);

// A fixed-length text without its trailing blanks.
template <std::size_t N>
std::string px_used(const std::array<char, N>& t) {
    std::string s(t.begin(), t.end());
    s.resize(kit::trim_right(s).size());
    return s;
}

// Scales both axes of /PXHEADER/ over the frame and draws its four sides
// with tick marks.
void px_frame_sides(const PxFrame& f);

// The texts around the frame, as many as parts says.
enum PxFrameText : unsigned {
    kTextXTicks = 1,
    kTextYTicks = 2,
    kTextLegend = 4,
    kTextXLabel = 8,
    kTextYLabel = 16,
    kTextTitle = 32,
    kTextAll = 63,
};
// Draws them for the plot in /PXHEADER/; false when Escape stopped it.
// The X and Y tick labels keep within rooms[0] and rooms[1] (a matrix
// keeps them clear of the neighbouring frames' labels); the Y label stands at
// ylabelLeft when it is above 0, else at the picture's left edge; within
// the frame's height when inFrame (a matrix, whose frames stand one over
// another), shortened to the characters that fit.
bool px_frame_texts(const PxFrame& f, unsigned parts, const std::array<AxisLabelRoom, 2>& rooms = {},
                    float ylabelLeft = -1, bool inFrame = false);

// The baseline of the X-axis label under the frame.
float px_xlabel_baseline(const PxFrame& f);

}  // namespace zolm
