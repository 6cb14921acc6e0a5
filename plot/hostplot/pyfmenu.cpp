#include "plot/hostplot/pyfmenu.h"

#include <algorithm>

#include "flib/outplots/plotfile_reader.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/records.h"
#include "platform/kit/widgets/textfit.h"
#include "plot/editor/menus/pxfname.h"
#include "plot/editor/menus/pxsavcur.h"
#include "plot/editor/work/pxfunctions.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxload.h"
#include "plot/editor/work/pxmsgbox.h"
#include "plot/graphics/ggrecords.h"
#include "plot/hostplot/pykeep.h"
#include "plot/hostplot/pyload.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxflist.h"

namespace zolm::hostplot {

namespace {

constexpr std::int32_t kPurge = 100000;
// The viewer's notice box.
constexpr int kBox = 111;

std::string plot_spec() { return trimmed(pcstuff().PLTPATH) + "*" + full_text(pcstuff().PLTTYPE); }

// The viewer's save into an existing plot file keeps the file's plots (the
// plots shown replace their own copies there, or are added): the question
// says so.
std::string save_into_question(const std::string& full) {
    constexpr std::string_view kBefore = "Save into ", kAfter = " (its other plots stay)?";
    return std::string(kBefore) + kit::fit_middle(full, kOutputQuestionRoom - kBefore.size() - kAfter.size()) +
           std::string(kAfter);
}

// Asks for a new file with prompt and writes the plots there: list(1..n),
// all plots when n is 0.
void save_as(std::string_view prompt, std::span<const std::int16_t> list, std::int16_t n) {
    std::string name = trimmed(pxglobal().Plotfile);
    std::int16_t result = 2;
    px_output_dialog(prompt, name, plot_spec(), false, result, kit::FileKind::plot_file, viewer_save_refusal,
                     save_into_question);
    if (result == 1) return;
    if (PYKEEP(name, list, n, 0, false) && n == 0) sxscreen().Qchanged = false;
}

}  // namespace

void show_notice(int top, int left, int bottom, int right, std::int32_t colour,
                 std::initializer_list<std::string> lines) {
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    scr.define_window(kBox, top, left, bottom, right, static_cast<std::uint8_t>(colour), kit::kFrameDouble);
    scr.clear_window(kBox);
    int row = 0;
    for (const std::string& l : lines) scr.write_at(kBox, row++, 1, l);
    scr.flush();
    scr.wait_key();
    scr.restore(saved);
}

std::string current_plot_name() {
    const std::string saved = trimmed(pxglobal().Plotfile);
    if (!saved.empty()) return saved;
    // A run without a plot file shows "<No Plot File Active>" there: no name.
    const std::string run = trimmed(ggluns().plotfile);
    const std::size_t first = run.find_first_not_of(' ');
    return first == std::string::npos || run[first] == '<' ? std::string() : run;
}

void PXSAVCUR(std::string& file, std::int16_t& result) {
    const bool go_on = save_current_plots(
        file, [](const std::string& name) { return PYKEEP(name, {}, 0, 0, false); }, save_into_question,
        viewer_save_refusal);
    result = go_on ? 2 : 1;
}

void PXFNINP(std::string_view prompt, std::string& name, std::int16_t& result) {
    run_plot_input_dialog(
        prompt, name, plot_spec(),
        [](std::string& full) {
            bool too_large = false;
            const auto bytes = sx_is_file(full) ? named_file_bytes(full, too_large) : std::nullopt;
            if (!bytes && !too_large) {
                SXERR("Can't access \"" + full + "\"");
                return FileCheck::ask_again;
            }
            if (!bytes || read_plot_file(*bytes, {}).outcome == PlotFileRead::Outcome::not_plot_file) {
                SXERR("\"" + full + "\" is NOT a ZOLM Plot File");
                return FileCheck::ask_again;
            }
            return FileCheck::take;
        },
        result);
}

void PYFMENU(int item, std::span<const std::int16_t> selection, std::int16_t count) {
    auto& g = pxglobal();
    switch (item) {
        case pxfn::kOpen: {
            std::int16_t result = 2;
            std::string file = current_plot_name();
            if (sxscreen().Qchanged) PXSAVCUR(file, result);
            if (result == 1) break;
            show_notice(10, 12, 13, 67, sxscreen().attr(kMenu),
                        {"* Plot list will be purged at end of this problem.", "Press any key to continue..."});
            g.LastPlot = g.LastPlot % kPurge + kPurge;
            break;
        }
        case pxfn::kInclude: {
            std::string name;
            std::int16_t result = 2;
            PXFNINP(" Name of Plot File to Import for Viewing:", name, result);
            if (result == 1) break;
            // The loader reads the file that Plotfile names; the plots keep
            // the name they went by (the imported file is not theirs).
            const auto named = g.Plotfile;
            put_text(g.Plotfile, name);
            const std::int32_t before = g.Maxplt;
            const PlotLoad outcome = PXLOAD(true);
            g.Plotfile = named;
            // A file read that gave no plot (only its end record, or damaged
            // before its first plot was whole) says so, in a box that stays
            // until a key: the plot drawn again after the item covers the
            // message line on a terminal.
            if ((outcome == PlotLoad::loaded || outcome == PlotLoad::damaged) && g.Maxplt == before)
                message_box({name + " holds no plots"});
            // As in the plot program, the imported plots count as a change
            // not saved: leaving asks about them, and Yes keeps every plot
            // shown, the imported ones too.
            if (g.Maxplt > before) sxscreen().Qchanged = true;
            break;
        }
        case pxfn::kSave:
            SXERR("SAVE not available.");
            break;
        case pxfn::kSaveAs:
            save_as(" Save ALL Plots as File:", {}, 0);
            break;
        case pxfn::kSaveSelected:
            save_as(" Save Marked Plots as File:", selection, count);
            break;
        case pxfn::kRevert:
            SXERR("REVERT TO SAVED not available.");
            break;
        default:
            break;
    }
    sxscreen().Qfixit = true;
}

}  // namespace zolm::hostplot
