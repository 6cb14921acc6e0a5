/*
 * Provides the bounds-checked 1-based name look-up used by the listing printers, and their page
 * break, which simply calls PRTPAG.
 */
#include "flib/runtime/print/prtpage.h"

#include <algorithm>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

Name8 name_at(std::span<const Name8> names, std::int64_t index) {
    if (index < 1 || index > static_cast<std::int64_t>(names.size())) return name8("");
    return names[static_cast<std::size_t>(index - 1)];
}

void prt_new_page() { PRTPAG(); }

}  // namespace zolm
