#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "platform/gkit/raster_device.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/pictures/raster.h"
#include "platform/kit/pictures/tests/png_hash.h"
#include "platform/kit/processes/process.h"
#include "platform/kit/screen/term_graphics.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/gghcopy.h"
#include "plot/graphics/ggscreen.h"
#include "plot/graphics/tests/gg_fixture.h"
#include "testkit/files.h"

namespace gg_test {
namespace {

// Hardcopy through the kit's own devices: the picture goes into the work
// file as a device plot file, and the plot-file output programs of the
// program directory turn it into the output.
class HandoverTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        services().graphics.devices = nullptr;
        ASSERT_TRUE(put_text(pcstuff().PGMPATH, std::string(ZOLM_BIN_DIR) + "/"));
        ASSERT_TRUE(put_text(ggnames().GGhcfile, dir / "work"));
        entry(1, driver("s.drv", spec("VGA", 0, 639, 479)));
        gkit::DriverSpec plotter = spec("ZPLOTHP1", 2, 10299, 7649);
        plotter.device = "HPGL";
        plotter_driver = driver("hp.drv", plotter);
        entry(2, plotter_driver, "COM1:");
        ggstate().FontID = font_id({'B', 'M'});
    }
    std::string plotter_driver;  // its name in the driver entry
    // A text row without its leading and trailing blanks.
    static std::string solid_row(const std::string& text) {
        const std::size_t from = text.find_first_not_of(' ');
        if (from == std::string::npos) return {};
        return text.substr(from, text.find_last_not_of(' ') - from + 1);
    }
    // A frame, a diagonal, a symbol and a text with an exponent.
    void picture() {
        GGON();
        ASSERT_TRUE(ggstate().Qgraph);
        GGMOVE(1, 1, 0);
        GGDRAW(9, 1, 0);
        GGDRAW(9, 7, 0);
        GGDRAW(1, 7, 0);
        GGDRAW(1, 1, 0);
        GGDRAW(9, 7, 0);
        GGMOVE(5, 4, 0);
        GGSYMB(-2, 0.3f);
        GGMOVE(2, 6, 0);
        GGTEXT(0.3f, 0, 1, "N=10^3~", 7, -1, 0);
    }
};

// The picture on the screen device, written as a PNG.
TEST_F(HandoverTest, ScreenPictureAsPng) {
    kit::Raster shown;
    services().graphics.devices = gkit::StandardDevices([&shown](const kit::Raster& r) { shown = r; });
    ggluns().Kpdev = 1;
    GGLODDRV(1);
    ASSERT_EQ(ggluns().Kpdev, 1);
    ggstate().Pencode = {14, 14, 14, 14, 14};
    ggkit().NewPen(14);
    picture();
    GGOFF();
    ASSERT_EQ(shown.width, 640);
    ASSERT_TRUE(kit::write_png(dir / "screen.png", shown).ok);
    // A yellow frame with its diagonal, symbol 2 in the middle and, in pen 1
    // (blue), the text "N=10" with a raised "3" at the upper left.
    int width = 0, height = 0;
    EXPECT_EQ(kit_test::png_pixel_hash(dir / "screen.png", width, height), 7504992101379588687u);
}

// Text in a shipped stroke font on the screen device.
TEST_F(HandoverTest, StrokeTextAsPng) {
    if (!std::filesystem::exists(std::string(ZOLM_BIN_DIR) + "/TR.FNT")) GTEST_SKIP() << "no stroke fonts";
    kit::Raster shown;
    services().graphics.devices = gkit::StandardDevices([&shown](const kit::Raster& r) { shown = r; });
    ggstate().FontID = font_id({'T', 'R'});
    ggluns().Kpdev = 1;
    GGLODDRV(1);
    ASSERT_EQ(trimmed(ggnames().Fonts[0]), "TR");
    GGON();
    ggkit().NewPen(15);
    GGMOVE(5, 5, 0);
    GGTEXT(0.8f, 0, 15, "Ag x^2~", 7, 0, 0);
    GGMOVE(1, 4, 0);
    GGTEXT(0.5f, 1, 14, "Up", 2, 0, 0);
    GGOFF();
    ASSERT_TRUE(kit::write_png(dir / "stroke.png", shown).ok);
    // "Ag x" in white with a smaller raised "2", and "Up" in yellow reading
    // upward at the left.
    int width = 0, height = 0;
    EXPECT_EQ(kit_test::png_pixel_hash(dir / "stroke.png", width, height), 15651003627050515851u);
}

// Where the ink of a text standing up the picture lies: its centre of
// weight, from the column's foot (0) to its top (1). The text "M  ." has
// nearly all its ink in its first character, so a text whose first
// character stands lowest has its weight low.
struct Ink {
    double weighted = 0, all = 0, lo = 1e18, hi = -1e18;
    void add(double y, double weight) {
        weighted += y * weight;
        all += weight;
        lo = std::min(lo, y), hi = std::max(hi, y);
    }
    double centre() const { return all > 0 && hi > lo ? (weighted / all - lo) / (hi - lo) : -1; }
};
// Lines (x0, y0, x1, y1), y up, weighed by their length (a dot counts).
Ink line_ink(const std::vector<std::array<double, 4>>& lines) {
    Ink ink;
    for (const auto& l : lines) {
        const double length = std::hypot(l[2] - l[0], l[3] - l[1]) + 1;
        ink.add(l[1], length / 2);
        ink.add(l[3], length / 2);
    }
    return ink;
}
// HP-GL "PU"/"PD" points.
Ink hpgl_ink(const std::string& text) {
    std::vector<std::array<double, 4>> lines;
    double x = 0, y = 0;
    std::istringstream in(text);
    for (std::string t; std::getline(in, t, ';');) {
        double nx = 0, ny = 0;
        if (t.size() < 3 || (!t.starts_with("PU") && !t.starts_with("PD"))) continue;
        if (std::sscanf(t.c_str() + 2, "%lf,%lf", &nx, &ny) != 2) continue;
        if (t[1] == 'D') lines.push_back({x, y, nx, ny});
        x = nx, y = ny;
    }
    return line_ink(lines);
}
// PostScript "moveto"/"lineto": the page's X is the plot's y.
Ink ps_ink(const std::string& text) {
    std::vector<std::array<double, 4>> lines;
    double x = 0, y = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        double X = 0, Y = 0;
        char op[16] = {};
        if (std::sscanf(line.c_str(), "%lf %lf %15s", &X, &Y, op) != 3) continue;
        if (std::string(op) == "lineto") lines.push_back({-y, x, -Y, X});
        x = X, y = Y;
    }
    return line_ink(lines);
}
// A raster's pixels other than its background; its rows run down.
Ink raster_ink(const kit::Raster& r) {
    const std::uint8_t back = kit::raster_background(r);
    Ink ink;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (r.at(x, y) != back) ink.add(r.height - 1 - y, 1);
    return ink;
}

// A text standing up the picture (the layer's path 3, as the plot editor
// writes its Y-axis label) reads in order on every device, in every font:
// a stroke font turns its letters a quarter turn and reads upward (the
// first letter lowest), the bitmap and the default font stack their
// letters upright and read down. The screen's raster, the Sixel image made from it, the
// braille and block cells (letters upright in a column, read down), the
// HP-GL and PostScript exports, and devout playing the hardcopy file to a
// plotter and a printer.
TEST_F(HandoverTest, TextUpThePictureReadsInOrderOnEveryDevice) {
    const bool fonts = std::filesystem::exists(std::string(ZOLM_BIN_DIR) + "/TR.FNT");
    std::vector<std::string> codes{"BM"};
    if (fonts) codes.insert(codes.end(), {"SR", "DR", "TR", "CR", "TI", "CI", "SS", "CS"});
    const std::string bin = std::string(ZOLM_BIN_DIR) + "/";
    dir.put("print.sh", "#!/bin/sh\ncp \"$1\" \"$(dirname \"$0\")/printed\"\n");
    std::filesystem::permissions(dir / "print.sh", std::filesystem::perms::owner_all);
    const std::string laser = driver("laser.drv", [] {
        gkit::DriverSpec s = spec("ZPLOTHP1", 1, 10299, 7649);
        s.device = "PS";
        return s;
    }());
    const auto label = [] {
        GGMOVE(2, 4, 0);
        GGTEXT(0.6f, 3, 15, "M  .", 4, -1, 0);
    };
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        // The bitmap font and the default font (Simplex Roman, drawn from
        // the layer's own stroke table) stack upright letters.
        const bool stroke = code != "BM" && code != "SR";
        ggstate().FontID = font_id({code[0], code[1]});
        // The first letter's weight lies low (stroke fonts) or high (the
        // bitmap font's upright stack).
        const auto reads_in_order = [stroke](const Ink& ink, const std::string& device) {
            SCOPED_TRACE(device);
            ASSERT_GT(ink.all, 0);
            if (stroke) {
                EXPECT_LT(ink.centre(), 0.4);
            } else {
                EXPECT_GT(ink.centre(), 0.6);
            }
        };
        // The screen.
        kit::Raster shown;
        services().graphics.devices = gkit::StandardDevices([&shown](const kit::Raster& r) { shown = r; });
        ggluns().Kpdev = 1;
        ggstate().Qexport = false;
        GGLODDRV(1);
        ASSERT_EQ(trimmed(ggnames().Fonts[0]), code);
        GGON();
        label();
        GGOFF();
        reads_in_order(raster_ink(shown), "screen");
        if (const char* keep = std::getenv("ZOLM_KEEP_PNG")) {
            ASSERT_TRUE(kit::write_png(std::string(keep) + "/turned-" + code + ".png", shown).ok);
        }
        int sw = 0, sh = 0;
        kit::TermCanvas sixel{kit::GraphicsMode::kSixel, 80, 25, 10, 20};
        kit::sixel_size(shown, sixel, sw, sh);
        reads_in_order(raster_ink(kit::scaled_raster(shown, sw, sh)), "Sixel");
        // Braille and blocks show the text in cells: "M" above ".".
        for (const auto mode : {kit::GraphicsMode::kBraille, kit::GraphicsMode::kHalfBlock}) {
            const std::string cells = kit::term_picture(shown, {mode, 80, 25, 0, 0});
            const std::size_t m = cells.find('M'), dot = cells.find('.');
            ASSERT_NE(m, std::string::npos);
            ASSERT_NE(dot, std::string::npos);
            EXPECT_LT(m, dot) << (mode == kit::GraphicsMode::kBraille ? "braille" : "blocks");
        }
        // The exports, through the plotter's driver.
        services().graphics.devices = nullptr;
        for (const bool postscript : {false, true}) {
            start("<Enter><Enter>");
            ggluns().Kpdev = 2;
            ggstate().Qexport = true;
            put_text(ggnames().GGhpglfile, dir / "out.hgl");
            put_text(ggnames().GGpsfile, dir / "out.ps");
            GGON(postscript);
            label();
            ASSERT_TRUE(GGFLUSH(postscript));
        }
        reads_in_order(hpgl_ink(testkit::read_text(dir / "out.hgl")), "HP-GL export (penout)");
        reads_in_order(ps_ink(testkit::read_text(dir / "out.ps")), "PostScript export (pageout)");
        // devout plays the hardcopy file to a plotter and to a printer.
        for (const bool postscript : {false, true}) {
            std::filesystem::remove(dir / "printed");
            const auto r = kit::run_program(
                std::vector<std::string>{"/usr/bin/env", "ZOLMPRINT=" + std::string(dir / "print.sh"), bin + "devout",
                                         std::string(dir / "work"), postscript ? laser : plotter_driver, "LPT1", "0"});
            ASSERT_TRUE(r.succeeded()) << r.message;
            const std::string printed = testkit::read_text(dir / "printed");
            reads_in_order(postscript ? ps_ink(printed) : hpgl_ink(printed),
                           postscript ? "devout to a printer" : "devout to a plotter");
        }
    }
}

TEST_F(HandoverTest, CommandsByOutput) {
    const std::string bin = std::string(ZOLM_BIN_DIR) + "/";
    ggluns().Kpdev = 1;
    EXPECT_TRUE(gg_handover_command(false).empty());
    // A plotter on a port is handed over like a printer; one on a file
    // writes the file itself.
    ggluns().Kpdev = 2;
    EXPECT_EQ(gg_handover_command(false),
              (std::vector<std::string>{bin + "devout", dir / "work", plotter_driver, "COM1:"}));
    put_text(ggnames().GGdevcode[1], "plot.out");
    EXPECT_TRUE(gg_handover_command(false).empty());
    ggluns().Kpdev = 3;
    entry(3, "/p/LASER.DRV", "LPT1:");
    EXPECT_EQ(gg_handover_command(false),
              (std::vector<std::string>{bin + "devout", dir / "work", "/p/LASER.DRV", "LPT1:"}));
    ggstate().Qexport = true;
    put_text(ggnames().GGhpglfile, "out.hgl");
    put_text(ggnames().GGpsfile, "out.ps");
    EXPECT_EQ(gg_handover_command(false),
              (std::vector<std::string>{bin + "penout", dir / "work", "/p/LASER.DRV", "out.hgl"}));
    EXPECT_EQ(gg_handover_command(true), (std::vector<std::string>{bin + "pageout", dir / "work", "out.ps"}));
    // A name beginning with "-" is never taken for an option.
    put_text(ggnames().GGhpglfile, "-rf.hgl");
    put_text(ggnames().GGpsfile, "-rf.ps");
    EXPECT_EQ(gg_handover_command(false).back(), "./-rf.hgl");
    EXPECT_EQ(gg_handover_command(true).back(), "./-rf.ps");
}

// The same picture exported to HP-GL and to PostScript, each rendered by an
// outside program.
TEST_F(HandoverTest, ExportsRenderOutside) {
    start("<Enter><Enter>");
    ggluns().Kpdev = 2;
    ggstate().Qexport = true;
    put_text(ggnames().GGhpglfile, dir / "out.hgl");
    put_text(ggnames().GGpsfile, dir / "out.ps");
    picture();
    EXPECT_EQ(rows(1, 1)[0], " Creating plot for Export (HPGL)...");
    EXPECT_TRUE(GGFLUSH(false));
    const std::string hpgl = testkit::read_text(dir / "out.hgl");
    ASSERT_FALSE(hpgl.empty());
    EXPECT_NE(hpgl.find("PD"), std::string::npos);

    ggluns().Kpdev = 2;
    picture();
    EXPECT_EQ(rows(1, 1)[0], " Creating plot for Export (HPGL)...");
    EXPECT_TRUE(GGFLUSH(true));
    const std::string ps = testkit::read_text(dir / "out.ps");
    ASSERT_TRUE(ps.starts_with("%!PS")) << ps.substr(0, 40);
    EXPECT_EQ(backend->left(), 0u);

    EXPECT_TRUE(rendered_outside(dir / "out.hgl", dir / "hgl.png", false));
    EXPECT_TRUE(rendered_outside(dir / "out.ps", dir / "ps.png", true));
}

// A printer page waits for the printer; Escape hands nothing over. A
// hand-over that fails is reported, not taken for success.
TEST_F(HandoverTest, PrinterPromptAndFailedHandover) {
    start("<Esc><Enter><Enter>");
    gkit::DriverSpec printer = spec("ZPLOTHP1", 1, 10299, 7649);
    printer.device = "HPGL";
    entry(3, driver("p.drv", printer), "LPT1:");
    ggluns().Kpdev = 3;
    picture();
    EXPECT_EQ(rows(1, 1)[0], " Creating plot for Printer ...");
    EXPECT_TRUE(GGFLUSH(false));
    EXPECT_EQ(backend->left(), 2u);  // only the prompt's key was read

    put_text(pcstuff().PGMPATH, dir / "nowhere/");
    ggluns().Kpdev = 3;
    picture();
    EXPECT_FALSE(GGFLUSH(false));
    // The message goes on over the rows a long name needs.
    std::string joined;
    for (int r = 0; r < 25; ++r) joined += solid_row(row_text(backend->waits.back(), r));
    std::erase(joined, ' ');
    EXPECT_NE(joined.find("devoutfailed"), std::string::npos) << joined;
}

// The hardcopy work file the program made lives until the program ends:
// while the print waits (here devout ages it, as a long wait at the
// printer prompt does), another program's start sweeps only what a killed
// run left, never this file.
TEST_F(HandoverTest, HardcopyWorkFileOutlivesASweepWhileItIsPrinted) {
    kit::ScratchFile& work = gghcwork().scratch;
    ASSERT_TRUE(work.create("ZOLMPLOT", ".tmp", dir.path()));
    ASSERT_TRUE(put_text(ggnames().GGhcfile, work.name()));
    dir.put("devout", "#!/bin/sh\ntouch -d @1000000000 \"$1\"\n");
    std::filesystem::permissions(dir / "devout", std::filesystem::perms::owner_all);
    ASSERT_TRUE(put_text(pcstuff().PGMPATH, dir.path() + "/"));
    for (int print = 1; print <= 2; ++print) {
        SCOPED_TRACE(print);
        start("<Enter><Enter>");
        ggluns().Kpdev = 2;
        picture();
        EXPECT_TRUE(GGFLUSH(false));
        EXPECT_EQ(kit::sweep_stale_files(dir.path(), "ZOLMPLOT", ".tmp"), 0);
        EXPECT_TRUE(std::filesystem::exists(work.name()));
    }
    work = kit::ScratchFile{};
    EXPECT_FALSE(std::filesystem::exists(trimmed(ggnames().GGhcfile)));
}

// The hardcopy work file is the scratch directory's "ZOLMPLOT&" file: it
// holds the last hardcopy after the program ended (a person plays it again
// with devout, penout or pageout) until the next hardcopy replaces it.
// While a program holds it, another gets a private file of its own.
TEST_F(HandoverTest, TheLastHardcopyIsKeptInTheScratchDirectory) {
    dir.put("devout", "#!/bin/sh\n");
    std::filesystem::permissions(dir / "devout", std::filesystem::perms::owner_all);
    const std::string kept = dir / "ZOLMPLOT&.TMP";
    const auto print = [&](int run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(put_text(pcstuff().PGMPATH, dir.path() + "/"));
        ASSERT_TRUE(put_text(pcstuff().SCRPATH, dir.path() + "/"));
        put_text(pcstuff().SCRTYPE, ".TMP");
        ASSERT_TRUE(put_text(ggnames().GGhcfile, gg_hardcopy_work()));
        EXPECT_EQ(trimmed(ggnames().GGhcfile), kept);
        start("<Enter><Enter>");
        ggluns().Kpdev = 2;
        picture();
        if (run == 2) GGDRAW(2, 2, 0);  // another picture
        EXPECT_TRUE(GGFLUSH(false));
    };
    print(1);
    const std::string first = testkit::read_text(kept);
    EXPECT_EQ(first.substr(0, 8), "ZPLOTHP1");
    reset_library();  // the program ends
    ASSERT_TRUE(std::filesystem::exists(kept));
    EXPECT_EQ(testkit::read_text(kept), first);
    EXPECT_FALSE(std::filesystem::exists(kit::WorkLock::lock_name(kept)));

    // The next program loads the plotter for its page, drawing nothing:
    // the file stays as it was.
    SetUp();
    ASSERT_TRUE(put_text(pcstuff().SCRPATH, dir.path() + "/"));
    put_text(pcstuff().SCRTYPE, ".TMP");
    ASSERT_TRUE(put_text(ggnames().GGhcfile, gg_hardcopy_work()));
    EXPECT_EQ(trimmed(ggnames().GGhcfile), kept);
    GGLODDRV(2);
    ASSERT_EQ(ggluns().Kpdev, 2);
    ggkit().CloseDevice();
    EXPECT_EQ(testkit::read_text(kept), first);
    print(2);  // its hardcopy replaces it
    EXPECT_NE(testkit::read_text(kept), first);

    // Held by this program: a second one gets a private file.
    kit::WorkLock other;
    gghcwork().lock.release();
    ASSERT_TRUE(other.take(kept));
    const std::string own = gg_hardcopy_work();
    EXPECT_NE(own, kept);
    EXPECT_EQ(std::filesystem::path(own).filename().string().rfind("ZOLMPLOT", 0), 0u) << own;
    reset_library();
    EXPECT_FALSE(std::filesystem::exists(own));
}

// A link found under the hardcopy work file's name is the program's work
// file name taken by something else: the link is replaced by the picture,
// never written through, whatever it points at (a person's file, nothing,
// a folder), and the hardcopy goes on.
TEST_F(HandoverTest, ALinkUnderTheWorkFileNameIsReplacedNotWrittenThrough) {
    dir.put("devout", "#!/bin/sh\ncp \"$1\" \"$(dirname \"$0\")/copy\"\n");
    std::filesystem::permissions(dir / "devout", std::filesystem::perms::owner_all);
    const std::string kept = dir / "ZOLMPLOT&.TMP";
    dir.put("notes.txt", "a person's notes\n");
    std::filesystem::create_directory(dir / "folder");
    for (const char* target : {"notes.txt", "missing.txt", "folder"}) {
        SCOPED_TRACE(target);
        std::filesystem::remove(kept);
        std::filesystem::remove(dir / "copy");
        std::filesystem::create_symlink(dir / target, kept);
        SetUp();
        ASSERT_TRUE(put_text(pcstuff().PGMPATH, dir.path() + "/"));
        ASSERT_TRUE(put_text(pcstuff().SCRPATH, dir.path() + "/"));
        put_text(pcstuff().SCRTYPE, ".TMP");
        ASSERT_TRUE(put_text(ggnames().GGhcfile, gg_hardcopy_work()));
        EXPECT_EQ(trimmed(ggnames().GGhcfile), kept);
        start("<Enter><Enter>");
        ggluns().Kpdev = 2;
        picture();
        EXPECT_TRUE(GGFLUSH(false)) << rows(0, 6)[2];
        EXPECT_FALSE(std::filesystem::is_symlink(kept));
        EXPECT_EQ(testkit::read_text(kept).substr(0, 8), "ZPLOTHP1");
        EXPECT_EQ(testkit::read_text(dir / "copy").substr(0, 8), "ZPLOTHP1");
        EXPECT_EQ(testkit::read_text(dir / "notes.txt"), "a person's notes\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "missing.txt"));
        reset_library();
    }
}

// A plotter on a port: the picture goes into the work file after the
// plotter's ready prompt and is handed to devout for that port.
TEST_F(HandoverTest, PlotterOnAPortIsHandedOver) {
    dir.put("devout", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args\"\ncp \"$1\" \"$(dirname \"$0\")/copy\"\n");
    std::filesystem::permissions(dir / "devout", std::filesystem::perms::owner_all);
    ASSERT_TRUE(put_text(pcstuff().PGMPATH, dir.path() + "/"));
    start("<Enter><Enter>");
    ggluns().Kpdev = 2;
    picture();
    EXPECT_EQ(rows(1, 1)[0], " Press ENTER when Plotter is ready or ESCAPE to cancel...");
    EXPECT_TRUE(GGFLUSH(false));
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_EQ(testkit::read_text(dir / "args"), (dir / "work") + " " + plotter_driver + " COM1:\n");
    const std::string copy = testkit::read_text(dir / "copy");
    EXPECT_GT(copy.size(), 100u);
    EXPECT_EQ(copy, testkit::read_text(dir / "work"));
}

// Without a print command (no ZOLMPRINT, no lpr) a printed page or a
// plotter on a port does not reach a printer: the screen says so and names
// the file that keeps the output, and the hand-over is not a success.
TEST_F(HandoverTest, OutputThatReachesNoPrinterIsReportedWithItsFile) {
    const char* path = std::getenv("PATH");
    const std::string was = path != nullptr ? path : "";
    ::unsetenv("ZOLMPRINT");
    ::setenv("PATH", dir.path().c_str(), 1);  // no lpr there
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    gkit::DriverSpec printer = spec("ZPLOTHP1", 1, 10299, 7649);
    printer.device = "HPGL";
    entry(3, driver("p.drv", printer), "LPT1:");
    for (const int device : {2, 3}) {
        SCOPED_TRACE(device);
        start("<Enter><Enter><Enter>");
        ggluns().Kpdev = device;
        picture();
        EXPECT_FALSE(GGFLUSH(false));
        ASSERT_FALSE(backend->waits.empty());
        std::string screen, joined;  // joined: the rows without their blanks, one after the other
        for (int r = 0; r < 25; ++r) {
            const std::string text = row_text(backend->waits.back(), r);
            screen += text + "\n";
            joined += solid_row(text);
        }
        EXPECT_NE(screen.find("Not printed: no print command; output for "), std::string::npos) << screen;
        EXPECT_EQ(screen.find("Sending the plot"), std::string::npos) << screen;
        bool named = false;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = e.path().string();
            if (name.find(".prn") != std::string::npos && joined.find(name) != std::string::npos) {
                named = true;
                std::filesystem::remove(e.path());
            }
        }
        EXPECT_TRUE(named) << screen;
    }
    ::setenv("PATH", was.c_str(), 1);
    ::unsetenv("TMPDIR");
}

// A plotter that writes a file of its own (a name of up to 8 characters):
// the picture is in the file once it ends; a file that cannot be written
// (a full device behind a link, a directory gone meanwhile) is reported,
// and the end is not taken for success.
TEST_F(HandoverTest, PlotterOnAFileReportsAFailedWrite) {
    const auto was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::filesystem::create_symlink("/dev/full", "full");
    const struct {
        const char* target;
        bool written;
    } table[] = {{"p.out", true}, {"full", false}, {"g/p.out", false}};
    for (const auto& c : table) {
        SCOPED_TRACE(c.target);
        start("<Enter><Enter>");
        std::filesystem::create_directory("g");
        ASSERT_TRUE(put_text(ggnames().GGdevcode[1], c.target));
        ggluns().Kpdev = 2;
        picture();
        std::filesystem::remove_all("g");
        EXPECT_EQ(GGFLUSH(false), c.written);
        std::string screen;
        for (const auto& w : backend->waits)
            for (int r = 0; r < 25; ++r) screen += row_text(w, r) + "\n";
        for (int r = 0; r < 25; ++r) screen += row(r) + "\n";
        EXPECT_EQ(screen.find(std::string("Cannot write the plot to ") + c.target) != std::string::npos, !c.written)
            << screen;
        EXPECT_EQ(screen.find("Sending the plot"), std::string::npos) << screen;
        if (c.written) {
            EXPECT_GT(testkit::read_text(dir / c.target).size(), 100u);
        } else {
            EXPECT_FALSE(backend->waits.empty());  // the message waited for a key
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "g"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "full"));  // the link is left as it was
    std::filesystem::current_path(was);
}

// A debugging run shows the command line before the program runs.
TEST_F(HandoverTest, DebugRunShowsTheCommand) {
    dir.put("devout", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(dir / "devout", std::filesystem::perms::owner_all);
    ASSERT_TRUE(put_text(pcstuff().PGMPATH, dir.path() + "/"));
    start("<Enter><Enter>");
    entry(3, driver("p.drv", spec("ZPLOTHP1", 1, 10299, 7649)), "LPT1:");
    ggluns().Kpdev = 3;
    picture();
    pcunits().ndebug() = 3;
    EXPECT_TRUE(GGFLUSH(false));
    // The line is cut at the screen's edge.
    const std::string line =
        ("SYSTEM(" + (dir / "devout") + " " + (dir / "work") + " " + (dir / "p.drv")).substr(0, 78);
    bool shown = false;
    for (int r = 0; r < 25; ++r) shown = shown || row_text(backend->waits.back(), r).find(line) != std::string::npos;
    EXPECT_TRUE(shown) << line;
}

// The rows a message of the graphics layer takes: whole when it fits,
// else broken between words, a long name after a "/" (its rows indented as
// the message), and a word with no place to break at the row's end.
TEST(GgBreakRows, BreaksBetweenWordsAndAfterSeparators) {
    using Rows = std::vector<std::string>;
    const std::string d40(40, 'd'), e30(30, 'e');
    const struct Case {
        std::string text;
        std::size_t width;
        Rows want;
    } cases[] = {
        {"Driver Name      : HIDMP", 78, {"Driver Name      : HIDMP"}},
        {"", 78, {""}},
        {"Not printed: output for PRN is in file", 20, {"Not printed: output", "for PRN is in file"}},
        {" File = /" + d40 + "/" + e30 + "/x.plt", 40, {" File = /", " " + d40.substr(1), " d/" + e30 + "/x.plt"}},
        {" File = /" + e30 + "/" + e30 + "/x.plt", 40, {" File = /" + e30 + "/", " " + e30 + "/x.plt"}},
        {"Copying to /" + e30 + "/" + e30, 30, {"Copying to /", e30, "/" + e30.substr(1), "e"}},
        {std::string(50, 'x'), 20, {std::string(20, 'x'), std::string(20, 'x'), std::string(10, 'x')}},
    };
    for (const Case& c : cases) EXPECT_EQ(gg_break_rows(c.text, c.width), c.want) << c.text;
}

}  // namespace
}  // namespace gg_test
