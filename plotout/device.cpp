// Built-in output devices of devout.
#include "plotout/device.h"

#include <algorithm>

#include "platform/gkit/fit.h"

namespace zolm::plotout {

// The port number is not used: opening only starts the HP-GL writer and never fails.
int HpglDevice::Open(int) {
    writer_.Start();
    return 0;
}

// Only moves and draws reach the writer; opcode 13 and any other point opcode are accepted and
// dropped with result 0.
int HpglDevice::Point(int opcode, int x, int y) {
    if (opcode == gkit::kDevMove || opcode == gkit::kDevDraw) {
        writer_.Point(opcode == gkit::kDevDraw, x, y);
    }
    return 0;
}

int HpglDevice::Attribute(int opcode, int value) {
    if (opcode == gkit::kDevPen) writer_.Pen(value);
    if (opcode == gkit::kDevLineStyle) writer_.LineStyle(value);
    return 0;
}

int HpglDevice::Window(std::span<const std::uint8_t> b) {
    // Short window operands are skipped with success here, while the PostScript and screen devices
    // report kDevReadWrite for them.
    if (b.size() < 8) return 0;
    // Each operand is a signed little-endian 16-bit word: bytes 0x10 then 0xFF give 0xFF10, which
    // is -240.
    const auto word = [&b](std::size_t i) { return static_cast<std::int16_t>(b[2 * i] | (b[2 * i + 1] << 8)); };
    writer_.Window(word(0), word(1), word(2), word(3));
    return 0;
}

int HpglDevice::Text(std::span<const std::uint8_t> text) {
    writer_.Text(text);
    // The result is the byte count, never negative, so a text is never read as a failure.
    return static_cast<int>(text.size());
}

int PsDevice::Open(int) {
    writer_.Start();
    return 0;
}

int PsDevice::Close() {
    writer_.Finish();
    return 0;
}

int PsDevice::BeginPicture(int) {
    writer_.BeginPicture();
    return 0;
}

int PsDevice::EndPicture() {
    writer_.EndPicture();
    return 0;
}

int PsDevice::Point(int opcode, int x, int y) {
    if (opcode == gkit::kDevMove) writer_.Move(x, y);
    if (opcode == gkit::kDevDraw) writer_.Draw(x, y);
    return 0;
}

int PsDevice::Attribute(int opcode, int value) {
    if (opcode == gkit::kDevPen) writer_.Pen(value);
    if (opcode == gkit::kDevLineStyle) writer_.LineStyle(value);
    return 0;
}

int PsDevice::Window(std::span<const std::uint8_t> b) {
    if (b.size() < 8) return kDevReadWrite;
    auto word = [&b](std::size_t i) { return static_cast<std::int16_t>(b[2 * i] | (b[2 * i + 1] << 8)); };
    writer_.Window(word(0), word(1), word(2), word(3));
    return 0;
}

int PsDevice::Text(std::span<const std::uint8_t> text) {
    writer_.Text(text);
    return static_cast<int>(text.size());
}

// --- the plot-file copy ---

namespace {
constexpr std::size_t kAttributeWords = gkit::kDriverAttributes;  // opcodes 7..10
constexpr std::size_t kCurrentX = gkit::kDriverCurrentX;
constexpr std::size_t kCurrentY = gkit::kDriverCurrentY;
}  // namespace

// A nonzero flag starts the file afresh with the driver's signature. Otherwise the bytes given by
// SetExisting must begin with that signature: a shorter file gives kDevReadWrite and a different
// start gives kDevUnsuitable. Either way any buffered bytes are dropped.
int PlotFileCopyDevice::Open(int newFile) {
    const gkit::DevSignature sig = driver_.Signature();
    newFile_ = newFile != 0;
    count_ = 0;
    if (newFile_) {
        file_.assign(sig.begin(), sig.end());
        pos_ = file_.size();
        return 0;
    }
    if (file_.size() < sig.size()) return kDevReadWrite;
    if (!std::equal(sig.begin(), sig.end(), file_.begin(),
                    [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); })) {
        return kDevUnsuitable;
    }
    pos_ = sig.size();
    return 0;
}

// Flushes the buffer over file_ at pos_, overwriting and growing as needed: pos_ 10, count_ 5 and
// a 12-byte file give a 15-byte file and pos_ 15. A position past the end is an error.
int PlotFileCopyDevice::WriteBuffer() {
    if (pos_ > file_.size()) return kDevReadWrite;
    if (pos_ + count_ > file_.size()) file_.resize(pos_ + count_);
    std::copy_n(buffer_.begin(), count_, file_.begin() + static_cast<std::ptrdiff_t>(pos_));
    pos_ += count_;
    count_ = 0;
    return 0;
}

int PlotFileCopyDevice::Add(std::span<const std::uint8_t> bytes) {
    // Flushing before a record that does not fit behind the buffered bytes keeps records in order.
    // It also leaves the buffer empty before an oversized record goes straight to the file.
    if (count_ + bytes.size() > buffer_.size()) {
        if (int r = WriteBuffer(); r < 0) return r;
    }
    // A record never exceeds 257 bytes; longer text goes straight out.
    if (bytes.size() > buffer_.size()) {
        file_.resize(std::max(file_.size(), pos_ + bytes.size()));
        std::copy(bytes.begin(), bytes.end(), file_.begin() + static_cast<std::ptrdiff_t>(pos_));
        pos_ += bytes.size();
        return 0;
    }
    std::copy(bytes.begin(), bytes.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(count_));
    count_ += bytes.size();
    return 0;
}

// Packs the opcode and up to two operands as little-endian words; words 1 keeps 3 bytes and words
// 2 keeps 5. For example, a = 300 becomes 0x2C, 0x01.
int PlotFileCopyDevice::Add(std::uint8_t opcode, int a, int b, int words) {
    std::array<std::uint8_t, 5> rec{opcode, static_cast<std::uint8_t>(a & 0xff),
                                    static_cast<std::uint8_t>((a >> 8) & 0xff), static_cast<std::uint8_t>(b & 0xff),
                                    static_cast<std::uint8_t>((b >> 8) & 0xff)};
    return Add(std::span<const std::uint8_t>(rec.data(), 1 + 2 * static_cast<std::size_t>(words)));
}

// Truncating at pos_ drops any older bytes past the last write, for instance after a rewritten or
// rewound picture.
int PlotFileCopyDevice::Close() {
    if (int r = WriteBuffer(); r < 0) return r;
    file_.resize(pos_);
    return 0;
}

// Mode 0 rewrites from just after the signature and mode 1 appends at the end. Any other mode
// starts after the signature on a new or signature-only file, else one byte before the end, so
// that last byte is overwritten. The begin-picture opcode replaces anything still buffered.
int PlotFileCopyDevice::BeginPicture(int mode) {
    const std::size_t start = gkit::kDevSignatureSize;
    if (mode == 0) {
        pos_ = start;
    } else if (mode == 1) {
        pos_ = file_.size();
    } else {
        pos_ = newFile_ || file_.size() <= start ? start : file_.size() - 1;
    }
    // On an existing file shorter than the signature size, mode 1 puts pos_ before the start; this
    // check catches that.
    if (pos_ < start || pos_ > file_.size()) return kDevReadWrite;
    pictureStart_ = pos_;
    buffer_[0] = gkit::kDevBeginPicture;
    count_ = 1;
    return 0;
}

// Once a picture is complete, the file no longer counts as new, so a later picture in the last
// mode starts at its final byte.
int PlotFileCopyDevice::EndPicture() {
    const std::uint8_t op = gkit::kDevEndPicture;
    if (int r = Add(std::span<const std::uint8_t>(&op, 1)); r < 0) return r;
    if (int r = WriteBuffer(); r < 0) return r;
    newFile_ = false;
    return 0;
}

// Bytes already flushed after the picture start stay in file_ until they are overwritten or until
// Close truncates them.
void PlotFileCopyDevice::RewindPicture() {
    pos_ = pictureStart_;
    count_ = 0;
}

// Moves and draws update the driver's current-position words. Opcode 13 leaves them alone and
// hands back the first attribute word, masked to 15 bits so that it is never negative.
int PlotFileCopyDevice::Point(int opcode, int x, int y) {
    if (opcode != gkit::kDevOp13) {
        driver_.SetWord(kCurrentX, x);
        driver_.SetWord(kCurrentY, y);
    }
    if (int r = Add(static_cast<std::uint8_t>(opcode), x, y, 2); r < 0) return r;
    return opcode == gkit::kDevOp13 ? driver_.Word(kAttributeWords) & 0x7fff : 0;
}

int PlotFileCopyDevice::Attribute(int opcode, int value) {
    // Each attribute opcode from the pen onward owns a driver word two places after the previous
    // one: the opcode after the pen writes index kAttributeWords + 2.
    driver_.SetWord(kAttributeWords + 2 * static_cast<std::size_t>(opcode - gkit::kDevPen), value);
    if (int r = Add(static_cast<std::uint8_t>(opcode), value, 0, 1); r < 0) return r;
    // The pen number is handed back; a negative pen must not read as failure.
    return opcode == gkit::kDevPen ? value & 0x7fff : 0;
}

int PlotFileCopyDevice::Window(std::span<const std::uint8_t> operands) {
    // The record is always 9 bytes: missing operand bytes stay zero from the array's
    // initialisation.
    std::array<std::uint8_t, 9> rec{gkit::kDevWindow};
    std::copy_n(operands.begin(), std::min<std::size_t>(8, operands.size()), rec.begin() + 1);
    return Add(rec);
}

int PlotFileCopyDevice::Text(std::span<const std::uint8_t> text) {
    // The length travels in one byte, so longer texts are cut to 255 bytes, and the shortened
    // count is what is returned.
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    std::array<std::uint8_t, 257> rec{gkit::kDevText, static_cast<std::uint8_t>(n)};
    std::copy_n(text.begin(), n, rec.begin() + 2);
    if (int r = Add(std::span<const std::uint8_t>(rec.data(), n + 2)); r < 0) return r;
    return static_cast<int>(n);
}

namespace {
// The drawable area of a screen driver; a driver without one gets a
// 640 by 480 screen.
std::array<int, 4> ScreenArea(const DriverImage& driver) {
    // Words 13 to 16 are read as left, top, right and bottom. An area that is empty or inverted in
    // either direction counts as missing.
    std::array<int, 4> a{driver.GdWord(13), driver.GdWord(14), driver.GdWord(15), driver.GdWord(16)};
    if (a[2] <= a[0] || a[3] <= a[1]) a = {0, 0, 639, 479};
    return a;
}
}  // namespace

// raster_ is declared after area_, so the area is ready when the raster is built; the raster's
// callback shows it on the screen.
ScreenDevice::ScreenDevice(const DriverImage& driver, kit::Screen& screen)
    : screen_(screen), area_(ScreenArea(driver)), raster_(area_, [this](const kit::Raster&) { Present(); }) {}

// Each picture starts without a window and with a fresh label reader, so the first window record
// of every picture is the one used.
int ScreenDevice::BeginPicture(int) {
    windowSet_ = false;
    labels_ = gkit::DevLabelReader{};
    raster_.BeginPicture();
    return 0;
}

int ScreenDevice::Window(std::span<const std::uint8_t> b) {
    if (b.size() < 8) return kDevReadWrite;
    if (windowSet_) return 0;
    auto word = [&b](std::size_t i) { return static_cast<std::int16_t>(b[2 * i] | (b[2 * i + 1] << 8)); };
    window_ = {word(0), word(1), word(2), word(3)};
    windowSet_ = true;
    return 0;
}

std::array<int, 2> ScreenDevice::OnScreen(int x, int y) const {
    if (!windowSet_) return {x, y};
    // The picture keeps its shape on the screen, a character cell (of 80
    // by 25) in from its sides: a text at the picture's edge, shown in
    // character cells that reach beyond its strokes, stays whole.
    const long long cw = (area_[2] - area_[0] + 1) / 80, ch = (area_[3] - area_[1] + 1) / 25;
    // On a 640 by 480 area the cells are 8 by 19 (480 / 25 truncated), so the window is fitted
    // into 8,19 to 631,460.
    const gkit::WindowFit fit({window_[0], window_[1], window_[2], window_[3]},
                              {area_[0] + cw, area_[1] + ch, area_[2] - cw, area_[3] - ch});
    return {static_cast<int>(fit.X(x)), static_cast<int>(fit.Y(y))};
}

int ScreenDevice::EndPicture() {
    raster_.EndPicture();
    return 0;
}

// Every point and attribute record goes to the reader first; a finished label has both corners
// mapped to the screen like strokes are.
void ScreenDevice::TakeLabel(int opcode, int a, int b) {
    const auto label = labels_.Take(opcode, a, b);
    if (!label) return;
    const auto [x0, y0] = OnScreen(label->x0, label->y0);
    const auto [x1, y1] = OnScreen(label->x1, label->y1);
    raster_.Label(x0, y0, x1, y1, label->vertical, label->text);
}

// Opcode 13 records only feed the label reader; nothing is drawn for them.
int ScreenDevice::Point(int opcode, int x, int y) {
    TakeLabel(opcode, x, y);
    const auto [sx, sy] = OnScreen(x, y);
    if (opcode == gkit::kDevMove) raster_.Move(sx, sy);
    if (opcode == gkit::kDevDraw) raster_.Draw(sx, sy);
    return 0;
}

int ScreenDevice::Attribute(int opcode, int value) {
    TakeLabel(opcode, value, 0);
    if (opcode == gkit::kDevPen) raster_.Pen(value);
    if (opcode == gkit::kDevLineStyle) raster_.LineStyle(value);
    return 0;
}

// Called by the raster's callback and by devout before each pause.
void ScreenDevice::Present() { screen_.show_raster(raster_.raster()); }

// The names are matched exactly. A screen driver never gets a printer device, and the PostScript
// device takes nothing from the driver.
std::unique_ptr<PlotDevice> BindDevice(const DriverImage& driver) {
    const std::string name = driver.Device();
    if (name == "HPGL" && !driver.IsScreen()) return std::make_unique<HpglDevice>(driver);
    if (name == "PS" && !driver.IsScreen()) return std::make_unique<PsDevice>();
    return nullptr;
}

}  // namespace zolm::plotout
