/*
 * Checks a sentence that has already been read and writes any fault to the listing. It can report
 * three faults: a required sentence that is absent, an item count outside nmin..nmax, and integer
 * or real values outside a low-high range. Each fault writes its lines and sets a level. GETSER
 * then receives that level once, at the end.
 */
#include "flib/instructions/reader/getmer.h"

#include <algorithm>
#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/run/listing.h"
#include "platform/units/format.h"

namespace zolm {

namespace {

// kMark is 17 characters up to "THE", so the 17 blanks of kIndent line continuation lines up under
// the word after the mark.
const std::string kMark = " ***  ERROR  *** THE ";
const std::string kIndent(17, ' ');

std::string general(float v) {
    std::string s;
    units::edit_general(v, 12, 4, 0, s);
    return s;
}

}  // namespace

void GETMER(const Name8& para, const Name8& sent, std::int32_t vtype, std::span<const std::int32_t> ival,
            std::span<const float> rval, std::int32_t nitem, std::int32_t rstat, std::int32_t req, std::int32_t nmin,
            std::int32_t nmax, std::int32_t ilo, std::int32_t ihi, float rlo, float rhi) {
    // A nonzero reader status means the sentence was not read cleanly, so nothing is checked or
    // written.
    if (rstat != 0) return;
    // The names are copied at their full 8 characters, trailing blanks included, into the
    // messages.
    const std::string p(para.data(), 8), s(sent.data(), 8);
    std::int32_t level = 0;
    if (req == 1 && nitem <= 0) {
        LINUP(2, 0);
        listing_line("");
        listing_line(kMark + s + " SENTENCE IS REQUIRED IN THE " + p + " PARAGRAPH.");
        level = 3;
    }
    // The count and range checks run only for a sentence that is present; an absent optional
    // sentence passes silently.
    if (nitem > 0) {
        if (nitem < nmin || nitem > nmax) {
            LINUP(3, 0);
            listing_line("");
            listing_line(kMark + s + " SENTENCE IN THE " + p + " PARAGRAPH CONTAINS" + fmt_i(nitem, 4));
            listing_line(kIndent + "ITEMS.  IT NEEDS AT LEAST" + fmt_i(nmin, 4) + " AND AT MOST" + fmt_i(nmax, 4) +
                         " ITEMS.");
            level = 2;
        }
        std::int32_t out = 0;
        std::string range;
        // A range with low above high disables the check. Only the first nitem values that the
        // span actually holds are counted: nitem 5 with 3 ival entries checks 3.
        if (vtype == 1 && ilo <= ihi) {
            const auto n = std::min<std::size_t>(static_cast<std::size_t>(nitem), ival.size());
            out = static_cast<std::int32_t>(
                std::count_if(ival.begin(), ival.begin() + n, [&](std::int32_t v) { return v > ihi || v < ilo; }));
            range = fmt_i(ilo, 6) + " TO " + fmt_i(ihi, 6);
        } else if (vtype == 2 && rlo <= rhi) {
            const auto n = std::min<std::size_t>(static_cast<std::size_t>(nitem), rval.size());
            out = static_cast<std::int32_t>(
                std::count_if(rval.begin(), rval.begin() + n, [&](float v) { return v > rhi || v < rlo; }));
            range = general(rlo) + " TO " + general(rhi);
        }
        if (out > 0) {
            LINUP(3, 0);
            listing_line("");
            listing_line(kMark + s + " SENTENCE CONTAINS" + fmt_i(out, 3) + " ARGUMENT(S) OUT OF RANGE.");
            listing_line(kIndent + "ACCEPTABLE RANGE IS FROM " + range);
            level = 2;
        }
    }
    // A count fault and a range fault both give level 2. A required sentence raises any fault to
    // 3, so req 1 with 7 items against nmax 5 passes 3 to GETSER.
    if (level > 0) {
        if (req == 1) level = 3;
        GETSER(level);
    }
}

}  // namespace zolm
