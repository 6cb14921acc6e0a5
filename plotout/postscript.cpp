// PostScript output and pageout.
#include "plotout/postscript.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/gkit/linestyle.h"
#include "platform/gkit/paper.h"
#include "plotout/notdevplot.h"
#include "plotout/outfile.h"
#include "plotout/records.h"

namespace zolm::plotout {

namespace {
// The page area: X from 18 to 593 (575 wide), Y from 755 down to 36 (719).
constexpr long long kLeft = 18, kWidth = 575, kBottom = 36, kHeight = 719;
}  // namespace

void PsWriter::BeginPicture() {
    path_ = false;
    windowSet_ = false;
    pen_ = -1;
    inPicture_ = true;
    out_.Put("save\n.01 setlinewidth\n");
    // The page starts solid: a style set before goes on here.
    if (!gkit::DashPattern(style_).empty()) PutDash(style_);
}

void PsWriter::EndPicture() {
    inPicture_ = false;
    out_.Put("stroke\nrestore\nshowpage\n");
}

// The window keeps its shape on the page: one scale both ways, centred
// across the page or along it. A window of no width (or none at all) puts
// every point at the middle of that page axis instead of dividing by zero.
long long PsWriter::PageX(int y) const { return fit_.X(y); }

long long PsWriter::PageY(int x) const { return kBottom + kHeight - fit_.Y(x); }

void PsWriter::PagePoint(int x, int y) {
    lastX_ = PageX(y);
    lastY_ = PageY(x);
    out_.Int(lastX_);
    out_.Put(' ');
    out_.Int(lastY_);
    out_.Put(' ');
}

void PsWriter::Pen(int pen) {
    // The colour the pen prints in (light colours print dark on paper).
    const int c = gkit::PaperColour(pen);
    if (c == pen_) return;
    pen_ = c;
    // A colour holds for the lines stroked after it: the path drawn so far
    // keeps the colour it was drawn in, and goes on from where it stood.
    if (path_) out_.Put("stroke\n");
    const std::array<int, 3> ink = gkit::PaperRgb(c);
    for (int k = 0; k < 3; ++k) {
        const int v = ink[static_cast<std::size_t>(k)];
        out_.Put(v == 100 ? "1" : v == 0 ? "0" : ".");
        if (v != 100 && v != 0) {
            out_.Put(static_cast<char>('0' + v / 10));
            if (v % 10 != 0) out_.Put(static_cast<char>('0' + v % 10));
        }
        out_.Put(' ');
    }
    out_.Put("setrgbcolor\n");
    if (path_) {
        out_.Int(lastX_);
        out_.Put(' ');
        out_.Int(lastY_);
        out_.Put(" moveto\n");
    }
}

namespace {
// Points of the page per step of a dash pattern.
constexpr int kDashPoints = 3;
}  // namespace

void PsWriter::PutDash(int style) {
    out_.Put('[');
    bool first = true;
    for (const std::uint8_t steps : gkit::DashPattern(style)) {
        if (!first) out_.Put(' ');
        first = false;
        out_.Int(steps * kDashPoints);
    }
    out_.Put("] 0 setdash\n");
}

void PsWriter::LineStyle(int style) {
    const bool changes = gkit::DashPattern(style).data() != gkit::DashPattern(style_).data();
    style_ = style;
    // Outside a picture the next picture's start sets it.
    if (!changes || !inPicture_) return;
    // The dashes hold for the lines stroked after them: the path drawn so
    // far keeps its own, and goes on from where it stood.
    if (path_) out_.Put("stroke\n");
    PutDash(style);
    if (path_) {
        out_.Int(lastX_);
        out_.Put(' ');
        out_.Int(lastY_);
        out_.Put(" moveto\n");
    }
}

void PsWriter::Move(int x, int y) {
    if (path_) out_.Put("stroke\n");
    path_ = true;
    PagePoint(x, y);
    out_.Put("moveto\n");
}

void PsWriter::Draw(int x, int y) {
    PagePoint(x, y);
    out_.Put("lineto\n");
}

void PsWriter::Window(int x1, int y1, int x2, int y2) {
    if (windowSet_) return;
    windowSet_ = true;
    // The plot's y runs along the page's X, its x down the page.
    fit_ = gkit::WindowFit({y1, x1, y2, x2}, {kLeft, 0, kLeft + kWidth, kHeight});
}

void PsWriter::Text(std::span<const std::uint8_t> text) {
    out_.Put(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    out_.Put('\n');
}

void PsWriter::Record(const gkit::DevPlotRecord& r) {
    switch (r.opcode) {
        case gkit::kDevBeginPicture:
            BeginPicture();
            break;
        case gkit::kDevEndPicture:
            EndPicture();
            break;
        case gkit::kDevMove:
            Move(r.Word(0), r.Word(1));
            break;
        case gkit::kDevDraw:
            Draw(r.Word(0), r.Word(1));
            break;
        case gkit::kDevPen:
            Pen(r.Word(0));
            break;
        case gkit::kDevLineStyle:
            LineStyle(r.Word(0));
            break;
        case gkit::kDevWindow:
            Window(r.Word(0), r.Word(1), r.Word(2), r.Word(3));
            break;
        case gkit::kDevText:
            Text(r.Bytes());
            break;
        default:
            break;
    }
}

int PageoutTranslate(gkit::DevPlotReader& reader, TextOut& out, const std::string& plotName, std::ostream& err) {
    PsWriter writer(out);
    writer.Start();
    // A comment that marks pageout's own output, for the file it may replace.
    out.Put("%%Creator: pageout\n");
    return TranslateRecords(
        reader, [&](const gkit::DevPlotRecord& r) { writer.Record(r); },
        [&](gkit::DevPlotStatus status, int) {
            if (status == gkit::DevPlotStatus::kBadOpcode) {
                err << "ERROR: invalid sequence in plot file \"" << plotName << "\"\n";
            } else if (status == gkit::DevPlotStatus::kTruncated) {
                err << "ERROR: unexpected end of file \"" << plotName << "\"\n";
            } else {
                err << "ERROR: cannot read plot file \"" << plotName << "\"\n";
            }
        });
}

namespace {

// Whether a signature holds a driver's name: printable characters that
// start with one that is not blank.
bool HoldsDriverName(const gkit::DevSignature& signature) {
    if (signature[0] == ' ') return false;
    for (const std::uint8_t c : signature)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

}  // namespace

int RunPageout(const std::vector<std::string>& args, std::FILE* stdoutSink, std::ostream& err,
               const gkit::SourceOpener& openPlot) {
    if (args.empty() || args.size() > 2) {
        err << "USAGE: pageout PlotFile [OutputFile]\n";
        return 4;
    }
    const std::string& plotName = args[0];
    const auto plot = openPlot(plotName);
    if (!plot) {
        err << "ERROR: cannot open plot file \"" << plotName << "\"\n";
        return 4;
    }
    OutputFile outFile;
    const bool toFile = args.size() >= 2;
    if (toFile && !outFile.Open(args[1], kit::FileKind::postscript)) {
        err << "ERROR: cannot open output file \"" << args[1] << "\"" << Reason(outFile) << "\n";
        return 4;
    }
    gkit::DevPlotReader reader(*plot);
    gkit::DevSignature signature{};
    if (!reader.ReadSignature(signature)) {
        err << "ERROR: " << (reader.Failed() ? "cannot read" : "invalid") << " plot file \"" << plotName << "\"\n";
        if (!reader.Failed()) TellShortPlotFile(*plot, plotName, err);
        return 4;
    }
    // pageout needs no driver, but a device plot file still opens with the
    // name of the driver it was made for; without one the file is something
    // else (zeros, a device, a file of the plot programs) and is refused
    // before a byte of its records is read.
    if (!HoldsDriverName(signature)) {
        err << "ERROR: invalid plot file \"" << plotName << "\"\n";
        TellPlotFileKind(*plot, plotName, err);
        return 4;
    }
    int status = 0;
    bool written = true;
    int flushError = 0;
    {
        TextOut out(toFile ? outFile.Stream() : stdoutSink);
        status = PageoutTranslate(reader, out, plotName, err);
        written = out.Flush();
        if (!written) flushError = out.Error();
    }
    if (status != 0 && !reader.Failed()) TellPlotFileKind(*plot, plotName, err);
    // A plot file that could not be read to its end, or that was refused
    // at a bad record, gives no output file (nor a printout): the temporary
    // file goes and an old output stays as it was.
    if (reader.Failed()) return 4;
    if (toFile) {
        if (status != 0) return status;
        const bool committed = written && outFile.Commit();
        if (outFile.PrintFailed()) {
            err << "ERROR: " << outFile.PrintMessage() << "\n";
            return 4;
        }
        if (!committed) {
            err << "ERROR: cannot write output file \"" << args[1] << "\""
                << (flushError != 0 ? ": " + std::string(std::strerror(flushError)) : Reason(outFile)) << "\n";
            return 4;
        }
        if (!outFile.PrintMessage().empty()) err << outFile.PrintMessage() << "\n";
    } else if (!written || std::fflush(stdoutSink) != 0) {
        err << "ERROR: cannot write output file \"<standard output>\"\n";
        return 4;
    }
    return status;
}

}  // namespace zolm::plotout
