// PostScript output and pageout.
#include "plotout/postscript.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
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
    if (inPicture_) EndPicture();
    path_ = false;
    windowSet_ = false;
    pen_ = -1;
    inPicture_ = true;
    out_.Put("save\n.01 setlinewidth\n");
    // The page starts solid: a style set before goes on here.
    if (!gkit::DashPattern(style_).empty()) PutDash(style_);
}

void PsWriter::EndPicture() {
    if (!inPicture_) return;
    inPicture_ = false;
    // The restore drops the path and its point.
    path_ = false;
    out_.Put("stroke\nrestore\nshowpage\n");
}

void PsWriter::Finish() {
    if (inPicture_) EndPicture();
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
    if (path_) {
        out_.Put("lineto\n");
        return;
    }
    path_ = true;
    out_.Put("moveto\n");
}

void PsWriter::Window(int x1, int y1, int x2, int y2) {
    if (windowSet_) return;
    windowSet_ = true;
    // The plot's y runs along the page's X, its x down the page.
    fit_ = gkit::WindowFit({y1, x1, y2, x2}, {kLeft, 0, kLeft + kWidth, kHeight});
}

namespace {

// What a text's PostScript may do: set a font, a colour and a place and
// show strings there, with the little arithmetic that places a string. Each
// operator with the operands it takes and gives, by kind: n a number (z a
// zero, which no division takes), s a string, l a literal name, f a font,
// b a boolean, * any.
struct TextOperator {
    std::string_view name;
    std::string_view takes, gives;
};
constexpr std::array<TextOperator, 33> kTextOperators = {{
    {"findfont", "l", "f"},
    {"scalefont", "fn", "f"},
    {"setfont", "f", ""},
    {"selectfont", "ln", ""},
    {"show", "s", ""},
    {"ashow", "nns", ""},
    {"widthshow", "nnns", ""},
    {"awidthshow", "nnnnns", ""},
    {"stringwidth", "s", "nn"},
    {"charpath", "sb", ""},
    {"moveto", "nn", ""},
    {"rmoveto", "nn", ""},
    {"lineto", "nn", ""},
    {"rlineto", "nn", ""},
    {"currentpoint", "", "nn"},
    {"rotate", "n", ""},
    {"translate", "nn", ""},
    {"setrgbcolor", "nnn", ""},
    {"setgray", "n", ""},
    {"sethsbcolor", "nnn", ""},
    {"setcmykcolor", "nnnn", ""},
    {"setlinewidth", "n", ""},
    {"stroke", "", ""},
    {"newpath", "", ""},
    {"closepath", "", ""},
    {"fill", "", ""},
    {"pop", "*", ""},
    {"add", "nn", "n"},
    {"sub", "nn", "n"},
    {"mul", "nn", "n"},
    {"div", "nd", "n"},
    {"neg", "n", "n"},
    {"true", "", "b"},
}};

// The operators that need a current point, and those that leave none.
bool NeedsPoint(std::string_view op) {
    return op == "show" || op == "ashow" || op == "widthshow" || op == "awidthshow" || op == "charpath" ||
           op == "rmoveto" || op == "lineto" || op == "rlineto" || op == "currentpoint";
}
bool DropsPoint(std::string_view op) { return op == "stroke" || op == "newpath" || op == "fill"; }

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0; }

bool IsDelimiter(unsigned char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}

// A number as PostScript reads it, plain or with a point: 'z' for zero,
// 'n' for another, 0 for none.
char NumberKind(std::string_view t) {
    std::size_t i = t.size() > 1 && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    bool digit = false, point = false, nonzero = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') {
            digit = true;
            nonzero = nonzero || t[i] != '0';
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            return 0;
        }
    }
    return !digit ? 0 : nonzero ? 'n' : 'z';
}

// Whether an operand of kind have serves where want is asked for.
bool Serves(char have, char want) {
    if (want == '*') return true;
    if (want == 'n') return have == 'n' || have == 'z';
    if (want == 'd') return have == 'n';
    return have == want;
}

}  // namespace

std::optional<bool> TextPostScriptPoint(std::string_view text, bool point) {
    std::string stack;  // the operands' kinds
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsSpace(c)) {
            ++i;
        } else if (c == '%') {
            // A comment runs to the line's end (the line end written after
            // the text ends one on its last line).
            while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
        } else if (c == '(') {
            // A string: nested parentheses balance, a backslash escapes
            // the character after it.
            int depth = 0;
            for (; i < text.size(); ++i) {
                if (text[i] == '\\') {
                    ++i;
                } else if (text[i] == '(') {
                    ++depth;
                } else if (text[i] == ')' && --depth == 0) {
                    break;
                }
            }
            if (i >= text.size()) return std::nullopt;
            ++i;
            stack += 's';
        } else if (IsDelimiter(c) && c != '/') {
            // Procedures, arrays, dictionaries and hexadecimal strings are
            // no part of a text.
            return std::nullopt;
        } else {
            const bool literal = c == '/';
            const std::size_t start = literal ? ++i : i;
            while (i < text.size() && !IsSpace(static_cast<unsigned char>(text[i])) &&
                   !IsDelimiter(static_cast<unsigned char>(text[i])))
                ++i;
            const std::string_view token = text.substr(start, i - start);
            if (token.empty()) return std::nullopt;
            for (const unsigned char b : token)
                if (b < 0x21 || b > 0x7e) return std::nullopt;
            if (literal) {
                stack += 'l';
                continue;
            }
            if (const char kind = NumberKind(token)) {
                stack += kind;
                continue;
            }
            const auto op = std::find_if(kTextOperators.begin(), kTextOperators.end(),
                                         [&](const TextOperator& o) { return o.name == token; });
            if (op == kTextOperators.end()) return std::nullopt;
            if (stack.size() < op->takes.size()) return std::nullopt;
            const std::size_t base = stack.size() - op->takes.size();
            for (std::size_t k = 0; k < op->takes.size(); ++k)
                if (!Serves(stack[base + k], op->takes[k])) return std::nullopt;
            if (NeedsPoint(token) && !point) return std::nullopt;
            stack.resize(base);
            stack += op->gives;
            if (token == "moveto") point = true;
            if (DropsPoint(token)) point = false;
        }
    }
    if (!stack.empty()) return std::nullopt;
    return point;
}

void PsWriter::Text(std::span<const std::uint8_t> text) {
    const std::string_view t(reinterpret_cast<const char*>(text.data()), text.size());
    if (const auto point = TextPostScriptPoint(t, path_)) {
        out_.Put(t);
        out_.Put('\n');
        // A text that moves starts the path a draw goes on from; one that
        // strokes leaves none.
        path_ = *point;
        return;
    }
    // Kept to be seen, as a comment that no line end or control byte
    // ends early.
    out_.Put("% ");
    for (const char ch : t) {
        const auto b = static_cast<unsigned char>(ch);
        out_.Put(b < 0x20 || b == 0x7f ? '?' : ch);
    }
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
    const int status = TranslateRecords(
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
    // A picture the file leaves open, whole or cut short, still ends its
    // page: what went out stays valid PostScript.
    writer.Finish();
    return status;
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
