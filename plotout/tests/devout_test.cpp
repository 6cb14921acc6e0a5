#include <gtest/gtest.h>

#include "platform/kit/screen/headless.h"

#include <optional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "plotout/devout.h"
#include "plotout/tests/fixtures.h"

namespace zolm::plotout {
namespace {

using namespace testing;

// Records every call as a line; EndPicture answers from a script.
class RecordingDevice : public PlotDevice {
public:
    std::vector<int> endResults;
    std::string log;
    int Open(int port) override { return Note("open " + std::to_string(port)); }
    int BeginPicture(int mode) override { return Note("begin " + std::to_string(mode)); }
    int EndPicture() override {
        log += "end\n";
        if (endResults.empty()) return 0;
        const int r = endResults.front();
        endResults.erase(endResults.begin());
        return r;
    }
    int Point(int op, int x, int y) override {
        return Note("point " + std::to_string(op) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    int Attribute(int op, int v) override { return Note("attr " + std::to_string(op) + " " + std::to_string(v)); }
    int Window(std::span<const std::uint8_t> b) override { return Note("window " + std::to_string(b.size())); }
    int Text(std::span<const std::uint8_t> t) override { return Note("text " + std::string(t.begin(), t.end())); }
    const std::string& Output() const override { return log; }

private:
    int Note(const std::string& s) {
        log += s + "\n";
        return 0;
    }
};

struct Played {
    PlayResult result;
    std::string log;  // device calls with "pause n" lines between
};

Played PlayBytes(const std::string& bytes, bool screen, int pause, std::vector<int> endResults = {}) {
    RecordingDevice dev;
    dev.endResults = std::move(endResults);
    kit::MemorySource src(bytes);
    PauseFn pauseFn = [&dev](int s) { dev.log += "pause " + std::to_string(s) + "\n"; };
    const PlayResult r = Play(src, kHpglSig, dev, screen, pause, pauseFn);
    return {r, dev.log};
}

const std::string kSig(kHpglSig.begin(), kHpglSig.end());

TEST(DevoutPlay, RecordsReachTheDeviceInOrder) {
    gkit::DevPlotWriter w(kHpglSig);
    w.BeginPicture();
    w.Window(1, 2, 3, 4);
    w.Pen(-2);
    w.Attribute(10, 9);
    const std::uint8_t op12[4] = {gkit::kDevMove, 0, 0, 0};  // would read as a move if not skipped
    w.Raw(gkit::kDevOp12, op12);
    w.Move(-5, 6);
    w.Point(gkit::kDevOp13, 7, 8);
    w.Text("hi");
    w.EndPicture();
    w.Op(gkit::kDevEndFile);
    w.Move(99, 99);  // after opcode 1: never played
    const Played p = PlayBytes(w.Bytes(), false, 0);
    EXPECT_EQ(p.result.status, 0);
    EXPECT_EQ(p.log,
              "begin 1\nwindow 8\nattr 7 -2\nattr 10 9\npoint 5 -5 6\npoint 13 7 8\ntext hi\n"
              "end\npause 0\n");
}

TEST(DevoutPlay, ScreenPausesBeforeAndHardcopyAfterEachPicture) {
    const std::string picture = kSig + "\x02\x03";
    EXPECT_EQ(PlayBytes(picture, true, -1).log, "begin 1\npause -1\nend\n");
    EXPECT_EQ(PlayBytes(picture, false, 3).log, "begin 1\nend\npause 3\n");
    // A device that wants the picture twice more gets it three times.
    EXPECT_EQ(PlayBytes(kSig + std::string("\x02\x05\x01\x00\x02\x00\x03", 7), false, 0, {2, 2, 0}).log,
              "begin 1\npoint 5 1 2\nend\nbegin 1\npoint 5 1 2\nend\n"
              "begin 1\npoint 5 1 2\nend\npause 0\n");
    // A failing device ends the play with its result.
    EXPECT_EQ(PlayBytes(picture, false, 0, {-7}).result.status, -7);
}

TEST(DevoutPlay, FileEndsAndDamage) {
    struct Case {
        std::string bytes;
        int status;
        int opcode;
    };
    const std::vector<Case> cases = {
        {kSig, 0, 0},                                                    // nothing to play
        {kSig + std::string("\x02\x05\x01\x00\x02\x00", 6), 0, 0},       // no opcode 1
        {"ZPLOTHP", kDevReadWrite, 0},                                   // shorter than a signature
        {"ZPLOTPS1", kDevInconsistent, 0},                               // another device's file
        {kSig + std::string("\x02\x06\x01\x00", 4), kPlayTruncated, 0},  // record cut short
        {kSig + "\x0c\x01", kPlayTruncated, 0},                          // opcode 12 has 4 operand bytes
        {kSig + "\x02\x14", kPlayBadOpcode, 20},
    };
    for (const Case& c : cases) {
        const Played p = PlayBytes(c.bytes, false, 0);
        EXPECT_EQ(p.result.status, c.status) << c.bytes.size();
        EXPECT_EQ(p.result.opcode, c.opcode);
    }
}

TEST(Devout, OutputNamesAndPauses) {
    struct Case {
        std::string name;
        OutputKind kind;
        int port;
    };
    const std::vector<Case> cases = {
        {"con", OutputKind::kScreen, 0},    {"CON:", OutputKind::kScreen, 0},  {"lpt2", OutputKind::kPort, 5},
        {"COM1:", OutputKind::kPort, 0},    {"Com4", OutputKind::kPort, 3},    {"prn", OutputKind::kPort, 4},
        {"AUX:", OutputKind::kPort, 0},     {"nul", OutputKind::kNull, 0},     {"COM9", OutputKind::kFile, 0},
        {"lpt1.txt", OutputKind::kFile, 0}, {"console", OutputKind::kFile, 0}, {"plots/out.dev", OutputKind::kFile, 0},
    };
    for (const Case& c : cases) {
        const OutputTarget t = ClassifyOutput(c.name);
        EXPECT_EQ(t.kind, c.kind) << c.name;
        EXPECT_EQ(t.port, c.port) << c.name;
    }
    const std::vector<std::string> three = {"p", "d", "o"};
    EXPECT_EQ(ChoosePause(three, 1, 0), -1);
    EXPECT_EQ(ChoosePause(three, 1, 2), 0);
    EXPECT_EQ(ChoosePause(three, 0, 0), 0);
    struct PauseCase {
        std::string arg;
        int pause;
    };
    for (const PauseCase& c : std::vector<PauseCase>{
             {"5", 5}, {"12s", 12}, {"-3", -3}, {"+2", 2}, {"x", 0}, {"", 0}, {"99999999999999", 2147483647}}) {
        EXPECT_EQ(ChoosePause({"p", "d", "o", c.arg, "extra"}, 1, 0), c.pause) << c.arg;
    }
}

// A print command, named by ZOLMPRINT for the life of the object, that
// copies the file it is given to `printed`; the old ZOLMPRINT comes back at
// the end, also when the test stops early.
class PrintCommand {
public:
    explicit PrintCommand(const ScratchDir& dir) : printed(dir / "printed.out") {
        const std::string script = dir / "print.sh";
        WriteFile(script, "#!/bin/sh\ncp \"$1\" " + printed + "\n");
        ::chmod(script.c_str(), 0755);
        if (const char* old = std::getenv("ZOLMPRINT")) saved_ = old;
        ::setenv("ZOLMPRINT", script.c_str(), 1);
    }
    ~PrintCommand() {
        if (saved_) ::setenv("ZOLMPRINT", saved_->c_str(), 1);
        else ::unsetenv("ZOLMPRINT");
    }
    PrintCommand(const PrintCommand&) = delete;
    PrintCommand& operator=(const PrintCommand&) = delete;

    const std::string printed;

private:
    std::optional<std::string> saved_;
};

struct DevoutRun {
    ScratchDir dir;
    std::string plot = dir / "plot.dev";
    std::string hp = dir / "hp.drv";
    std::string screen = dir / "screen.drv";
    std::ostringstream err;
    std::vector<int> pauses;
    DevoutRun() {
        WriteFile(hp, DriverBytes(kHpglSig, 1, "HPGL"));
        WriteFile(screen, DriverBytes(kHpglSig, 0, "SCREEN"));
    }
    int Run(const std::vector<std::string>& args) {
        return RunDevout(args, err, [this](int s) { pauses.push_back(s); });
    }
};

TEST(Devout, CopiesEveryPictureIntoANewPlotFile) {
    DevoutRun d;
    const std::string plot = SmallPlot(kHpglSig, kHpglText1, kHpglText2);
    WriteFile(d.plot, plot);
    const std::string out = d.dir / "copy.dev";
    WriteFile(out, std::string(5000, 'x'));  // longer than the copy: nothing of it may stay
    EXPECT_EQ(d.Run({d.plot, d.hp, out}), 0);
    EXPECT_EQ(d.err.str(), "");
    // The copy holds both pictures; records outside pictures (0, 4, 12, 14)
    // are not copied.
    std::string want = kSig;
    kit::MemorySource src(plot);
    gkit::DevPlotReader r(src);
    gkit::DevSignature sig{};
    ASSERT_TRUE(r.ReadSignature(sig));
    gkit::DevPlotRecord rec;
    std::uint64_t at = 8;
    while (r.Next(rec) == gkit::DevPlotStatus::kRecord) {
        const std::uint64_t next = at + 1 + rec.size + (rec.opcode == gkit::kDevText ? 1 : 0);
        if (rec.opcode != 0 && rec.opcode != 4 && rec.opcode != 12 && rec.opcode != 14) {
            want += plot.substr(at, next - at);
        }
        at = next;
    }
    EXPECT_EQ(at, plot.size());
    EXPECT_EQ(ReadFile(out), want);
    EXPECT_EQ(d.pauses, (std::vector<int>{0, 0}));
    // The copy plays again through penout's device to the same HP-GL.
    std::ostringstream err;
    EXPECT_EQ(RunDevout({out, d.hp, "nul", "4"}, err, [](int) {}), 0);
}

// A printer device hands the output to the print command; without a working
// one the output is kept in a file whose name devout shows.
TEST(Devout, PrinterOutputGoesToThePrintCommandOrAKeptFile) {
    DevoutRun d;
    WriteFile(d.plot, SmallPlot(kHpglSig, kHpglText1, kHpglText2));
    const PrintCommand print(d.dir);
    const std::string& printed = print.printed;
    EXPECT_EQ(d.Run({d.plot, d.hp, "lpt1"}), 0);
    EXPECT_EQ(d.err.str(), "");
    const std::string hpgl = ReadFile(printed);
    EXPECT_NE(hpgl.find("PD"), std::string::npos) << hpgl;

    // A print command that cannot start is a failed print: an error, the
    // output kept.
    ::setenv("ZOLMPRINT", "/nonexistent/print", 1);
    std::ostringstream err;
    EXPECT_EQ(RunDevout({d.plot, d.hp, "PRN"}, err, [](int) {}), 4);
    EXPECT_EQ(err.str().rfind("ERROR: ", 0), 0u) << err.str();
    const std::string shown = err.str();
    // The kept file's name ends the message.
    ASSERT_GT(shown.size(), 1u);
    const std::string line = shown.substr(0, shown.size() - 1);
    const std::string kept = line.substr(line.rfind(' ') + 1);
    EXPECT_EQ(ReadFile(kept), hpgl) << shown;
    ::unlink(kept.c_str());
}

// CON draws every picture on the kit's screen, shown before the pause at
// its end.
TEST(Devout, PlaysToTheScreen) {
    DevoutRun d;
    WriteFile(d.plot, SmallPlot(kHpglSig, "a", "b"));
    gkit::DriverSpec spec;
    spec.name = kHpglSig;
    spec.device = "SCREEN";
    spec.maxX = 1000;
    spec.maxY = 1000;
    const auto image = MakeDriverImage(spec);
    WriteFile(d.screen, std::string(image.begin(), image.end()));
    auto backend = std::make_unique<kit::HeadlessBackend>(std::vector<kit::Key>{}, "");
    kit::HeadlessBackend* shown = backend.get();
    kit::Screen screen(std::move(backend));
    std::vector<int> drawnAtPause;
    const int rc = RunDevout(
        {d.plot, d.screen, "CON", "-2"}, d.err,
        [&](int s) {
            d.pauses.push_back(s);
            const auto& px = shown->raster().pixels;
            drawnAtPause.push_back(static_cast<int>(px.size() - std::count(px.begin(), px.end(), 0)));
        },
        gkit::OpenPlotFile, [&screen]() -> kit::Screen& { return screen; });
    EXPECT_EQ(rc, 0) << d.err.str();
    EXPECT_EQ(d.pauses, (std::vector<int>{-2, -2}));
    // Two sides of the frame and a diagonal, then a new picture with two
    // lines inside the screen's area. The picture keeps a character cell
    // (of 80 by 25) from the screen's sides: 1001 / 25 = 40 rows of pixels
    // above and below it, so its 1000 units are 920 pixels.
    ASSERT_EQ(drawnAtPause.size(), 2u);
    EXPECT_EQ(drawnAtPause[0], 921 + 920 + 461);  // the sides share a corner
    EXPECT_GT(drawnAtPause[1], 100);
    EXPECT_EQ(shown->raster().width, 1001);
}

// A picture whose window is larger than the screen is scaled onto the
// screen, not drawn in device units and cut, and keeps its shape: its frame
// along the window's edges (1000 by 800) fills the screen's height but a
// character cell (19 rows of pixels of 480) above and below it, and stands
// in the middle of its width, as wide as it is high times 1.25.
TEST(Devout, TheScreenHonoursThePicturesWindow) {
    DevoutRun d;
    gkit::DevPlotWriter w(kHpglSig);
    w.BeginPicture();
    w.Window(0, 0, 1000, 800);
    w.Pen(15);
    w.Move(0, 0);
    w.Draw(1000, 0);
    w.Draw(1000, 800);
    w.Draw(0, 800);
    w.Draw(0, 0);
    w.Move(500, 400);
    w.Draw(1000, 800);
    w.EndPicture();
    WriteFile(d.plot, w.Bytes());
    gkit::DriverSpec spec;
    spec.name = kHpglSig;
    spec.device = "SCREEN";
    spec.maxX = 639;
    spec.maxY = 479;
    const auto image = MakeDriverImage(spec);
    WriteFile(d.screen, std::string(image.begin(), image.end()));
    auto backend = std::make_unique<kit::HeadlessBackend>(std::vector<kit::Key>{}, "");
    kit::HeadlessBackend* shown = backend.get();
    kit::Screen screen(std::move(backend));
    const int rc = RunDevout(
        {d.plot, d.screen, "CON", "0"}, d.err, [](int) {}, gkit::OpenPlotFile,
        [&screen]() -> kit::Screen& { return screen; });
    ASSERT_EQ(rc, 0) << d.err.str();
    const kit::Raster& r = shown->raster();
    ASSERT_EQ(r.width, 640);
    ASSERT_EQ(r.height, 480);
    // The frame's sides: the columns drawn from the top cell's row to the
    // foot's, and the rows wholly drawn between them.
    std::vector<int> columns, rows;
    for (int x = 0; x < r.width; ++x) {
        int n = 0;
        for (int y = 0; y < r.height; ++y) n += r.at(x, y) != 0;
        if (n == r.height - 2 * 19) columns.push_back(x);
    }
    for (int y = 0; y < r.height; ++y) {
        int n = 0;
        for (int x = columns.empty() ? 0 : columns.front(); x <= (columns.empty() ? -1 : columns.back()); ++x)
            n += r.at(x, y) != 0;
        if (!columns.empty() && n == columns.back() - columns.front() + 1) rows.push_back(y);
    }
    ASSERT_EQ(columns.size(), 2u);
    ASSERT_EQ(rows, (std::vector<int>{19, r.height - 1 - 19}));
    const double shape = double(columns[1] - columns[0]) / double(rows[1] - rows[0]);
    EXPECT_NEAR(shape, 1.25, 0.025);
    EXPECT_NEAR(columns[0], r.width - 1 - columns[1], 1);
    // The line from the middle ends in the frame's top right corner.
    EXPECT_NE(r.at((columns[0] + columns[1]) / 2, 240), 0);
    EXPECT_NE(r.at(columns[1] - 1, rows[0] + 1), 0);
}

TEST(Devout, Errors) {
    DevoutRun d;
    WriteFile(d.plot, SmallPlot(kHpglSig, "a", "b"));
    const std::string usage = "Usage : devout PlotFile DriverFile OutputDevice\n";
    const std::string missing = d.dir / "none.drv";
    const std::string ps = d.dir / "ps.drv";
    const std::string odd = d.dir / "odd.drv";
    const std::string shortPlot = d.dir / "short.dev";
    const std::string cut = d.dir / "cut.dev";
    const std::string other = d.dir / "other.dev";
    const std::string out = d.dir / "out.dev";
    WriteFile(ps, DriverBytes(kPsSig, 1, "PS"));
    WriteFile(odd, DriverBytes(kHpglSig, 1, "PLOTTER9"));
    WriteFile(shortPlot, "ZPL");
    WriteFile(cut, kSig + "\x02\x05\x01");
    WriteFile(other, SmallPlot(kPsSig, "a", "b"));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{}, usage},
        {{"a", "b"}, "Invalid number of parameters.\n" + usage},
        {{d.plot, missing, out}, "ERROR: Cannot find device driver \"" + missing + "\"\n"},
        {{d.plot, d.plot, out}, "ERROR: Cannot load device driver \"" + d.plot + "\"\n"},
        {{d.plot, odd, "lpt1"}, "ERROR: Cannot load device driver \"" + odd + "\"\n"},
        {{d.plot, d.hp, "con"}, "ERROR: Unable to initialize output device \"con\"\n"},
        {{d.plot, d.screen, "LPT2"}, "ERROR: Unable to initialize output device \"LPT2\"\n"},
        {{d.plot, ps, "PRN"}, "ERROR: Inconsistent driver and plot file.\n"},
        {{d.dir / "none.dev", d.hp, out}, "ERROR: Cannot find plot file \"" + (d.dir / "none.dev") + "\"\n"},
        {{shortPlot, d.hp, out},
         "ERROR: Read/Write error.\n\"" + shortPlot +
             "\" ends after 3 bytes, before the 8 of a device plot file's "
             "signature.\n"},
        {{other, d.hp, out}, "ERROR: Inconsistent driver and plot file.\n"},
        {{cut, d.hp, out}, "ERROR: Unexpected end of file while reading \"" + cut + "\"\n"},
        {{d.plot, d.hp, d.dir / "no/dir/out.dev"},
         "ERROR: Read/Write error.\ncannot write a new file beside " + (d.dir / "no/dir/out.dev") +
             ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        WriteFile(out, "old output");
        std::ostringstream err;
        EXPECT_EQ(RunDevout(c.args, err, [](int) {}), 4);
        EXPECT_EQ(err.str(), c.message);
        EXPECT_EQ(ReadFile(out), "old output");
    }
}

// A device plot file whose first records read as a driver's header length
// and whose size matches it (opcodes 2 and 5: 0x0502 + 256 bytes) is still
// a plot file: it plays.
TEST(Devout, APlotFileOfADriversLengthPlays) {
    DevoutRun d;
    std::string plot = kSig + "\x02\x05" + std::string("\x01\x00\x02\x00", 4);
    while (plot.size() < 0x0502 + 256 - 1) plot += '\0';
    plot += '\x03';
    WriteFile(d.plot, plot);
    std::ostringstream err;
    EXPECT_EQ(RunDevout({d.plot, d.hp, "nul"}, err, [](int) {}), 0);
    EXPECT_EQ(err.str(), "");
}

// A plot file that cannot be read to its end is a failure for every kind of
// output: no file is made or changed and nothing goes to the printer.
TEST(Devout, ReadErrorIsAFailureForEveryOutput) {
    DevoutRun d;
    const std::string plot = SmallPlot(kHpglSig, kHpglText1, kHpglText2);
    WriteFile(d.plot, plot);
    const std::string out = d.dir / "out.dev";
    const PrintCommand print(d.dir);
    const std::string& printed = print.printed;
    for (const std::size_t readable : {std::size_t{3}, std::size_t{8}, std::size_t{20}, plot.size() - 1}) {
        for (const std::string& target : {out, std::string("nul"), std::string("lpt1")}) {
            WriteFile(out, "old output");
            std::ostringstream err;
            EXPECT_EQ(RunDevout(
                          {d.plot, d.hp, target}, err, [](int) {}, FailingAfter(plot, readable)),
                      4)
                << readable << " " << target;
            EXPECT_EQ(err.str(), "ERROR: Cannot read plot file \"" + d.plot + "\"\n") << readable << " " << target;
            EXPECT_EQ(ReadFile(out), "old output");
            EXPECT_FALSE(std::filesystem::exists(printed)) << readable << " " << target;
        }
    }
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(d.dir.path())) ++files;
    EXPECT_EQ(files, 5);  // the plot file, two drivers, the old output and the print script
}

}  // namespace
}  // namespace zolm::plotout
