/*
 * Edits integers into fixed columns of a character buffer, in decimal (ITOA, fmt_i) or hexadecimal
 * (ITOAZ), and builds the text of an A-item output layout (MKAFMT), whose numbers are placed with
 * ITOA. A null result from field leaves the buffer untouched. A number too wide for its field
 * becomes stars.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "flib/runtime/base/field.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"

namespace zolm {

using detail::field;
using detail::stars;

void ITOA(std::span<char> buf, std::int32_t ival, std::int32_t icol, std::int32_t iw) {
    char* f = field(buf, icol, iw);
    if (f == nullptr) return;
    // The magnitude in 64 bits, so that the most negative value is edited too.
    std::int64_t v = ival < 0 ? -static_cast<std::int64_t>(ival) : ival;
    // A negative value keeps one column for its sign. Digits go in from the right, and the field
    // turns to stars when one more digit would pass room: -123 in 3 columns stars after writing 3
    // and 2.
    const std::int32_t room = ival < 0 ? iw - 1 : iw;
    std::int32_t pos = iw;
    do {
        if (iw - pos >= room) {
            stars(f, iw);
            return;
        }
        f[--pos] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (ival < 0) f[--pos] = '-';
    // Columns left of the sign or the first digit are blanked.
    std::memset(f, ' ', static_cast<std::size_t>(pos));
}

std::string fmt_i(std::int64_t v, std::int32_t w) {
    std::string s = std::to_string(v);
    // A number longer than w becomes w asterisks; a shorter one is padded on the left with blanks.
    if (static_cast<std::int32_t>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

void ITOAZ(std::span<char> buf, std::int32_t ival, std::int32_t icol, std::int32_t iw) {
    char* f = field(buf, icol, iw);
    if (f == nullptr) return;
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto v = static_cast<std::uint32_t>(ival);
    char digits[8];
    std::int32_t n = 0;
    do {
        digits[n++] = kHex[v & 15u];
        v >>= 4;
    } while (v != 0);
    if (n > iw) {
        stars(f, iw);
        return;
    }
    // Unlike ITOA, the columns left of the digits are kept, not blanked. -1 shows as FFFFFFFF and
    // needs 8 columns.
    for (std::int32_t k = 0; k < n; ++k) f[iw - 1 - k] = digits[k];
}

void MKAFMT(std::int32_t nch, std::int32_t lsize, std::int32_t icc, std::int32_t nwords, std::span<char> layout) {
    const std::int64_t want = 4 * static_cast<std::int64_t>(nwords);
    const auto len =
        static_cast<std::size_t>(std::clamp<std::int64_t>(want, 0, static_cast<std::int64_t>(layout.size())));
    std::span<char> out = layout.first(len);
    std::memset(out.data(), ' ', len);
    // Fewer than 16 characters leave an all-blank layout. The template takes the repeat count in
    // columns 6-8 and the width in 10-11.
    if (len < 16) return;
    std::memcpy(out.data(), "(       A      )", 16);
    const std::int32_t w = lsize - icc;
    if (nch > 0 && w > nch) {
        ITOA(out, w / nch, 6, 3);
        ITOA(out, nch, 10, 2);
        // With LSIZE 133, ICC 1 and NCH 8, W is 132, giving sixteen 8-character items and a last
        // one of 4: "(1H , 16A 8,A 4)".
        if (w % nch > 0) {
            std::memcpy(out.data() + 11, ",A", 2);
            ITOA(out, w % nch, 14, 2);
        }
    } else if (w > 0) {
        // When W is no more than NCH, or NCH is not positive, the layout has one item of width W
        // and no repeat count.
        ITOA(out, w, 10, 2);
    }
    if (icc == 1) std::memcpy(out.data() + 1, "1H ,", 4);
    if (pcunits().ndebug() > 2) {
        listing_line(std::string(" LEAVING MKAFMT FMT= ") + std::string(out.data(), len));
    }
}

}  // namespace zolm
