// The host's plot viewer: its menus, the picture of the plots handed to
// it, the FILE items and the question before leaving.
#include <gtest/gtest.h>

#include <algorithm>

#include "flib/outplots/plotfile_reader.h"
#include "flib/outplots/pltini.h"
#include "flib/outplots/pltprt.h"
#include "flib/outplots/tests/plot_support.h"
#include "flib/outplots/tscale.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/tests/print_support.h"
#include "platform/gkit/driver.h"
#include "platform/gkit/raster_device.h"
#include "platform/kit/pictures/tests/png_hash.h"
#include "plot/editor/tests/px_fixture.h"
#include "plot/graphics/ggdevice.h"
#include "plot/hostplot/pxmplt.h"
#include "plot/hostplot/py.h"
#include "plot/hostplot/pydoplot.h"
#include "plot/hostplot/pyhooks.h"
#include "plot/hostplot/pymenu.h"
#include "plot/hostplot/pywrite.h"
#include "sx/core/sxscreen.h"

namespace px_test {
namespace {

TEST_F(PxTest, MenuReturnsTheChosenItemsAction) {
    struct Case {
        int open;
        const char* keys;
        int action;
    } cases[] = {
        {64, "<Enter>", 56},
        {64, "<Down><Enter>", 57},
        {64, "<Down><Down><Enter>", 59},  // "[Save]" is passed over
        {64, "<Right><Down><Enter>", 42},
        {64, "<Left><Left><Enter>", 45},  // through the help topics to MODE
        {70, "<Right><Right><Enter>", 56},
        {66, "<Enter>", 66},
        {69, "<Enter>", 69},
        {0, "<Enter>", 56},
        {64, "<Esc>", 1},
    };
    for (const Case& c : cases) {
        keys(c.keys);
        EXPECT_EQ(hostplot::PYMENU(c.open), c.action) << c.open << c.keys;
        EXPECT_EQ(backend->left(), 0u) << c.keys;
    }
    // Each pulldown holds its items in table order.
    const int sizes[] = {2, 8, 6, 3, 4, 1, 1, 5};
    for (int k = 0; k <= 7; ++k) EXPECT_EQ(hostplot::py_pulldown(k).size(), static_cast<std::size_t>(sizes[k])) << k;
    EXPECT_EQ(hostplot::py_pulldown(7).back().text, "Matrix Zoom");
}

// The screen device, counting the pictures it ends.
class CountingScreen : public gkit::RasterDevice {
public:
    CountingScreen(std::array<int, 4> area, Presenter present, int& ends)
        : RasterDevice(area, std::move(present)), ends_(ends) {}
    void EndPicture() override {
        ++ends_;
        RasterDevice::EndPicture();
    }

private:
    int& ends_;
};

class PyTest : public PxTest {
protected:
    void SetUp() override {
        PxTest::SetUp();
        keep.plots(3);
        // Plot 2's axes take in its points.
        auto& axis = keep.headers[1].Axis;
        axis[0] = 0, axis[1] = 4, axis[15] = 0, axis[16] = 10;
        // The plots carry the default settings in pens of their own; their
        // stroke font is the program directory's.
        ggsizes().Pencode = {15, 14, 13, 12, 11};
        ggstate().Pencode = ggsizes().Pencode;
        for (auto& h : keep.headers) h.PLOTSET = plotset_from_state();
        store(keep);
        put_text(pcstuff().PGMPATH, std::string(ZOLM_BIN_DIR) + "/");
        // The screen device counts the pictures it ends and notes the key
        // waits done before each showing.
        services().graphics.devices = [this](const gkit::DriverImage& d,
                                             const std::string& port) -> std::unique_ptr<gkit::Device> {
            if (port != "CON:") return gkit::StandardDevices(nullptr)(d, port);
            const std::array<int, 4> area{d.GdWord(13), d.GdWord(14), d.GdWord(15), d.GdWord(16)};
            return std::make_unique<CountingScreen>(
                area,
                [this](const kit::Raster& r) {
                    picture = r;
                    for (const kit::RasterLabel& l : r.labels) texts.push_back(l.text);
                    shown_at_wait.push_back(backend->waits.size());
                },
                pictures);
        };
        gkit::DriverSpec s;
        s.name.fill(' ');
        s.kind = 0;
        s.device = "SCREEN";
        s.maxX = 639;
        s.maxY = 479;
        for (std::size_t i = 0; i < s.penTable.size(); ++i) s.penTable[i] = static_cast<std::uint8_t>(i & 15);
        const auto bytes = gkit::MakeDriverImage(s);
        dir.put("screen.drv", std::string(bytes.begin(), bytes.end()));
        put_text(ggnames().GGdriver[0], driver_name("screen.drv"));
        put_text(ggnames().GGdevcode[0], "CON:");
        ggstate().GGsize = {10.0f, 7.5f};
        GGLODDRV(1);
        ASSERT_EQ(ggluns().Kpdev, 1);
        put_text(pcstuff().PLTPATH, dir.path() + "/");
        put_text(pcstuff().PLTTYPE, ".PLT");
    }
    // Pixels of the last picture that are not the background.
    int inked() const {
        int n = 0;
        for (auto p : picture.pixels) n += p != 0;
        return n;
    }
    void show(std::int32_t plot, const std::string& script) {
        keys(script);
        scr->write_at(wunit::kWhole, 5, 0, "TEXT BEFORE");
        try {
            hostplot::show_plot(plot);
        } catch (const std::runtime_error& e) {
            dump();
            FAIL() << e.what();
        }
    }
    // Whether a row of the screen as it is now holds text.
    bool shown_now(const std::string& text) const {
        for (int r = 0; r < 25; ++r)
            if (row(r).find(text) != std::string::npos) return true;
        return false;
    }
    // Whether any key wait showed text.
    bool shown_anywhere(const std::string& text) const {
        for (std::size_t w = 0; w < backend->waits.size(); ++w)
            if (shown_at(w, text)) return true;
        return false;
    }
    void dump() const {
        for (std::size_t w = 0; w < backend->waits.size(); ++w) {
            std::cerr << "--- wait " << w << "\n";
            for (int r = 0; r < 25; ++r) std::cerr << row_text(backend->waits[w], r) << "\n";
        }
    }
    zolm::test::Keep keep;
    kit::Raster picture;
    std::vector<std::string> texts;  // the texts of every picture shown
    int pictures = 0;
    std::vector<std::size_t> shown_at_wait;
};

// ENTER on the drawn plot opens FILE; five steps right is QUIT.
constexpr const char* kQuit = "<Right><Right><Right><Right><Right><Enter>";

TEST_F(PyTest, APrinterPlotIsShownUntilTheUserQuits) {
    show(2, std::string("<Enter>") + kQuit);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_EQ(pictures, 1);
    EXPECT_GT(inked(), 100);
    // The drawn plot is on the screen before its first key is read.
    ASSERT_FALSE(shown_at_wait.empty());
    EXPECT_EQ(shown_at_wait.front(), 0u);
    EXPECT_EQ(pxheader().Nplot, 2);
    EXPECT_EQ(row(5).substr(0, 11), "TEXT BEFORE");

    // Without the graphics screen nothing is shown and no key is read.
    ggluns().Kpdev = 0;
    show(2, "");
    EXPECT_EQ(pictures, 1);
    // A plot the work files do not hold is not shown either.
    ggluns().Kpdev = 1;
    show(9, "");
    EXPECT_EQ(pictures, 1);
}

// The menus open on the viewer's own screen: the status line names the
// run's plot file and the plot shown, the bar of menu keys is at the
// bottom, and the caller's text is gone until the viewer is left.
TEST_F(PyTest, TheMenusShowTheStatusLineAndTheBar) {
    put_text(ggluns().plotfile, "/data/run.PLT");
    show(2, std::string("<Enter>") + kQuit);
    EXPECT_EQ(backend->left(), 0u);
    const kit::CellBuffer& menu = backend->waits.at(1);
    EXPECT_EQ(row_text(menu, 0).substr(0, 29), "ZOLM PLOT File: /data/run.PLT");
    EXPECT_NE(row_text(menu, 0).find("MATRIX   Plot 2 of 3"), std::string::npos) << row_text(menu, 0);
    EXPECT_EQ(row_text(menu, 23).substr(0, 28), "    Help      File      Edit");
    EXPECT_FALSE(shown_at(1, "TEXT BEFORE"));
    // FILE's pulldown opens just above its cell of the bar.
    EXPECT_EQ(row_text(menu, 21).substr(6, 19), "\xB3 HPGL Export     \xB3");
    // Left, the caller's screen and file name are as they were.
    EXPECT_EQ(row(5).substr(0, 11), "TEXT BEFORE");
    EXPECT_EQ(trimmed(sxviewc().Fname), "");
}

// The FILE items the viewer does not offer stand in brackets and the
// highlight passes over them; their keys say so. HPGL Export is carried
// out (through the program directory's HP-GL driver, no plotter being set
// up) and its file arrives.
TEST_F(PyTest, FileItemsNotOfferedAnswerAndHpglExportArrives) {
    const std::string out = dir / "view.hpg";
    put_text(ggnames().GGhcfile, dir / "work");  // the hardcopy work file of the run
    put_text(ggluns().plotfile, "/data/results/run.PLT");
    keys("");
    for (const auto& [action, key] : {std::pair{58, "<Alt-V>"}, std::pair{61, "<Alt-W>"}})
        sxscreen().fkey(action) = static_cast<std::int16_t>(kit::key_code(kit::parse_key_script(key).keys.at(0)));
    // Each FILE item draws the plot again, which ENTER leaves for the menus.
    show(1, std::string("<Alt-V><Alt-W><Enter><Down><Down><Down><Down><Down><Enter>") + out + "<Enter><Enter><Enter>" +
                kQuit);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(shown_anywhere("SAVE not available."));
    EXPECT_TRUE(shown_anywhere("REVERT TO SAVED not available."));
    EXPECT_TRUE(shown_anywhere("Name for HPGL File:"));
    EXPECT_TRUE(shown_anywhere("\xB3 [Save]          \xB3"));
    EXPECT_TRUE(shown_anywhere("\xB3 [Revert to Sav] \xB3"));
    EXPECT_TRUE(shown_anywhere("\xB3 HPGL Export     \xB3"));
    // A message takes the status row: nothing of the file name and plot
    // numbers it covered stays beside it.
    for (const kit::CellBuffer& w : backend->waits) {
        const std::string top = row_text(w, 0);
        if (top.find("not available.") != std::string::npos) {
            EXPECT_EQ(top.substr(top.find('.') + 1).find_first_not_of(' '), std::string::npos) << top;
        }
    }
    const std::string hpgl = testkit::read_text(out);
    EXPECT_NE(hpgl.find("PD"), std::string::npos) << hpgl.substr(0, 80);
    EXPECT_FALSE(ggstate().Qexport);
    EXPECT_EQ(ggluns().Kpdev, 1);
}

// Leaving with changed plots: "Save Current Plots?" Yes offers the name the
// plots go by (here the run's plot file), and ENTER keeps every plot there.
TEST_F(PyTest, SaveCurrentPlotsOffersTheCurrentNameAndKeepsEveryPlot) {
    const std::string run = dir / "run.PLT";
    put_text(ggluns().plotfile, run);
    sxscreen().Qchanged = true;
    show(1, std::string("<Enter>") + kQuit + "<Enter><Enter>");
    EXPECT_EQ(backend->left(), 0u);
    std::size_t asked = backend->waits.size();
    for (std::size_t w = 0; w < backend->waits.size() && asked == backend->waits.size(); ++w)
        if (shown_at(w, "Save Plots as File:")) asked = w;
    ASSERT_LT(asked, backend->waits.size());
    EXPECT_TRUE(shown_at(asked, run)) << (dump(), "");
    EXPECT_FALSE(shown_anywhere("Invalid File Name:"));
    const auto read = read_plot_file(file_bytes(run), {});
    ASSERT_EQ(read.outcome, PlotFileRead::Outcome::ok) << read.error;
    EXPECT_EQ(read.plots.size(), 3u);
    EXPECT_FALSE(sxscreen().Qchanged);

    // A run that keeps no plot file offers no name (never the status
    // line's "<No Plot File Active>").
    TearDown();
    SetUp();
    put_text(ggluns().plotfile, " <No Plot File Active>");
    sxscreen().Qchanged = true;
    show(1, std::string("<Enter>") + kQuit + "<Enter><Esc>" + kQuit + "<Right><Enter>");
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(shown_anywhere("Save Plots as File:"));
    EXPECT_FALSE(shown_anywhere("\xB3  <No Plot File Active>"));
    EXPECT_TRUE(shown_anywhere(" <No Plot File Active>"));  // the status line says so
}

// A quick "Down Enter" in a pulldown chooses the row under the highlight,
// typed ahead of the menus or key by key: no key is dropped on the way
// from the drawn plot to the menus.
TEST_F(PyTest, AQuickDownEnterChoosesTheRowUnderTheHighlight) {
    for (const char* typed :
         {"<Enter><Down><Enter>", "<Enter><Down><Enter><Wait>", "<Wait><Enter><Wait><Down><Enter><Wait>",
          "<Wait><Enter><Wait><Down><Wait><Enter><Wait>"}) {
        SCOPED_TRACE(typed);
        TearDown();
        SetUp();
        show(1, std::string(typed) + "<Esc><Enter>" + kQuit);
        EXPECT_TRUE(shown_anywhere(" Name of Plot File to Import for Viewing:"));
        EXPECT_FALSE(shown_anywhere("* Plot list will be purged at end of this problem."));
        EXPECT_EQ(backend->left(), 0u);
    }
}

TEST_F(PyTest, OverwriteListPurgesOnceAtTheEndOfTheProblem) {
    pxglobal().LastPlot = 3;
    // Overwrite List and its notice, twice, then quit.
    show(1, std::string("<Enter><Enter>y<Enter><Enter>y<Enter>") + kQuit);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(shown_at(2, "* Plot list will be purged at end of this problem."));
    EXPECT_EQ(pictures, 3);
    EXPECT_EQ(pxglobal().LastPlot, 100003);
}

TEST_F(PyTest, SaveAsWritesAllPlotsAndRedefineKeysGivesANewKey) {
    // Save As, the name, ENTER on the drawn plot, then Redefine Keys: DOS
    // Command gets Alt-Z; Escape leaves the menus.
    show(1, std::string("<Enter><Down><Down><Enter>saved<Enter><Enter><Right><Right><Right><Down><Down>") +
                "<Enter><Enter><Alt-Z><Esc>" + kQuit);
    EXPECT_EQ(backend->left(), 0u);
    const auto read = read_plot_file(file_bytes(dir / "saved.PLT"), {});
    ASSERT_EQ(read.outcome, PlotFileRead::Outcome::ok) << read.error;
    EXPECT_EQ(read.plots.size(), 3u);
    EXPECT_TRUE(seen("Press the key you want to assign to 'DOS Command"));
    EXPECT_EQ(sxscreen().fkey(29), kit::key_code(kit::parse_key_script("<Alt-Z>").keys.at(0)));
    EXPECT_FALSE(seen("Cannot change key definition for this item"));
}

// Redefine Keys refuses an item without an action of its own: a help
// topic keeps its key and the menus stay open.
TEST_F(PyTest, RedefineKeysRefusesAHelpTopic) {
    show(1, std::string("<Enter><Right><Right><Right><Down><Down><Enter>") + "<Left><Left><Left><Left><Enter><Esc>" +
                kQuit);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(seen("Cannot change key definition for this item"));
    EXPECT_FALSE(seen("Press the key you want to assign to 'General Info"));
    EXPECT_FALSE(seen("not available"));
}

// In a host the offer after a printer plot is answered on the screen: an
// interactive run's keyboard lines may be its instruction file, which the
// offer must not read.
TEST_F(PyTest, PrinterPlotOfferTakesAKeyOfTheScreen) {
    hostplot::use_host_plots(services());
    services().runtime.keyboard_line = []() -> std::optional<std::string> {
        ADD_FAILURE() << "the keyboard's lines were read";
        return "/PROBLEM TITLE IS 'NEXT'.";
    };
    test::Listing l(test::kAsSetUp);
    zolm::test::Plot a;
    std::int32_t ia = 0;
    PLTINI(a.f, a.f.size(), ia, -1, -1, 0, 10, 10, "  INCOME", 8, kLn, 0, 10, 10, "AGE", 3, 1);
    a.f.set(33, 2);
    ggluns().LunGG = GGLUN1;
    ggluns().Kpdev = 1;
    keys(std::string("<Enter><Enter>") + kQuit);
    PLTPRT(1, a.f, 0, nullptr);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_EQ(pictures, 1);
}

// List Data lists the current plot's points, a page at a time.
// A plot the host wrote into the work files is drawn by the plot editor's
// drawing: frame, tick labels, axis labels, title and the points by their
// symbols, the same picture each time.
TEST_F(PyTest, AHostKeptPlotIsDrawnByThePlotEditor) {
    workspace_startup(false, kWorkspaceWords, {}, {});
    ws::assign(ws::TITL, zolm::test::names8({"SALES BY", " REGION"}));
    pcunits().set_program_code('2', 'D');
    ggluns().LunGG = GGLUN1;
    zolm::test::Plot p;
    p.f.set(5, 0);
    p.f.set(6, 4);
    p.f.set(7, 0);
    p.f.set(8, 20);
    PYHEAD(p.f, "INCOME", 0, "AGE", 0);
    const std::int32_t plot = p.f.I(33);
    ASSERT_EQ(plot, 4);
    for (int i = 0; i <= 4; ++i)
        PYDATA(p.f, static_cast<float>(i), static_cast<float>(i * i), {'A', '1', '1', ' '}, "(PLTFIL)", 10);
    PYDATA(p.f, 0, 0, {0, 0, 0, 0}, "(PLTPRT)", -1);

    show(plot, std::string("<Enter>") + kQuit);
    EXPECT_EQ(backend->left(), 0u);
    ASSERT_EQ(pictures, 1);
    EXPECT_GT(inked(), 1000);
    const std::string png = dir / "kept.png";
    ASSERT_TRUE(kit::write_png(png, picture).ok);
    int width = 0, height = 0;
    EXPECT_EQ(kit_test::png_pixel_hash(png, width, height), 4648727576065263590u);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

TEST_F(PyTest, ListDataShowsThePlotsPoints) {
    show(2, std::string("<Enter><Right><Right><Down><Enter>y") + kQuit);
    EXPECT_EQ(backend->left(), 0u);
    const std::size_t at = 5;  // the listing's key wait
    EXPECT_TRUE(shown_at(at, " Pt# ID Crv X-Value  Y-Value   Tag"));
    EXPECT_TRUE(shown_at(at, "   1  1 10   2.0000   2.0000"));
    EXPECT_TRUE(shown_at(at, "   2  1 11   3.0000   9.0000  tag"));
    EXPECT_TRUE(shown_at(at, "No more data.  Press any key to continue"));
    EXPECT_EQ(pictures, 1);
}

// The points of two plots placed case by case lie interleaved in the point
// work file: List Data lists every point of the plot shown.
TEST_F(PyTest, ListDataListsInterleavedPointsOfThePlot) {
    workspace_startup(false, kWorkspaceWords, {}, {});
    ggluns().LunGG = GGLUN1;
    zolm::test::Plot p, q;
    for (auto* f : {&p.f, &q.f}) {
        f->set(5, 0);
        f->set(6, 4);
        f->set(7, 0);
        f->set(8, 20);
        PYHEAD(*f, "X", 0, "Y", 0);
    }
    for (int i = 0; i <= 4; ++i) {
        PYDATA(p.f, static_cast<float>(i), static_cast<float>(i * i), {'A', '1', '1', ' '}, "(PLTFIL)", 10);
        PYDATA(q.f, static_cast<float>(i), static_cast<float>(2 * i), {'B', '1', '1', ' '}, "(PLTFIL)", 10);
    }
    PYDATA(p.f, 0, 0, {0, 0, 0, 0}, "(PLTPRT)", -1);
    PYDATA(q.f, 0, 0, {0, 0, 0, 0}, "(PLTPRT)", -1);
    show(p.f.I(33), std::string("<Enter><Right><Right><Down><Enter>y") + kQuit);
    EXPECT_EQ(backend->left(), 0u);
    const std::size_t at = 5;  // the listing's key wait
    EXPECT_TRUE(shown_at(at, "   1  1 10   0.0000   0.0000"));
    EXPECT_TRUE(shown_at(at, "   5  1 10   4.0000   16.000"));
    EXPECT_FALSE(shown_at(at, "   6  1 10"));
    EXPECT_TRUE(shown_at(at, "No more data.  Press any key to continue"));
}

// EDIT "Title & Labels" stores the edited label and draws the plot again;
// the plots are then changed, so quitting asks about them (No).
TEST_F(PyTest, TitleAndLabelsEditsThePlotAndDrawsItAgain) {
    keys("");
    sxscreen().fkey(65) = static_cast<std::int16_t>(kit::key_code(kit::parse_key_script("<Alt-E>").keys.at(0)));
    show(2, std::string("<Enter><Right><Down><Enter>Renamed<Alt-E><Enter>") + kQuit + "<Right><Enter>");
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_EQ(pictures, 2);
    EXPECT_EQ(trimmed(stored(2).Ylabel), "Renamed");
    EXPECT_EQ(stored(2).Lylab, 7);
    EXPECT_FALSE(sxscreen().Qchanged);  // answered: the plots stay as they are
}

// "T" on the drawn plot is the viewer's tagging once the host's plots are
// installed: ENTER with nothing typed erases the nearest point's tag and
// leaves it a plain point.
TEST_F(PyTest, TaggingInTheViewerErasesOnAnEmptyAnswer) {
    hostplot::use_host_plots(services());
    PXPOINT p;
    ASSERT_TRUE(read_point_record(4, p));  // plot 2's first point, at (2, 2)
    p.Ptag = zolm::test::text<8>("old");
    ASSERT_TRUE(write_point_record(4, p));
    show(2, std::string("T<Enter><Enter>") + kQuit);
    EXPECT_EQ(backend->left(), 0u);
    ASSERT_TRUE(read_point_record(4, p));
    EXPECT_EQ(std::string(p.Ptag.begin(), p.Ptag.end()), "        ");
    EXPECT_EQ(p.Linecode, 10);
    // The prompt names the point by its values and shows its old tag.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "PT#( 2.000,  2.000)  OLD TAG: old        NEW TAG:"), texts.end())
        << ::testing::PrintToString(texts);
}

// SELECT "Select Plot" shows the plot list read from the header work
// file; the plot under the cursor when the list is left is drawn next.
TEST_F(PyTest, SelectPlotListsThePlotsAndShowsTheChosenOne) {
    show(1, std::string("<Enter><Right><Right><Enter><Down><Right><Enter>") + kQuit);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(shown_anywhere(" Plot  Y-Axis Label              X-Axis Label"));
    EXPECT_TRUE(shown_anywhere("    3  Y axis                    X axis"));
    EXPECT_TRUE(shown_anywhere("Plot Title: Plot 2"));
    EXPECT_EQ(pictures, 2);
    EXPECT_EQ(pxheader().Nplot, 2);
}

// Import to View of a plot file that gives no plot says so, and the
// plots shown stay as they were: a file of the end record alone, and one
// cut after its first record (the damaged-file box first, passed with a
// key). The words stay in view until a key, before the plot is drawn
// again: on a terminal the drawn plot covers the text screen.
TEST_F(PyTest, ImportToViewOfAFileWithoutPlotsSaysSo) {
    zolm::test::Keep other;
    other.plots(2);
    other.write_all();
    const std::string whole(other.file.begin(), other.file.end());
    const std::string end_record("\x01\0\0\0\x01\0\0\0\x0f\x27\0\0\0\x3c\x1c\x46\0\x3c\x1c\x46$EOF$EOF$EOF", 32);
    const struct {
        const char* file;
        std::string bytes;
        const char* after;  // the key after the load
    } files[] = {{"end.PLT", "\x80" + end_record + "\x84", ""}, {"cut.PLT", whole.substr(0, 34), "<Space>"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        TearDown();
        keep = {};
        shown_at_wait.clear();
        SetUp();
        testkit::write_text(dir / f.file, f.bytes);
        show(1, std::string("<Enter><Down><Enter>") + (dir / f.file) + "<Enter><Wait>" + f.after +
                    "<Wait><Space><Wait><Esc><Wait>" + kQuit);
        EXPECT_EQ(backend->left(), 0u);
        bool in_view = false;
        for (std::size_t w = 0; w < backend->waits.size(); ++w)
            in_view = in_view || (shown_at(w, (dir / f.file) + " holds no plots") &&
                                  std::find(shown_at_wait.begin(), shown_at_wait.end(), w) == shown_at_wait.end());
        EXPECT_TRUE(in_view) << (dump(), "");
        EXPECT_EQ(pxglobal().Maxplt, 3);
        EXPECT_FALSE(sxscreen().Qchanged);
    }
}

// Without a hardcopy device Print is refused and the menus stay on the
// screen; an action PYDOPLOT does not know is reported.
TEST_F(PyTest, PrintWithoutAHardcopyDeviceIsRefused) {
    ggstate().Hardcopy = 0;
    show(1, std::string("<Enter><Down><Down><Down><Down><Enter>") + kQuit);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(shown_at(backend->waits.size() - 6, "PRINT not available."));

    keys("x");
    std::array<std::int16_t, 2> two{1, 2};
    std::int16_t count = 1;
    EXPECT_EQ(hostplot::PYDOPLOT(99, two, count), 0);
    EXPECT_TRUE(shown_at(0, "Program BUG in PXDOPLOT - bad action"));
    EXPECT_EQ(pictures, 1);
}

// Several plots outside the common frame are the matrix of small plots: its
// layout is asked for first (Escape draws nothing), then the matrix is drawn.
TEST_F(PyTest, SeveralPlotsAreShownAsAMatrix) {
    std::array<std::int16_t, 2> two{1, 2};
    std::int16_t count = 2;
    keys("<Esc>");
    EXPECT_EQ(hostplot::PYDOPLOT(hostplot::kPlotData, two, count), 0);
    EXPECT_TRUE(seen("There are 2 plot frames to display."));
    EXPECT_EQ(pictures, 0);
    keys("<Enter><Esc>");
    EXPECT_NE(hostplot::PYDOPLOT(hostplot::kPlotData, two, count), 0);
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_FALSE(seen("Plot Matrix not available"));
}

// The EDIT, SELECT, OPTIONS and MODE items reach the plot editor's dialogs
// and the package's help: each is seen, left with Escape, and the viewer
// quits.
TEST_F(PyTest, EditorItemsReachTheirDialogs) {
    struct Case {
        const char* item;
        const char* keys;
        const char* seen;
    } cases[] = {
        {"Axis Values", "<Right><Enter><Esc>", "Tick Mark Range"},
        {"Colors & Sizes", "<Right><Down><Down><Down><Enter><Esc>", "Values for Selected Plot(s)"},
        // Escape leaves the sort on its SELECT menu.
        {"Sort Data", "<Right><Right><Down><Down><Enter><Esc><Left><Left>", "Primary Key:"},
        {"Plot Defaults", "<Right><Right><Right><Down><Enter><Esc>", "Default Values for All Plots"},
        // The help is followed by the plot drawn again.
        {"Reset Fields", "<Right><Down><Down><Down><Down><Enter><Esc><Enter>", "Reset Fields: in a dialog"},
        {"Matrix Zoom", "<Left><Left><Down><Down><Down><Enter><Esc><Enter>", "Matrix Zoom: in a matrix of small"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        TearDown();
        SetUp();
        show(1, std::string("<Enter>") + c.keys + kQuit);
        EXPECT_TRUE(seen(c.seen));
        EXPECT_FALSE(seen("not available."));
        EXPECT_EQ(backend->left(), 0u);
    }
}

// OPTIONS "Plot Defaults" left with Escape leaves the graphics
// configuration as it was; left any other way it is marked changed.
TEST_F(PyTest, PlotDefaultsMarkTheConfigurationChanged) {
    const std::string defaults = "<Enter><Right><Right><Right><Down><Enter>";
    for (const bool accepted : {false, true}) {
        TearDown();
        SetUp();
        keys("");
        sxscreen().fkey(65) = static_cast<std::int16_t>(kit::key_code(kit::parse_key_script("<Alt-E>").keys.at(0)));
        show(1, defaults + (accepted ? "<Alt-E><Enter>" : "<Esc>") + kQuit);
        EXPECT_TRUE(seen("Default Values for All Plots"));
        EXPECT_EQ(backend->left(), 0u) << accepted;
        EXPECT_EQ(ggcfgflags().changed, accepted);
    }
}

TEST_F(PyTest, EscapeAtTheSaveQuestionStaysInTheViewer) {
    sxscreen().Qchanged = true;
    // Quit, Escape at the question; quit again and answer No.
    show(1, std::string("<Enter>") + kQuit + "<Esc>" + kQuit + "<Right><Enter>");
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_FALSE(sxscreen().Qchanged);
}

// A run's matrix is laid out in its own shape on every road that draws
// it (the first display, an HP-GL export, SELECT left with its plots still
// selected in their order); once its plots change, the user lays the new
// selection out freely.
TEST_F(PyTest, TheRunsMatrixKeepsItsShapeWhileItsPlotsAreSelected) {
    put_text(ggnames().GGhcfile, dir / "work");
    const std::string out = dir / "matrix.hpg";
    // The layout's defaults, one frame a row and three rows, then ENTER
    // on the drawn matrix opens FILE. The export's layout is taken as it
    // comes, and a key after the file is written.
    const std::string shown = "<Enter><Enter><Enter>";
    const std::string select = "<Right><Right><Enter>";
    keys(shown + "<Down><Down><Down><Down><Down><Enter>" + out + "<Enter><Enter><Enter><Enter>" + shown + select +
         "<Right><Esc>" + select + "-<Right><Esc>" + kQuit);
    const std::array<std::int32_t, 5> matrix{1, 1, 1, 3, 4};
    try {
        hostplot::PY(matrix, 5, 5, 2);
    } catch (const std::runtime_error& e) {
        dump();
        FAIL() << e.what();
    }
    EXPECT_EQ(backend->left(), 0u);
    // The layout box's first line at each wait that shows it, once a box.
    std::vector<std::string> layouts;
    bool before = false;
    for (const kit::CellBuffer& w : backend->waits) {
        const std::string line = row_text(w, 15).substr(15, 52);
        const bool box = line.starts_with("There ");
        if (box && !before) layouts.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
        before = box;
    }
    const std::string fixed = "There is a matrix of 1 by 3 plots to display.";
    EXPECT_EQ(layouts, (std::vector<std::string>{fixed, fixed, fixed, fixed,
                                                 "There are 2 plot frames to display.  \"Frames per"}));
    EXPECT_NE(testkit::read_text(out).find("PD"), std::string::npos);
}

TEST_F(PyTest, AMatrixOfMoreThan225PlotsShowsItsFirstRows) {
    zolm::test::Keep many;
    many.plots(230);
    for (auto& h : many.headers) h.PLOTSET = plotset_from_state();
    store(many);
    pxglobal().Qcommon = true;
    keys(std::string("a<Enter>") + kQuit);
    const std::array<std::int32_t, 5> matrix{1, 1, 16, 20, 4};
    hostplot::PY(matrix, 5, 5, 2);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(shown_at(0, "WARNING:  Too many plots to display at one time."));
    EXPECT_TRUE(shown_at(0, "first  14 rows of the matrix will be displayed, for"));
    EXPECT_TRUE(shown_at(0, "a total of 224 plots."));
    EXPECT_EQ(pictures, 1);
}

// A matrix of plots closes the work file, reports its plot numbers and,
// on the graphics screen, offers the viewer.
TEST_F(PyTest, MatrixOfPlotsIsReportedAndOffered) {
    ggluns().LunGG = GGLUN1;
    pxglobal().Qcommon = true;  // the matrix in one frame
    const std::int32_t maxdata = pxglobal().Maxdata;
    zolm::test::Plot p;
    // The answers are keys of the screen, never lines of the keyboard,
    // which may be the instruction file.
    hostplot::use_host_plots(services());
    services().runtime.keyboard_line = []() -> std::optional<std::string> {
        ADD_FAILURE() << "the keyboard's lines were read";
        return std::nullopt;
    };
    struct Case {
        std::string keys;
        std::int32_t first, across, down;
        std::size_t offers;
        int pictures;
    } cases[] = {
        {"xs", 1, 1, 1, 2, 0},  // a key without meaning asks again
        {std::string("<Enter><Enter>") + kQuit, 2, 1, 2, 1, 1},
        {"Q", 1, 2, 1, 1, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        services().console.line = [&](std::string_view t) { lines.emplace_back(t); };
        keys(c.keys);
        pictures = 0;
        p.f.set(33, c.first);
        PXMPLT(1, p.f, c.across, c.down, 4);
        EXPECT_EQ(pictures, c.pictures) << c.keys;
        EXPECT_EQ(backend->left(), 0u) << c.keys;
        const std::string offer = c.across * c.down == 1
                                      ? " Plot   1:  (S)kip, (Q)uit Run, or ENTER to display ..."
                                      : " Plots" + std::string(c.first == 2 ? "   2 to   3" : "   1 to   2") +
                                            ":  (S)kip, (Q)uit Run, or ENTER to display ...";
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], offer);
        EXPECT_EQ(lines.size(), 2 * c.offers) << c.keys;
    }

    // Without the graphics screen the plots are only reported, under the
    // numbers they have in the plot file once the keep has put them there:
    // a file of two plots here, after which the work file's plots from the
    // fourth on go.
    p.f.set(33, 4);
    ggluns().LunGG = GGLUN1;
    {
        ggluns().Kpdev = 0;
        put_text(ggluns().plotfile, "/nonexistent/run.PLT");
        ggluns().LUNSAV = 1;
        pxglobal().Nkept = 3;
        test::Listing l(test::kAsSetUp);
        PXMPLT(1, p.f, 2, 3, 4);
        EXPECT_EQ(l.text(), "") << "the line waits for the keep";
        // With no plot file named they are kept nowhere, and not said to be.
        l.clear();
        ggluns().LUNSAV = 0;
        PXMPLT(1, p.f, 2, 3, 4);
        EXPECT_EQ(l.text(), "");
        EXPECT_EQ(p.f.I(33), 4);
        // The closing record is overwritten by the next point.
        EXPECT_EQ(pxglobal().Maxdata, maxdata);
        PXPOINT end;
        ASSERT_TRUE(read_point_record(maxdata, end));
        EXPECT_EQ(end.Plotnum, 9);
        EXPECT_EQ(std::string(end.Psymb.begin(), end.Psymb.end()), "$EOF");
        l.clear();
        p.f.set(33, 0);
        PXMPLT(1, p.f, 2, 3, 4);
        EXPECT_EQ(l.text(), " \n Program Bug in PXMPLT: jplot1/jppx/jppy/jwide =     0     2     3     4\n");
    }
}

}  // namespace
}  // namespace px_test
