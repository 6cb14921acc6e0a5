// The graphics kit's device layer.
#include "platform/gkit/kit.h"

#include <algorithm>

#include "platform/gkit/devlabel.h"
#include "platform/gkit/linestyle.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/rewrite.h"

namespace zolm::gkit {

void Device::Fill(std::span<const DevPoint> corners) {
    // Each span the callback gets is drawn as a horizontal move and draw, in the current pen and
    // line style.
    ScanFill(corners, [this](int y, int x0, int x1) {
        Move(x0, y);
        Draw(x1, y);
    });
}

void RecordingDevice::Fill(std::span<const DevPoint> corners) {
    // Corners are recorded as "F x0 y0 x1 y1 ..." instead of being filled.
    std::string line = "F";
    for (const DevPoint& p : corners) line += " " + std::to_string(p[0]) + " " + std::to_string(p[1]);
    log_.push_back(line);
}

void PlotFileDevice::BeginPicture() {
    begun_ = true;
    writer_.BeginPicture();
    // The window's offset is kept so that EndPicture can overwrite it in place. Until then the
    // window is the whole area.
    windowAt_ = writer_.Size();
    writer_.Window(area_[0], area_[1], area_[2], area_[3]);
    drawn_ = false;
}

void PlotFileDevice::EndPicture() {
    // A line along one axis only keeps the area's extent across it.
    if (drawn_) {
        std::array<int, 4> w = drawn_area_;
        if (w[0] == w[2]) w[0] = area_[0], w[2] = area_[2];
        if (w[1] == w[3]) w[1] = area_[1], w[3] = area_[3];
        writer_.SetWindow(windowAt_, w[0], w[1], w[2], w[3]);
    }
    writer_.EndPicture();
}

void PlotFileDevice::Take(int x, int y) {
    if (!drawn_) {
        // The first drawn point seeds the box.
        drawn_area_ = {x, y, x, y};
        drawn_ = true;
        return;
    }
    drawn_area_ = {std::min(drawn_area_[0], x), std::min(drawn_area_[1], y), std::max(drawn_area_[2], x),
                   std::max(drawn_area_[3], y)};
}

void PlotFileDevice::Move(int x, int y) {
    writer_.Move(x, y);
    x_ = x;
    y_ = y;
}

void PlotFileDevice::Draw(int x, int y) {
    writer_.Draw(x, y);
    // Both ends of each drawn segment extend the box; moves alone never do.
    Take(x_, y_);
    Take(x, y);
    x_ = x;
    y_ = y;
}

void PlotFileDevice::Label(int x0, int y0, int x1, int y1, bool vertical, std::string_view text) {
    // Empty labels write nothing.
    if (!text.empty()) WriteDevLabel(writer_, {x0, y0, x1, y1, vertical, std::string(text)});
}

bool PlotFileDevice::Close() {
    // A second Close returns true and leaves close_failure_ as the first close set it.
    if (closed_) return true;
    closed_ = true;
    // A device opened and closed without a picture (a driver check, a
    // hardcopy driver loaded for its page size) leaves the file as it was:
    // the last hardcopy kept there stays.
    if (!begun_) return true;
    // The whole file is replaced with the writer's bytes.
    const kit::Status written =
        kit::rewrite_file(path_, std::string_view(writer_.Bytes()), kit::FileKind::device_plot_file);
    if (!written) close_failure_ = written.message;
    return written.ok;
}

int Kit::CloseDevice() {
    int result = 0;
    closeFailure_.clear();
    if (device_) {
        // An open picture is ended before the device closes, so it is written out.
        if (state_ == State::kPicture) device_->EndPicture();
        if (!device_->Close()) {
            result = kKitCloseFailed;
            closeFailure_ = device_->CloseFailure();
        }
        device_.reset();
    }
    // State falls back to kLoaded unless no driver has ever been loaded.
    if (state_ != State::kNoDriver) state_ = State::kLoaded;
    return result;
}

int Kit::LoadDriverFile(const std::string& path) {
    // The current device is closed even if the new driver then fails to load. On failure geodev_
    // keeps the earlier driver.
    CloseDevice();
    DriverImage image;
    const int r = LoadDriver(path, image);
    if (r < 0) return r == kDriverMissing ? kKitNoDriver : kKitBadDriver;
    geodev_ = std::move(image);
    state_ = State::kLoaded;
    return 0;
}

int Kit::InitPlot(const std::string& port, const DeviceFactory& factory) {
    if (state_ == State::kNoDriver) return kKitNoDevice;
    CloseDevice();
    // The font is dropped, so each newly opened device needs LoadFont again.
    font_.reset();
    // A factory takes precedence. Otherwise only a non-screen driver with a port gets a plot file,
    // covering the drawable area in words 13 to 16.
    if (factory) {
        device_ = factory(geodev_, port);
    } else if (!geodev_.IsScreen() && !port.empty()) {
        const std::array<int, 4> area{geodev_.GdWord(13), geodev_.GdWord(14), geodev_.GdWord(15), geodev_.GdWord(16)};
        device_ = std::make_unique<PlotFileDevice>(geodev_.Signature(), port, area);
    }
    if (!device_) return kKitNoDevice;
    state_ = State::kOpen;
    return 0;
}

void Kit::BeginPicture() {
    if (!device_) return;
    // A picture still open is ended before the new one begins.
    if (state_ == State::kPicture) device_->EndPicture();
    device_->BeginPicture();
    state_ = State::kPicture;
}

void Kit::ShowPicture() {
    if (device_ && state_ == State::kPicture) device_->Show();
}

void Kit::EndPicture() {
    if (!device_ || state_ != State::kPicture) return;
    device_->EndPicture();
    state_ = State::kOpen;
}

int Kit::LoadFont(const std::string& path) {
    const auto in = kit::open_read_source(path);
    if (!in) return kKitNoFont;
    // One byte more than a font may hold, so that an oversize file shows.
    const auto text = kit::read_rest(*in, kMaxFontBytes + 1);
    StrokeFont font;
    std::string error;
    if (!text || !ReadStrokeFont(*text, font, error)) return kKitBadFont;
    // The font is replaced only on success; a failed load keeps the previous font.
    font_ = std::move(font);
    return 0;
}

namespace {
// Hershey capitals run from -12 to +9: 21 units high, centred at -1.5.
constexpr float kCapUnits = 21.0f;
constexpr float kCapMiddle = -1.5f;
}  // namespace

void Kit::PlotChar(float x, float y, unsigned char c) {
    const Glyph* g = font_ ? font_->find(c) : nullptr;
    if (g == nullptr || !device_) return;
    // s is window units per glyph unit: a charHeight_ of 0.21 gives 0.01.
    const float s = charHeight_ / kCapUnits;
    const float w = window_[2] - window_[0], h = window_[3] - window_[1];
    // A window of no size, an inverted window or NaN bounds draws nothing.
    if (!(w > 0) || !(h > 0)) return;
    // A device span of 0..999 over a 10-unit window gives 100 device units per window unit.
    const double dx = (geodev_.GdWord(15) - geodev_.GdWord(13) + 1) / static_cast<double>(w);
    const double dy = (geodev_.GdWord(16) - geodev_.GdWord(14) + 1) / static_cast<double>(h);
    // An odd path_ writes vertically: along moves up y and across moves toward smaller x.
    const bool vertical = path_ % 2 != 0;
    DrawSolid([&] {
        for (const Glyph::Point& p : g->points) {
            // Along the text and across it, in inches; y of the glyph runs down.
            const float along = static_cast<float>(p.x) * s * expansion_;
            const float across = -(static_cast<float>(p.y) - kCapMiddle) * s;
            const float px = vertical ? x - across : x + along;
            const float py = vertical ? y + along : y + across;
            // The first clamp bounds the offset before the area's minimum is added. The second
            // keeps the result in 16-bit range so the int conversion is defined.
            const double ddx = std::clamp((px - window_[0]) * dx, -40000.0, 40000.0) + geodev_.GdWord(13);
            const double ddy = std::clamp((py - window_[1]) * dy, -40000.0, 40000.0) + geodev_.GdWord(14);
            const int ix = static_cast<int>(std::clamp(ddx, -32768.0, 32767.0));
            const int iy = static_cast<int>(std::clamp(ddy, -32768.0, 32767.0));
            if (p.pen_up) {
                device_->Move(ix, iy);
            } else {
                device_->Draw(ix, iy);
            }
        }
    });
}

// i counts from 1. With first 10, step -1 and n 3, character 1 is placed at 8 and character 3 at
// 10.
float Kit::StrokeColumnPlace(float first, float step, int n, int i) {
    const float k = static_cast<float>(i - 1);
    if (step >= 0) return first + k * step;
    // Running down from first: the last character's place is the lowest,
    // and the text starts there.
    return first + static_cast<float>(std::max(n - 1, 0)) * step - k * step;
}

void Kit::DrawSolid(const std::function<void()>& draw) {
    // The line style is attribute word 22 at byte 42. A dashed style is switched to solid for the
    // drawing and then restored.
    const int style = geodev_.Word(kDriverAttributes + 6);
    const bool dashed = style > kSolidStyle && device_;
    if (dashed) SetLineStyle(kSolidStyle);
    draw();
    if (dashed) SetLineStyle(style);
}

void Kit::NoteLabel(float x0, float y0, float x1, float y1, bool vertical, std::string_view text) {
    const float w = window_[2] - window_[0], h = window_[3] - window_[1];
    if (!device_ || !(w > 0) || !(h > 0)) return;
    const double dx = (geodev_.GdWord(15) - geodev_.GdWord(13) + 1) / static_cast<double>(w);
    const double dy = (geodev_.GdWord(16) - geodev_.GdWord(14) + 1) / static_cast<double>(h);
    auto device_x = [&](float x) {
        // This is the same mapping as PlotChar's, clamped straight into 16-bit range.
        return static_cast<int>(std::clamp((x - window_[0]) * dx + geodev_.GdWord(13), -32768.0, 32767.0));
    };
    auto device_y = [&](float y) {
        return static_cast<int>(std::clamp((y - window_[1]) * dy + geodev_.GdWord(14), -32768.0, 32767.0));
    };
    device_->Label(device_x(x0), device_y(y0), device_x(x1), device_y(y1), vertical, text);
}

float Kit::TextAdvances(std::string_view text, int n, std::vector<float>& adv) const {
    // text must hold at least n characters, because width reads text[i - 1]. The array has n + 2
    // entries, and index 0 stays unused.
    adv.assign(static_cast<std::size_t>(std::max(n, 0)) + 2, 0.0f);
    const float s = charHeight_ / kCapUnits * expansion_;
    auto width = [this, s, &text](int i) {
        const Glyph* g =
            font_ ? font_->find(static_cast<unsigned char>(text[static_cast<std::size_t>(i - 1)])) : nullptr;
        return g == nullptr ? 0.0f : static_cast<float>(g->right - g->left) * s;
    };
    float length = 0;
    // adv[i] is half the previous width plus half of its own. Widths 10, 20 and 10 give 5, 15, 15,
    // 5, and the returned length (first to last centre) is 30.
    for (int i = 1; i <= n + 1; ++i) {
        const float before = i > 1 ? width(i - 1) / 2 : 0.0f;
        const float after = i <= n ? width(i) / 2 : 0.0f;
        adv[static_cast<std::size_t>(i)] = before + after;
        if (i >= 2 && i <= n) length += adv[static_cast<std::size_t>(i)];
    }
    return length;
}

void Kit::NewPen(int pen) {
    // The pen is kept in the driver's attribute word 19 whether or not a device is open.
    geodev_.SetWord(kDriverAttributes, pen);
    if (device_) device_->Pen(pen);
}

void Kit::SetLineStyle(int style) {
    geodev_.SetWord(kDriverAttributes + 6, style);
    if (device_) device_->LineStyle(style);
}

void Kit::PolyFill(std::span<const DevPoint> corners) {
    if (device_) device_->Fill(corners);
}

void Kit::KeepArea(DevPoint a, DevPoint b) {
    // Area saving and restoring work only inside a picture.
    if (device_ && state_ == State::kPicture) device_->KeepArea(a[0], a[1], b[0], b[1]);
}

void Kit::PutBackArea() {
    if (device_ && state_ == State::kPicture) device_->PutBackArea();
}

void Kit::MoveTo(int x, int y) {
    if (device_) device_->Move(x, y);
}

void Kit::DrawTo(int x, int y) {
    if (device_) device_->Draw(x, y);
}

}  // namespace zolm::gkit
