// PostScript output: the writer shared by pageout and devout's PostScript
// device, and pageout itself (device plot file to PostScript pages, one page
// per picture, the plot turned a quarter turn on the page).
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gkit/devplot.h"
#include "platform/gkit/fit.h"
#include "plotout/textout.h"

namespace zolm::plotout {

// Writes PostScript operators for device plot records.
class PsWriter {
public:
    explicit PsWriter(TextOut& out) : out_(out) {}
    // "%!PS-Adobe-3.0" as the first line, so spoolers know the output.
    void Start() { out_.Put("%!PS-Adobe-3.0\n"); }
    // A picture begun while another is open ends that one first: every
    // "save" has its "restore".
    void BeginPicture();
    // An end without a picture begun writes nothing.
    void EndPicture();
    void Move(int x, int y);
    // A draw with no point to draw from (the first of a picture, or after
    // the picture's end) starts the line at its point.
    void Draw(int x, int y);
    // The first window of a picture sets its coordinate range: the window
    // fills as much of the page as it can at its own shape.
    void Window(int x1, int y1, int x2, int y2);
    // The pen's colour on paper (platform/gkit/paper.h): light colours
    // print in the ink of their dark partners.
    void Pen(int pen);
    // Line style (opcode 8): the dashes of the style ("[] 0 setdash" for a
    // solid line), in force from the next line on; it holds from picture to
    // picture, as the device's style does.
    void LineStyle(int style);
    // Text records hold PostScript and go out as a line. A text that is not
    // a whole piece of the PostScript a text draws (a string left open, a
    // name of no drawing operator, such as another device's instructions,
    // or an operator that would end a page or unbalance its save) goes out
    // as a comment instead, so the pages stay valid.
    void Text(std::span<const std::uint8_t> text);
    // Ends a picture left open by the end of the plot file.
    void Finish();
    void Record(const gkit::DevPlotRecord& record);
    // Page coordinates of a plot point: X from y, Y from x.
    long long PageX(int y) const;
    long long PageY(int x) const;

private:
    void PagePoint(int x, int y);
    void PutDash(int style);
    TextOut& out_;
    bool path_ = false;
    bool windowSet_ = false;
    int pen_ = -1;   // the colour set, -1 none yet in the picture
    int style_ = 1;  // the line style asked for
    bool inPicture_ = false;
    long long lastX_ = 0, lastY_ = 0;
    gkit::WindowFit fit_{{0, 0, 0, 0}, {18, 0, 593, 719}};
};

// Whether a text is PostScript that draws a text and nothing more: its
// strings closed, each name an operator that sets a font, a colour or a
// place, shows a string there or works out where, given the operands it
// takes, and none left over. point tells whether there is a current point
// before it; the result whether there is one after it, nothing when the
// text is no such PostScript.
std::optional<bool> TextPostScriptPoint(std::string_view text, bool point);

// Translates the records after the signature; returns 0 at the end of the
// file, 4 after a bad opcode, a record cut short or a failed read (message
// on err; reader.Failed() tells the last).
int PageoutTranslate(gkit::DevPlotReader& reader, TextOut& out, const std::string& plotName, std::ostream& err);

// pageout PlotFile [OutputFile]: args without the program name; without an
// output file the pages go to stdout. Returns the exit code. openPlot opens
// the plot file.
int RunPageout(const std::vector<std::string>& args, std::FILE* stdoutSink, std::ostream& err,
               const gkit::SourceOpener& openPlot = gkit::OpenPlotFile);

}  // namespace zolm::plotout
