// The sizes dialog of the plot editor: text heights, colours, frame
// dimensions, font and character expansion of a plot (GGSTATE's settings)
// or of the defaults for all plots (GGSIZES), and its font chooser. Free
// of the plot program's own state, so that any viewer of plots can call
// them.
#pragma once

#include <cstdint>

#include "platform/kit/screen/screen_buffer.h"
#include "plot/graphics/ggrecords.h"

namespace zolm {

// Dialog codes: the selected plots' values, and the defaults.
inline constexpr int kSizesOfPlot = 44, kSizesDefault = 46;

// Edits record (GGSTATE's settings for code 44, GGSIZES for 46); screen
// receives the text screen on entry. key returns the key function that
// ended it: 1 (Escape) stores nothing; a leaving function (24, 29, above
// 30 but 46) stores the fields, sets Sizeflag 1 when a frame dimension
// changed, and Vspace from the label and title heights when one of them
// changed; a field left as shown keeps its exact value. "Set to Default"
// (46) takes GGSIZES' values (first made from the device for code 46)
// and sets Sizeflag 2 at once.
void PXEDSIZE(kit::ImageSpan screen, GGSIZES& record, int code, int& key);

// The factory sizes of the current device into GGSIZES: heights from
// the page height, colours from the pen count, the frame from both.
void px_factory_sizes();

// The font field at (row, column) of window 111 with FontID's name; but
// for mode 4 the list of fonts is offered first, and Enter on one makes
// it FontID. key returns the key that closed the list.
void PXFNTLST(std::int16_t& FontID, int mode, int row, int column, int length, int& key);

}  // namespace zolm
