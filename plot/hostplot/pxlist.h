// The viewer's listing of a plot's points ("List Data").
#pragma once

#include <cstdint>

namespace zolm::hostplot {

// Lists the points of the plot in /PXHEADER/ a page at a time under the
// heading " Pt# ID Crv X-Value  Y-Value   Tag": number, data flag, curve,
// both values and tag. ENTER shows the next page, ESCAPE ends at once;
// after the last "No more data.  Press any key to continue". The screen is
// shown again as it was.
void PXLIST();

}  // namespace zolm::hostplot
