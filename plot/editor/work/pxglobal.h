// The plot editor's shared records: the work-file bookkeeping /PXGLOBAL/,
// the plot header in memory /PXHEADER/ and the point record PXPOINT, with
// the units and record lengths of the two plot work files.
#pragma once

#include <cstdint>

#include "flib/outplots/pxrecords.h"
#include "flib/runtime/base/pcstuff.h"

namespace zolm {

inline constexpr int GGLUN1 = 30;  // header work file
inline constexpr int GGLUN2 = 31;  // point work file

struct PXGLOBAL {
    std::int32_t Maxplt = 0;   // plots in the header work file
    std::int32_t Maxdata = 1;  // next free record of the point work file
    Name<64> Plotfile{};       // the current plot file
    std::int32_t LastPlot = 0;
    std::int32_t Nkept = 0;  // plots in the work files at the last save
    bool Qusedef = false;    // plots take the default settings when loaded
    bool Qcommon = false;    // one frame for a multiple selection
};

PXGLOBAL& pxglobal();

// Element (row, column) of a header's Axis(15,2): column 1 the X axis, 2 Y.
inline float& px_axis(PXHEADER& h, int row, int col) {
    return h.Axis[static_cast<std::size_t>(row - 1 + 15 * (col - 1))];
}
inline float px_axis(const PXHEADER& h, int row, int col) {
    return h.Axis[static_cast<std::size_t>(row - 1 + 15 * (col - 1))];
}
PXHEADER& pxheader();
PXPOINT& pxpoint();

}  // namespace zolm
