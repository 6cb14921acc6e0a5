// The shared set-up of every chart: the graphics-kit device of the chart
// /PTWORK/ (COVDEV), the page geometry /PTCHART/ and the panel grid /PTLABS/
// (INIPLT), and the range of one chosen variable (MINMAX).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "flib/runtime/base/pcstuff.h"
#include "plot/program/sources/ptsource.h"

namespace zolm {

struct PTWORK {
    Text<8> Cdev{};    // the kit's device (driver) name
    Name<64> Cport{};  // the port or output file handed to the kit
};

// Page geometry in plotter inches.
struct PTCHART {
    std::array<float, 4> Pwin{};   // kit window: left, bottom, right, top
    std::array<float, 2> Porig{};  // lower-left corner of the plot area
    std::array<float, 2> Psize{};  // width and height of the plot area
    std::array<float, 2> Phalf{};  // half of them: the pie centre
    float Prad = 0;                // pie radius
    float Pspare = 0;              // read as 0 by the legend and error-bar drawers
};

// The panel grid of multi-panel charts.
struct PTLABS {
    std::array<float, 2> Gorig{};  // lower-left corner of the grid
    std::array<float, 2> Gsize{};  // one panel's width and height
    // How far the numbers and labels beside the axes reach, below the X
    // axis and left of the Y axis: the axis titles go beyond them.
    std::array<float, 2> Goff{};
    // Written by the axis drawer for the next panel: where the last X
    // number of the row ended, where the lowest Y number of the column began.
    std::array<float, 2> Gaxis{};
};

PTWORK& ptwork();
PTCHART& ptchart();
PTLABS& ptlabs();

// Whether a case value is present: 1.0E23 and above is missing.
inline constexpr float kChartMissingFrom = 1.0E23f;
inline bool chart_valid(float v) { return v < kChartMissingFrom; }

// Chooses the kit device of the chart for device 1 (screen), 2 (plotter)
// or 3 (printer) from the configured driver entry and port field, or the
// export device while the layer exports.
void COVDEV(const std::string& driver, const std::string& port, int device);
// COVDEV for the configured entry of the device.
void chart_device(int device);

// The page geometry of the current chart type.
void INIPLT();

// The smallest and largest valid value of entry k of Xvars (list 1) or
// Yvars (list 2) over all cases; 1.0E35 and -1.0E35 when there is none.
void MINMAX(int list, int k, float& vmin, float& vmax);

}  // namespace zolm
