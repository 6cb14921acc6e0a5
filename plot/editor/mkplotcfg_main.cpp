// Makes the standard graphics configuration shipped in the program
// directory ("ZOLMPLOT.CFG"), so that a fresh installation shows and keeps
// plots without running the hardware set-up first: the plot program's
// factory settings with the shipped drivers, named without a directory so
// that they are found in the program directory wherever it lies, and the
// plot sizes the hardware set-up makes for them. The drivers are read from
// the directory of FILE.
// Usage: zolm_mkplotcfg FILE
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

#include "flib/runtime/base/records.h"
#include "platform/kit/files/files.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggconfig.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggsetup.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: zolm_mkplotcfg FILE\n");
        return 4;
    }
    using namespace zolm;
    PXDEFINI();
    auto& n = ggnames();
    // The colour screen on the console, the HP-GL pen plotter on the first
    // serial port and the PostScript printer on PRN, which prints pages.
    put_text(n.GGdriver[0], "VGA.DRV");
    put_text(n.GGdevcode[0], "CON:");
    put_text(n.GGdriver[1], "HP7475.DRV");
    put_text(n.GGdevcode[1], "COM1:");
    put_text(n.GGdriver[2], "LASER.DRV");
    put_text(n.GGdevcode[2], "PRN");
    ggstate().Hardcopy = 3;
    // The plot-element sizes that the hardware set-up makes for this
    // choice: the printer's page (the screen shows that page) and the
    // screen's resolution over it, so that the whole plot fits the page
    // and the screen. The drivers are read from the directory the file
    // goes to.
    const std::string dir = std::filesystem::path(argv[1]).parent_path().string();
    const auto driver = [&](const char* name) { return (dir.empty() ? std::string() : dir + "/") + name; };
    gkit::Kit& kit = ggkit();
    GGSTATE& g = ggstate();
    g.HCsize = {0, 0};
    float resx = 0, resy = 0;
    if (kit.LoadDriverFile(driver("LASER.DRV")) < 0) {
        std::fprintf(stderr, "Cannot read the printer driver %s\n", driver("LASER.DRV").c_str());
        return 4;
    }
    GGGETRES(resx, resy);
    const gkit::DriverImage& page = kit.Geodev();
    g.HCsize[0] = static_cast<float>(page.GdWord(15) - page.GdWord(13) + 1) / resx;
    g.HCsize[1] = static_cast<float>(page.GdWord(16) - page.GdWord(14) + 1) / resy;
    if (kit.LoadDriverFile(driver("VGA.DRV")) < 0) {
        std::fprintf(stderr, "Cannot read the screen driver %s\n", driver("VGA.DRV").c_str());
        return 4;
    }
    GGGETRES(g.GGres[0], g.GGres[1]);
    gg_reset_sizes();
    // Every plot element in the screen's brightest colour (16 pens).
    ggsizes().Pencode.fill(15);
    const auto bytes = gg_config_bytes();
    kit::File out;
    const bool written =
        out.open_path(argv[1], kit::Access::create) && out.write(std::as_bytes(std::span(bytes))) && out.close();
    if (!written) {
        std::fprintf(stderr, "Cannot write %s: %s\n", argv[1], std::strerror(out.error()));
        return 4;
    }
    return 0;
}
