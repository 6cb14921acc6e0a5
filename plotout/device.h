// Output devices of devout. A driver file names one of these built-in
// implementations; each method serves the plot-file opcode of the same
// number and returns a negative result on failure.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/gkit/devlabel.h"
#include "platform/gkit/raster_device.h"
#include "platform/kit/screen/screen.h"
#include "plotout/driver.h"
#include "plotout/hpgl.h"
#include "plotout/postscript.h"
#include "plotout/textout.h"

namespace zolm::plotout {

// Results of the devices and of devout's operations.
inline constexpr int kDevReadWrite = -2;
inline constexpr int kDevUnsuitable = -3;
inline constexpr int kDevInconsistent = -4;

class PlotDevice {
public:
    virtual ~PlotDevice() = default;
    // Entry 0: port number (0-3 COM1-COM4, 4-7 LPT1-LPT4) or, for the plot
    // file copy, the new-file flag. Above 0 asks for the bell-and-key pause.
    virtual int Open(int port) = 0;
    // Entry 1: finishes the output.
    virtual int Close() { return 0; }
    // Entry 2: begin picture in the given mode.
    virtual int BeginPicture(int mode) = 0;
    // Entry 3: end picture; above 0 asks for the picture again.
    virtual int EndPicture() = 0;
    // Entries 5, 6 and 13.
    virtual int Point(int opcode, int x, int y) = 0;
    // Entries 7 to 10.
    virtual int Attribute(int opcode, int value) = 0;
    // Entry 11: the 8 operand bytes.
    virtual int Window(std::span<const std::uint8_t> operands) = 0;
    // Entry 18.
    virtual int Text(std::span<const std::uint8_t> text) = 0;
    // The device's output so far (for hand-over to a printer).
    virtual const std::string& Output() const = 0;
};

// HP-GL for pen plotters, through the driver's pen table.
class HpglDevice : public PlotDevice {
public:
    explicit HpglDevice(const DriverImage& driver) : writer_(out_, driver) {}
    int Open(int port) override;
    int BeginPicture(int) override {
        writer_.BeginPicture();
        return 0;
    }
    int EndPicture() override { return 0; }
    int Point(int opcode, int x, int y) override;
    int Attribute(int opcode, int value) override;
    int Window(std::span<const std::uint8_t> operands) override;
    int Text(std::span<const std::uint8_t> text) override;
    const std::string& Output() const override { return out_.Text(); }

private:
    TextOut out_;
    HpglWriter writer_;
};

// PostScript pages for printers.
class PsDevice : public PlotDevice {
public:
    PsDevice() : writer_(out_) {}
    int Open(int port) override;
    // Ends a picture the plot file left open.
    int Close() override;
    int BeginPicture(int) override;
    int EndPicture() override;
    int Point(int opcode, int x, int y) override;
    int Attribute(int opcode, int value) override;
    int Window(std::span<const std::uint8_t> operands) override;
    int Text(std::span<const std::uint8_t> text) override;
    const std::string& Output() const override { return out_.Text(); }

private:
    TextOut out_;
    PsWriter writer_;
};

// The plot-file copy: writes a new device plot file for the loaded driver,
// keeping the driver's current attribute and position words up to date.
class PlotFileCopyDevice : public PlotDevice {
public:
    explicit PlotFileCopyDevice(DriverImage& driver) : driver_(driver) {}
    // Starts the copy on an existing file's bytes (new-file flag 0).
    void SetExisting(std::string bytes) { file_ = std::move(bytes); }
    int Open(int newFile) override;
    int Close() override;
    int BeginPicture(int mode) override;
    int EndPicture() override;
    int Point(int opcode, int x, int y) override;
    int Attribute(int opcode, int value) override;
    int Window(std::span<const std::uint8_t> operands) override;
    int Text(std::span<const std::uint8_t> text) override;
    const std::string& Output() const override { return file_; }
    // Drops the buffered bytes and goes back to the picture start.
    void RewindPicture();

private:
    int Add(std::span<const std::uint8_t> bytes);
    int Add(std::uint8_t opcode, int a, int b, int words);
    int WriteBuffer();
    DriverImage& driver_;
    std::string file_;     // the file's bytes
    std::size_t pos_ = 0;  // current file position
    bool newFile_ = false;
    std::size_t pictureStart_ = 0;
    std::array<std::uint8_t, 128> buffer_{};
    std::size_t count_ = 0;
};

// The screen: draws into the kit's raster device and shows each picture on
// the kit's screen.
class ScreenDevice : public PlotDevice {
public:
    ScreenDevice(const DriverImage& driver, kit::Screen& screen);
    // A screen asks for the bell-and-key pause after each picture.
    int Open(int) override { return 1; }
    int BeginPicture(int) override;
    int EndPicture() override;
    // Opcode 13 and 10 records also carry the picture's texts
    // (gkit/devlabel.h), shown in character cells where the screen has them.
    int Point(int opcode, int x, int y) override;
    int Attribute(int opcode, int value) override;
    // The picture's window (its first window record) is mapped onto the
    // screen's drawable area a character cell in from its sides, in its
    // shape, as pageout maps it onto the page; a picture without one is
    // drawn in device units.
    int Window(std::span<const std::uint8_t> operands) override;
    int Text(std::span<const std::uint8_t> text) override { return static_cast<int>(text.size()); }
    const std::string& Output() const override { return none_; }
    // Shows the picture drawn so far.
    void Present();
    const kit::Raster& Picture() const { return raster_.raster(); }

private:
    // A point of the picture's window in the screen's device units.
    std::array<int, 2> OnScreen(int x, int y) const;
    // Gives a record to the texts' reader; a text complete goes on the picture.
    void TakeLabel(int opcode, int a, int b);

    kit::Screen& screen_;
    std::array<int, 4> area_;
    gkit::RasterDevice raster_;
    std::array<int, 4> window_{};
    bool windowSet_ = false;
    gkit::DevLabelReader labels_;
    std::string none_;
};

// The device named by the driver ("HPGL" or "PS"); nullptr for any other.
std::unique_ptr<PlotDevice> BindDevice(const DriverImage& driver);

}  // namespace zolm::plotout
