#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "flib/runtime/base/records.h"
#include "platform/kit/processes/process.h"
#include "plot/editor/menus/pxdoplot.h"
#include "plot/editor/tests/px_plot_fixture.h"
#include "sx/core/sxscreen.h"

namespace px_test {
namespace {

// The plot commands of the viewer: print and export go through the
// hardcopy work file to the plot-file output programs of the program
// directory; the screen device is current again afterwards.
class PxDoPlot : public PxPlot {
protected:
    void SetUp() override {
        PxPlot::SetUp();
        on_screen();
        ASSERT_TRUE(put_text(pcstuff().PGMPATH, std::string(ZOLM_BIN_DIR) + "/"));
        ASSERT_TRUE(put_text(pcstuff().PLTPATH, dir.path() + "/"));
        ASSERT_TRUE(put_text(ggnames().GGhcfile, dir / "work"));
        steps_and_bars();
        sxscreen().fkey(49) = -1;
        sxscreen().fkey(48) = 268;  // F10 Matrix Zoom
    }
    // Writes a hardcopy driver (kind 2 a plotter, 1 a printer) as the
    // entry of device 2 or 3.
    void hardcopy_driver(int device, const char* name, int kind, const char* impl, const char* port) {
        gkit::DriverSpec s = gg_test::spec(name, kind, 10299, 7649);
        s.device = impl;
        const auto bytes = gkit::MakeDriverImage(s);
        const std::string file = std::string(name) + ".drv";
        dir.put(file, std::string(bytes.begin(), bytes.end()));
        put_text(ggnames().GGdriver[static_cast<std::size_t>(device - 1)], driver_name(file));
        put_text(ggnames().GGdevcode[static_cast<std::size_t>(device - 1)], port);
    }
    void plotter() { hardcopy_driver(2, "ZPLOTHP1", 2, "HPGL", "COM1:"); }
    int command(int function, const std::string& script, std::int16_t count = 1) {
        keys(script);
        selection.clear();
        for (std::int16_t k = 1; k <= std::max<std::int16_t>(count, 3); ++k) selection.push_back(k);
        ptcount.assign(selection.size(), 0);
        std::int16_t keep = 0, maxppx = 0;
        std::array<std::uint8_t, kit::kImageBytes> work{};
        PXDOPLOT(work, selection, ptcount, count, keep, maxppx, function);
        EXPECT_EQ(backend->left(), 0u) << script;
        picked = count;
        return function;
    }
    // n small plots, plot k with its points rising to k (the last plot's
    // Y range up to 20, the others' up to 10).
    void small_plots(int n) {
        zolm::test::Keep keep;
        std::int32_t rec = 1;
        for (std::int16_t k = 1; k <= n; ++k) {
            PXHEADER h = make(k, rec, {0, 0}, {10, k == n ? 20.0f : 10.0f});
            keep.headers.push_back(h);
            for (float x : {1.0f, 5.0f, 9.0f}) keep.points.push_back(pt(k, x, x * k / 9, "A111"));
            keep.points.push_back(point(k, -1, 0, 0));
            rec += 4;
        }
        store(keep);
        pxheader() = PXHEADER{};
    }
    // Draws on the recording device from now on.
    void recording() {
        services().graphics.devices = [this](const gkit::DriverImage&, const std::string&) {
            return std::make_unique<gkit::RecordingDevice>(log);
        };
        GGLODDRV(1);
        log.clear();
    }
    std::vector<std::int16_t> selection;
    std::int16_t picked = 0;
    // The screen's rows, one text.
    std::string message() const {
        std::string all;
        for (int r = 0; r < 25; ++r) all += row(r) + "\n";
        return all;
    }
};

TEST_F(PxDoPlot, HpglExportRendersOutside) {
    plotter();
    EXPECT_EQ(command(kDoExportHpgl, "out<Enter><Enter>"), kPlotLeave);
    const std::string hpgl = testkit::read_text(dir / "out.HGL");
    EXPECT_NE(hpgl.find("PD"), std::string::npos);
    EXPECT_EQ(trimmed(ggnames().GGhpglfile), dir / "out.HGL");
    EXPECT_FALSE(ggstate().Qexport);
    EXPECT_EQ(ggluns().Kpdev, 1);
    EXPECT_FALSE(sxscreen().Qchanged);  // counting the curves changed nothing of the person's
    EXPECT_FALSE(std::filesystem::exists("COM1:"));
    EXPECT_TRUE(gg_test::rendered_outside(dir / "out.HGL", dir / "hgl.png", false));
}

TEST_F(PxDoPlot, PostscriptExportRendersOutside) {
    put_text(ggnames().GGpsfile, dir / "old.PS");
    EXPECT_EQ(command(kDoExportPs, "<Esc>"), kPlotCancel);  // the dialog cancelled: the name stays
    EXPECT_EQ(trimmed(ggnames().GGpsfile), dir / "old.PS");
    put_text(ggnames().GGpsfile, "");
    EXPECT_EQ(command(kDoExportPs, "page<Enter><Enter>"), kPlotLeave);
    const std::string ps = testkit::read_text(dir / "page.PS");
    ASSERT_TRUE(ps.starts_with("%!PS")) << ps.substr(0, 40);
    EXPECT_TRUE(ptflags().Topost);
    EXPECT_EQ(ggluns().Kpdev, 1);
    EXPECT_TRUE(gg_test::rendered_outside(dir / "page.PS", dir / "ps.png", true));
}

// Print on the printer: the page goes through the hardcopy work file to
// the printer program (here a stand-in that keeps what it is given).
TEST_F(PxDoPlot, PrintHandsThePageToThePrinter) {
    dir.put("devout", "#!/bin/sh\ncp \"$1\" \"$(dirname \"$0\")/printed\"\n");
    std::filesystem::permissions(dir / "devout", std::filesystem::perms::owner_all);
    ASSERT_TRUE(put_text(pcstuff().PGMPATH, dir.path() + "/"));
    hardcopy_driver(3, "LASER", 1, "PS", "LPT1:");
    ggstate().Hardcopy = 3;
    EXPECT_EQ(command(kDoPrint, "<Enter><Enter>"), kPlotLeave);
    const std::string printed = testkit::read_text(dir / "printed");
    EXPECT_TRUE(printed.starts_with("LASER")) << printed.substr(0, 8);
    EXPECT_GT(printed.size(), 1000u);
    EXPECT_EQ(ggluns().Kpdev, 1);
    EXPECT_TRUE(seen("Creating plot for Printer ..."));
}

TEST_F(PxDoPlot, RefusalsAndTheScreen) {
    // No hardcopy device. HP-GL needs no plotter of the user's: it goes
    // through the program directory's HP-GL driver, its name dialog offering
    // the plot directory and "*.HGL" (cancelled here; the hardcopy setting
    // kept).
    EXPECT_EQ(command(kDoPrint, ""), kPlotCancel);
    EXPECT_NE(message().find("PRINT not available."), std::string::npos);
    ggstate().Hardcopy = 3;
    EXPECT_EQ(command(kDoExportHpgl, "<Esc>"), kPlotCancel);
    EXPECT_TRUE(seen("Name for HPGL File:"));
    // The field shows the first 60 characters of a longer name.
    EXPECT_TRUE(seen((trimmed(pcstuff().PLTPATH) + "*.HGL").substr(0, 60)));
    EXPECT_EQ(ggstate().Hardcopy, 3);
    EXPECT_FALSE(ggstate().Qexport);
    // A command this routine does not know.
    EXPECT_EQ(command(99, "<Enter>"), kPlotCancel);
    EXPECT_TRUE(seen("Program BUG in PXDOPLOT - bad action"));
    // Several plots go to the matrix, whose layout box Escape cancels.
    EXPECT_EQ(command(kDoShow, "<Esc>", 2), kPlotCancel);
    EXPECT_TRUE(seen("There are 2 plot frames to display."));
    // Shown on the screen, in one frame when MODE is Common.
    pxglobal().Qcommon = true;
    EXPECT_EQ(command(kDoShow, "<Enter>", 2), kPlotLeave);
    EXPECT_EQ(ggluns().Kpdev, 1);
}

// The matrix on the screen: frames of a column share the X scale of the
// plot atop it, frames of a row the Y scale of the row's first plot (the
// last plot's own Y range is 0..20); tick labels left and below only.
TEST_F(PxDoPlot, MatrixOnTheScreen) {
    small_plots(4);
    EXPECT_EQ(command(kDoShow, "2<Enter><Enter><Esc>", 4), kPlotCancel);
    ASSERT_EQ(shown.width, 1000);
    EXPECT_EQ(shown_hash("matrix.png"), 16188348946942459861u);
    EXPECT_EQ(ggluns().Kpdev, 1);
    EXPECT_FALSE(sxscreen().Qchanged);  // counting the curves changed nothing of the person's
    EXPECT_GT(stored(4).Ncurve, 0);
}

// A matrix of 2 to 4 frames in a row whose Y axes carry a power-of-ten
// factor and a long Y-axis label (the row's first frame writes them), in a
// narrow left margin: the factor keeps clear of the labels and of the
// picture's edge, and no tick label lies under it.
TEST_F(PxDoPlot, MatrixFactorKeepsClearOfTheYLabel) {
    for (int n : {2, 3, 4}) {
        ggstate().axsiz(1, 1) = 0.5f;  // a narrow left margin
        small_plots(n);
        for (std::int16_t k = 1; k <= n; ++k) {
            PXHEADER h = stored(k);
            h.Ylabel = text<24>("WEIGHT IN GRAMS PER LITR");
            px_axis(h, 10, 2) = -21;
            ASSERT_TRUE(write_header_record(k, h));
        }
        EXPECT_EQ(command(kDoShow, "<Enter><Esc>", static_cast<std::int16_t>(n)), kPlotCancel) << n;
        const auto factors = shown_texts("[x10^-21");
        EXPECT_FALSE(factors.empty()) << n;
        for (const auto& f : factors) EXPECT_GE(f.x0, 0) << n;
        EXPECT_EQ(texts_running_together(), "") << n << " frames";
    }
}

// A matrix of four frames in a row, each with its own axes, whose Y tick
// labels are too wide for the band between a frame and the next, beside
// an upright Y-axis label: each label ends left of its frame's tick marks,
// never across a frame's side (one that cannot start right of the axis
// label gives way to it), and no text runs into another.
TEST_F(PxDoPlot, MatrixYTickLabelsEndLeftOfTheirTicks) {
    small_plots(4);
    for (std::int16_t k = 1; k <= 4; ++k) {
        PXHEADER h = stored(k);
        h.Ylabel = text<24>("CLOSE VALUE " + std::to_string(k));  // each frame its own axes
        for (std::size_t j = 0; j < 16; ++j) h.TICLAB[16 + j] = text<8>("1.00006" + std::to_string(j % 10));
        ASSERT_TRUE(write_header_record(k, h));
    }
    EXPECT_EQ(command(kDoShow, "<Enter><Esc>", 4), kPlotCancel);
    // The frames' sides: columns drawn down the middle of the page.
    std::vector<int> sides;
    for (int x = 0; x < shown.width; ++x) {
        int drawn = 0;
        for (int y = 200; y < 600; ++y) drawn += shown.at(x, y) != shown.at(0, 0);
        if (drawn > 390) sides.push_back(x);
    }
    EXPECT_EQ(sides.size(), 8u);
    const auto labels = shown_texts("1.00006");
    EXPECT_GE(labels.size(), 8u);
    for (const auto& l : labels) {
        for (const int side : sides) {
            EXPECT_FALSE(l.x0 < side && l.x1 > side - 3)
                << l.text << " at " << l.x0 << ".." << l.x1 << ", a side at " << side;
        }
    }
    EXPECT_EQ(texts_running_together(), "");
}

// A last page with fewer frames than the others (4 plots, 3 frames a
// row, a row a page) has its title centred over the frame it shows, as
// the first page has its over its three.
TEST_F(PxDoPlot, MatrixLastPageCentresItsTitle) {
    small_plots(4);
    EXPECT_EQ(command(kDoShow, "3<Enter>1<Enter><Enter><Esc>", 4), kPlotCancel);
    const auto title = shown_texts("Plot 4"), xlabel = shown_texts("X axis");
    ASSERT_EQ(title.size(), 1u);
    ASSERT_EQ(xlabel.size(), 1u);
    EXPECT_NEAR((title[0].x0 + title[0].x1) / 2.0f, (xlabel[0].x0 + xlabel[0].x1) / 2.0f, 2);
}

// The group of plots a program wrote: a heading naming the groups and the
// curves' symbols over the frames, each frame's X text under it.
TEST_F(PxDoPlot, ProgramMatrixHeading) {
    small_plots(4);
    for (std::int16_t k = 1; k <= 4; ++k) {
        PXHEADER h = stored(k);
        h.Nptype = 1;
        h.Npmini = {k, 4};
        h.RGV[10] = text<8>("Dose");
        h.RGV[0] = text<8>("Week");
        h.RGV[1] = text<8>(std::string(1, static_cast<char>('0' + k)));
        h.Xlabel.fill(' ');  // a program's plot keeps its X text in RGV-X
        h.Legend[0] = text<20>("Low");
        h.Legend[1] = text<20>("High");
        h.NLEG = 2;
        ASSERT_TRUE(write_header_record(k, h));
    }
    EXPECT_EQ(command(kDoShow, "<Enter><Esc>", 4), kPlotCancel);
    EXPECT_TRUE(seen("There are 4 plot frames to display."));
    EXPECT_EQ(shown_hash("program.png"), 11519122294555434565u);  // tick labels apart
}

// At debug level 3 the matrix writes its layout on the console.
TEST_F(PxDoPlot, MatrixDebugLines) {
    small_plots(4);
    recording();
    console("");
    pcunits().ndebug() = 3;
    EXPECT_EQ(command(kDoShow, "<Enter><Esc><Enter>", 4), kPlotCancel);
    const std::string out = console_text();
    for (const char* line :
         {" PXMATRIX: NPPX,NPPY,MAXPPX,MAXPPY =     4     1     4     1\n", " ZOOM(1..3)        =     0     0     0\n",
          " PINDEX(1..4) =\n     1     2     3     4\n",
          " NPLOT, NPPX, NPPY, MAXPPX, MAXPPY =     4     4     1     4     1\n",
          " PICK, P11,  PPX, PPY, IPX, IPY    =     4     0     1     1     4     1\n", "Press any key...\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
}

TEST_F(PxDoPlot, MatrixCallLogAndPages) {
    small_plots(6);
    recording();
    // 2 frames a row, 1 row a page: Enter steps through 3 pages, a move
    // redraws, a print without a hardcopy device says so and redraws.
    EXPECT_EQ(command(kDoShow, "2<Enter>1<Enter><Enter><Enter><Up>p<Enter><Enter><Enter>", 6), kPlotLeave);
    EXPECT_EQ(pictures(), 6);
    EXPECT_TRUE(seen("Hardcopy Print Not available.   Press any key to continue..."));
    EXPECT_FALSE(ggstate().Qgraph);
    // A selected plot the header work file does not hold ends the matrix.
    EXPECT_EQ(command(kDoShow, "<Enter><Enter><Enter>", 7), kPlotCancel);
    EXPECT_TRUE(seen("READ ERROR in PXMATRIX,      CODE =    7"));
    EXPECT_FALSE(ggstate().Qgraph);
}

// A frame picked with the cursor is shown alone; Enter goes back to its
// page, Escape leaves it as the only selected plot.
TEST_F(PxDoPlot, MatrixZoom) {
    small_plots(6);
    recording();
    EXPECT_EQ(command(kDoShow, "3<Enter><Enter><F10><Enter><Enter><Esc>", 6), kPlotCancel);
    EXPECT_EQ(picked, 6);
    EXPECT_EQ(pictures(), 3);
    EXPECT_EQ(command(kDoShow, "3<Enter><Enter><F10><Right><Up><Enter><Esc>", 6), kPlotCancel);
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(selection[0], 4);  // the lower-left frame
    EXPECT_EQ(pxheader().Nplot, 4);
    // A point right of the last frame picks the last column.
    EXPECT_EQ(command(kDoShow,
                      "3<Enter><Enter><F10>9<Right><Right><Right><Right><Right><Right><Right><Right><Right><Right><"
                      "Right><Right><Enter><Esc>",
                      6),
              kPlotCancel);
    EXPECT_EQ(selection[0], 6);
}

// A matrix printed on the printer: each page goes to the printer program
// (a stand-in that keeps what it is given); a PostScript export of
// several pages writes one file per page like HP-GL.
TEST_F(PxDoPlot, MatrixPrintAndPostscriptPages) {
    dir.put("devout", "#!/bin/sh\ncat \"$1\" >> \"$(dirname \"$0\")/printed\"\n");
    std::filesystem::permissions(dir / "devout", std::filesystem::perms::owner_all);
    ASSERT_TRUE(put_text(pcstuff().PGMPATH, dir.path() + "/"));
    hardcopy_driver(3, "LASER", 1, "PS", "LPT1:");
    ggstate().Hardcopy = 3;
    small_plots(4);
    EXPECT_EQ(command(kDoPrint, "2<Enter>1<Enter><Enter><Enter><Enter><Enter>", 4), kPlotLeave);
    const std::string printed = testkit::read_text(dir / "printed");
    EXPECT_TRUE(printed.starts_with("LASER")) << printed.substr(0, 8);
    EXPECT_NE(printed.find("LASER", 5), std::string::npos);  // two pages
    EXPECT_EQ(ggluns().Kpdev, 1);

    ASSERT_TRUE(put_text(pcstuff().PGMPATH, std::string(ZOLM_BIN_DIR) + "/"));
    put_text(ggnames().GGpsfile, "");
    EXPECT_EQ(command(kDoExportPs, "pg<Enter>2<Enter>1<Enter><Enter><Enter><Enter>", 4), kPlotLeave);
    for (const char* page : {"pg1", "pg2"}) {
        const std::string file = dir / (std::string(page) + ".PS");
        EXPECT_TRUE(testkit::read_text(file).starts_with("%!PS")) << page;
        EXPECT_TRUE(gg_test::rendered_outside(file, dir / (std::string(page) + ".png"), true)) << page;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "pg.PS"));
}

// An HP-GL export of a matrix of three pages writes three files named in
// sequence after the name given.
TEST_F(PxDoPlot, MatrixHpglExportOfThreePages) {
    plotter();
    small_plots(6);
    EXPECT_EQ(command(kDoExportHpgl, "mat<Enter>2<Enter>1<Enter><Enter><Enter><Enter><Enter>", 6), kPlotLeave);
    EXPECT_TRUE(seen("The  6 miniplot frames will be produced as  3 HPGL files."));
    EXPECT_TRUE(seen_whole("to " + dir / "mat3.HGL"));
    EXPECT_EQ(trimmed(ggnames().GGhpglfile), dir / "mat.HGL");
    EXPECT_FALSE(std::filesystem::exists(dir / "mat.HGL"));
    for (const char* page : {"mat1", "mat2", "mat3"}) {
        const std::string file = dir / (std::string(page) + ".HGL");
        EXPECT_NE(testkit::read_text(file).find("PD"), std::string::npos) << page;
        EXPECT_TRUE(gg_test::rendered_outside(file, dir / (std::string(page) + ".png"), false)) << page;
    }
    EXPECT_EQ(ggluns().Kpdev, 1);
    EXPECT_FALSE(ggstate().Qexport);
}

// The files' names of a directory deeper than a row are shown whole, over
// the rows they need.
TEST_F(PxDoPlot, MatrixHpglExportNamesDeepFilesWhole) {
    plotter();
    small_plots(6);
    const std::string sub = std::string(50, 'd') + "/" + std::string(50, 'e');
    std::filesystem::create_directories(dir / sub.c_str());
    EXPECT_EQ(command(kDoExportHpgl, sub + "/mat<Enter>2<Enter>1<Enter><Enter><Enter><Enter><Enter>", 6), kPlotLeave);
    EXPECT_TRUE(seen_whole("The files will be named " + dir / (sub + "/mat1.HGL").c_str()));
    EXPECT_TRUE(seen_whole("to " + dir / (sub + "/mat3.HGL").c_str()));
    EXPECT_TRUE(std::filesystem::exists(dir / (sub + "/mat3.HGL").c_str()));
}

}  // namespace
}  // namespace px_test
