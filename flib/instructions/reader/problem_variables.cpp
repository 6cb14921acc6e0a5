#include "flib/instructions/reader/problem_variables.h"

#include <algorithm>

#include "flib/instructions/reader/trwords.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

bool variable_count_fits(std::int64_t n) {
    if (n > trwords::kMaxVariable) return false;
    // Per variable: a name in VNAM and one in TNAM (2 words each), the code
    // and the two limits in XMIS, XMAX and XMIN, the entry of VUSE.
    constexpr std::int64_t kWordsPerVariable = 2 + 2 + 3 + 1;
    const std::int64_t held = 2 * (std::int64_t{ws::size(ws::VNAM)} + ws::size(ws::TNAM)) + ws::size(ws::XMIS) +
                              ws::size(ws::XMAX) + ws::size(ws::XMIN) + ws::size(ws::VUSE);
    const auto& d = memdir();
    return n * kWordsPerVariable <= std::int64_t{d.LENGTH} - d.LEXICN + held;
}

void bad_variable_count() {
    LINUP(2, 0);
    GETSEM(kError, "/ NUMBER OF INPUT VARIABLES INCORRECTLY SPECIFIED OR ZOLM FILE CODE NOT SPECIFIED.//");
}

std::vector<Name8> variable_names() {
    auto names = ws::blanked_names(ws::VNAM);
    names.resize(static_cast<std::size_t>(std::max(problm().ntotal, 0)), name8(""));
    return names;
}

}  // namespace zolm
