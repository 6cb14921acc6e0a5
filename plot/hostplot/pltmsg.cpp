#include "plot/hostplot/pltmsg.h"

#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/listing.h"

namespace zolm::hostplot {

void PLTMSG() {
    const auto& lun = ggluns();
    if (lun.LunGG <= 0) return;
    if (lun.LUNSAV <= 0) {
        LINUP(1, 0);
        listing_line(" PLOTS OF THIS PROBLEM ARE NOT KEPT: NO PLOT FILE IS NAMED.");
        return;
    }
    // The file is not held until the keep (a run holds it only while it
    // writes): the keep lists each plot under the number it gets there.
    LINUP(2, 0);
    listing_line(" PLOTS OF THIS PROBLEM ARE KEPT IN PLOT FILE . . " + shown_name(trimmed(lun.plotfile)));
    listing_line(" THEIR NUMBERS THERE ARE LISTED AS THEY ARE ADDED.");
}

}  // namespace zolm::hostplot
