// The problem summary's note on the plots of a problem: the plot file that
// will keep them.
#pragma once

namespace zolm::hostplot {

// Writes the note to the listing when the plot work files are in use. The
// numbers the plots get in the file are not known before the keep (other
// programs may add plots meanwhile): the keep's lines give them.
void PLTMSG();

}  // namespace zolm::hostplot
