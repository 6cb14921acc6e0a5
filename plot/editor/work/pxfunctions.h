// Function codes of the plot programs (the plot program, the group hosts'
// plot viewer and the plot editor's dialogs): the numbers their menu items
// and key map give each command. Codes the editor shares with them (the
// cursor keys, help, DOS command, Redefine Keys) are in fn::.
#pragma once

#include "sx/core/sxfunctions.h"
#include "sx/core/sxkeys.h"

namespace zolm::pxfn {

inline constexpr int kDump = 24;  // the diagnostic dump of the plot records
inline constexpr int kResetFields = 30, kListData = 36, kSortData = 37, kHpglExport = 38, kPlotDefaults = 39,
                     kSetHardware = 40, kAxisValues = 41, kTitles = 42, kLinesSymbols = 43, kColorsSizes = 44,
                     kMatrixCommon = 45, kApplyDefaults = 46, kForceDefaults = 47, kMatrixZoom = 48,
                     kSaveCoordinates = 55;
// FILE: Open and Include in the plot program are Overwrite List and Import
// to View in the viewer.
inline constexpr int kOpen = 56, kInclude = 57, kSave = 58, kSaveAs = 59, kSaveSelected = 60, kRevert = 61, kPrint = 62,
                     kPostscriptExport = 63;
// The menu bar: SELECT is also the item Select Plot, PLOT the item Plot Data.
inline constexpr int kFileMenu = 64, kEditMenu = 65, kSelect = 66, kOptionsMenu = 67, kPlot = 68, kQuit = 69,
                     kModeMenu = 70;

}  // namespace zolm::pxfn
