// The frame every chart drawer follows: the chart's device opened through
// the graphics layer on a 10 by 8 inch page, the frame of the plot area,
// drawing in inches or in the chart's user units, and the end of the
// picture (on the screen, or handed over for print and export). Also the
// axes (MAKELB), legend (LEGNDD), axis titles (DOLABL), title (DOTITL) and
// the print-on-key step (PRTACT) that all charts share.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolm {

class ChartCanvas {
public:
    // Opens the current device and draws the page frame and the frame of
    // the plot area; false after "*** DEVICE SETUP ERROR ***" and a key.
    bool open();
    // Ends the picture: shown on the screen, or handed to the printer or
    // export program.
    void close();

    // The drawing area (PLIMIT) in inches, and the user units mapped onto
    // it (SCALEE).
    void limit(float x0, float y0, float w, float h);
    void scale(float xlo, float xhi, float ylo, float yhi);
    const std::array<float, 4>& area() const { return area_; }

    void pen(int p);
    // Line type t of the kit: 0 solid, 1.. dashed patterns.
    void line_type(int t);
    // Pen movement in user units (MOVE, PLOTT) and in inches.
    void move(float x, float y);
    void draw(float x, float y);
    void move_in(float x, float y);
    void draw_in(float x, float y);
    // A line in user units, cut to the drawing area.
    void clipped_line(float x0, float y0, float x1, float y1);
    // Marker symbol at the pen position (MARK), 0.1 inch high.
    void mark(int symbol);
    // A text at (x, y) inches, angle 0 or 90 (upward): along the text,
    // just -1 starts, 0 centres, 1 ends there; across it, vjust -1 puts the
    // text above (upward: left of) the point, 0 centres it, 1 puts it below
    // (upward: right of) it.
    void text(float x, float y, std::string_view s, float h, int angle = 0, int just = -1, int vjust = -1);
    // Rectangles and pie sectors in inches: filled in a colour, or hatched
    // with pattern 1..6 in the current pen; the outline in the current pen.
    void rectangle(float x0, float y0, float x1, float y1);
    void fill_rectangle(float x0, float y0, float x1, float y1, int colour);
    void hatch_rectangle(float x0, float y0, float x1, float y1, int pattern);
    void sector(float cx, float cy, float r, float a, float b);
    void fill_sector(float cx, float cy, float r, float a, float b, int colour);
    void hatch_sector(float cx, float cy, float r, float a, float b, int pattern);

    // The width and height in inches of a text at height h, angle 0 or 90
    // (upward: the height is its length up the page); on a terminal that
    // shows the picture's texts in character cells, at least a cell a
    // character.
    std::array<float, 2> text_size(std::string_view s, float h, int angle = 0) const;
    // A character cell of the terminal in inches of the page, or {0, 0}
    // where texts are drawn as strokes (pixels, paper, exports).
    const std::array<float, 2>& cell() const { return cell_; }

    // User units to inches.
    float ux(float x) const;
    float uy(float y) const;

private:
    void fill(const std::vector<std::array<float, 2>>& corners, int colour);
    void hatch(const std::vector<std::array<float, 2>>& corners, int pattern);
    std::array<float, 4> area_{1, 1, 8, 6};
    std::array<float, 4> units_{0, 1, 0, 1};
    std::array<float, 2> cell_{0, 0};
    int pen_ = 0;
};

// Draws a chart through the frame: opens the device, lets draw fill the
// picture, writes the title, ends the picture, and draws it again on the
// hardcopy device while the print-on-key step asks for it.
void chart_frame(const std::function<void(ChartCanvas&)>& draw);
// The titles' room and the X factor of the panel last given its axes
// back to none (the library's reset).
void reset_chart_titles();

// One axis: its start, step and number of steps (as SCALE2 gives them),
// the data range widened by 5 % each way first (when widen), and by 1 each
// way when it is empty.
struct ChartAxis {
    float start = 0, step = 1;
    int steps = 1;
    float end() const { return start + step * static_cast<float>(steps); }
};
ChartAxis chart_axis(float lo, float hi, int intervals, bool widen = true);
// The numbers written at the ticks of an axis, start + k step for k =
// 0..steps, in one form: each with the fewest decimals that write every
// tick as it stands, or, when the largest is a million or more or all lie
// below a thousandth, each in exponent form with the same mantissa
// decimals; so every tick's number differs from its neighbours' however
// small the values or narrow the span. A tick within a thousandth of a step
// of 0 is 0.
std::vector<std::string> chart_axis_numbers(float start, float step, int steps);

// Says that the chart has nothing to draw ("no data") and ends it.
void chart_no_data();

// The values of case-record position pos (from 1) of every case, missing
// ones included.
std::vector<float> chart_column(int pos);

// Axes of panel (i, j), or of the current drawing area when both are 0.
void MAKELB(ChartCanvas& c, const ChartAxis& x, const ChartAxis& y, int i, int j);
// The legend of n series (line graphs) or categories (values of pie and
// bar charts; empty for series).
void LEGNDD(ChartCanvas& c, std::span<const float> values, int n);
// The axis titles of panel (i, j), or of the current drawing area. A
// quantile panel's name stands over the panel; on a terminal, inside the
// panel beside its Y axis, clear of the panel's points given (as shares of
// the panel's width and height).
void DOLABL(ChartCanvas& c, int i, int j, std::span<const std::array<float, 2>> points = {});
// The title and the print hint.
void DOTITL(ChartCanvas& c);
// The rows of the panel grid: one per Y variable for the charts that have
// a second list (scatterplot, QQ plot), else one, whatever Y variables a
// chart before this one left chosen.
int panel_rows();
// Whether the chart is a matrix of panels (a scatterplot or QQ plot of
// more than one panel), whose panels keep room between them, each with
// both ends of its axes numbered.
bool matrix_chart();
// The inch corner and size of panel (i, j) of the grid.
std::array<float, 4> panel_frame(int i, int j);
// The inch corner of panel (i, j) of the grid.
std::array<float, 2> panel_corner(int i, int j);

// The axis titles keep clear of the numbers and category labels beside
// the axes: these report how far they reach, below the X axis and left of
// the Y axis (inches from the axis, kept in PTLABS's Goff for the picture).
void keep_x_title_below(float reach);
void keep_y_title_left(float reach);
// The left edge of the room the numbers and labels left of the plot area
// may take: the page's edge, less the room of the Y title.
float left_label_edge(const ChartCanvas& c);
// Writes a text that ends at xEnd (inches), level with y, in height h,
// left of the Y axis at x = axis; one too wide for the room left of it
// starts at left_label_edge instead, whole. The Y title keeps clear of it.
void left_label(ChartCanvas& c, float axis, float xEnd, float y, const std::string& s, float h);

// The pen of texts, axes and outlines: white on the screen, 1 on hardcopy.
int chart_ink();

// The end of a chart: on the screen, waits for a key and, for "p", makes
// the hardcopy device current and answers true (draw again); after a
// hardcopy picture, makes the screen current again.
bool PRTACT();

}  // namespace zolm
