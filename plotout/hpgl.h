// HP-GL output: the writer shared by penout and devout's HP-GL device, and
// penout itself (device plot file to an HP-GL text file).
#pragma once

#include <ostream>
#include <span>
#include <string>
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
    // line type of the style's dashes.
    void LineStyle(int style);
    // Text records hold plotter instructions and go out unchanged.
    void Text(std::span<const std::uint8_t> text);
    // Translates one record (records without HP-GL meaning write nothing).
    void Record(const gkit::DevPlotRecord& record);

private:
    TextOut& out_;
    const DriverImage& driver_;
};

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
