// The graphics kit's device layer.
#include "platform/gkit/kit.h"

#include "platform/kit/files.h"
#include "platform/kit/rewrite.h"

namespace zolm::gkit {

bool PlotFileDevice::Close() {
    if (closed_) return true;
    closed_ = true;
    return kit::rewrite_file(path_, std::string_view(writer_.Bytes())).ok;
}

int Kit::CloseDevice() {
    int result = 0;
    if (device_) {
        if (state_ == State::kPicture) device_->EndPicture();
        if (!device_->Close()) result = kKitCloseFailed;
        device_.reset();
    }
    if (state_ != State::kNoDriver) state_ = State::kLoaded;
    return result;
}

int Kit::LoadDriverFile(const std::string& path) {
    CloseDevice();
    DriverImage image;
    const int r = LoadDriver(path, image);
    if (r < 0) return r == kDriverMissing ? kKitNoDriver : kKitBadDriver;
    geodev_ = std::move(image);
    state_ = State::kLoaded;
    return 0;
}

int Kit::InitPlot(const std::string& port) {
    if (state_ == State::kNoDriver) return kKitNoDevice;
    CloseDevice();
    if (factory_) {
        device_ = factory_(geodev_, port);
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
    if (state_ == State::kPicture) device_->EndPicture();
    device_->BeginPicture();
    state_ = State::kPicture;
}

void Kit::EndPicture() {
    if (!device_ || state_ != State::kPicture) return;
    device_->EndPicture();
    state_ = State::kOpen;
}

int Kit::LoadFont(const std::string& path) { return kit::file_exists(path) ? kKitBadFont : kKitNoFont; }

void Kit::NewPen(int pen) {
    geodev_.SetWord(kDriverAttributes, pen);
    if (device_) device_->Pen(pen);
}

void Kit::SetLineStyle(int style) {
    geodev_.SetWord(kDriverAttributes + 6, style);
    if (device_) device_->LineStyle(style);
}

void Kit::MoveTo(int x, int y) {
    if (device_) device_->Move(x, y);
}

void Kit::DrawTo(int x, int y) {
    if (device_) device_->Draw(x, y);
}

}  // namespace zolm::gkit
