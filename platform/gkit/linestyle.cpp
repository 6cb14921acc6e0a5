// Line styles of the devices.
#include "platform/gkit/linestyle.h"

#include <array>
#include <numeric>

namespace zolm::gkit {

namespace {

// Style 2: dashes; 3: short dashes; 4: dash and dot; 5: dots; 6: long
// dashes with short gaps.
constexpr std::array<std::uint8_t, 2> kStyle2{3, 2};
constexpr std::array<std::uint8_t, 2> kStyle3{1, 1};
constexpr std::array<std::uint8_t, 4> kStyle4{6, 2, 1, 2};
constexpr std::array<std::uint8_t, 2> kStyle5{1, 3};
constexpr std::array<std::uint8_t, 2> kStyle6{9, 3};
constexpr int kPatterns = 5;
// The plotter's line types nearest each pattern.
constexpr std::array<int, kPatterns> kHpglTypes{3, 2, 4, 1, 5};

int PatternIndex(int style) { return style < 2 ? -1 : (style - 2) % kPatterns; }

}  // namespace

std::span<const std::uint8_t> DashPattern(int style) {
    switch (PatternIndex(style)) {
        case 0:
            return kStyle2;
        case 1:
            return kStyle3;
        case 2:
            return kStyle4;
        case 3:
            return kStyle5;
        case 4:
            return kStyle6;
        default:
            return {};
    }
}

int HpglLineType(int style) {
    const int i = PatternIndex(style);
    return i < 0 ? 0 : kHpglTypes[static_cast<std::size_t>(i)];
}

void DashWalker::SetStyle(int style, int step) {
    pattern_ = DashPattern(style);
    step_ = step < 1 ? 1 : step;
    period_ = std::accumulate(pattern_.begin(), pattern_.end(), 0L) * step_;
}

bool DashWalker::On() {
    if (pattern_.empty()) return true;
    // The place along the pattern carries over from the style before.
    if (at_ >= period_) at_ %= period_;
    long p = at_++;
    for (std::size_t i = 0; i < pattern_.size(); ++i) {
        const long len = static_cast<long>(pattern_[i]) * step_;
        if (p < len) return i % 2 == 0;
        p -= len;
    }
    return true;
}

}  // namespace zolm::gkit
