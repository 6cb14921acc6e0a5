// The plot program's chart records: the chart's variables and data source
// /PTVARS/, the chart options /PTOPTS/, the raw-data file name and the paths
// of the two chart scratch files /PTCHAR/, and the chosen variables' labels
// and the chart title /PTBUF/. The chart flags are PTFLAGS of the run-time
// records (flib/runtime/base/records.h).
#pragma once

#include <array>
#include <cstdint>

#include "flib/runtime/base/pcstuff.h"

namespace zolm {

// Kinds of data source (Psource).
enum ChartSource : std::int16_t {
    kSourceNone = -1,
    kSourcePlotFile = 0,
    kSourcePortable = 1,
    kSourceSaveFile = 2,
    kSourceRawData = 3,
};

// The chart types of PTVARS::Ptype, in the order of the MODE menu (its
// functions 71 to 80 are 70 plus the type).
inline constexpr std::int32_t kLineGraph = 1, kBarChart = 2, kPieChart = 3, kScatterplot = 4, kBoxPlot = 5,
                              kErrorBarChart = 6, kNormalProbability = 7, kQuantilePlot = 8, kQQPlot = 9,
                              kHistogram = 10;

struct PTVARS {
    std::int16_t Psource = kSourceNone;
    std::int32_t Nvar = 0;                // values in each case record of the data scratch file
    std::int32_t Ncase = 0;               // case records in it
    std::array<std::int32_t, 4> Xvars{};  // first variable list (positions from 1)
    std::array<std::int32_t, 4> Yvars{};  // second variable list
    std::int32_t Nx = 0, Ny = 0;
    std::int32_t Ptype = 0;  // chart type 1..10, 0 none chosen yet
    std::int32_t Pcur = 0;   // entry of Xvars the current chart shows
    std::array<std::int16_t, 14> Pcolor{};
};

struct PTOPTS {
    std::int16_t Orient = 1;   // 1 vertical, 2 horizontal
    std::int16_t Overlay = 1;  // histograms: 1 none, 2 normal curve
    std::int16_t Layout = 1;   // 1 no groups, 2 stacked, 3 parallel; histograms 2 user intervals
    std::int16_t Nintv = 0;    // the user's number of histogram intervals
};

struct PTCHAR {
    Name<64> Rawfile{};   // the raw-data file
    Name<64> Varfile{};   // the variable-name scratch file (blank: none yet)
    Name<64> Datafile{};  // the case scratch file (blank: none yet)
};

struct PTBUF {
    // Entries 1..8 (index 0..7): labels of the chosen variables; entry 9: the chart title.
    std::array<Text<64>, 9> Label{};
};

// What the raw-data form keeps from one call to the next: the texts of its
// two number fields at the latest acceptance.
struct PTRAWKEEP {
    Text<6> Vars{}, Cases{};
};

// The pen colours of the series, slices, bars and groups at a reset.
inline constexpr std::array<std::int16_t, 14> kChartColours{14, 4, 2, 5, 8, 3, 1, 12, 10, 11, 13, 9, 15, 6};

PTVARS& ptvars();
PTOPTS& ptopts();
PTCHAR& ptchar();
PTBUF& ptbuf();
PTRAWKEEP& ptrawkeep();

// Resets the chart records at the start of the program: no variables and no
// chart type chosen, not in chart mode, no file open, the standard colours.
void PTSTRT();

// The chart chosen: its type, variable lists, options, labels and title.
struct ChartChoice {
    std::int32_t Ptype = 0, Nx = 0, Ny = 0, Pcur = 0;
    std::array<std::int32_t, 4> Xvars{}, Yvars{};
    PTOPTS opts;
    PTBUF buf;
};
ChartChoice chart_choice();
void restore_chart_choice(const ChartChoice& c);

// The chart choice starts afresh for a newly opened file: no chart type,
// no variables in either list, no labels or title, the standard options.
void forget_chart_choice();

}  // namespace zolm
