// A picture's window on an output's area.
#include "platform/gkit/fit.h"

#include <cstdlib>

namespace zolm::gkit {

WindowFit::WindowFit(const std::array<long long, 4>& window, const std::array<long long, 4>& area)
    : window_(window), area_(area) {
    const long long wx = std::llabs(window[2] - window[0]), wy = std::llabs(window[3] - window[1]);
    const long long ax = area[2] - area[0], ay = area[3] - area[1];
    // The smaller of ax / wx and ay / wy (a window of no size one way is
    // scaled by the other).
    if (wx != 0 && (wy == 0 || ax * wy <= ay * wx)) {
        num_ = ax;
        den_ = wx;
    } else if (wy != 0) {
        num_ = ay;
        den_ = wy;
    }
}

long long WindowFit::Map(long long v, int axis) const {
    const auto a = static_cast<std::size_t>(axis);
    const long long w0 = window_[a], w1 = window_[a + 2], a0 = area_[a], a1 = area_[a + 2];
    // A window of no size this way has its one value at the middle of the
    // area, and the points beside it at the scale of the other way: the
    // picture keeps its shape there too (a window of no size either way has
    // no scale, and every point is at the middle).
    if (w1 == w0) return a0 + (a1 - a0) / 2 + (v - w0) * num_ / den_;
    const long long along = (w1 > w0 ? v - w0 : w0 - v) * num_;
    // The margin on each side: half of what the window leaves of the area.
    const long long margin = (a1 - a0) * den_ - std::llabs(w1 - w0) * num_;
    return a0 + (margin + 2 * along) / (2 * den_);
}

}  // namespace zolm::gkit
