// A picture's window shown on an output's area (a page, a screen) keeps
// its shape: one scale both ways, the largest at which the window fits,
// and the window centred on the area along the other way. A window of the
// area's own shape fills it, as a plain mapping of each axis would.
#pragma once

#include <array>

namespace zolm::gkit {

class WindowFit {
public:
    // window and area: minimum x, minimum y, maximum x, maximum y. A window
    // of no width (or height) is placed at the middle of the area that way,
    // points off its one value at the scale of the other way.
    WindowFit(const std::array<long long, 4>& window, const std::array<long long, 4>& area);
    // The area's coordinates of a window point (integer arithmetic, division
    // truncating toward zero).
    long long X(long long x) const { return Map(x, 0); }
    long long Y(long long y) const { return Map(y, 1); }

private:
    long long Map(long long v, int axis) const;
    std::array<long long, 4> window_, area_;
    long long num_ = 0, den_ = 1;  // the scale, area units per window unit
};

}  // namespace zolm::gkit
