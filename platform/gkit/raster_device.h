// The screen device: draws into an indexed-colour raster the size of the
// driver's drawable area (scaled down to at most 1024 pixels each way) and
// hands the picture to a presenter (the screen) at each end of picture and
// whenever the open picture is to be shown (a key is awaited on it).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/gkit/kit.h"
#include "platform/gkit/linestyle.h"
#include "platform/kit/pictures/raster.h"

namespace zolm::gkit {

class RasterDevice : public Device {
public:
    using Presenter = std::function<void(const kit::Raster&)>;
    // area: minimum x, minimum y, maximum x, maximum y in device units.
    RasterDevice(std::array<int, 4> area, Presenter present);
    void BeginPicture() override;
    void EndPicture() override;
    void Show() override;
    void Move(int x, int y) override;
    void Draw(int x, int y) override;
    void Pen(int pen) override { colour_ = static_cast<std::uint8_t>(pen & 15); }
    // Styles 2 and up draw dashes, their step an 80th of the raster's
    // width (a character cell of the terminal), so that the dashes show in
    // braille and Sixel cells as in a PNG.
    void LineStyle(int style) override;
    // A fill over the whole box of a text noted for character cells takes
    // the text away too, as it paints over its strokes.
    void Fill(std::span<const DevPoint> corners) override;
    int ReadPixel(int x, int y) override;
    void WritePixel(int x, int y) override;
    void Label(int x0, int y0, int x1, int y1, bool vertical, std::string_view text) override;
    // The pixels of the box and the texts whose whole box lies in it.
    void KeepArea(int x0, int y0, int x1, int y1) override;
    void PutBackArea() override;
    void Background(int colour) { background_ = static_cast<std::uint8_t>(colour & 15); }
    const kit::Raster& raster() const { return raster_; }

private:
    void Pixel(int x, int y, int& px, int& py) const;
    std::array<int, 4> area_;
    int scale_ = 1;
    Presenter present_;
    kit::Raster raster_;
    std::uint8_t colour_ = 15;
    std::uint8_t background_ = 0;
    int x_ = 0, y_ = 0;
    DashWalker dash_;
    const std::uint8_t* lastPattern_ = nullptr;  // the dashed pattern set last
    bool joined_ = false;                        // the last call drew a line
    // A kept box of the raster (pixel rows and columns x0..x1, y0..y1).
    struct KeptArea {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        std::vector<std::uint8_t> pixels;
        std::vector<kit::RasterLabel> labels;
        bool Holds(const kit::RasterLabel& l, int width, int height) const;
    };
    std::optional<KeptArea> kept_;
};

// The devices a program binds by default: a screen driver on the console
// ("CON:") draws on a raster device shown through present; a hardcopy
// driver, or a screen driver opened on a file (an export of the screen's
// picture), writes the device plot file named by the port text.
Kit::DeviceFactory StandardDevices(RasterDevice::Presenter present);

}  // namespace zolm::gkit
