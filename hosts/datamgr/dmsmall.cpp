// Small routines of the data manager: pooled summary statistics, cell
// subscripts, name comparison and right-justified text.
#include <algorithm>

#include "hosts/datamgr/dmstore.h"
#include "platform/kit/base/trim.h"

namespace zolm::dm {

// Pools group b's counts, sums, corrected sums of squares, minima and maxima into group a for the
// first m entries, then zeroes nb so a repeat adds nothing. The squares use SSa + SSb + (na·sumb −
// nb·suma)²/(na·nb·(na+nb)): a holding 2 and b holding 4 give d 2 and 4/2 = 2, the squares about
// their mean 3.
void ADSTAT(std::int32_t m, std::span<float> nb, std::span<const float> sumb, std::span<const float> ssb,
            std::span<const float> minb, std::span<const float> maxb, std::span<float> na, std::span<float> suma,
            std::span<float> ssa, std::span<float> mina, std::span<float> maxa) {
    const std::size_t count =
        std::min<std::size_t>(m > 0 ? static_cast<std::size_t>(m) : 0,
                              std::min({nb.size(), sumb.size(), ssb.size(), minb.size(), maxb.size(), na.size(),
                                        suma.size(), ssa.size(), mina.size(), maxa.size()}));
    for (std::size_t i = 0; i < count; ++i) {
        if (nb[i] <= 0) continue;
        const float t = na[i] + nb[i];
        // With a empty, its sum is cleared so only b's is added below, and b's squares and
        // extremes are taken as they are.
        if (na[i] <= 0) {
            suma[i] = 0;
            ssa[i] = ssb[i];
            mina[i] = minb[i];
            maxa[i] = maxb[i];
        } else {
            const float d = na[i] * sumb[i] - nb[i] * suma[i];
            ssa[i] = ssb[i] + ssa[i] + d * d / (nb[i] * na[i] * t);
        }
        na[i] = t;
        suma[i] += sumb[i];
        mina[i] = std::min(mina[i], minb[i]);
        maxa[i] = std::max(maxa[i], maxb[i]);
        nb[i] = 0;
    }
}

// Turns the 1-based cell number k into subscripts, the last varying fastest: dims (2, 3) and k 5
// give (2, 2). The first subscript takes whatever remains and is not held within dim[0].
void ADINDX(std::int32_t k, std::span<std::int32_t> sub, std::span<const std::int32_t> dim, std::int32_t m) {
    std::int64_t c = k;
    const std::int32_t count = std::min<std::int32_t>(m, static_cast<std::int32_t>(std::min(sub.size(), dim.size())));
    for (std::int32_t j = count; j >= 1; --j) {
        const std::int64_t d = dim[static_cast<std::size_t>(j - 1)];
        const std::int64_t q = d > 0 ? (c - 1) / d : 0;
        sub[static_cast<std::size_t>(j - 1)] = static_cast<std::int32_t>(c - d * q);
        c = q + 1;
    }
}

// Orders names by their first four characters, blanks filling short ones and '$' ranking below
// every other character: "A$" against "AB" gives -1 - 66 = -67.
std::int32_t ACOMP(std::string_view a, std::string_view b) {
    const auto code = [](std::string_view s, std::size_t i) {
        const int c = i < s.size() ? static_cast<unsigned char>(s[i]) : ' ';
        return c == '$' ? -1 : c;
    };
    for (std::size_t i = 0; i < 4; ++i)
        if (const int d = code(a, i) - code(b, i); d != 0) return d;
    return 0;
}

// Places the first n characters of in, trimmed on the right by trim_right, at the right end of
// out's first n with blanks before: "AB" with n 5 gives "   AB".
void DARIGH(std::string_view in, std::span<char> out, std::int32_t n) {
    const std::size_t width = std::min<std::size_t>(n > 0 ? static_cast<std::size_t>(n) : 0, out.size());
    std::fill_n(out.begin(), width, ' ');
    std::string_view head = in.substr(0, std::min(width, in.size()));
    const std::string_view used = kit::trim_right(head);
    std::copy(used.begin(), used.end(), out.begin() + static_cast<std::ptrdiff_t>(width - used.size()));
}

}  // namespace zolm::dm
