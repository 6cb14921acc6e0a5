#include "plot/editor/menus/pxinit.h"

#include <algorithm>
#include <vector>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/flunit.h"
#include "platform/kit/files/files.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggconfig.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/pxlodgeo.h"
#include "sx/core/sxscreen.h"
#include "sx/editor/sxedit.h"

namespace zolm {

namespace {

void console(std::string_view text) {
    if (pcunits().ndebug() > 2) run_units().write_line(units::kConsoleUnit, text);
}

// The screen settings of the editor configuration over SXSCREEN, its
// colours kept; false when the file cannot be read.
bool load_editor_screen() {
    auto& s = sxscreen();
    const std::string name = trimmed(pcstuff().EDITINI);
    if (name.empty()) return false;
    kit::File f;
    if (!f.open(name, kit::Access::read)) return false;
    const auto size = f.size();
    if (!size || *size > (1u << 20)) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
    const auto got = f.read_at(0, std::as_writable_bytes(std::span(bytes)));
    if (!got || *got != bytes.size()) return false;
    SxConfigImage image;
    int slot = 0;
    if (sx_parse_config(bytes, image, slot) != 0) return false;
    const auto colours = s.WXattr;
    unpack_sxscreen(image.screen, s);
    s.WXattr = colours;
    return true;
}

void fatal_open_screen(const std::string& name, int error) {
    auto& scr = sx_kit();
    scr.define_window(wunit::kWhole, 0, 0, 24, 79, static_cast<std::uint8_t>(sxscreen().attr(kText)));
    scr.clear_window(wunit::kWhole);
    const std::vector<std::string> lines = {
        "Fatal Error opening Plotting Scratch File", "File Name: " + name, "Error Code:" + std::to_string(error),
        "---- Fatal ZOLM Initialization Error ----", "Press any key to continue..."};
    int row = 19;
    for (const auto& l : lines) scr.write_at(wunit::kWhole, row++, 0, l);
    scr.set_cursor(24, 0);
    scr.wait_key();
}

}  // namespace

void define_plot_windows() {
    auto& scr = sx_kit();
    const auto& s = sxscreen();
    const auto text = static_cast<std::uint8_t>(s.attr(kText));
    const auto title = static_cast<std::uint8_t>(s.attr(kTitl));
    const auto err = static_cast<std::uint8_t>(s.attr(kErr));
    scr.define_window(wunit::kEdit, 1, 0, 22, 79, text, kit::kFrameSingle);
    scr.define_window(wunit::kWhole, 0, 0, 24, 79, text);
    scr.define_window(wunit::kStatus, 0, 0, 0, 79, title);
    scr.define_window(wunit::kMessage, 0, 0, 0, 79, err);
    scr.define_window(wunit::kLegend, 23, 0, 24, 79, title);
    scr.define_window(wunit::kScrollArea, 1, 0, 24, 79, text);
}

void PXINIT(kit::ImageSpan area, bool& qerror) {
    (void)area;  // the set-up dialog saves and restores the whole screen
    qerror = false;
    console("In PXINIT...");
    auto& pu = pcunits();
    const std::pair<int, std::int32_t> words[] = {{1, 4},  {2, 8},  {5, 5},  {6, 6},  {8, 1},   {9, 30}, {10, -99},
                                                  {13, 2}, {24, 1}, {25, 2}, {26, 2}, {27, 31}, {28, 4}};
    for (const auto& [w, v] : words) pu[w] = v;
    pcmiss().word[0] = 3.2451855e32f;
    pcmiss().word[1] = 0;
    auto& lu = ggluns();
    lu.LunGG = 1;
    lu.LUNSAV = 1;
    lu.Kpdev = 0;
    lu.Qttplt = false;

    std::string failed;
    if (const int st = open_plot_work_files(failed); st != 0) {
        fatal_open_screen(failed, run_units().system_error(GGLUN1) ? run_units().system_error(GGLUN1) : st);
        qerror = true;
        return;
    }
    console("Opening " + plot_work_file_name('@') + " on unit 30 and " + plot_work_file_name('#') + " on unit 31");
    auto& g = pxglobal();
    g = PXGLOBAL{};
    g.Plotfile.fill(' ');

    define_plot_windows();
    const bool edcfg = load_editor_screen();
    const auto keys = sxscreen().FKEY;

    // Without a usable graphics configuration the user sets the hardware
    // up (from the factory settings) until the layer comes up or the user
    // gives up. A file named for the settings that holds none is left as
    // it is, and a save that fails is offered again until the person goes
    // on (GGCONFIG says so): the set-up's choice, in force, holds for this
    // run.
    GGINIT(true, qerror);
    while (qerror) {
        PXDEFINI();
        std::int16_t status = 0;
        PXLODGEO(status);
        if (status == 1) return;
        GGCONFIG(1, qerror);
        if (qerror) {
            // The choice could not be saved (GGCONFIG said why, and the
            // person chose to go on): it holds for this run. Said once:
            // the end of the run has nothing more to keep.
            ggcfgflags().changed = false;
            qerror = false;
            break;
        }
        GGINIT(true, qerror);
    }
    auto& s = sxscreen();
    s.JALun = GGLUN1;
    s.JBLun = GGLUN2;
    std::fill(s.Macbuf.begin(), s.Macbuf.end(), std::int16_t{0});
    // The status line shows the plot file, with no plots and no dialog.
    s.Jcontext = 5;
    s.Stlist = s.Stnplot = s.Stcur = s.Stnsel = s.Stcommon = s.Stdefault = s.Ndialog = 0;
    if (edcfg) {
        // User redefinitions of these keys survive the graphics configuration.
        for (int k = 49; k <= 55; ++k) {
            const auto code = keys[static_cast<std::size_t>(k)];
            if (code > 0 && std::find(s.FKEY.begin() + 1, s.FKEY.end(), code) == s.FKEY.end()) s.fkey(k) = code;
        }
    }
    console(" Leaving PXinit...");
}

}  // namespace zolm
