// The MODE menu of the plot program.
#pragma once

namespace zolm {

// Item 45 switches between one frame and a matrix of frames for a
// multiple selection, 46 gives the current plot the default sizes,
// colours and fonts, 47 switches taking the defaults for every plot on
// and off. Other items do nothing.
void PXMODMEN(int item);

}  // namespace zolm
