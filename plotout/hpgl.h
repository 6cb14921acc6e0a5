// HP-GL output: the writer shared by penout and devout's HP-GL device, and
// penout itself (device plot file to an HP-GL text file).
#pragma once

#include <array>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gkit/devplot.h"
#include "plotout/driver.h"
#include "plotout/textout.h"

namespace zolm::plotout {

// Writes HP-GL instructions for device plot records.
class HpglWriter {
public:
    HpglWriter(TextOut& out, const DriverImage& driver) : out_(out), driver_(driver) {}
    // "SP1;" at the start of the output.
    void Start() { out_.Put("SP1;"); }
    // Pen up (move) or pen down (draw) to x, y.
    void Point(bool down, int x, int y);
    // Pen change through the driver's pen table.
    void Pen(int pen);
    // Line style (opcode 8): "LT;" for a solid line, else the plotter's
    // line type of the style's dashes and its length ("LT3,0.880;"), the
    // length scaled to the picture (see HpglPatternLength); before the
    // first length, "IPx1,y1,x2,y2;" sets P1 and P2 to the driver's area.
    void LineStyle(int style);
    // A picture's window (opcode 11): the first of a picture sets the
    // length of its dash patterns (a dashed style in force is written again
    // with it).
    void Window(int x1, int y1, int x2, int y2);
    // A new picture takes the window of its own first opcode 11.
    void BeginPicture() { windowSet_ = false; }
    // Text records hold plotter instructions and go out unchanged; a text
    // that is not whole instructions (a label left without its end, bytes
    // that are no instruction, such as another device's) is left out, so
    // that it never turns the rest of the plot into a label.
    void Text(std::span<const std::uint8_t> text);
    // Translates one record (records without HP-GL meaning write nothing).
    void Record(const gkit::DevPlotRecord& record);

private:
    std::string LineType() const;  // "LTn,length;" of the style in force
    void PutLineType();            // writes lineType_ (P1 and P2 first, once)
    TextOut& out_;
    const DriverImage& driver_;
    int style_ = 1;
    bool windowSet_ = false;
    std::array<int, 4> window_{};
    std::string lineType_;  // the line type written last
    bool scaled_ = false;   // P1 and P2 set to the driver's area
};

// The length of the HP-GL line type of a style, as the plotter takes it: in
// percent of the diagonal of its drawing area (the driver's drawable area,
// a plotter's default P1 and P2), for a pattern whose steps are a fixed
// share of the picture's diagonal (window: the picture's area, x1 y1 x2 y2),
// so that every pattern shows a few times over a legend's short sample
// whatever the size of the plot. 0 for a solid style.
double HpglPatternLength(int style, const std::array<int, 4>& window, const std::array<int, 4>& area);
// The share of a picture's diagonal that one step of a pattern takes.
inline constexpr int kHpglStepsPerDiagonal = 600;

// Whether a text is whole HP-GL instructions: each two letters and numeric
// parameters up to the next instruction or ";", a label (LB) ended by its
// end-of-text byte (3); none that changes that byte or takes characters
// as parameters.
bool IsWholeHpgl(std::string_view text);

// Translates the records after the signature to HP-GL; returns 0 at the end
// of the file, 4 after a bad opcode, a record cut short or a failed read
// (message on err; reader.Failed() tells the last).
int PenoutTranslate(gkit::DevPlotReader& reader, const DriverImage& driver, TextOut& out, const std::string& plotName,
                    std::ostream& err);

// penout PlotFile DriverFile OutputFile: args without the program name;
// returns the exit code, messages on err. openPlot opens the plot file.
int RunPenout(const std::vector<std::string>& args, std::ostream& err,
              const gkit::SourceOpener& openPlot = gkit::OpenPlotFile);

}  // namespace zolm::plotout
