/*
 * Keeps the plot selection as the first count entries of a caller's array. PXLOOKUP finds a plot's
 * 1-based place by scanning back from the end, PXADDMRK appends only a plot PXLOOKUP does not
 * find, and PXDELMRK compacts the array in place. selection_label turns a place into its letters.
 */
#include "plot/editor/work/pxselect.h"

#include <algorithm>
#include <cstdio>

#include "sx/core/sxtext.h"

namespace zolm {

void PXLOOKUP(std::int16_t plot, std::span<const std::int16_t> selection, std::int16_t count, std::int16_t& position) {
    // Count is clamped to the array's size, so an oversized count never reads past it; the scan
    // runs from the last entry back and ends at 0 when the plot is absent.
    position = static_cast<std::int16_t>(std::clamp<int>(count, 0, static_cast<int>(selection.size())));
    while (position > 0 && selection[static_cast<std::size_t>(position - 1)] != plot) --position;
}

void PXADDMRK(std::span<std::int16_t> selection, std::int16_t capacity, std::int16_t& count, std::int16_t plot) {
    // The capacity is limited to the array's size, so a capacity larger than the array never lets
    // a store run past its end.
    const int cap = std::clamp<int>(capacity, 0, static_cast<int>(selection.size()));
    std::int16_t at = 0;
    PXLOOKUP(plot, selection, count, at);
    if (at > 0) return;
    if (count >= cap) {
        char text[64];
        std::snprintf(text, sizeof text, "At most%4d plots can be selected.", static_cast<int>(capacity));
        SXERR(text);
        return;
    }
    // A negative count is taken as an empty list before the store.
    count = static_cast<std::int16_t>(std::max<int>(count, 0));
    selection[static_cast<std::size_t>(count)] = plot;
    ++count;
}

void PXDELMRK(std::span<std::int16_t> selection, std::int16_t capacity, std::int16_t& count, std::int16_t plot) {
    (void)capacity;
    const int n = std::clamp<int>(count, 0, static_cast<int>(selection.size()));
    int kept = 0;
    // Every copy of plot is dropped, not just the first, and the others keep their order.
    for (int i = 0; i < n; ++i)
        if (selection[static_cast<std::size_t>(i)] != plot)
            selection[static_cast<std::size_t>(kept++)] = selection[static_cast<std::size_t>(i)];
    count = static_cast<std::int16_t>(kept);
}

std::string selection_label(int p) {
    if (p < 1) return {};
    if (p <= 26) return std::string(1, static_cast<char>('A' + p - 1));
    // For p = 27, q = 1 and r = 1 give "AA"; for p = 52, q = 1 and r = 26 give "AZ"; for p = 703,
    // q = 27 gives "**".
    const int q = (p - 1) / 26;
    const int r = p - 26 * q;
    // Beyond "ZZ" (702) no two letters are left.
    if (q > 26) return "**";
    return {static_cast<char>('A' + q - 1), static_cast<char>('A' + r - 1)};
}

}  // namespace zolm
