// Scan-line polygon fill.
#include "platform/gkit/polyfill.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zolm::gkit {

void ScanFill(std::span<const DevPoint> corners, const std::function<void(int y, int x0, int x1)>& span) {
    const std::size_t n = corners.size();
    if (n < 3) return;
    int lo = corners[0][1], hi = corners[0][1];
    for (const DevPoint& p : corners) {
        lo = std::min(lo, p[1]);
        hi = std::max(hi, p[1]);
    }
    std::vector<int> xs;
    for (int y = lo; y <= hi && lo < hi; ++y) {
        xs.clear();
        // Rows are sampled at their centres, so horizontal edges and shared
        // vertices never give a crossing twice; the top row, whose centre
        // lies outside, takes the crossings of the row below it, so that
        // the corners' rows are covered too.
        const double yc = y == hi ? hi - 0.5 : y + 0.5;
        for (std::size_t i = 0; i < n; ++i) {
            const DevPoint& a = corners[i];
            const DevPoint& b = corners[(i + 1) % n];
            if ((a[1] <= yc) == (b[1] <= yc)) continue;
            const double t = (yc - a[1]) / static_cast<double>(b[1] - a[1]);
            xs.push_back(static_cast<int>(std::lround(a[0] + t * (b[0] - a[0]))));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) span(y, xs[i], xs[i + 1]);
    }
    // A polygon one row high has no row centre inside it.
    if (lo == hi) {
        int x0 = corners[0][0], x1 = corners[0][0];
        for (const DevPoint& p : corners) {
            x0 = std::min(x0, p[0]);
            x1 = std::max(x1, p[0]);
        }
        span(lo, x0, x1);
    }
}

}  // namespace zolm::gkit
