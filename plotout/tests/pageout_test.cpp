#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/kit/files/environ.h"
#include "plotout/postscript.h"
#include "plotout/tests/fixtures.h"
#include "plotout/tests/ps_structure.h"

namespace zolm::plotout {
namespace {

using namespace testing;

const std::string kSig(kPsSig.begin(), kPsSig.end());

// Translates a plot file in memory; returns the text after pageout's
// opening (the header and its own comment).
std::string Pages(const std::string& bytes, int* status = nullptr, std::string* err = nullptr) {
    kit::MemorySource src(bytes);
    gkit::DevPlotReader reader(src);
    gkit::DevSignature sig{};
    EXPECT_TRUE(reader.ReadSignature(sig));
    TextOut out;
    std::ostringstream e;
    const int s = PageoutTranslate(reader, out, "p.dev", e);
    if (status != nullptr) *status = s;
    if (err != nullptr) *err = e.str();
    const std::string& text = out.Text();
    const std::string opening = "%!PS-Adobe-3.0\n%%Creator: pageout\n";
    EXPECT_EQ(text.rfind(opening, 0), 0u);
    return text.substr(opening.size());
}

TEST(Pageout, GoldenTwoPicturesToAFileAndToStdout) {
    ScratchDir dir;
    WriteFile(dir / "p.dev", SmallPlot(kPsSig, kPsText1, kPsText2));
    std::ostringstream err;
    EXPECT_EQ(RunPageout({dir / "p.dev", dir / "out.ps"}, stdout, err), 0);
    EXPECT_EQ(err.str(), "");
    const std::string golden = ReadFile(ZOLM_TEST_DATA "/golden.ps");
    EXPECT_EQ(ReadFile(dir / "out.ps"), golden);

    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(RunPageout({dir / "p.dev"}, sink, err), 0);
    std::rewind(sink);
    std::string piped(golden.size() + 10, '\0');
    piped.resize(std::fread(piped.data(), 1, piped.size(), sink));
    std::fclose(sink);
    EXPECT_EQ(piped, golden);
}

// A window of the page's own shape (719 by 575 along the plot's x and y)
// fills the page; any other keeps its shape, at the largest size the page
// holds, in the middle of the page the other way.
TEST(Pageout, PageCoordinatesAndStrokes) {
    struct Case {
        std::array<int, 4> window;
        std::string page;
    };
    const std::vector<Case> cases{
        {{0, 0, 1438, 1150}, "18 755 moveto\n18 36 lineto\n593 36 lineto\n"},
        {{0, 0, 1000, 1000}, "18 683 moveto\n18 108 lineto\n593 108 lineto\n"},   // square
        {{0, 0, 2000, 1000}, "125 755 moveto\n125 36 lineto\n485 36 lineto\n"},   // long and low
        {{100, 0, 900, 1600}, "18 540 moveto\n18 252 lineto\n593 252 lineto\n"},  // tall
    };
    for (const Case& c : cases) {
        gkit::DevPlotWriter w(kPsSig);
        w.BeginPicture();
        w.Window(c.window[0], c.window[1], c.window[2], c.window[3]);
        w.Move(c.window[0], c.window[1]);
        w.Draw(c.window[2], c.window[1]);
        w.Draw(c.window[2], c.window[3]);
        w.EndPicture();
        EXPECT_EQ(Pages(w.Bytes()), "save\n.01 setlinewidth\n" + c.page + "stroke\nrestore\nshowpage\n");
    }

    // Two moves in a row: stroke between them; opcode 1 does not end the file;
    // the next picture's first window applies.
    gkit::DevPlotWriter v(kPsSig);
    v.BeginPicture();
    v.Window(0, 0, 1000, 1000);
    v.Move(1000, 1000);
    v.Op(gkit::kDevEndFile);
    v.Move(0, 0);
    v.EndPicture();
    v.BeginPicture();
    v.Window(0, 0, 2000, 2000);
    v.Move(1000, 1000);
    v.EndPicture();
    EXPECT_EQ(Pages(v.Bytes()),
              "save\n.01 setlinewidth\n593 108 moveto\nstroke\n18 683 moveto\n"
              "stroke\nrestore\nshowpage\n"
              "save\n.01 setlinewidth\n305 396 moveto\nstroke\nrestore\nshowpage\n");
}

TEST(Pageout, MissingOrFlatWindowPutsPointsMidPage) {
    gkit::DevPlotWriter w(kPsSig);
    w.Move(7, 9);  // before any window
    w.BeginPicture();
    w.Window(5, 0, 5, 100);  // no height along x
    w.Draw(5, 50);
    w.EndPicture();
    EXPECT_EQ(Pages(w.Bytes()),
              "305 396 moveto\nsave\n.01 setlinewidth\n305 396 moveto\n"
              "stroke\nrestore\nshowpage\n");
}

// A window of no size one way (a picture drawn along one line, all but a
// few strokes) keeps the picture's shape: its one value stands mid-page,
// and points off it are placed at the other way's scale, so a square
// drawn there stays square on the page.
TEST(Pageout, AFlatWindowKeepsThePicturesShape) {
    gkit::DevPlotWriter w(kPsSig);
    w.BeginPicture();
    w.Window(5, 0, 5, 100);  // no height along x; y spans 100
    w.Move(5, 40);
    w.Draw(15, 40);
    w.Draw(15, 50);
    w.Draw(5, 50);
    w.EndPicture();
    // y: 575 points per 100 units; x the same, from the middle (396).
    EXPECT_EQ(Pages(w.Bytes()),
              "save\n.01 setlinewidth\n248 396 moveto\n248 339 lineto\n305 339 lineto\n305 396 lineto\n"
              "stroke\nrestore\nshowpage\n");
}

// Colours on white paper: the dark colours print as they are, a light one
// in the ink of its dark partner (yellow, 14, in brown, never goldenrod;
// white in black), in PostScript and in the pen the shipped plotter's
// driver takes for it.
TEST(Pageout, LightColoursPrintDark) {
    struct Case {
        int colour;
        std::string ink;
        int pen;  // the shipped HP-GL plotter's pen
    };
    const std::vector<Case> cases{
        {0, "0 0 0", 1},    {1, "0 0 .7", 4},   {2, "0 .6 0", 3},   {4, ".8 0 0", 2},  {6, ".5 .3 0", 1},
        {7, ".3 .3 .3", 1}, {8, ".3 .3 .3", 1}, {9, "0 0 .7", 4},   {10, "0 .6 0", 3}, {11, "0 .55 .6", 5},
        {12, ".8 0 0", 2},  {13, ".6 0 .6", 6}, {14, ".5 .3 0", 1}, {15, "0 0 0", 1},  {30, ".5 .3 0", 1},
    };
    DriverImage plotter;
    const std::string shipped = ReadFile(std::string(ZOLM_BIN_DIR) + "/HP7475.DRV");
    ASSERT_GE(plotter.Load(std::vector<std::uint8_t>(shipped.begin(), shipped.end())), 0);
    for (const Case& c : cases) {
        gkit::DevPlotWriter w(kPsSig);
        w.BeginPicture();
        w.Pen(c.colour);
        w.EndPicture();
        EXPECT_EQ(Pages(w.Bytes()), "save\n.01 setlinewidth\n" + c.ink + " setrgbcolor\nstroke\nrestore\nshowpage\n")
            << c.colour;
        EXPECT_EQ(plotter.PenFor(c.colour), c.pen) << c.colour;
    }
}

TEST(Pageout, DamagedPlotFiles) {
    struct Case {
        std::string tail;
        std::string message;
        std::string pages;
    };
    const std::vector<Case> cases = {
        {std::string("\x02\x13", 2), "ERROR: invalid sequence in plot file \"p.dev\"\n",
         "save\n.01 setlinewidth\nstroke\nrestore\nshowpage\n"},
        {std::string("\x02\x0b\x00\x00", 4), "ERROR: unexpected end of file \"p.dev\"\n",
         "save\n.01 setlinewidth\nstroke\nrestore\nshowpage\n"},
        {std::string("\x12\x01", 2), "ERROR: unexpected end of file \"p.dev\"\n", ""},
    };
    for (const Case& c : cases) {
        int status = 0;
        std::string err;
        EXPECT_EQ(Pages(kSig + c.tail, &status, &err), c.pages);
        EXPECT_EQ(status, 4);
        EXPECT_EQ(err, c.message);
    }
}

// Damaged or foreign records still give PostScript a printer takes: every
// save has its restore and every page its end, a line starts where there
// is a point to draw from, and a text goes out as PostScript only when it
// is a whole piece that shows a string (else as a comment). Checked by
// structure always, and by Ghostscript where it is installed.
TEST(Pageout, DamagedRecordsStillGiveValidPostScript) {
    const std::string window("\x0b\x00\x00\x00\x00\xe8\x03\xe8\x03", 9);  // 0, 0, 1000, 1000
    const std::string move("\x05\xf4\x01\xf4\x01", 5);                    // 500, 500
    const std::string draw("\x06\xe8\x03\x00\x00", 5);                    // 1000, 0
    const auto text = [](const std::string& t) { return std::string("\x12") + static_cast<char>(t.size()) + t; };
    const std::string font = "/Helvetica findfont 12 scalefont setfont ";
    struct Case {
        const char* name;
        std::string records;
        std::string has;  // a line the pages hold
        int status = 0;
    };
    const std::vector<Case> cases = {
        {"an extra end", "\x02" + window + move + draw + "\x03\x03", "18 108 lineto\nstroke\nrestore\nshowpage\n"},
        {"an end alone", "\x03", ""},
        {"a draw before any move", "\x02" + window + draw + draw + "\x03", "18 108 moveto\n18 108 lineto\n"},
        {"a draw after the end", "\x02" + window + move + "\x03" + draw, "showpage\n18 108 moveto\n"},
        {"a begin inside a picture", "\x02" + window + move + "\x02" + move + "\x03",
         "showpage\nsave\n.01 setlinewidth\n"},
        {"a picture never ended", "\x02" + window + move + draw, "stroke\nrestore\nshowpage\n"},
        {"cut inside a picture", "\x02" + window + move + std::string("\x06\x01", 2), "stroke\nrestore\nshowpage\n", 4},
        {"another device's text", "\x02" + window + move + text("LBFirst\x03;") + "\x03", "% LBFirst?;\n"},
        {"a string left open", "\x02" + window + move + text(font + "(a(b) show") + "\x03", "% /Helvetica"},
        {"parentheses and backslashes", "\x02" + window + move + text(font + "(a\\) (b) \\\\) show") + "\x03",
         font + "(a\\) (b) \\\\) show\n"},
        {"a text that ends the page", "\x02" + window + move + text("restore showpage") + "\x03",
         "% restore showpage\n"},
        {"a text with no point to show at", "\x02" + window + text(font + "(x) show") + "\x03", "% /Helvetica"},
        {"a text that misses its operand", "\x02" + window + move + text(font + "show") + "\x03", "% /Helvetica"},
        {"a text of control bytes", "\x02" + text(std::string("\n(\r\x00%", 5)) + "\x03", "% ?(??%\n"},
    };
    ScratchDir dir;
    const bool gs = kit::find_program("gs").has_value();
    if (!gs) std::cout << "Ghostscript is not installed: the pages are checked by their structure alone\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        std::string err;
        const std::string pages = Pages(kSig + c.records, &status, &err);
        EXPECT_EQ(status, c.status) << err;
        EXPECT_NE(pages.find(c.has), std::string::npos) << pages;
        EXPECT_EQ(testing::PostScriptFault(pages), "") << pages;
        if (!gs) continue;
        WriteFile(dir / "p.ps", pages);
        const std::string line =
            "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + (dir / "p.ps") + " >" + (dir / "gs.log") + " 2>&1";
        EXPECT_EQ(std::system(line.c_str()), 0) << pages << ReadFile(dir / "gs.log");
    }
}

// The program itself, on a plot file with one end-of-picture byte too many:
// the file it writes is whole PostScript.
TEST(Pageout, AnExtraEndGivesAWholeFile) {
    ScratchDir dir;
    WriteFile(dir / "p.dev", SmallPlot(kPsSig, kPsText1, kPsText2) + "\x03");
    std::ostringstream err;
    EXPECT_EQ(RunPageout({dir / "p.dev", dir / "out.ps"}, stdout, err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(testing::PostScriptFault(ReadFile(dir / "out.ps")), "");
}

TEST(Pageout, CommandLineErrors) {
    ScratchDir dir;
    WriteFile(dir / "short.dev", "ZPLOT");
    // Zeros (or any bytes) where a driver's name belongs: no device plot
    // file, however long the records after it run.
    WriteFile(dir / "zeros.dev", std::string(4096, '\0'));
    WriteFile(dir / "blank.dev", "        " + std::string("\x02\x03", 2));
    WriteFile(dir / "out.ps", "old output");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{}, "USAGE: pageout PlotFile [OutputFile]\n"},
        {{dir / "none.dev", dir / "out.ps"}, "ERROR: cannot open plot file \"" + (dir / "none.dev") + "\"\n"},
        {{dir / "short.dev", dir / "no/dir/out.ps"},
         "ERROR: cannot open output file \"" + (dir / "no/dir/out.ps") + "\": cannot write a new file beside " +
             (dir / "no/dir/out.ps") + ": No such file or directory\n"},
        {{dir / "short.dev", dir / "out.ps"},
         "ERROR: invalid plot file \"" + (dir / "short.dev") + "\"\n\"" + (dir / "short.dev") +
             "\" ends after 5 bytes, before the 8 of a device plot file's signature.\n"},
        {{dir / "short.dev", dir / "out.ps", dir / "out.ps"}, "USAGE: pageout PlotFile [OutputFile]\n"},
        {{dir / "zeros.dev", dir / "out.ps"}, "ERROR: invalid plot file \"" + (dir / "zeros.dev") + "\"\n"},
        {{dir / "blank.dev"}, "ERROR: invalid plot file \"" + (dir / "blank.dev") + "\"\n"},
        {{"/dev/zero", dir / "out.ps"}, "ERROR: invalid plot file \"/dev/zero\"\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(RunPageout(c.args, stdout, err), 4);
        EXPECT_EQ(err.str(), c.message);
        EXPECT_EQ(ReadFile(dir / "out.ps"), "old output");
    }
}

// A plot file that cannot be read to its end is a failure, wherever the read
// breaks off: no output file is made and an old one stays as it was.
TEST(Pageout, ReadErrorLeavesNoOutput) {
    const std::string plot = SmallPlot(kPsSig, kPsText1, kPsText2);
    for (const std::size_t readable : {std::size_t{3}, std::size_t{8}, std::size_t{20}, plot.size() - 1}) {
        for (const bool old : {true, false}) {
            ScratchDir dir;
            const std::string out = dir / "out.ps";
            if (old) WriteFile(out, "old output");
            std::ostringstream err;
            EXPECT_EQ(RunPageout({"p.dev", out}, stdout, err, FailingAfter(plot, readable)), 4) << readable;
            EXPECT_EQ(err.str(), "ERROR: cannot read plot file \"p.dev\"\n") << readable;
            if (old) {
                EXPECT_EQ(ReadFile(out), "old output") << readable;
            }
            int files = 0;
            for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
            EXPECT_EQ(files, old ? 1 : 0) << readable;
        }
        // To the standard output the failure shows the same way.
        std::FILE* sink = std::tmpfile();
        ASSERT_NE(sink, nullptr);
        std::ostringstream err;
        EXPECT_EQ(RunPageout({"p.dev"}, sink, err, FailingAfter(plot, readable)), 4) << readable;
        EXPECT_EQ(err.str(), "ERROR: cannot read plot file \"p.dev\"\n") << readable;
        std::fclose(sink);
    }
}

}  // namespace
}  // namespace zolm::plotout
