#include "plot/program/menus/pxloop.h"

#include <array>
#include <cstdint>
#include <string>

#include "flib/runtime/base/records.h"
#include "plot/editor/dialogs/pxedsize.h"
#include "plot/editor/dialogs/pxupdate.h"
#include "plot/editor/menus/pxdispla.h"
#include "plot/editor/menus/pxdoplot.h"
#include "plot/editor/menus/pxlist.h"
#include "plot/editor/menus/pxmodmen.h"
#include "plot/editor/menus/pxsavcur.h"
#include "plot/editor/menus/pxsort.h"
#include "plot/editor/work/pxdump.h"
#include "plot/editor/work/pxfunctions.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/pxlodgeo.h"
#include "plot/program/menus/pxfmenu.h"
#include "plot/program/menus/pxmenu.h"
#include "plot/program/menus/pxsetall.h"
#include "plot/program/menus/pxsetopt.h"
#include "plot/program/sources/ptrecords.h"
#include "plot/program/sources/ptsource.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxedit.h"
#include "sx/widgets/sxdoscmd.h"

namespace zolm {

namespace {

constexpr std::int16_t kCapacity = 225;

struct LoopState {
    std::array<std::int16_t, kCapacity> selection{};
    std::array<std::int32_t, kCapacity> ptcount{};
    std::int16_t count = 0, line = 1, offset = -1;
    std::array<int, 8> current{1, 1, 1, 1, 1, 1, 1, 1};
    int resume = 1;
    bool nolist = false;
    kit::ScreenImage save{};
    kit::ScreenImage work{};
};

// The File menu and what follows it in the loop.
void file_menu(LoopState& st, int& function) {
    PXGLOBAL& g = pxglobal();
    const std::int32_t plots = g.Maxplt;
    // The refusals of Revert, of Save SeLected and of a save of an empty
    // list stay in view on the new screen, and what an Open or Include said
    // of the file it read (that it holds no plots).
    const bool refusal_kept = function == pxfn::kRevert || function == pxfn::kSaveSelected ||
                              ((function == pxfn::kSave || function == pxfn::kSaveAs) && plots <= 0);
    const bool opening = function < pxfn::kSave || function > pxfn::kRevert;  // Open (any other number) or Include
    // Save SeLected writes the plots the user marked. With none marked the
    // list hands back the plot under its cursor as the selection (for the
    // Edit dialogs), while its count of marked plots, the status line's,
    // stays 0: that plot is no mark.
    std::int16_t none = 0;
    std::int16_t& count = function == pxfn::kSaveSelected && sxscreen().Stnsel == 0 ? none : st.count;
    PXFMENU(st.selection, kCapacity, count, st.line, function);
    if (function == 1 && ptvars().Psource != kSourcePlotFile) st.nolist = true;
    if (g.Maxplt != plots) st.offset = -1;
    // The status line names the current file, the one Save writes: none
    // after an Include.
    if (ptvars().Psource == kSourceNone) {
        g.Plotfile = sxviewc().Fname;
    } else {
        sxviewc().Fname = g.Plotfile;
    }
    st.resume = 1;
    const std::string said =
        (refusal_kept && function == 1) || (opening && function == 2) ? sx_unread_message() : std::string();
    CLRPLT(st.save);
    if (!said.empty()) SXERR(said);
    // A note of the data source (the text variables it left out) stays in
    // view on the new screen.
    if (function != 1 && ptflags().Chartmode && !last_source_message().empty()) SXERR(last_source_message());
}

// One of the Edit menu's dialogs on the current plot; in plot-file mode an
// accepted dialog's group of settings goes to the other selected plots.
// Returns the function that ended the dialog.
// Matrix Zoom (F10), which elsewhere only shows its help page, accepts
// the dialog and goes back to the plot list.
int edit_dialog(LoopState& st, int dialog) {
    const auto code = static_cast<std::int16_t>(dialog);
    const int key = px_edit_dialog(st.work, code);
    if (key != fn::kEscape && !ptflags().Chartmode) PXUPDATE(st.selection, st.count, code);
    if (key != pxfn::kMatrixZoom) return key;
    st.resume = 1;
    return 1;
}

// The Edit dialogs, printing and exports, and the listing, sorting and
// saving of a plot's points work on a plot: a file without plots says so
// and opens nothing.
bool no_plot() {
    if (pxglobal().Maxplt > 0) return false;
    SXERR("NO PLOT TO SAVE/PRINT");
    return true;
}

// Listing, sorting and saving coordinates work on one plot.
bool one_plot(const LoopState& st) {
    if (st.count <= 1) return true;
    SXERR("Only one plot can be selected for this option");
    return false;
}

// Print or export of the selected plots in plot-file mode.
void plot_command(LoopState& st, int& function) {
    std::int16_t keep = 0, maxppx = 0;
    PXDOPLOT(st.work, st.selection, st.ptcount, st.count, keep, maxppx, function);
    if (function == 2) function = 1;
}

// Whether the chart-mode filter lets the function through.
// The help keys are let through as well: the chart screen's legend offers
// "Help F1".
bool chart_function(int f) {
    return f == 38 || (f >= fn::kContextHelp && f <= fn::kHelpMenu) ||
           (f >= 55 && f <= 80 && f != 65 && f != 66 && f != 67 && f != 70);
}

// Whether the function opens a bar menu (as the menus hand back the menu
// an item was chosen from, to open it again after the item's work).
bool reopens_menu(int f) {
    return f == pxfn::kFileMenu || f == pxfn::kEditMenu || f == pxfn::kOptionsMenu || f == pxfn::kModeMenu ||
           (f == pxfn::kPlot && ptflags().Chartmode);
}

// The status line over the screen a menu opens on again. The redraw
// leaves that row blank (an export or its name prompt wrote over it):
// the line comes back as the menu first opened with it, with the plot
// list's count of marked plots while the list is that screen.
void menu_status(const LoopState& st) {
    SXSCREEN& s = sxscreen();
    const std::int16_t listed = s.Stlist;
    if (!ptflags().Chartmode && !st.nolist && ptvars().Psource == kSourcePlotFile) s.Stlist = 1;
    s.Qfixit = true;
    SXSTAT();
    s.Stlist = listed;
}

}  // namespace

void plot_key_loop(const std::string& start_file) {
    LoopState st;
    SXSCREEN& s = sxscreen();
    kit::Screen& scr = sx_kit();
    scr.save(st.save);
    PTSTRT();
    int function = 56, key = 0;
    if (!start_file.empty() && open_plot_file_named(start_file, st.count, st.line)) {
        sxviewc().Fname = pxglobal().Plotfile;
        const std::string said = sx_unread_message();
        CLRPLT(st.save);
        if (!said.empty()) SXERR(said);
    } else {
        file_menu(st, function);
    }
    for (;;) {
        function = 1;  // no key read yet
    resume:
        if (function == 1) {
            function = st.resume;
            st.resume = 1;
        }
        bool direct = function == 24 || function >= 26;
    redraw:
        SXREDRAW(st.save);
        if (direct && reopens_menu(function)) menu_status(st);
        if (!direct) {
            st.resume = 1;
            const bool chart = ptflags().Chartmode;
            if (!chart && !st.nolist && ptvars().Psource == kSourcePlotFile) {
                PXDISPLA(st.selection, kCapacity, st.count, st.line, st.offset, st.save, function, key);
            } else {
                function = 1;
            }
            SXSTAT();
            SXSTAT2(0);
            scr.save(st.save);
            std::uint8_t ch = 0;
            while (function == 1) {
                SXSTDKEY(ch, key, function);
                if (function == 1 && chart) {
                    SXSTAT();
                    SXSTAT2(0);
                }
            }
            // A key bound to a chart function arrives from the screen library
            // as a macro key (its slots are the chart functions): in chart mode
            // it is that chart.
            if (chart && function == fn::kPlayMacro && key / 1000 >= 1 && key / 1000 <= 10) {
                function = 70 + key / 1000;
                key %= 1000;
            }
            if (function <= 20 || function > 85) {
                SXBADKEY(key, function);
                goto redraw;
            }
            st.nolist = false;
        }
        direct = false;
        if (ptflags().Chartmode && !chart_function(function)) continue;
        switch (function) {
            case pxfn::kDump:
                PXDUMP();
                goto redraw;
            case fn::kContextHelp:
            case fn::kProgramHelp:
            case fn::kHelpMenu:
            case fn::kRedefineKeys:
            case pxfn::kFileMenu:
            case pxfn::kEditMenu:
            case pxfn::kOptionsMenu:
            case pxfn::kModeMenu:
                if (ptvars().Psource < 0) {
                    SXERR("Please Select A File First");
                    function = 56;
                    file_menu(st, function);
                    continue;
                }
                PXMENU(st.current, st.resume, function, key);
                goto resume;
            case fn::kDosCommand:
                SXDOSCMD(st.work);
                continue;
            case pxfn::kMatrixCommon:
            case pxfn::kApplyDefaults:
            case pxfn::kForceDefaults:
                PXMODMEN(function);
                goto redraw;
            case pxfn::kOpen:
            case pxfn::kInclude:
            case pxfn::kSave:
            case pxfn::kSaveAs:
            case pxfn::kSaveSelected:
            case pxfn::kRevert:
                file_menu(st, function);
                continue;
            case pxfn::kSelect:
                goto redraw;
            case pxfn::kResetFields:
            case pxfn::kMatrixZoom:
                menu_help(function == 30 ? "EDIT" : "MODE", "PX" + std::to_string(function));
                continue;
            case pxfn::kListData:
            case pxfn::kSortData:
            case pxfn::kSaveCoordinates:
                if (!ptflags().Chartmode && no_plot()) goto redraw;
                if (!one_plot(st)) goto redraw;
                if (function == 37) {
                    PXSORT();
                    continue;
                }
                if (function == 36) PXLIST(key);
                else PXDAF(key);
                // The function that closed them goes on in the loop.
                function = key;
                goto resume;
            case pxfn::kPlotDefaults:
                PXEDSIZE(st.work, ggsizes(), kSizesDefault, key);
                if (key != fn::kEscape) ggcfgflags().changed = true;
                function = key == 65 || key == pxfn::kMatrixZoom ? 1 : key;
                goto resume;
            case pxfn::kSetHardware: {
                if (pxglobal().Maxplt > 0 && pxheader().Nplot > 0) PXPUTBUF(pxheader().Nplot);
                std::int16_t status = 1;
                PXLODGEO(status);
                continue;
            }
            case pxfn::kAxisValues:
            case pxfn::kTitles:
            case pxfn::kLinesSymbols:
            case pxfn::kColorsSizes:
                if (!ptflags().Chartmode && no_plot()) goto redraw;
                function = edit_dialog(st, function);
                goto resume;
            case pxfn::kHpglExport:
            case pxfn::kPrint:
            case pxfn::kPostscriptExport:
                if (ptflags().Chartmode) {
                    // Only a chart drawn for the open file is printed or
                    // exported.
                    if (ptvars().Ptype == 0) {
                        SXERR("NO PLOT TO SAVE/PRINT");
                        goto redraw;
                    }
                    PXPS(st.save, function);
                    goto redraw;
                }
                [[fallthrough]];
            case pxfn::kPlot:
                if (ptflags().Chartmode) {
                    PXMENU(st.current, st.resume, function, key);
                    goto resume;
                }
                if (ptvars().Psource < 0) {
                    SXERR("Please Select A File First");
                    function = 56;
                    file_menu(st, function);
                    continue;
                }
                if (no_plot()) goto redraw;
                plot_command(st, function);
                goto resume;
            case pxfn::kQuit:
                if (!ptflags().Chartmode && s.Qchanged) {
                    std::string file = trimmed(pxglobal().Plotfile);
                    std::int16_t answer = 2;
                    PXSAVCUR(file, answer);
                    if (answer == 1) goto redraw;
                }
                return;
            default:
                if (function >= 71 && function <= 80) {
                    // A dialog given up leaves the chart drawn before (or
                    // none) the one that prints and exports.
                    const ChartChoice before = chart_choice();
                    ptvars().Ptype = function - 70;
                    bool drawn = false;
                    if (function == 72) {
                        drawn = PXSETBAR();
                    } else if (function == 76) {
                        drawn = PXSETERR();
                    } else if (function == 80) {
                        drawn = PXSETHIS();
                    } else {
                        drawn = PXSETALL();
                    }
                    if (!drawn) restore_chart_choice(before);
                } else {
                    SXBADKEY(key, function);
                }
                goto redraw;
        }
    }
}

}  // namespace zolm
