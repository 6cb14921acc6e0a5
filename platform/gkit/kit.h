// The graphics kit's device layer: the loaded driver (/GEODEV/), the device
// it opens, and the drawing operations in device units that the graphics
// layer calls. A device is bound by a factory from the driver and the port
// or file text, so a program chooses its devices in its composition root
// and tests bind a recording device.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gkit/driver.h"
#include "platform/gkit/font.h"
#include "platform/gkit/polyfill.h"

namespace zolm::gkit {

// An output device, in device units.
class Device {
public:
    virtual ~Device() = default;
    virtual void BeginPicture() = 0;
    virtual void EndPicture() = 0;
    virtual void Move(int x, int y) = 0;
    virtual void Draw(int x, int y) = 0;
    virtual void Pen(int pen) = 0;
    virtual void LineStyle(int style) = 0;
    // Fills a polygon in the current pen (POLYFILL); a device without a
    // fill of its own draws it as one line per device row.
    virtual void Fill(std::span<const DevPoint> corners);
    // One pixel: its colour (0 where the device cannot tell), and setting
    // it in the current pen.
    virtual int ReadPixel(int, int) { return 0; }
    virtual void WritePixel(int x, int y) {
        Move(x, y);
        Draw(x, y);
    }
    // Finishes the output (a file device writes its file); false on failure.
    virtual bool Close() { return true; }
    // Why the last Close failed, in the system's words (empty when it did
    // not, or the device cannot tell).
    virtual std::string CloseFailure() const { return {}; }
    // Shows the picture as drawn so far, while it is still open (a screen
    // device waiting for a key); the others do nothing.
    virtual void Show() {}
    // Notes that text (drawn by the calls before) fills the box from (x0,
    // y0) to (x1, y1), running up the picture when vertical; a device that
    // shows text in character cells keeps it, the others ignore it.
    virtual void Label(int x0, int y0, int x1, int y1, bool vertical, std::string_view text) {}
    // Keeps the picture inside the box (device units, the corners either
    // way round), texts and all, and puts it back: what a bar drawn over
    // the picture covered shows again when the bar goes. One box at a time:
    // a box kept already stays as it was kept, until it is put back or a
    // new picture begins. A device that cannot show its picture again
    // (a file, a plotter) does nothing.
    virtual void KeepArea(int x0, int y0, int x1, int y1) {}
    virtual void PutBackArea() {}
};

// Records every call as a line of text ("M x y", "D x y", "P n", "L n",
// "F x1 y1 x2 y2 ..." for a fill, "W x y" for a pixel, "BEGIN", "END",
// "CLOSE"), for tests.
class RecordingDevice : public Device {
public:
    explicit RecordingDevice(std::vector<std::string>& log) : log_(log) {}
    void BeginPicture() override { log_.push_back("BEGIN"); }
    void EndPicture() override { log_.push_back("END"); }
    void Move(int x, int y) override { log_.push_back("M " + std::to_string(x) + " " + std::to_string(y)); }
    void Draw(int x, int y) override { log_.push_back("D " + std::to_string(x) + " " + std::to_string(y)); }
    void Pen(int pen) override { log_.push_back("P " + std::to_string(pen)); }
    void LineStyle(int style) override { log_.push_back("L " + std::to_string(style)); }
    void Fill(std::span<const DevPoint> corners) override;
    void WritePixel(int x, int y) override { log_.push_back("W " + std::to_string(x) + " " + std::to_string(y)); }
    bool Close() override {
        log_.push_back("CLOSE");
        return true;
    }

private:
    std::vector<std::string>& log_;
};

// The device plot file device: writes the pictures as a device plot file
// with the driver's signature into the file named by the port text, when
// the device is closed (nothing when no picture was begun), each text's
// place and characters after its strokes. Each picture's window is the area its lines take
// (the device's drawable area for a picture that draws nothing), so that a
// program that spreads the window over its page or screen shows the
// picture as it was drawn, not squeezed into a corner of the page.
class PlotFileDevice : public Device {
public:
    // area: the device's drawable area (minimum x, minimum y, maximum x,
    // maximum y).
    PlotFileDevice(const DevSignature& signature, std::string path, std::array<int, 4> area)
        : writer_(signature), path_(std::move(path)), area_(area) {}
    void BeginPicture() override;
    void EndPicture() override;
    void Move(int x, int y) override;
    void Draw(int x, int y) override;
    void Pen(int pen) override { writer_.Pen(pen); }
    void LineStyle(int style) override { writer_.Attribute(kDevLineStyle, style); }
    bool Close() override;
    std::string CloseFailure() const override { return close_failure_; }
    // Keeps the text in the file after its strokes (devlabel.h), for a
    // screen that plays the file to show it in character cells.
    void Label(int x0, int y0, int x1, int y1, bool vertical, std::string_view text) override;
    const std::string& Bytes() const { return writer_.Bytes(); }

private:
    void Take(int x, int y);
    DevPlotWriter writer_;
    std::string path_;
    std::array<int, 4> area_;
    bool closed_ = false;
    std::string close_failure_;
    bool begun_ = false;        // a picture was begun: Close writes the file
    std::size_t windowAt_ = 0;  // the open picture's window record
    bool drawn_ = false;        // the open picture drew a line
    std::array<int, 4> drawn_area_{};
    int x_ = 0, y_ = 0;
};

// Results of the kit's operations (0 or more on success).
inline constexpr int kKitNoDriver = -1;     // lddrv: no such file
inline constexpr int kKitBadDriver = -2;    // lddrv: not a driver image
inline constexpr int kKitNoDevice = -3;     // INITPLOT: no driver, or no device for it
inline constexpr int kKitCloseFailed = -4;  // close: the output could not be written
inline constexpr int kKitNoFont = -1;       // LDFONT: no such font file
inline constexpr int kKitBadFont = -2;      // LDFONT: not a font the kit can draw

class Kit {
public:
    using DeviceFactory = std::function<std::unique_ptr<Device>(const DriverImage& driver, const std::string& port)>;
    enum class State { kNoDriver, kLoaded, kOpen, kPicture };

    // Closes the device (device open -> driver loaded); 0, or kKitCloseFailed.
    int CloseDevice();
    // Why the last CloseDevice failed, in the system's words (empty after
    // one that did not, or when the device cannot tell).
    const std::string& CloseFailure() const { return closeFailure_; }
    // Loads a driver file (lddrv): 0, kKitNoDriver or kKitBadDriver.
    int LoadDriverFile(const std::string& path);
    // Opens the device on a port or file text (INITPLOT), bound by the
    // factory; without one, the device plot file device is bound to a
    // hardcopy driver and no device to a screen driver.
    int InitPlot(const std::string& port, const DeviceFactory& factory = {});
    // Starts (PLOTS) and ends (PLOT 999) a picture. An end without a begun
    // picture writes nothing.
    void BeginPicture();
    void EndPicture();
    // Shows the open picture as drawn so far (nothing outside a picture).
    void ShowPicture();
    // Loads a stroke font file (LDFONT): 0, kKitNoFont when there is no such
    // file, kKitBadFont when it is no font. Opening a device goes back to
    // the kit's own font (the layer draws that one from its stroke table).
    int LoadFont(const std::string& path);
    const StrokeFont* Font() const { return font_ ? &*font_ : nullptr; }
    // The drawing window (SET_WINDOW): the inch rectangle that the device's
    // drawable area shows.
    void SetWindow(float x0, float y0, float x1, float y1) { window_ = {x0, y0, x1, y1}; }
    void SetCharacterExpansion(float f) { expansion_ = f; }
    void SetTextPath(int path) { path_ = path; }
    // Draws character c of the loaded font centred on (x, y) in inches
    // (PLOTCHAR), in solid lines whatever the line style; nothing without
    // a loaded font. On a vertical path (1 or 3) the glyph is turned a
    // quarter turn to the left, so that the text reads upward.
    void PlotChar(float x, float y, unsigned char c);
    // Where character i (1..n) of a stroke text on a vertical path stands
    // along the path, when the caller steps its characters from first by
    // step: the text reads upward whichever way the path runs, so the first
    // character stands lowest (a path running down, 3, is laid out from
    // its lower end). The one rule of reading order for turned stroke text.
    static float StrokeColumnPlace(float first, float step, int n, int i);
    // Runs draw in solid lines, the line style in force put back after it:
    // marks and characters are drawn whole after a dashed line.
    void DrawSolid(const std::function<void()>& draw);
    // The advances of text in the loaded font at the character height
    // (GTXTLN): adv[1] half the first character, adv[i] from character i - 1
    // to i, adv[n + 1] half the last, in inches; their sum from 2 to n is
    // the length.
    float TextAdvances(std::string_view text, int n, std::vector<float>& adv) const;
    void NewPen(int pen);
    // Notes that text fills the inch box from (x0, y0) to (x1, y1) (see
    // Device::Label).
    void NoteLabel(float x0, float y0, float x1, float y1, bool vertical, std::string_view text);
    // The character height of stroke text, in inches (0 until one is set).
    void SetCharacterHeight(float h) { charHeight_ = h; }
    float CharacterHeight() const { return charHeight_; }
    void SetLineStyle(int style);
    // Fills the polygon of the corners (device units) in the current pen.
    void PolyFill(std::span<const DevPoint> corners);
    // Keeps the open picture inside the box of two corners (device units)
    // and puts it back (see Device::KeepArea); nothing outside a picture.
    void KeepArea(DevPoint a, DevPoint b);
    void PutBackArea();
    // Reads (0 without a device) and sets one pixel, in device units.
    int ReadPixel(int x, int y) const { return device_ ? device_->ReadPixel(x, y) : 0; }
    void WritePixel(int x, int y) {
        if (device_) device_->WritePixel(x, y);
    }
    // Palette and background: the value asked for is the value in force.
    int SetPalette(int value) { return value; }
    int SetBackground(int value) { return value; }
    void MoveTo(int x, int y);
    void DrawTo(int x, int y);

    // The loaded driver's description (/GEODEV/).
    const DriverImage& Geodev() const { return geodev_; }
    State state() const { return state_; }

private:
    DriverImage geodev_;
    std::unique_ptr<Device> device_;
    std::string closeFailure_;
    State state_ = State::kNoDriver;
    float charHeight_ = 0;
    float expansion_ = 1;
    int path_ = 0;
    std::array<float, 4> window_{0, 0, 0, 0};
    std::optional<StrokeFont> font_;
};

}  // namespace zolm::gkit
