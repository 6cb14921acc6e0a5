// The not-enough-memory message.
#include <algorithm>
#include <string>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

// Writes the not-enough-memory message. Kinds 1 to 3 choose a fixed phrase at column 35; any other
// kind places text1, cut to len1. The level given to GETSEM is clamped to 1..4, and later calls
// pass 0.
void MEMERR(std::int32_t level, std::int32_t kind, std::string_view text1, std::int32_t len1, std::int32_t shortfall,
            std::int32_t reduce, std::string_view text2, std::int32_t len2, std::int32_t value) {
    LINUP(0, 5);
    switch (kind) {
        case 1:
            BLMVCH("TO PERFORM REQUESTED ANALYSIS.", 35, 30);
            break;
        case 2:
            BLMVCH("FOR THIS PROBLEM.", 35, 17);
            break;
        case 3:
            BLMVCH("FOR THIS SUBPROBLEM.", 35, 20);
            break;
        default:
            BLMVCH(text1, 35, std::clamp<std::int32_t>(len1, 0, static_cast<std::int32_t>(text1.size())));
            break;
    }
    GETSEM(std::clamp<std::int32_t>(level, 1, 4), "/ NOT ENOUGH MEMORY//");
    // Adds the number of missing integer words at column 51 in a 9-wide field.
    if (shortfall > 0) {
        BLMVCH("BY AT LEAST          INTEGER WORDS,", 40, 35);
        BLINTG(shortfall, 51, 9);
        GETSEM(0, "/ PLEASE INCREASE MEMORY//");
    }
    // A nonzero reduce replaces the text2 line with the advice to shrink the problem.
    if (reduce > 0) {
        GETSEM(0, "/ OR REDUCE THE SIZE OF YOUR PROBLEM.//");
    } else {
        const std::int32_t l2 = std::clamp<std::int32_t>(len2, 0, static_cast<std::int32_t>(text2.size()));
        BLMVCH(text2, 17, l2);
        if (value >= 0) {
            std::int32_t digits = 1;
            // Digits of value, for example 1234 gives 4. With l2 = 10, the number starts at column
            // 28 and the period at 32. Capping c at 61 - digits keeps the period at column 79 or
            // before.
            for (std::int64_t v = value; v >= 10 && digits < 10; v /= 10) ++digits;
            const std::int32_t c = std::min(l2, 61 - digits);
            BLINTG(value, c + 18, digits);
            BLMVCH(".", c + 18 + digits, 1);
        }
        BLRITE(0, 0);
    }
    GETSEM(0, "/ SEE PROBLEM SIZE IN ZOLM MANUAL.//");
}

}  // namespace zolm
