// Start-up of the graphics layer, device drivers, fonts and resolutions.
#include "plot/graphics/ggdevice.h"
#include "platform/kit/files/workfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/services.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/files/writepath.h"
#include "plot/graphics/ggconfig.h"
#include "plot/graphics/gghcopy.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscreen.h"

// A hardcopy's work file in the temporary directory, for the start sweep.
static const zolm::kit::ScratchKind kPlotWorkFiles{{"ZOLMPLOT", ".tmp"}};

namespace zolm {

namespace {

// The font table: the bitmap font and the stroke fonts.
constexpr std::array<std::string_view, 10> kFonts{"BM", "SR", "DR", "TR", "CR", "TI", "CI", "SS", "CS"};

// Right-aligns v in five columns, so 42 gives "   42"; a number wider than five digits keeps all
// its digits and pushes the columns on.
std::string five(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%5d", v);
    return buf;
}

// Joins the driver header words from through to, both included, five columns each: words(5, 6)
// gives ten characters.
std::string words(int from, int to) {
    std::string s;
    for (int n = from; n <= to; ++n) s += five(ggkit().Geodev().GdWord(n));
    return s;
}

// The driver's name is the first eight bytes of its image; an image shorter than that gives eight
// blanks so the message columns still line up.
std::string driver_name() {
    const auto& b = ggkit().Geodev().Bytes();
    if (b.size() < 8) return std::string(8, ' ');
    return std::string(b.begin(), b.begin() + 8);
}

// The driver's header words as the resolution messages show them.
void header_lines(int row) {
    // Shows five rows from row on, which resolution_error fills with rows 2 to 6.
    gg_lines(row, {"Driver Name      : " + driver_name(), "GDsize/type      :" + words(5, 6),
                   "GDr1/2           :" + words(7, 8), "pen/back/pal/lin :" + words(9, 12),
                   "minxy/maxxy      :" + words(13, 16)});
}

// Clears the screen and names the fault and the driver file; the file stays blank when Kpdev is
// outside 1 to 3, since there is no GGdriver entry to index then.
void resolution_error(std::string_view what) {
    const int kp = ggluns().Kpdev;
    gg_clear_rows(0, 24);
    gg_lines(0, {std::string(" GGLODDRV Error: ") + std::string(what) + " --",
                 " File = " + (kp >= 1 && kp <= 3 ? trimmed(ggnames().GGdriver[kp - 1]) : std::string())});
    header_lines(2);
}

}  // namespace

namespace {

// f is a printf format taking one double, so every value, integer or not, is widened to double
// first.
std::string fmt(const char* f, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}
template <typename T>
std::string reals(const T& values, const char* f = "%10.4f") {
    std::string s;
    for (auto v : values) s += fmt(f, static_cast<double>(v));
    return s;
}
template <typename T>
std::string ints(const T& values) {
    std::string s;
    for (auto v : values) s += fmt("%10.0f", static_cast<double>(v));
    return s;
}

}  // namespace

// Builds the state dump as two screen pages of text, each ending in its own key prompt; GGDUMPC
// shows them one after the other.
std::vector<std::vector<std::string>> gg_dump_pages(const std::string& text) {
    const GGSTATE& g = ggstate();
    const GGLUNS& l = ggluns();
    const GGNAMES& n = ggnames();
    // column(j) takes the three consecutive Axsiz entries 3j to 3j+2, so column(1) prints entries
    // 3, 4 and 5 as the second row.
    const auto column = [&g](int j) {
        return std::array<float, 3>{g.Axsiz[static_cast<std::size_t>(3 * j)],
                                    g.Axsiz[static_cast<std::size_t>(3 * j + 1)],
                                    g.Axsiz[static_cast<std::size_t>(3 * j + 2)]};
    };
    const auto ucolumn = [&g](int j) {
        return std::array<int, 3>{g.AXunits[static_cast<std::size_t>(3 * j)],
                                  g.AXunits[static_cast<std::size_t>(3 * j + 1)],
                                  g.AXunits[static_cast<std::size_t>(3 * j + 2)]};
    };
    const Text<2> font = font_code(g.FontID);
    std::vector<std::string> first{
        "",
        "",
        "",
        " " + text + " -- Program Built : " + full_text(pcstuff().BUILDDATE),
        " LunGG/SAV, Kpdev, Qttplt: " + ints(std::array<int, 3>{l.LunGG, l.LUNSAV, l.Kpdev}) +
            (l.Qttplt ? "         T" : "         F"),
        " GGcur(3)      : " + reals(g.GGcur, "%12.5g"),
        " GGorg(3)      : " + reals(g.GGorg, "%12.5g"),
        " GGdel(3)      : " + reals(g.GGdel, "%12.5g"),
        " GGold/GGxy(2) : " + reals(g.GGold) + reals(g.GGxy),
        " GGres(2)      : " + reals(g.GGres),
        " GG/HCsize(2)  : " + reals(g.GGsize) + reals(g.HCsize),
        " Axsiz(3,2)    : " + reals(column(0)),
        "                 " + reals(column(1)),
        " AXunits(3,2)  : " + ints(ucolumn(0)),
        "                 " + ints(ucolumn(1)),
        " Hchar(5)      : " + reals(g.Hchar),
        " Hunits(5)     : " + ints(g.Hunits),
        " Pencode(5)    : " + ints(g.Pencode),
        " Xfactor,Vspace: " + reals(std::array<float, 2>{g.Xfactor, g.Vspace}),
        " Bcolor,Palette,FontID   : " + ints(std::array<int, 2>{g.Bcolor, g.Palette}) + "  " +
            std::string(font.begin(), font.end()),
        " Press any key to continue..."};
    std::vector<std::string> second{
        " Hardcopy,Titloc,Textmode: " + ints(std::array<int, 3>{g.Hardcopy, g.Titloc, g.Textmode}),
        " Keepflag/HCflag/Sizeflag: " + ints(std::array<int, 3>{g.Keepflag, g.HCflag, g.Sizeflag}),
        " GGdriver(SCR) : " + trimmed(n.GGdriver[0]),
        " GGdriver(PLT) : " + trimmed(n.GGdriver[1]),
        " GGdriver(PRT) : " + trimmed(n.GGdriver[2]),
        " Fonts(3)      : " + full_text(n.Fonts[0]) + " " + full_text(n.Fonts[1]) + " " + full_text(n.Fonts[2]),
        " Press any key to continue..."};
    return {first, second};
}

// Each page is drawn from the top row on a cleared screen and held until a key is pressed.
void GGDUMPC(const std::string& text) {
    for (const auto& page : gg_dump_pages(text)) {
        gg_clear_rows(0, 24);
        int row = 0;
        for (const auto& line : page) gg_write(row++, 0, line);
        gg_wait_key();
    }
}

// An empty table slot never matches, so a blank code counts as unknown.
bool gg_known_font(const std::string& code) {
    for (std::string_view f : kFonts)
        if (!f.empty() && f == code) return true;
    return false;
}

// Pixels per inch on each axis, from the driver's coordinate range in header words 13 to 16 and
// its type; an unknown type or HIDMP code shows an error and sets Kpdev to 0.
void GGGETRES(float& resx, float& resy) {
    const gkit::DriverImage& d = ggkit().Geodev();
    const float minx = static_cast<float>(d.GdWord(13)), miny = static_cast<float>(d.GdWord(14));
    const float maxx = static_cast<float>(d.GdWord(15)), maxy = static_cast<float>(d.GdWord(16));
    const std::string name = driver_name();
    switch (d.Type()) {
        // The pixel count is max minus min plus one: a range 0 to 639 is 640 pixels. With an
        // export, resx 64 and resy 48 both become 48.
        case 0:
            // The screen's page never depends on the print device. An
            // export drawn on the screen's device goes to paper, not to the
            // screen: it takes one resolution both ways, the page fitting
            // the drawable area, so that the file keeps the plot's shape.
            resx = (maxx - minx + 1) / kScreenPageWidth;
            resy = (maxy - miny + 1) / kScreenPageHeight;
            if (ggstate().Qexport) resx = resy = std::min(resx, resy);
            return;
        case 1:
            if (name.starts_with("HIDMP")) {
                // Word 50 holds two characters, the low byte first: 'C' in the low byte and '1' in
                // the high byte make the code "C1".
                const int w = d.GdWord(50);
                const std::string code{static_cast<char>(w & 0xff), static_cast<char>((w >> 8) & 0xff)};
                if (code == "C1") {
                    resx = 1000.0f;
                } else if (code == "C2") {
                    resx = 200.0f;
                } else if (code == "CM") {
                    resx = 254.0f;
                } else if (code == "CN") {
                    resx = 1016.0f;
                } else {
                    resolution_error("Bad HIDMP Resolution");
                    gg_lines(7, {" GDbuf(50)       :" + five(w) + " \"" + code + "\"", " Press any key...."});
                    gg_wait_key();
                    // On a bad code resx is left as the caller passed it, and resy copies that
                    // same value.
                    ggluns().Kpdev = 0;
                }
                resy = resx;
            } else if (name.starts_with("IBM7")) {
                // Each axis takes a tenth of its maximum coordinate, with no minimum taken off.
                resx = maxx / 10;
                resy = maxy * 0.1f;
            } else if (name.starts_with("JIS")) {
                resx = resy = 254.0f;
            } else {
                resx = resy = 1000.0f;
            }
            return;
        case 2:
            // A plotter's units are the same length both ways: its longer
            // side is taken as 10 inches, so that a plot keeps its shape.
            resx = resy = std::max(maxx - minx + 1, maxy - miny + 1) / 10;
            return;
        default:
            resolution_error("Bad GDtype");
            gg_lines(7, {" Press any key...."});
            gg_wait_key();
            ggluns().Kpdev = 0;
            return;
    }
}

// Makes the plot's FontID a known font and, for a stroke font other than the one in Fonts[1],
// loads its file. Fonts[1] is the stroke font loaded, and Fonts[0] is the font in use once nothing
// has failed.
void GGLODFNT(bool& qerror, std::string& name) {
    qerror = false;
    GGSTATE& g = ggstate();
    GGNAMES& n = ggnames();
    Text<2> code = font_code(g.FontID);
    std::string c(code.begin(), code.end());
    if (!gg_known_font(c)) {
        // A plot that names no font the package has (a blank settings
        // block of a plot file) is drawn in the configuration's font.
        code = font_code(ggsizes().FontID);
        c.assign(code.begin(), code.end());
        // When the configuration's font is unknown too, the bitmap font is taken, which needs no
        // file.
        if (!gg_known_font(c)) code = {'B', 'M'}, c = "BM";
        g.FontID = font_id(code);
    }
    // The bitmap font and the stroke font already in Fonts[1] load nothing.
    if (code != n.Fonts[1] && c != "BM") {
        name = trimmed(pcstuff().PGMPATH) + c + ".FNT";
        const int s = gg_known_font(c) ? ggkit().LoadFont(name) : gkit::kKitNoFont;
        if (s >= 0) {
            n.Fonts[1] = code;
        } else {
            qerror = true;
            // On failure name becomes the kit's status without its sign, then the path: a status
            // of -3 gives "3 : " followed by the path.
            name = "-" + std::to_string(-s) + " : " + name;
        }
    }
    if (!qerror) n.Fonts[0] = code;
}

// The driver file for device 1 to 3 (screen, plotter, printer, as the dump labels them); any other
// number gives an empty name.
std::string gg_driver_file(int kpdev) {
    if (kpdev < 1 || kpdev > 3) return {};
    std::string name = trimmed(ggnames().GGdriver[static_cast<std::size_t>(kpdev - 1)]);
    // An HP-GL export needs no plotter of the user's: without one it goes
    // through the HP-GL plotter driver of the program directory.
    if (name.empty() && kpdev == 2 && ggstate().Qexport) name = kHpglExportDriver;
    // A name with a slash or backslash is used as it stands; a bare name is looked up in the
    // program directory.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos) return name;
    return trimmed(pcstuff().PGMPATH) + name;
}

// Makes kpdev the current device: loads its driver, opens its port or work file, loads the font
// and sets resolution, page size and window. Kpdev is 0 on return when nothing could be opened.
void GGLODDRV(std::int16_t kpdev) {
    GGSTATE& g = ggstate();
    GGNAMES& n = ggnames();
    gkit::Kit& kit = ggkit();
    GGLUNS& l = ggluns();
    l.Kpdev = kpdev;
    if (l.Kpdev < 1 || l.Kpdev > 3) {
        l.Kpdev = 0;
        gg_clear_rows(0, 24);
        gg_lines(0, {"Program Bug: DEVCODE=" + std::to_string(kpdev) + " in GGLODDRV.", "  Press any key..."});
        gg_wait_key();
        return;
    }
    // The loop runs at most twice: a hardcopy device that fails falls back to the screen with
    // Hardcopy cleared, and a screen that fails ends with Kpdev 0.
    for (;;) {
        kit.CloseDevice();
        const std::string driver = gg_driver_file(l.Kpdev);
        const int s1 = driver.empty() ? gkit::kKitNoDriver : kit.LoadDriverFile(driver);
        // A printer, an export and a plotter on a port draw into the
        // hardcopy work file, which GGFLUSH hands on.
        const bool toFile = l.Kpdev == 3 || g.Qexport || (l.Kpdev == 2 && gg_plotter_on_port());
        const std::string port =
            toFile ? trimmed(n.GGhcfile) : trimmed(n.GGdevcode[static_cast<std::size_t>(l.Kpdev - 1)]);
        // A driver that did not load is not started; its failure shows as the kit's no-device
        // status.
        const int s2 = s1 < 0 ? gkit::kKitNoDevice : kit.InitPlot(port, services().graphics.devices);
        if (s1 >= 0 && s2 >= 0) break;
        gg_clear_rows(0, 6);
        gg_lines(0, {" GGLODDRV Error: Cannot load driver --", " File = " + driver, " Port/Disk file = " + port,
                     " lddrv(), initplot() =" + five(s1) + five(s2)});
        gg_wait_key();
        if (l.Kpdev == 1) {
            l.Kpdev = 0;
            return;
        }
        l.Kpdev = 1;
        g.Hardcopy = 0;
    }

    // Marking SR as loaded means a plot in SR loads no font file here; any other stroke font is
    // read by GGLODFNT.
    n.Fonts[1] = {'S', 'R'};
    bool qf = false;
    std::string diag;
    GGLODFNT(qf, diag);
    if (qf) {
        gg_clear_rows(0, 6);
        gg_lines(0, {" GGLODDRV Error: Cannot load selected font --",
                     " Driver File = " + trimmed(n.GGdriver[static_cast<std::size_t>(l.Kpdev - 1)]),
                     " LDFONT()    = " + diag, " Using Bitmap Font.  Press any key to continue..."});
        gg_wait_key();
        n.Fonts[0] = n.Fonts[1] = {'B', 'M'};
        g.FontID = font_id(n.Fonts[0]);
    }
    GGGETRES(g.GGres[0], g.GGres[1]);
    // A resolution fault leaves Kpdev 0, and the cursor, origin and page size are then not reset.
    if (l.Kpdev == 0) return;
    g.GGcur = {0, 0, 0};
    g.GGorg = {0, 0, 0};
    g.GGdel = {1, 1, 1};
    g.GGold = {0, 0};
    g.GGxy = {0, 0};
    const gkit::DriverImage& d = kit.Geodev();
    // The page size in inches is the pixel count over the resolution: 640 pixels at 64 an inch
    // give 10 inches.
    g.GGsize[0] = static_cast<float>(d.GdWord(15) - d.GdWord(13) + 1) / g.GGres[0];
    g.GGsize[1] = static_cast<float>(d.GdWord(16) - d.GdWord(14) + 1) / g.GGres[1];
    kit.SetWindow(0, 0, g.GGsize[0], g.GGsize[1]);
    if (pcunits().ndebug() > 2)
        GGDUMPC("In GGLODDRV...  devcode,Kpdev = " + std::to_string(kpdev) + " " + std::to_string(l.Kpdev));
}

// Works out the current device's resolution and page size again; a device of 0, or a resolution
// that is not positive, leaves them unchanged.
void gg_device_scale() {
    if (ggluns().Kpdev == 0) return;
    GGSTATE& g = ggstate();
    gkit::Kit& kit = ggkit();
    const gkit::DriverImage& d = kit.Geodev();
    float resx = 0, resy = 0;
    GGGETRES(resx, resy);
    if (resx <= 0 || resy <= 0) return;
    g.GGres = {resx, resy};
    g.GGsize[0] = static_cast<float>(d.GdWord(15) - d.GdWord(13) + 1) / resx;
    g.GGsize[1] = static_cast<float>(d.GdWord(16) - d.GdWord(14) + 1) / resy;
    kit.SetWindow(0, 0, g.GGsize[0], g.GGsize[1]);
}

void gg_fit_picture() {
    gg_device_scale();
    GGSTATE& g = ggstate();
    if (g.GGres[0] <= 0 || g.GGres[1] <= 0 || g.GGsize[0] <= 0 || g.GGsize[1] <= 0) return;
    // The page the settings were made for, as the hardware set-up makes
    // them for a page.
    const float r = g.GGres[1] / g.GGres[0];
    // The picture's extent in inches from the plot-element settings; dividing by 0.99 leaves a
    // one-percent margin.
    const float width = (g.axsiz(1, 1) + 2 * g.axsiz(3, 1) + g.axsiz(2, 1) + g.hchar(1) * r) / 0.99f;
    const float height =
        (g.axsiz(1, 2) + 2 * g.axsiz(3, 2) + g.axsiz(2, 2) + g.hchar(4) + g.hchar(1) + 3 * g.Vspace) / 0.99f;
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return;
    // Example: a 10-inch-wide page and a width of 12.5 give f = 0.8. A resolution of 100 becomes
    // 80 and the page 12.5 inches, so the picture fits at its settings.
    const float f = std::min(g.GGsize[0] / width, g.GGsize[1] / height);
    // Rounding in the settings never shrinks a picture made for the page.
    if (!(f < 0.99f) || !(f > 0.01f)) return;
    g.GGres = {g.GGres[0] * f, g.GGres[1] * f};
    g.GGsize = {g.GGsize[0] / f, g.GGsize[1] / f};
    ggkit().SetWindow(0, 0, g.GGsize[0], g.GGsize[1]);
}

// Once a work file is chosen the same name comes back on every call: the held lock's file first,
// then the scratch file.
std::string gg_hardcopy_work() {
    GGHCWORK& work = gghcwork();
    if (work.lock.held()) return work.lock.file();
    if (!work.scratch.name().empty()) return work.scratch.name();
    const PCSTUFF& pc = pcstuff();
    const std::string scrpath = trimmed(pc.SCRPATH);
    // The picture stays in the person's scratch directory after the
    // program ends, until the next hardcopy replaces it.
    if (!scrpath.empty() && work.lock.take(scrpath + "ZOLMPLOT&" + trimmed(pc.SCRTYPE))) {
        // The name is the program's own: a link found under it is taken
        // away, so the picture replaces the link and is never written
        // through it into whatever it points at.
        // A link that cannot be taken away leaves the name to it: the
        // picture goes into a private file instead.
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(work.lock.file(), ec)) ||
            kit::remove_held(work.lock, work.lock.file()))
            return work.lock.file();
        // Releasing the lock lets the private scratch file below take the picture instead of the
        // linked name.
        work.lock.release();
    }
    // Removed on every way out, as every scratch file of the kit.
    (void)work.scratch.create("ZOLMPLOT", ".tmp");
    return work.scratch.name();
}

// Reads the configuration and, when qload, loads the hardcopy driver and then the screen's, so the
// screen is the current device on return. A missing PLOTINI name or file sets qerror without
// reading anything.
void GGINIT(bool qload, bool& qerror) {
    GGSTATE& g = ggstate();
    GGNAMES& n = ggnames();
    if (!put_text(n.GGhcfile, gg_hardcopy_work())) n.GGhcfile.fill(' ');
    n.GGhpglfile.fill(' ');
    g.Hardcopy = 0;
    g.Qgraph = false;
    g.Qexport = false;

    const std::string plotini = trimmed(pcstuff().PLOTINI);
    qerror = plotini.empty() || !kit::file_exists(plotini);
    if (!qerror) GGCONFIG(0, qerror);
    // Without qload only the settings are read; no driver is loaded and Kpdev is not changed.
    if (!qerror && !qload) {
        if (pcunits().ndebug() > 2) GGDUMPC("Leaving GGINIT, QERROR = FALSE ...");
        return;
    }
    if (!qerror) {
        g.HCsize = {0, 0};
        if (g.Hardcopy != 0) {
            GGLODDRV(g.Hardcopy);
            if (ggluns().Kpdev == 0) {
                qerror = true;
            } else {
                // HCsize keeps the hardcopy page size before the screen load overwrites GGsize.
                g.HCsize = g.GGsize;
            }
        }
    }
    if (!qerror) {
        GGLODDRV(1);
        if (ggluns().Kpdev == 0) qerror = true;
    }
    if (!qerror) {
        // A first pen code of 0 fills every pen with the driver's word 9 less one, and marks the
        // settings as changed so a later write saves them.
        if (ggsizes().Pencode[0] == 0) {
            const auto pens = static_cast<std::int16_t>(ggkit().Geodev().GdWord(9) - 1);
            ggsizes().Pencode.fill(pens);
            ggcfgflags().modified = true;
        }
    } else {
        ggluns().Kpdev = 0;
    }
    if (pcunits().ndebug() > 2) {
        GGDUMPC(qerror ? "Leaving GGINIT, QERROR = TRUE ..." : "Leaving GGINIT, QERROR = FALSE ...");
    }
}

}  // namespace zolm
