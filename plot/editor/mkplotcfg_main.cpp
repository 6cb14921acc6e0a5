// Makes the standard graphics configuration shipped in the program
// directory ("ZOLMPLOT.CFG"), so that a fresh installation shows and keeps
// plots without running the hardware set-up first: the plot program's
// factory settings with the shipped drivers, named without a directory so
// that they are found in the program directory wherever it lies.
// Usage: zolm_mkplotcfg FILE
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "flib/runtime/base/records.h"
#include "platform/kit/files.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggconfig.h"
#include "plot/graphics/ggrecords.h"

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
    // Every plot element in the screen's brightest colour (16 pens).
    ggsizes().Pencode.fill(15);
    ggstate().Hardcopy = 3;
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
