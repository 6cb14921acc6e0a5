#include "plot/hostplot/py.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/records.h"
#include "plot/editor/dialogs/pxedsize.h"
#include "plot/editor/dialogs/pxkeydef.h"
#include "plot/editor/dialogs/pxupdate.h"
#include "plot/editor/menus/pxdispla.h"
#include "plot/editor/menus/pxinit.h"
#include "plot/editor/menus/pxmodmen.h"
#include "plot/editor/menus/pxsort.h"
#include "plot/editor/work/pxfunctions.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggrecords.h"
#include "plot/hostplot/pxedtitl.h"
#include "plot/hostplot/pxlist.h"
#include "plot/hostplot/pydoplot.h"
#include "plot/hostplot/pyfmenu.h"
#include "plot/hostplot/pymenu.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxdoscmd.h"
#include "sx/widgets/sxhelp.h"

namespace zolm::hostplot {

namespace {

// The warning before a matrix is cut to its first rows.
void matrix_warning(std::int32_t down, std::int32_t n) {
    show_notice(8, 12, 13, 67, sxscreen().attr(kErr),
                {"WARNING:  Too many plots to display at one time.",
                 "At most" + fmt_i(kViewerPlots, 4) + " plots can be in one matrix.  Only the",
                 "first" + fmt_i(down, 4) + " rows of the matrix will be displayed, for",
                 "a total of" + fmt_i(n, 4) + " plots.  Press any key to continue..."});
}

// The menu item of an action, for the message of an item not built here.
std::string item_text(int action) {
    for (int k = 1; k <= 7; ++k)
        for (const PyMenuItem& it : py_pulldown(k))
            if (it.action == action) {
                std::string t;
                for (char c : it.text)
                    if (c != '[' && c != ']') t += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
                return t;
            }
    return "ACTION " + std::to_string(action);
}

// Redefine Keys: the menus stay open, and each item chosen is given a new
// key until Escape leaves them.
void redefine_keys() {
    std::vector<std::string> names;
    std::vector<int> codes;
    for (int k = 0; k <= 7; ++k)
        for (const PyMenuItem& it : py_pulldown(k)) {
            names.push_back(py_item_name(it.text));
            codes.push_back(it.action);
        }
    kit::ScreenImage work{};
    int item = 0;
    PXKEYDEF(1, work, names, codes, static_cast<int>(codes.size()), item);
    for (int open = 67;;) {
        const int action = PYMENU(open, true);
        if (action == 1) break;
        const auto at = std::find(codes.begin(), codes.end(), action);
        item = static_cast<int>(at - codes.begin()) + 1;
        PXKEYDEF(2, work, names, codes, static_cast<int>(codes.size()), item);
    }
}

// The viewer's part of the screen records while it runs: the plot list's
// status line shows the plot file and the plots shown; the caller's
// context and file name come back when it ends.
class ViewerScreen {
public:
    ViewerScreen() : context_(sxscreen().Jcontext), fname_(sxviewc().Fname) {
        sxscreen().Jcontext = 5;
        // The plots' name; without one, what the run says of its plot file.
        const std::string name = current_plot_name();
        sxviewc().Fname.fill(' ');
        put_text(sxviewc().Fname, name.empty() ? trimmed(ggluns().plotfile) : name);
        define_plot_windows();
    }
    ~ViewerScreen() {
        sxscreen().Jcontext = context_;
        sxviewc().Fname = fname_;
    }
    ViewerScreen(const ViewerScreen&) = delete;
    ViewerScreen& operator=(const ViewerScreen&) = delete;

    // The status fields for count selected plots, the first of them current.
    static void plots(std::span<const std::int16_t> selection, std::int16_t count) {
        SXSCREEN& s = sxscreen();
        s.Stnplot = static_cast<std::int16_t>(std::clamp<std::int32_t>(pxglobal().Maxplt, 0, 32767));
        s.Stcur = selection[0];
        s.Stnsel = count;
        s.Stlist = count > 1 ? 1 : 0;
        s.Stcommon = pxglobal().Qcommon ? 1 : 0;
        s.Stdefault = pxglobal().Qusedef ? 1 : 0;
    }

private:
    std::int16_t context_;
    Name<64> fname_;
};

}  // namespace

void PY(std::span<const std::int32_t> list, std::int32_t n1, std::int32_t n2, std::int32_t mode) {
    (void)n2;
    if (ggluns().Kpdev == 0) return;
    auto& g = pxglobal();
    SXSCREEN& s = sxscreen();
    std::array<std::int16_t, kViewerPlots> selection{};
    std::int16_t count = 0;
    const auto add = [&](std::int32_t p) {
        if (p >= 1 && p <= g.Maxplt && count < kViewerPlots)
            selection[static_cast<std::size_t>(count++)] = static_cast<std::int16_t>(p);
    };
    // The run's matrix: its plots, row by row, and the plots across a row.
    // It is shown in that shape for as long as they are the selected plots.
    std::vector<std::int16_t> matrix;
    std::int16_t across = 0;
    if (mode == 2) {
        if (list.size() < 5) return;
        across = static_cast<std::int16_t>(std::clamp<std::int32_t>(list[2], 1, kViewerPlots));
        std::int32_t down = std::max<std::int32_t>(list[3], 1);
        std::int32_t n = across * std::min<std::int32_t>(down, kViewerPlots);
        if (static_cast<std::int64_t>(across) * down > kViewerPlots) {
            down = kViewerPlots / across;
            n = across * down;
            matrix_warning(down, n);
        }
        for (std::int32_t i = 0; i < n; ++i) add(list[1] + i);
        // A matrix some of whose plots are not in the work files has lost
        // its shape.
        if (count == n) matrix.assign(selection.begin(), selection.begin() + count);
    } else {
        for (std::int32_t i = 0; i < n1 && static_cast<std::size_t>(i) < list.size(); ++i)
            add(list[static_cast<std::size_t>(i)]);
    }
    if (count == 0) return;
    PXGETBUF(selection[0]);
    const auto columns = [&]() -> std::int16_t {
        const bool same = !matrix.empty() && static_cast<std::size_t>(count) == matrix.size() &&
                          std::equal(matrix.begin(), matrix.end(), selection.begin());
        return same ? across : 0;
    };

    kit::ScreenImage screen{};
    sx_kit().save(screen);
    const ViewerScreen viewer;
    // The picture is drawn again after the items that change it or cover
    // it; a message alone leaves the menus on the screen.
    bool redraw = true;
    int open = 64, pending = 0;
    for (;;) {
        if (redraw) {
            redraw = false;
            // The command loop on the drawn plot ends with a key: the key
            // of a menu item carries it out, a menu bar key opens its
            // pulldown, any other FILE.
            const int function = PYDOPLOT(kPlotData, selection, count, columns());
            open = function >= 64 && function <= 70 ? function : 64;
            if (py_item_action(function)) pending = function;
            if (function != 0) sx_kit().restore(screen);
        }
        ViewerScreen::plots(selection, count);
        const int action = pending != 0 ? std::exchange(pending, 0) : PYMENU(open);
        switch (action) {
            case fn::kEscape:
            case kPlotData:
                redraw = true;
                break;
            case kPrint:
            case kHpglExport:
                redraw = PYDOPLOT(action, selection, count, columns()) != 0;
                break;
            case pxfn::kOpen:
            case pxfn::kInclude:
            case pxfn::kSave:
            case pxfn::kSaveAs:
            case pxfn::kSaveSelected:
            case pxfn::kRevert:
                PYFMENU(action, std::span<const std::int16_t>(selection).first(static_cast<std::size_t>(count)), count);
                redraw = s.Qfixit;
                break;
            case pxfn::kSelect: {
                std::int16_t line = 1, offset = static_cast<std::int16_t>(-selection[0]);
                int function = 0, key = 0;
                std::int16_t marked = count > 1 ? count : 0;
                PXDISPLA(selection, kViewerPlots, marked, line, offset, screen, function, key);
                if (marked > 0) count = marked;
                else if (pxheader().Nplot >= 1) {
                    selection[0] = pxheader().Nplot;
                    count = 1;
                }
                sx_kit().restore(screen);
                redraw = true;
                break;
            }
            case pxfn::kMatrixCommon:
            case pxfn::kApplyDefaults:
            case pxfn::kForceDefaults:
                PXMODMEN(action);
                redraw = true;
                break;
            case fn::kDosCommand:
                SXDOSCMD(screen);
                break;
            case pxfn::kListData:
                PXLIST();
                break;
            case pxfn::kAxisValues:
            case pxfn::kLinesSymbols:
            case pxfn::kColorsSizes: {
                // The dialog works on the first selected plot; accepted, its
                // group of settings goes to the other selected plots.
                PXGETBUF(selection[0]);
                const auto dialog = static_cast<std::int16_t>(action);
                const int key = px_edit_dialog(screen, dialog);
                if (key != fn::kEscape) PXUPDATE(selection, count, dialog);
                redraw = key != fn::kEscape;
                break;
            }
            case pxfn::kResetFields:
            case pxfn::kMatrixZoom:
                if (SXHELP(5, action == 30 ? "EDIT" : "MODE", action == 30 ? "PX30" : "PX48")) redraw = true;
                break;
            case pxfn::kSortData:
                if (count > 1) {
                    SXERR("Only one plot can be selected for this option");
                    break;
                }
                PXGETBUF(selection[0]);
                // The sorted plot is drawn again, and its next key is the
                // plot's, as after every change: no key typed after the
                // sort's last Enter chooses a menu item unseen. Escape goes
                // back to the SELECT menu it came from.
                if (PXSORT()) redraw = true;
                else open = pxfn::kSelect;  // the SELECT bar item
                break;
            case pxfn::kPlotDefaults: {
                int key = 0;
                PXEDSIZE(screen, ggsizes(), kSizesDefault, key);
                // Accepted, the new defaults belong in the graphics configuration.
                if (key != fn::kEscape) ggcfgflags().changed = true;
                redraw = key != fn::kEscape;
                break;
            }
            case fn::kRedefineKeys:
                redefine_keys();
                break;
            case pxfn::kTitles: {
                int key = 0;
                PXEDTITL(std::span<const std::int16_t>(selection).first(static_cast<std::size_t>(count)), count, key);
                redraw = key != fn::kEscape;
                break;
            }
            case pxfn::kQuit: {
                std::string file = current_plot_name();
                std::int16_t result = 2;
                PXSAVCUR(file, result);
                if (result != 1) {
                    sx_kit().restore(screen);
                    return;
                }
                break;
            }
            default:
                // An item the viewer does not carry out says so.
                SXERR(item_text(action) + " not available.");
                break;
        }
    }
}

void show_plot(std::int32_t n) {
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    const std::array<std::int32_t, 1> list{n};
    PY(list, 1, 1, 1);
    scr.restore(saved);
}

}  // namespace zolm::hostplot
