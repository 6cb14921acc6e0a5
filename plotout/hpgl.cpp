// HP-GL output and penout.
#include "plotout/hpgl.h"

#include <cstring>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "platform/gkit/linestyle.h"
#include "plotout/notdevplot.h"
#include "plotout/outfile.h"
#include "plotout/records.h"

namespace zolm::plotout {

namespace {
constexpr const char* kUsage = "Usage : penout PlotFile DriverFile OutputFile";
}

void HpglWriter::Point(bool down, int x, int y) {
    out_.Put(down ? "PD" : "PU");
    out_.Int(x);
    out_.Put(',');
    out_.Int(y);
    out_.Put(';');
}

void HpglWriter::Pen(int pen) {
    out_.Put("PU;SP");
    out_.Int(driver_.PenFor(pen));
    out_.Put(';');
}

double HpglPatternLength(int style, const std::array<int, 4>& window, const std::array<int, 4>& area) {
    const auto pattern = gkit::DashPattern(style);
    if (pattern.empty()) return 0;
    const auto diagonal = [](const std::array<int, 4>& r) {
        return std::hypot(static_cast<double>(r[2]) - r[0], static_cast<double>(r[3]) - r[1]);
    };
    const double plotter = diagonal(area);
    // A picture of no size takes the whole area's.
    const double picture = diagonal(window) > 0 ? diagonal(window) : plotter;
    if (!(plotter > 0)) return 0;
    const int steps = std::accumulate(pattern.begin(), pattern.end(), 0);
    const double percent = 100.0 * steps * picture / kHpglStepsPerDiagonal / plotter;
    // The plotter takes lengths above 0 up to 100.
    return std::clamp(percent, 0.01, 100.0);
}

std::string HpglWriter::LineType() const {
    const int type = gkit::HpglLineType(style_);
    std::string text = "LT";
    if (type != 0) {
        text += std::to_string(type);
        const std::array<int, 4> area{driver_.GdWord(13), driver_.GdWord(14), driver_.GdWord(15), driver_.GdWord(16)};
        const double length = HpglPatternLength(style_, windowSet_ ? window_ : area, area);
        if (length > 0) {
            char number[24];
            std::snprintf(number, sizeof number, ",%.3f", length);
            text += number;
        }
    }
    return text + ";";
}

void HpglWriter::PutLineType() {
    // A length is a share of the diagonal from P1 to P2: they are set once
    // to the driver's area, so that every plotter and viewer takes the
    // length alike.
    if (!scaled_ && lineType_.find(',') != std::string::npos) {
        scaled_ = true;
        out_.Put("IP" + std::to_string(driver_.GdWord(13)) + "," + std::to_string(driver_.GdWord(14)) + "," +
                 std::to_string(driver_.GdWord(15)) + "," + std::to_string(driver_.GdWord(16)) + ";");
    }
    out_.Put(lineType_);
}

void HpglWriter::LineStyle(int style) {
    style_ = style;
    lineType_ = LineType();
    PutLineType();
}

void HpglWriter::Window(int x1, int y1, int x2, int y2) {
    if (windowSet_) return;
    windowSet_ = true;
    window_ = {x1, y1, x2, y2};
    // The pattern in force takes the picture's length.
    if (gkit::HpglLineType(style_) == 0) return;
    const std::string type = LineType();
    if (type == lineType_) return;
    lineType_ = type;
    PutLineType();
}

bool IsWholeHpgl(std::string_view text) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ';' || c == ' ' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size() || !letter(c) || !letter(text[i + 1])) return false;
        std::string mnemonic{static_cast<char>(c & ~0x20), static_cast<char>(text[i + 1] & ~0x20)};
        i += 2;
        if (mnemonic == "LB") {
            const std::size_t end = text.find('\x03', i);
            if (end == std::string_view::npos) return false;
            i = end + 1;
            continue;
        }
        // The terminator, a symbol, a buffered label or a display text:
        // instructions that take characters, none a text needs.
        if (mnemonic == "DT" || mnemonic == "SM" || mnemonic == "BL" || mnemonic == "WD") return false;
        while (i < text.size() && std::string_view("0123456789+-., ").find(text[i]) != std::string_view::npos) ++i;
    }
    return true;
}

void HpglWriter::Text(std::span<const std::uint8_t> text) {
    const std::string_view t(reinterpret_cast<const char*>(text.data()), text.size());
    if (IsWholeHpgl(t)) out_.Put(t);
}

void HpglWriter::Record(const gkit::DevPlotRecord& r) {
    switch (r.opcode) {
        case gkit::kDevMove:
        case gkit::kDevDraw:
            Point(r.opcode == gkit::kDevDraw, r.Word(0), r.Word(1));
            break;
        case gkit::kDevPen:
            Pen(r.Word(0));
            break;
        case gkit::kDevLineStyle:
            LineStyle(r.Word(0));
            break;
        case gkit::kDevBeginPicture:
            BeginPicture();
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

int PenoutTranslate(gkit::DevPlotReader& reader, const DriverImage& driver, TextOut& out, const std::string& plotName,
                    std::ostream& err) {
    HpglWriter writer(out, driver);
    writer.Start();
    return TranslateRecords(
        reader, [&](const gkit::DevPlotRecord& r) { writer.Record(r); },
        [&](gkit::DevPlotStatus status, int opcode) {
            if (status == gkit::DevPlotStatus::kBadOpcode) {
                err << "ERROR: Unrecognized command (" << opcode << ").\n";
            } else if (status == gkit::DevPlotStatus::kTruncated) {
                err << "ERROR: Unexpected end of file while reading \"" << plotName << "\"\n";
            } else {
                err << "ERROR: Cannot read plot file \"" << plotName << "\"\n";
            }
        });
}

int RunPenout(const std::vector<std::string>& args, std::ostream& err, const gkit::SourceOpener& openPlot) {
    // A fourth argument is no part of the command line.
    if (args.size() > 3) {
        err << "Invalid number of parameters.\n" << kUsage << '\n';
        return 4;
    }
    DriverImage driver;
    if (!StartWithDriver(args, kUsage, driver, err)) return 4;
    const std::string& plotName = args[0];
    const std::string& outName = args[2];
    const auto plot = openPlot(plotName);
    if (!plot) {
        err << "ERROR: Cannot open plot file \"" << plotName << "\"\n";
        return 4;
    }
    // A driver file begins with its own signature, as the plot files made
    // for it do: it is no plot file of any driver.
    if (IsDeviceDriverFile(*plot)) {
        err << "ERROR: Inconsistent driver and plot file.\n";
        TellPlotFileKind(*plot, plotName, err);
        return 4;
    }
    gkit::DevPlotReader reader(*plot);
    gkit::DevSignature signature{};
    if (!reader.ReadSignature(signature) || signature != driver.Signature()) {
        if (reader.Failed()) {
            err << "ERROR: Cannot read plot file \"" << plotName << "\"\n";
        } else {
            err << "ERROR: Inconsistent driver and plot file.\n";
            TellPlotFileKind(*plot, plotName, err);
        }
        return 4;
    }
    OutputFile outFile;
    if (!outFile.Open(outName, kit::FileKind::hpgl)) {
        err << "ERROR: Cannot open output file \"" << outName << "\"" << Reason(outFile) << "\n";
        return 4;
    }
    int status = 0;
    int writeError = 0;
    {
        TextOut out(outFile.Stream());
        status = PenoutTranslate(reader, driver, out, plotName, err);
        if (!out.Flush()) {
            status = -1;
            writeError = out.Error();
        }
    }
    // A plot file that could not be read to its end, or that was refused
    // at a bad record, gives no output (nor a printout): the temporary file
    // goes and an old output stays as it was.
    if (reader.Failed() || status == 4) return 4;
    const bool committed = status >= 0 && outFile.Commit();
    if (outFile.PrintFailed()) {
        err << "ERROR: " << outFile.PrintMessage() << "\n";
        return 4;
    }
    if (!committed) {
        err << "ERROR: Cannot write output file \"" << outName << "\""
            << (writeError != 0 ? ": " + std::string(std::strerror(writeError)) : Reason(outFile)) << "\n";
        return 4;
    }
    if (!outFile.PrintMessage().empty()) err << outFile.PrintMessage() << "\n";
    return status;
}

}  // namespace zolm::plotout
