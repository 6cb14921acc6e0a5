// Line styles of the devices. Style 1 (and any style below 2) is a solid
// line; styles 2 and up are dash patterns, the same on every device: a
// pattern is a run of lengths in steps, drawn and left out in turn, and
// each device takes its own step (a fixed share of the screen's raster, a
// few points on the page, the plotter's own line types).
#pragma once

#include <cstdint>
#include <span>

namespace zolm::gkit {

inline constexpr int kSolidStyle = 1;

// The dash pattern of a style; empty for a solid line. Styles past the
// last pattern start the patterns again.
std::span<const std::uint8_t> DashPattern(int style);

// The HP-GL line type of a style: 0 for a solid line ("LT;"), else the
// plotter's type whose look is nearest the pattern.
int HpglLineType(int style);

// Walks lines pixel by pixel through a dash pattern: On() tells whether
// the next pixel is drawn.
class DashWalker {
public:
    void SetStyle(int style, int step);
    void Restart() { at_ = 0; }
    bool On();
    bool Dashed() const { return !pattern_.empty(); }

private:
    std::span<const std::uint8_t> pattern_;
    int step_ = 1;
    long period_ = 0;  // pixels of the whole pattern
    long at_ = 0;      // pixels along the pattern
};

}  // namespace zolm::gkit
