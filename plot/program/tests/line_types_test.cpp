// The chart elements drawn in a line type are dashed on every device: the
// screen, the HP-GL and PostScript exports and the printer's hand-over plot
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "chart_draw.h"
#include "platform/gkit/devplot.h"
#include "plot/program/charts/pterror.h"
#include "plot/program/menus/pxsetall.h"

namespace {

using namespace zolm;

// A line of an output: its pen (or colour) and dash as the output writes
// them, and its ends.
struct Segment {
    std::string pen;
    std::string dash;
    double x0, y0, x1, y1;
    double length() const { return std::hypot(x1 - x0, y1 - y0); }
};

// HP-GL: "SPn;" pens, "LT;"/"LTn,length;" line types, "PU" and "PD" points.
std::vector<Segment> hpgl_segments(const std::string& text) {
    std::vector<Segment> out;
    std::string pen = "1", dash = "LT";
    double x = 0, y = 0;
    std::istringstream in(text);
    for (std::string t; std::getline(in, t, ';');) {
        if (t.starts_with("SP")) pen = t.substr(2);
        if (t.starts_with("LT")) dash = t;
        if (t.size() > 2 && (t.starts_with("PU") || t.starts_with("PD"))) {
            double nx = 0, ny = 0;
            if (std::sscanf(t.c_str() + 2, "%lf,%lf", &nx, &ny) != 2) continue;
            if (t[1] == 'D') out.push_back({pen, dash, x, y, nx, ny});
            x = nx;
            y = ny;
        }
    }
    return out;
}

// PostScript: colours, dashes, moveto and lineto; the page turned back so
// that x runs along the chart (down the page) and y up it.
std::vector<Segment> ps_segments(const std::string& text) {
    std::vector<Segment> out;
    std::string pen, dash = "[]";
    double x = 0, y = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.ends_with(" setrgbcolor")) pen = line.substr(0, line.size() - 12);
        if (line.ends_with(" 0 setdash")) dash = line.substr(0, line.size() - 10);
        double X = 0, Y = 0;
        char op[16] = {};
        if (std::sscanf(line.c_str(), "%lf %lf %15s", &X, &Y, op) != 3) continue;
        const double nx = -Y, ny = X;
        if (std::string(op) == "lineto") out.push_back({pen, dash, x, y, nx, ny});
        x = nx;
        y = ny;
    }
    return out;
}

// The device plot file: pens (opcode 7), line styles (8), moves and draws.
std::vector<Segment> plotfile_segments(const std::string& bytes) {
    std::vector<Segment> out;
    kit::MemorySource src(bytes);
    gkit::DevPlotReader reader(src);
    gkit::DevSignature sig{};
    if (!reader.ReadSignature(sig)) return out;
    std::string pen, dash = "1";
    double x = 0, y = 0;
    gkit::DevPlotRecord r;
    while (reader.Next(r) == gkit::DevPlotStatus::kRecord) {
        if (r.opcode == gkit::kDevPen) pen = std::to_string(r.Word(0));
        if (r.opcode == gkit::kDevLineStyle) dash = std::to_string(std::max<int>(1, r.Word(0)));
        if (r.opcode == gkit::kDevMove || r.opcode == gkit::kDevDraw) {
            if (r.opcode == gkit::kDevDraw) out.push_back({pen, dash, x, y, double(r.Word(0)), double(r.Word(1))});
            x = r.Word(0);
            y = r.Word(1);
        }
    }
    return out;
}

// The screen device behind a tee that notes each line drawn, with the pen
// and style in force, in device units.
class TeeDevice : public gkit::Device {
public:
    TeeDevice(std::unique_ptr<gkit::Device> inner, std::vector<Segment>& log) : inner_(std::move(inner)), log_(log) {}
    void BeginPicture() override {
        log_.clear();
        inner_->BeginPicture();
    }
    void EndPicture() override { inner_->EndPicture(); }
    void Move(int x, int y) override {
        x_ = x, y_ = y;
        inner_->Move(x, y);
    }
    void Draw(int x, int y) override {
        log_.push_back(
            {std::to_string(pen_), std::to_string(std::max(1, style_)), double(x_), double(y_), double(x), double(y)});
        x_ = x, y_ = y;
        inner_->Draw(x, y);
    }
    void Pen(int pen) override {
        pen_ = pen;
        inner_->Pen(pen);
    }
    void LineStyle(int style) override {
        style_ = style;
        inner_->LineStyle(style);
    }
    void Fill(std::span<const gkit::DevPoint> corners) override { inner_->Fill(corners); }
    int ReadPixel(int x, int y) override { return inner_->ReadPixel(x, y); }
    void WritePixel(int x, int y) override { inner_->WritePixel(x, y); }
    bool Close() override { return inner_->Close(); }
    void Show() override { inner_->Show(); }
    void Label(int x0, int y0, int x1, int y1, bool vertical, std::string_view text) override {
        inner_->Label(x0, y0, x1, y1, vertical, text);
    }

private:
    std::unique_ptr<gkit::Device> inner_;
    std::vector<Segment>& log_;
    int pen_ = 0, style_ = 1, x_ = 0, y_ = 0;
};

// The share of the pixels along the lines (ends left out) that show the
// pen's colour on a raster whose pixels are device units.
double drawn_share(const kit::Raster& r, const std::vector<Segment>& lines, int colour) {
    long on = 0, all = 0;
    for (const Segment& s : lines) {
        const int n = static_cast<int>(std::max(std::abs(s.x1 - s.x0), std::abs(s.y1 - s.y0)));
        for (int i = 1; i < n; ++i) {
            const int x = static_cast<int>(std::lround(s.x0 + (s.x1 - s.x0) * i / n));
            const int y = r.height - 1 - static_cast<int>(std::lround(s.y0 + (s.y1 - s.y0) * i / n));
            if (x < 0 || y < 0 || x >= r.width || y >= r.height) continue;
            ++all;
            if (r.at(x, y) == colour) ++on;
        }
    }
    return all == 0 ? -1 : static_cast<double>(on) / static_cast<double>(all);
}

class LineTypes : public chart_test::ChartDrawTest {
protected:
    void SetUp() override {
        ChartDrawTest::SetUp();
        if (HasFatalFailure()) return;
        bundled();
        services().graphics.devices = [this](const gkit::DriverImage& d, const std::string& port) {
            auto inner = gkit::StandardDevices([this](const kit::Raster& r) {
                picture = r;
                ++pictures;
            })(d, port);
            if (!inner || !d.IsScreen() || port != "CON:") return inner;
            return std::unique_ptr<gkit::Device>(std::make_unique<TeeDevice>(std::move(inner), screen_lines));
        };
        GGLODDRV(1);
        ASSERT_EQ(ggluns().Kpdev, 1);
        // The printer: a PostScript page of 8 by 10.5 inches, and a devout
        // that keeps the hand-over plot file it is given.
        gkit::DriverSpec s = gg_test::spec("ZPLOTPS1", 1, 7999, 10499);
        s.device = "PS";
        s.xResolution = s.yResolution = 1000;
        const auto bytes = gkit::MakeDriverImage(s);
        dir.put("LASER.DRV", std::string(bytes.begin(), bytes.end()));
        put_text(ggnames().GGdriver[2], driver_name("LASER.DRV"));
        put_text(ggnames().GGdevcode[2], "LPT1:");
        dir.put("devout", "#!/bin/sh\ncp \"$1\" \"$(dirname \"$0\")/printed\"\n");
        std::filesystem::permissions(dir / "devout", std::filesystem::perms::owner_all);
        ASSERT_TRUE(put_text(pcstuff().PGMPATH, dir.path() + "/"));
        plotter();
    }
    void draw_on_screen() {
        keys("x");
        if (ptvars().Ptype == 6) {
            put_text(ptbuf().Label[8], "ERROR BAR CHART");
            INIPLT();
            charts::GETMRR(ptvars().Yvars[0]);
        } else {
            DOPLOT();
        }
        EXPECT_EQ(backend->left(), 0u);
    }
    std::string export_as(bool postscript) {
        const std::string name = postscript ? "chart.PS" : "chart.HGL";
        std::filesystem::remove(dir / name);
        keys(name.substr(0, name.find('.')) + "<Enter><Enter>");
        int action = postscript ? 63 : 38;
        kit::ScreenImage screen{};
        scr->save(screen);
        // The exports' programs are the program directory's.
        put_text(pcstuff().PGMPATH, std::string(ZOLM_BIN_DIR) + "/");
        PXPS(screen, action);
        put_text(pcstuff().PGMPATH, dir.path() + "/");
        EXPECT_EQ(backend->left(), 0u);
        return testkit::read_text(dir / name);
    }
    // The hand-over plot file of a print of the chart.
    std::string print() {
        std::filesystem::remove(dir / "printed");
        ggstate().Hardcopy = 3;
        keys("<Enter><Enter>");  // the printer is ready; the end of printing
        int action = 62;
        kit::ScreenImage screen{};
        scr->save(screen);
        PXPS(screen, action);
        EXPECT_EQ(backend->left(), 0u);
        ggstate().Hardcopy = 0;
        return testkit::read_text(dir / "printed");
    }

    std::vector<Segment> screen_lines;
};

// The lines of pen among segs that run across more than a share of the
// picture's width (a line graph's markers, and the error bars with their
// caps, are drawn in the pen of the line that joins them).
std::vector<Segment> of_pen(const std::vector<Segment>& segs, const std::string& pen, double share) {
    double lo = 1e9, hi = -1e9;
    for (const Segment& s : segs) lo = std::min({lo, s.x0, s.x1}), hi = std::max({hi, s.x0, s.x1});
    std::vector<Segment> out;
    for (const Segment& s : segs)
        if (s.pen == pen && std::abs(s.x1 - s.x0) > share * (hi - lo)) out.push_back(s);
    return out;
}

// The box plot's key sample is the rightmost line of its pen; the mean
// lines are the others.
std::vector<Segment> part(std::vector<Segment> lines, char which) {
    if (which == ' ' || lines.empty()) return lines;
    const auto key = std::max_element(lines.begin(), lines.end(), [](const Segment& a, const Segment& b) {
        return std::max(a.x0, a.x1) < std::max(b.x0, b.x1);
    });
    if (which == 'k') return {*key};
    lines.erase(key);
    return lines;
}

TEST_F(LineTypes, EveryElementIsDashedOnEveryDevice) {
    struct Row {
        const char* what;
        int chart;          // 5 box plot, 1 line graph, 6 error bars by group
        char which;         // 'm' the box's mean lines, 'k' its key sample, ' ' every line
        int pen;            // pen number (the screen's colour)
        const char* paper;  // the pen's colour on paper
        int style;          // the device's line style
        const char* lt;     // HP-GL line type
        const char* dash;   // PostScript dashes
    };
    // A line graph's lines, and the lines joining the means of the error
    // bars, run across more than a 40th of the picture's width, their
    // markers, bars and caps less; the box plot draws nothing else in pen 3.
    const std::vector<Row> rows{
        {"box plot: mean lines", 5, 'm', 3, "0 .55 .6", 3, "LT2", "[3 3]"},
        {"box plot: key sample MEAN", 5, 'k', 3, "0 .55 .6", 3, "LT2", "[3 3]"},
        {"line graph: series 1 (solid)", 1, ' ', 3, "0 .55 .6", 1, "LT", "[]"},
        {"line graph: series 2", 1, ' ', 4, ".8 0 0", 2, "LT3", "[9 6]"},
        {"line graph: series 3", 1, ' ', 5, ".6 0 .6", 3, "LT2", "[3 3]"},
        {"line graph: series 4", 1, ' ', 6, ".5 .3 0", 4, "LT4", "[18 6 3 6]"},
        {"error bars: the first variable's means joined (solid)", 6, ' ', 3, "0 .55 .6", 1, "LT", "[]"},
        {"error bars: the second variable's means joined", 6, ' ', 4, ".8 0 0", 2, "LT3", "[9 6]"},
    };
    int drawn = 0;
    std::vector<Segment> hgl, ps, printed;
    kit::Raster shown;
    std::vector<Segment> on_screen;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.chart != drawn) {
            drawn = row.chart;
            if (row.chart == 5) choose(5, {1, 2, 4});
            if (row.chart == 1) choose(1, {1, 2, 3, 4});
            if (row.chart == 6) {
                ptopts().Layout = 2;
                choose(6, {1, 2}, {3});  // grouped by GROUP
            }
            draw_on_screen();
            shown = picture;
            on_screen = screen_lines;
            if (row.chart == 5 && std::getenv("ZOLM_KEEP_PNG")) shown_hash("box-dashed-mean.png");
            hgl = hpgl_segments(export_as(false));
            ps = ps_segments(export_as(true));
            printed = plotfile_segments(print());
        }
        const std::string style = std::to_string(row.style);
        const double share = row.chart == 5 ? 0 : 0.025;
        const auto screen = part(of_pen(on_screen, std::to_string(row.pen), share), row.which);
        ASSERT_FALSE(screen.empty());
        for (const Segment& s : screen) EXPECT_EQ(s.dash, style);
        const double drawn = drawn_share(shown, screen, row.pen);
        if (row.style == 1) {
            EXPECT_GT(drawn, 0.9);
        } else {
            EXPECT_GT(drawn, 0.2);
            EXPECT_LT(drawn, 0.8);
        }
        struct Output {
            const char* name;
            std::vector<Segment> lines;
            std::string dash;
        };
        for (const Output& o :
             {Output{"HP-GL", part(of_pen(hgl, std::to_string(row.pen), share), row.which), row.lt},
              Output{"PostScript", part(of_pen(ps, row.paper, share), row.which), row.dash},
              Output{"printer", part(of_pen(printed, std::to_string(row.pen), share), row.which), style}}) {
            EXPECT_EQ(o.lines.size(), screen.size()) << o.name;
            for (const Segment& s : o.lines) {
                if (std::string(o.name) != "HP-GL" || row.style == 1) {
                    EXPECT_EQ(s.dash, o.dash) << o.name;
                    continue;
                }
                // The plotter's line type with its length, in percent of
                // the diagonal of the plotter's area (10299 by 7649): the
                // whole pattern shows along every line, the key's short
                // sample included.
                const std::size_t comma = s.dash.find(',');
                ASSERT_NE(comma, std::string::npos) << s.dash;
                EXPECT_EQ(s.dash.substr(0, comma), o.dash);
                const double pattern = std::stod(s.dash.substr(comma + 1)) / 100 * std::hypot(10299.0, 7649.0);
                EXPECT_LE(pattern, s.length()) << s.dash << " along " << s.length();
            }
        }
    }
}

}  // namespace
