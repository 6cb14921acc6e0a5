// The run's plot file as whole runs of a host keep plots in it: a file of
// another kind is never written into, and runs that keep plots in one file
// at the same time take turns, each numbering its plots as they land.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cctype>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "flib/outplots/plotfile_codec.h"
#include "hosts/tests/host_run.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/workfile.h"

namespace {

using host_test::HostRun;
using host_test::kConfig;

const char* kData =
    "   1 2.1\n   2 3.9\n   3 6.2\n   4 7.8\n   510.1\n   612.2\n"
    "   713.8\n   816.1\n   918.0\n  1019.7\n  1122.4\n  1223.9\n";

// A batch run of zolmgrp1 whose one problem plots Y against X into the plot
// file named by file.
void lay_out(HostRun& h, const std::string& file) {
    h.write("ZOLM90.CFG", kConfig);
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    // A batch run reads no graphics configuration: that one is in place
    // turns the plot files on.
    h.write("ZOLMPLOT.CFG", "");
    h.write("plot.dat", kData);
    h.write("run.inp",
            "/PROBLEM TITLE IS 'KEPT PLOT'.\n"
            "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'plot.dat'.\n/VARIABLE NAMES = X, Y.\n"
            "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = '" +
                file + "'.\n/END\n/FINISH\n");
}

// The plot numbers a plot file holds, in the order of their first records.
std::vector<std::int32_t> plots_in(const std::string& file) {
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    std::vector<std::int32_t> plots;
    for (const zolm::PlotFileRecord& r : zolm::split_plot_records(bytes).records) {
        const zolm::PlotRecordKey key = zolm::plot_record_key(r.data);
        if (key.KODE == 1 || key.KODE == zolm::kPlotEndKode) continue;
        if (plots.empty() || plots.back() != key.PLOT) plots.push_back(key.PLOT);
    }
    return plots;
}

// A FILE that names a file of another kind leaves it byte for byte as it
// was, every time it is named; the listing says why and that the plots
// were not kept, and the error decision ends the batch run with 4.
TEST(PlotFileRun, AFileOfAnotherKindIsLeftAsItWas) {
    const std::string framed_text = [] {
        std::vector<std::uint8_t> r;
        const std::string words = "not a plot record, 24 bytes or more";
        zolm::frame_plot_record(r, std::vector<std::uint8_t>(words.begin(), words.end()));
        return std::string(r.begin(), r.end());
    }();
    for (const std::string& before : {std::string("my notes\n"), framed_text}) {
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        lay_out(h, "victim.dat");
        h.write("victim.dat", before);
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(h.run(), 4) << h.console;
            EXPECT_EQ(h.read("victim.dat"), before);
            const std::string out = h.read("run.out");
            EXPECT_NE(out.find("THE FILE NAMED BY FILE IS NOT A PLOT FILE: IT IS LEFT AS IT WAS, AND THE PLOTS"),
                      std::string::npos)
                << out;
            EXPECT_NE(out.find("OF THIS PROBLEM ARE NOT KEPT."), std::string::npos) << out;
            EXPECT_NE(out.find("victim.dat"), std::string::npos) << out;
            EXPECT_EQ(h.console.find("end-of-file record"), std::string::npos) << h.console;
        }
    }
}

// A plot file cut short (no end record, or cut inside a record) is refused
// as damaged and left byte for byte as it was, run after run; no plots go
// into a file beside it and the batch run ends with 4.
TEST(PlotFileRun, APlotFileCutShortIsLeftAsItWas) {
    HostRun first("zolmgrp1", {"zolmza1.ovl"});
    lay_out(first, "kept.plt");
    ASSERT_EQ(first.run(), 0) << first.console;
    const std::string whole = first.read("kept.plt");
    ASSERT_GT(whole.size(), 100u);
    const struct {
        const char* name;
        std::size_t size;
    } cuts[] = {{"without its end record", whole.size() - 34},
                {"one byte short", whole.size() - 1},
                {"cut in the middle", whole.size() / 2}};
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.name);
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        lay_out(h, "kept.plt");
        const std::string before = whole.substr(0, c.size);
        h.write("kept.plt", before);
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(h.run(), 4) << h.console;
            EXPECT_EQ(h.read("kept.plt"), before);
            const std::string out = h.read("run.out");
            EXPECT_NE(out.find("THE PLOT FILE NAMED BY FILE IS DAMAGED: IT IS LEFT AS IT WAS, AND THE PLOTS"),
                      std::string::npos)
                << out;
            EXPECT_NE(out.find("Plot file has no end-of-file record"), std::string::npos) << out;
            EXPECT_FALSE(std::filesystem::exists(h.path("kept-notkept.plt")));
        }
    }
}

// A plot file already larger than the file-size limit cannot take the
// problem's plots: it is left byte for byte as it was, its end record too,
// the plots go to a file beside it, and the next run adds to it as usual.
TEST(PlotFileRun, APlotFilePastTheSizeLimitIsLeftAsItWas) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    lay_out(h, "kept.plt");
    // Eight plots: past 16 KiB, where the listing of one run is well below.
    for (int run = 0; run < 8; ++run) ASSERT_EQ(h.run(), 0) << h.console;
    const std::string before = h.read("kept.plt");
    ASSERT_GT(before.size(), 16384u);
    std::filesystem::remove(h.path("run.out"));
    EXPECT_EQ(h.run("", "", "ulimit -f 16; trap '' XFSZ;"), 4) << h.console;
    EXPECT_EQ(h.read("kept.plt"), before);
    const std::string out = h.read("run.out");
    EXPECT_NE(out.find("*** THE PLOTS OF THIS PROBLEM WERE NOT ADDED TO PLOTFILE " + h.path("kept.plt") +
                       ":\ncannot write the plot file: File too large\nTHEY ARE KEPT IN PLOT FILE " +
                       h.path("kept-notkept.plt") + " INSTEAD."),
              std::string::npos)
        << out;
    EXPECT_EQ(plots_in(h.read("kept-notkept.plt")), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(h.run(), 0) << h.console;
    EXPECT_EQ(plots_in(h.read("kept.plt")), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// The package's own files take no plots, there or not: the listing says
// so with the refusal, no file is made and one that is there keeps its
// bytes, run after run.
TEST(PlotFileRun, ThePackagesOwnFilesTakeNoPlots) {
    for (const char* file : {"ZOLM90.CFG", "ZOLM.LOG", "zolmedit.cfg"}) {
        SCOPED_TRACE(file);
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        lay_out(h, file);
        std::filesystem::remove(h.path("ZOLM90.CFG"));
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(h.run(), 4) << h.console;
            const std::string out = h.read("run.out");
            EXPECT_NE(out.find("THE FILE NAMED BY FILE IS A FILE OF THE PACKAGE ITSELF: NO PLOT FILE IS MADE"),
                      std::string::npos)
                << out;
            EXPECT_NE(out.find(" of the package: nothing was written"), std::string::npos) << out;
            EXPECT_FALSE(std::filesystem::exists(h.path(file)));
        }
    }
}

// A plot file another program holds past the whole wait: the listing says
// whom for and that the problem is not run, which the error decision of a
// batch run then ends with 4, the plot file as it was.
TEST(PlotFileRun, APlotFileHeldPastTheWaitStopsTheProblem) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    lay_out(h, "held.plt");
    h.write("held.plt", "");
    zolm::kit::WorkLock other;
    ASSERT_TRUE(other.take(h.path("held.plt")));
    EXPECT_EQ(h.run(), 4) << h.console;
    const std::string out = h.read("run.out");
    std::string program = zolm::kit::program_of(::getpid());
    for (char& c : program) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(out.find("THE PLOT FILE IS IN USE BY ANOTHER PROGRAM (" + program + ", PROCESS " +
                       std::to_string(::getpid()) + "), SO THIS PROBLEM IS NOT RUN."),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("PLOTS OF THIS PROBLEM ARE NOT KEPT"), std::string::npos) << out;
    EXPECT_EQ(h.read("held.plt"), "");
}

// Two runs keeping their plots in one plot file at the same time: the file
// gets both plots, and each listing says it added its plot under the number
// it has there.
TEST(PlotFileRun, RunsAtOnceNumberTheirPlotsAsTheyLand) {
    HostRun a("zolmgrp1", {"zolmza1.ovl"}), b("zolmgrp1", {"zolmza1.ovl"});
    const std::string file = a.path("both.plt");
    lay_out(a, file);
    lay_out(b, file);
    int rc_a = -1, rc_b = -1;
    std::thread ta([&] { rc_a = a.run(); }), tb([&] { rc_b = b.run(); });
    ta.join();
    tb.join();
    ASSERT_EQ(rc_a, 0) << a.console;
    ASSERT_EQ(rc_b, 0) << b.console;
    // The number the keep gave the plot once it was in the file (the
    // problem summary's number is the one the file promised before either
    // run kept its plot).
    const auto first_number = [](const std::string& out) {
        const std::string note = "--- Plot";
        const auto at = out.find(note);
        return at == std::string::npos ? -1 : std::stoi(out.substr(at + note.size(), 4));
    };
    const int na = first_number(a.read("run.out")), nb = first_number(b.read("run.out"));
    EXPECT_EQ(std::min(na, nb), 1);
    EXPECT_EQ(std::max(na, nb), 2);
    EXPECT_EQ(plots_in(a.read("both.plt")), (std::vector<std::int32_t>{1, 2}));
}

// A plot file's name of accented letters is listed once in UTF-8, never
// turned into UTF-8 a second time.
TEST(PlotFileRun, AnAccentedNameIsListedAsItIs) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    lay_out(h, "pl\xC3\xB6t.plt");
    ASSERT_EQ(h.run(), 0) << h.console;
    const std::string out = h.read("run.out");
    EXPECT_NE(out.find("PLOTS OF THIS PROBLEM ARE KEPT IN PLOT FILE . . " + h.path("pl\xC3\xB6t.plt")),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Copying Plots from workfile to " + h.path("pl\xC3\xB6t.plt")), std::string::npos) << out;
}

}  // namespace
