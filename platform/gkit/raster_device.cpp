// The screen device's raster drawing.
#include "platform/gkit/raster_device.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace zolm::gkit {

namespace {
constexpr int kMaxSide = 1024;
// Dash steps across the raster's width: one a character cell of the
// terminal's 80, so that a gap leaves a braille dot (or, in a long dash
// pattern, a block cell) blank wherever the line lies.
constexpr int kDashSteps = 80;
}  // namespace

RasterDevice::RasterDevice(std::array<int, 4> area, Presenter present) : area_(area), present_(std::move(present)) {
    const long w = std::max<long>(1, static_cast<long>(area_[2]) - area_[0] + 1);
    const long h = std::max<long>(1, static_cast<long>(area_[3]) - area_[1] + 1);
    scale_ = static_cast<int>(std::max((w + kMaxSide - 1) / kMaxSide, (h + kMaxSide - 1) / kMaxSide));
    raster_ = kit::Raster(static_cast<int>((w + scale_ - 1) / scale_), static_cast<int>((h + scale_ - 1) / scale_));
}

void RasterDevice::BeginPicture() {
    dash_.Restart();
    lastPattern_ = nullptr;
    std::fill(raster_.pixels.begin(), raster_.pixels.end(), background_);
    raster_.labels.clear();
    kept_.reset();
}

bool RasterDevice::KeptArea::Holds(const kit::RasterLabel& l, int width, int height) const {
    const int lx0 = std::max(l.x0, 0), lx1 = std::min(l.x1, width - 1);
    const int ly0 = std::max(l.y0, 0), ly1 = std::min(l.y1, height - 1);
    return lx0 <= lx1 && ly0 <= ly1 && lx0 >= x0 && lx1 <= x1 && ly0 >= y0 && ly1 <= y1;
}

void RasterDevice::KeepArea(int x0, int y0, int x1, int y1) {
    if (kept_) return;
    KeptArea k;
    int px0, py0, px1, py1;
    Pixel(std::min(x0, x1), std::max(y0, y1), px0, py0);
    Pixel(std::max(x0, x1), std::min(y0, y1), px1, py1);
    k.x0 = std::max(px0, 0);
    k.y0 = std::max(py0, 0);
    k.x1 = std::min(px1, raster_.width - 1);
    k.y1 = std::min(py1, raster_.height - 1);
    for (int y = k.y0; y <= k.y1; ++y)
        for (int x = k.x0; x <= k.x1; ++x) k.pixels.push_back(raster_.at(x, y));
    for (const kit::RasterLabel& l : raster_.labels)
        if (k.Holds(l, raster_.width, raster_.height)) k.labels.push_back(l);
    kept_ = std::move(k);
}

void RasterDevice::PutBackArea() {
    if (!kept_) return;
    const KeptArea& k = *kept_;
    std::size_t i = 0;
    for (int y = k.y0; y <= k.y1; ++y)
        for (int x = k.x0; x <= k.x1; ++x) raster_.set(x, y, k.pixels[i++]);
    // The texts drawn in the box since are painted over with their strokes;
    // the kept ones show again.
    std::erase_if(raster_.labels, [&](const kit::RasterLabel& l) { return k.Holds(l, raster_.width, raster_.height); });
    raster_.labels.insert(raster_.labels.end(), k.labels.begin(), k.labels.end());
    kept_.reset();
}

void RasterDevice::Label(int x0, int y0, int x1, int y1, bool vertical, std::string_view text) {
    // A picture holds a few hundred texts; more are not kept.
    if (text.empty() || raster_.labels.size() >= 2000) return;
    kit::RasterLabel l;
    Pixel(std::min(x0, x1), std::max(y0, y1), l.x0, l.y0);
    Pixel(std::max(x0, x1), std::min(y0, y1), l.x1, l.y1);
    l.vertical = vertical;
    l.colour = colour_;
    l.text.assign(text.substr(0, 80));
    // A text written again from the same place in the same row (a text
    // being typed) takes the place of the one before.
    for (kit::RasterLabel& old : raster_.labels)
        if (!old.vertical && !vertical && old.x0 == l.x0 && old.y0 == l.y0 && old.y1 == l.y1) {
            old = std::move(l);
            return;
        }
    raster_.labels.push_back(std::move(l));
}

void RasterDevice::EndPicture() {
    if (present_) present_(raster_);
}

void RasterDevice::Show() {
    if (present_) present_(raster_);
}

// Device units to a pixel: y grows upward on the device, downward in the raster.
void RasterDevice::Pixel(int x, int y, int& px, int& py) const {
    px = (x - area_[0]) / scale_;
    py = raster_.height - 1 - (y - area_[1]) / scale_;
}

void RasterDevice::LineStyle(int style) {
    dash_.SetStyle(style, std::max(1, (raster_.width + kDashSteps - 1) / kDashSteps));
    // A pattern taken up again after solid marks (a line graph's markers)
    // runs on where it stood; another pattern starts afresh.
    const auto pattern = DashPattern(style);
    if (pattern.empty()) return;
    if (pattern.data() != lastPattern_) dash_.Restart();
    lastPattern_ = pattern.data();
}

void RasterDevice::Move(int x, int y) {
    // The pattern runs on over moves: a line broken by the markers drawn
    // at its points stays dashed however short its pieces.
    x_ = x;
    y_ = y;
    joined_ = false;
}

void RasterDevice::Draw(int x, int y) {
    int x0, y0, x1, y1;
    Pixel(x_, y_, x0, y0);
    Pixel(x, y, x1, y1);
    x_ = x;
    y_ = y;
    // Bresenham's line; points off the raster are not set.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    // A line of no length is a dot, drawn whatever the style; a dashed line
    // that goes on from the one before starts on that one's last pixel,
    // which the pattern has passed already.
    const bool dot = x0 == x1 && y0 == y1;
    bool first = joined_ && dash_.Dashed();
    joined_ = true;
    for (;;) {
        if (!first && (dash_.On() || dot)) raster_.set(x0, y0, colour_);
        first = false;
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void RasterDevice::Fill(std::span<const DevPoint> corners) {
    std::vector<DevPoint> px(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) Pixel(corners[i][0], corners[i][1], px[i][0], px[i][1]);
    // The spans filled on each row of the raster.
    std::vector<std::vector<std::pair<int, int>>> spans(static_cast<std::size_t>(raster_.height));
    ScanFill(px, [&](int y, int x0, int x1) {
        if (y < 0 || y >= raster_.height) return;
        for (int x = std::max(x0, 0); x <= std::min(x1, raster_.width - 1); ++x) raster_.set(x, y, colour_);
        spans[static_cast<std::size_t>(y)].emplace_back(std::min(x0, x1), std::max(x0, x1));
    });
    // A text whose whole box the fill covers is painted over with its
    // strokes: it is no longer shown in character cells either (a message
    // bar cleared for the next message takes the last one with it).
    const auto covered = [&](const kit::RasterLabel& l) {
        const int x0 = std::max(l.x0, 0), x1 = std::min(l.x1, raster_.width - 1);
        const int y0 = std::max(l.y0, 0), y1 = std::min(l.y1, raster_.height - 1);
        if (x0 > x1 || y0 > y1) return false;
        for (int y = y0; y <= y1; ++y) {
            const auto& row = spans[static_cast<std::size_t>(y)];
            if (std::none_of(row.begin(), row.end(), [&](const auto& s) { return s.first <= x0 && s.second >= x1; }))
                return false;
        }
        return true;
    };
    std::erase_if(raster_.labels, covered);
}

int RasterDevice::ReadPixel(int x, int y) {
    int px, py;
    Pixel(x, y, px, py);
    return px >= 0 && py >= 0 && px < raster_.width && py < raster_.height ? raster_.at(px, py) : 0;
}

void RasterDevice::WritePixel(int x, int y) {
    int px, py;
    Pixel(x, y, px, py);
    raster_.set(px, py, colour_);
}

Kit::DeviceFactory StandardDevices(RasterDevice::Presenter present) {
    return [present](const DriverImage& driver, const std::string& port) -> std::unique_ptr<Device> {
        const std::array<int, 4> area{driver.GdWord(13), driver.GdWord(14), driver.GdWord(15), driver.GdWord(16)};
        if (driver.IsScreen() && (port.empty() || port == "CON:" || port == "CON"))
            return std::make_unique<RasterDevice>(area, present);
        if (port.empty()) return nullptr;
        return std::make_unique<PlotFileDevice>(driver.Signature(), port, area);
    };
}

}  // namespace zolm::gkit
