// Shared fixtures of the plot-output tests: scratch directories, driver
// files and a small two-picture plot file.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gkit/devplot.h"
#include "platform/gkit/tests/failing_source.h"
#include "plotout/driver.h"
#include "testkit/files.h"

namespace zolm::plotout::testing {

inline const gkit::DevSignature kHpglSig = {'Z', 'P', 'L', 'O', 'T', 'H', 'P', '1'};
inline const gkit::DevSignature kPsSig = {'Z', 'P', 'L', 'O', 'T', 'P', 'S', '1'};
inline const gkit::DevSignature kScreenSig = {'Z', 'P', 'L', 'O', 'T', 'S', 'C', '1'};

// A scratch directory removed at the end of the test.
class ScratchDir : public testkit::TempDir {
public:
    ScratchDir() : TempDir("plotout") {}
};

inline void WriteFile(const std::string& path, const std::string& bytes) { testkit::write_text(path, bytes); }
inline std::string ReadFile(const std::string& path) { return testkit::read_text(path); }

using gkit::testing::FailingSource;

// Opens every plot file name as a FailingSource over bytes.
inline gkit::SourceOpener FailingAfter(const std::string& bytes, std::size_t readable) {
    return [bytes, readable](const std::string&) { return std::make_unique<FailingSource>(bytes, readable); };
}

// Pen table k -> k, except pen 3 -> 0x85 (plotter pen 5 with the top bit set).
inline std::array<std::uint8_t, kPenTableSize> Pens() {
    std::array<std::uint8_t, kPenTableSize> pens{};
    for (std::size_t k = 0; k < pens.size(); ++k) pens[k] = static_cast<std::uint8_t>(k);
    pens[3] = 0x85;
    return pens;
}

inline std::string DriverBytes(const gkit::DevSignature& sig, int kind, const std::string& device) {
    const auto pens = Pens();
    const auto image = MakeDriverImage(sig, kind, device, pens, 1016, 1016);
    return std::string(image.begin(), image.end());
}

// Two pictures with moves, draws, pens, text and records that only devout
// acts on (1, 12) or nobody does (0, 4, 14).
inline std::string SmallPlot(const gkit::DevSignature& sig, const std::string& text1, const std::string& text2) {
    gkit::DevPlotWriter w(sig);
    w.BeginPicture();
    w.Window(0, 0, 1000, 1000);
    w.Pen(1);
    w.Move(0, 0);
    w.Draw(1000, 0);
    w.Draw(1000, 1000);
    w.Op(0);
    w.Move(500, 500);
    w.Draw(0, 1000);
    w.Pen(3);
    w.Move(200, 100);
    w.Text(text1);
    w.Window(0, 0, 10, 10);  // a second window inside a picture is ignored
    w.EndPicture();
    const std::uint8_t op12[4] = {3, 3, 3, 3};
    w.Raw(gkit::kDevOp12, op12);
    w.Op(4);
    w.BeginPicture();
    w.Window(-100, -200, 100, 200);
    w.Pen(2);
    w.Move(-100, -200);
    w.Draw(100, 200);
    w.Op(14);
    w.Move(-50, 0);
    w.Draw(50, 0);
    w.Text(text2);
    w.EndPicture();
    return w.Bytes();
}

inline const std::string kHpglText1 = "LBFirst\x03;";
inline const std::string kHpglText2 = "LBSecond\x03;";
inline const std::string kPsText1 = "/Helvetica findfont 12 scalefont setfont (First) show";
inline const std::string kPsText2 = "/Helvetica findfont 12 scalefont setfont (Second) show";

}  // namespace zolm::plotout::testing
