// GRAPH and FILE of the PLOT paragraph: character plots or graphics, the
// fall-back while the graphics cannot start, and the plot file's end record.
#include <gtest/gtest.h>

#include <string>

#include "flib/instructions/paragraphs/plinfg.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/services.h"
#include "para_support.h"

using namespace zolm;
using test::ParaRun;

namespace {

std::string problem(const std::string& plot) {
    return "/PROBLEM TITLE = 'PLOTS'.\n/INPUT VARIABLES = 2. FORMAT = FREE. CASES = 1.\n" +
           (plot.empty() ? std::string() : "/PLOT " + plot + "\n") + "/END\n";
}

// The end record as the file holds it: one-byte markers around 32 bytes.
std::string framed_end() {
    const auto r = plot_file_end_record();
    return std::string(1, static_cast<char>(4 * 32)) + std::string(r.begin(), r.end()) +
           std::string(1, static_cast<char>(4 * 33));
}

struct PlotRun : ParaRun {
    // failure: what a start gives without graphics.
    explicit PlotRun(bool interactive, bool graphics, const char* code = "XD", PlotStart failure = PlotStart::failed)
        : ParaRun(code) {
        QINTER() = interactive;
        pcstuff().RUNMODE = interactive ? 1 : 2;
        put_text(pcstuff().PLTPATH, dir + "/");
        put_text(pcstuff().PLTTYPE, ".PLT");
        services().plinfo.pyinit = [this, graphics, failure](std::int32_t mode) {
            ++starts;
            EXPECT_EQ(mode, 1);
            if (graphics) ggluns().Kpdev = 1;  // the screen device
            return graphics ? PlotStart::started : failure;
        };
    }
    int starts = 0;
};

TEST(PlotParagraph, EndRecordLayout) {
    const auto r = plot_file_end_record();
    const unsigned char want[32] = {1,   0,   0,    0,    1,    0,   0,    0,    0x0F, 0x27, 0,
                                    0,   0,   0x3C, 0x1C, 0x46, 0,   0x3C, 0x1C, 0x46, '$',  'E',
                                    'O', 'F', '$',  'E',  'O',  'F', '$',  'E',  'O',  'F'};
    EXPECT_TRUE(std::equal(r.begin(), r.end(), want));
}

TEST(PlotParagraph, GraphWords) {
    struct Case {
        bool interactive, graphics;
        const char* plot;
        bool qttplt;
        std::int32_t lungg;
        int starts;
        const char* message;  // "" none
    } cases[] = {
        // GRAPH is read in interactive runs only.
        {false, true, "GRAPH = HIRES.", true, 0, 0, ""},
        {true, true, "GRAPH = CHAR, HIRES.", true, 32, 1, ""},
        {true, true, "GRAPH = HIRES.", false, 32, 1, ""},
        {true, true, "GRAPH = CHAR.", true, 0, 0, ""},
        // A first interactive problem without the paragraph takes HIRES.
        {true, true, "", false, 32, 1, ""},
        {true, true, "GRAPH = CHAR, CHAR.", true, 0, 0, "CHAR PRODUCES STANDARD CHARACTER PLLOTS."},
        {true, true, "GRAPH = PEN.", true, 0, 0, "Valid forms of \"GRAPH =\" are"},
        // Until the graphics can start, HIRES falls back to character plots.
        {true, false, "GRAPH = HIRES.", true, 0, 1, "Because of an error, GRAPH=CHAR. will be assumed."},
    };
    for (const Case& c : cases) {
        PlotRun run(c.interactive, c.graphics);
        run.instructions(problem(c.plot));
        ASSERT_TRUE(run.plinfo()) << c.plot << run.listing();
        const GGLUNS& g = ggluns();
        EXPECT_EQ(g.Qttplt, c.qttplt) << c.plot;
        EXPECT_EQ(g.LunGG, c.lungg) << c.plot;
        EXPECT_EQ(run.starts, c.starts) << c.plot;
        const std::string l = run.listing();
        if (*c.message) {
            EXPECT_NE(l.find(c.message), std::string::npos) << c.plot << l;
        } else {
            EXPECT_EQ(l.find("***"), std::string::npos) << c.plot << l;
        }
        if (std::string(c.plot).find("PEN") != std::string::npos ||
            std::string(c.plot).find("CHAR, CHAR") != std::string::npos) {
            EXPECT_NE(l.find("Because of an error, GRAPH=CHAR. will be assumed."), std::string::npos) << l;
        }
    }
}

TEST(PlotParagraph, FileHoldsTheEndRecord) {
    PlotRun run(false, true);
    run.instructions(problem("FILE = first."));
    ASSERT_TRUE(run.plinfo()) << run.listing();
    const GGLUNS& g = ggluns();
    EXPECT_GT(g.LUNSAV, 0);
    EXPECT_EQ(g.LunGG, g.LUNSAV);
    EXPECT_EQ(trimmed(g.plotfile), run.dir + "/first.PLT");
    EXPECT_EQ(test::read_file(run.dir + "/first.PLT"), framed_end());
    EXPECT_TRUE(g.Qttplt);
}

TEST(PlotParagraph, FileWithoutGraphicsFallsBack) {
    PlotRun run(false, false);
    run.instructions(problem("FILE = first."));
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(ggluns().LunGG, 0);
    EXPECT_EQ(ggluns().LUNSAV, 0);
    EXPECT_NE(run.listing().find("Because of an error, GRAPH=CHAR. will be assumed."), std::string::npos);
}

// Graphics that cannot start while the work files can: the note of the
// fall-back, character plots, and the plots still kept in the plot file.
TEST(PlotParagraph, GraphicsThatCannotStartKeepThePlotFile) {
    PlotRun run(true, false, "XD", PlotStart::not_shown);
    run.instructions(problem("FILE = first."));
    ASSERT_TRUE(run.plinfo()) << run.listing();
    const GGLUNS& g = ggluns();
    EXPECT_EQ(run.starts, 1);
    EXPECT_NE(run.listing().find("Because of an error, GRAPH=CHAR. will be assumed."), std::string::npos);
    EXPECT_TRUE(g.Qttplt);
    EXPECT_EQ(g.Kpdev, 0);
    EXPECT_GT(g.LUNSAV, 0);
    EXPECT_EQ(g.LunGG, 32);
    EXPECT_EQ(trimmed(g.plotfile), run.dir + "/first.PLT");
    EXPECT_EQ(test::read_file(run.dir + "/first.PLT"), framed_end());
}

TEST(PlotParagraph, SameFileAgainAndANewOne) {
    PlotRun run(false, true);
    run.instructions(problem("FILE = first.") + problem("FILE = first.") + problem("FILE = second."));
    ASSERT_TRUE(run.plinfo()) << run.listing();
    // A plot saved meanwhile stays when the same file is named again.
    run.write("first.PLT", "saved plots");
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(test::read_file(run.dir + "/first.PLT"), "saved plots");
    const std::string l = run.listing();
    EXPECT_NE(l.find("*** WARNING *** Filename given in the FILE  command of the PLOT     paragraph"),
              std::string::npos)
        << l;
    // The listing breaks a long name (a deep temporary directory) over its
    // lines: compared without the blanks and line ends.
    const auto solid = [](std::string t) {
        std::erase_if(t, [](char c) { return c == ' ' || c == '\n'; });
        return t;
    };
    EXPECT_NE(solid(test::read_file(run.dir + "/run.out")).find("File:" + run.dir + "/first.PLT"), std::string::npos)
        << l;
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(trimmed(ggluns().plotfile), run.dir + "/second.PLT");
    EXPECT_EQ(test::read_file(run.dir + "/second.PLT"), framed_end());
}

// A plot file's framed file record: plot 1, curve 1, code 1, the date,
// "V2.0" and the time.
std::string framed_file_record() {
    std::string r(32, '\0');
    r[0] = r[4] = r[8] = 1;
    r.replace(12, 20, "12/14/26V2.023:59:59");
    return std::string(1, static_cast<char>(4 * 32)) + r + std::string(1, static_cast<char>(4 * 33));
}

TEST(PlotParagraph, ExistingFileIsNotEmptied) {
    PlotRun run(false, true);
    // A file that holds four plots ends with the end record naming plot 4:
    // it is left as it is, so the next plots are numbered from 5.
    std::string four = framed_end();
    four[1] = 4;
    four[5] = 4;
    const std::string earlier = framed_file_record();
    run.write("kept.PLT", earlier + four);
    run.instructions(problem("FILE = kept."));
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(test::read_file(run.dir + "/kept.PLT"), earlier + four);
    // A plot file whose end record was lost was cut short: it is refused
    // and left as it is, never given an end record after what is left.
    run.write("old.PLT", earlier);
    run.instructions(problem("FILE = old."));
    EXPECT_FALSE(run.plinfo()) << run.listing();  // the error decision
    EXPECT_EQ(test::read_file(run.dir + "/old.PLT"), earlier);
    EXPECT_NE(run.listing().find("THE PLOT FILE NAMED BY FILE IS DAMAGED: IT IS LEFT AS IT WAS"), std::string::npos)
        << run.listing();
}

// A file of another kind is never written into: it stays as it was, the
// listing says why and that the plots are not kept, and the run has no
// plot file.
TEST(PlotParagraph, AFileOfAnotherKindIsLeftAsItWas) {
    for (const std::string& before : {std::string("not a plot file"), std::string("x") + framed_end()}) {
        PlotRun run(false, true);
        run.write("other.PLT", before);
        run.instructions(problem("FILE = other."));
        EXPECT_FALSE(run.plinfo()) << run.listing();  // the error decision
        EXPECT_EQ(test::read_file(run.dir + "/other.PLT"), before);
        EXPECT_NE(run.listing().find("THE FILE NAMED BY FILE IS NOT A PLOT FILE: IT IS LEFT AS IT WAS"),
                  std::string::npos)
            << run.listing();
        EXPECT_EQ(ggluns().LUNSAV, 0);
    }
}

}  // namespace

namespace {

// The data-manager program names its plot file with SFILE, and FILE is not
// its command.
TEST(PlotParagraph, DataManagerNamesItWithSfile) {
    PlotRun run(false, true, "XA");
    run.instructions(problem("SFILE = managed."));
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(trimmed(ggluns().plotfile), run.dir + "/managed.PLT");
    EXPECT_EQ(test::read_file(run.dir + "/managed.PLT"), framed_end());
}

}  // namespace
