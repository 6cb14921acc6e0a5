#include "plot/hostplot/pyfmenu.h"

#include <algorithm>

#include "flib/outplots/plotfile_reader.h"
#include "flib/runtime/filenames.h"
#include "flib/runtime/pcstuff.h"
#include "flib/runtime/records.h"
#include "plot/editor/pxfname.h"
#include "plot/editor/pxglobal.h"
#include "plot/editor/pxload.h"
#include "plot/editor/pxsavcur.h"
#include "plot/hostplot/pykeep.h"
#include "plot/hostplot/pyload.h"
#include "sx/sxflist.h"
#include "sx/sxscreen.h"
#include "sx/sxtext.h"

namespace zolm::hostplot {

namespace {

constexpr std::int32_t kPurge = 100000;
// The box of the purge notice: rows 10-13, columns 12-67.
constexpr int kBox = 111;

std::string plot_spec() { return trimmed(pcstuff().PLTPATH) + "*" + full_text(pcstuff().PLTTYPE); }

std::string expand(std::string_view typed, std::string_view defspec) {
    std::string out;
    FNEXPAND(sx_trim(typed), sx_trim(defspec), out);
    return std::string(sx_trim(out));
}

// Asks for a new file with prompt and writes the plots there: list(1..n),
// all plots when n is 0.
void save_as(std::string_view prompt, std::span<const std::int16_t> list, std::int16_t n) {
    std::string name = trimmed(pxglobal().Plotfile);
    std::int16_t result = 2;
    PXFNOUT(prompt, name, plot_spec(), false, result);
    if (result == 1) return;
    if (PXKEEP(name, list, n, 0, false) && n == 0) sxscreen().Qchanged = false;
}

void purge_notice() {
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    scr.define_window(kBox, 10, 12, 13, 67, static_cast<std::uint8_t>(sxscreen().attr(kMenu)), kit::kFrameDouble);
    scr.clear_window(kBox);
    scr.write_at(kBox, 0, 1, "* Plot list will be purged at end of this problem.");
    scr.write_at(kBox, 1, 1, "Press any key to continue...");
    scr.flush();
    scr.wait_key();
    scr.restore(saved);
}

}  // namespace

void PXSAVCUR(std::string& file, std::int16_t& result) {
    save_current_plots(file, result, [](const std::string& name) { return PXKEEP(name, {}, 0, 0, false); });
}

void PXFNINP(std::string_view prompt, std::string& name, std::int16_t& result) {
    const std::string defspec = plot_spec();
    std::string text = expand(name, defspec);
    FileNameDialog d;
    d.ask = [&](std::string& typed) { return sx_ask_file_name(prompt, typed); };
    d.complete = [&](const std::string& typed) { return expand(typed, defspec); };
    d.pick = [&](const std::string& pattern, const std::string& typed) -> std::optional<std::string> {
        const int width = static_cast<int>(std::max(sx_trim(prompt).size(), sx_trim(typed).size())) + 13;
        std::string chosen = pattern;
        std::int16_t picked = 2;
        PXFLIST(-1, width, chosen, picked);
        if (picked == 1) return std::nullopt;
        return chosen;
    };
    d.accept = [&](std::string& full) {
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
    };
    d.help_message = "No Help at this level";
    if (run_file_name_dialog(d, text)) {
        name = text;
        result = 2;
    } else {
        result = 1;
    }
}

void PYFMENU(int item, std::span<const std::int16_t> selection, std::int16_t count) {
    auto& g = pxglobal();
    switch (item) {
        case 56: {
            std::int16_t result = 2;
            std::string file = trimmed(g.Plotfile);
            if (sxscreen().Qchanged) PXSAVCUR(file, result);
            if (result == 1) break;
            purge_notice();
            g.LastPlot = g.LastPlot % kPurge + kPurge;
            break;
        }
        case 57: {
            std::string name;
            std::int16_t result = 2;
            PXFNINP(" Name of Plot File to Import for Viewing:", name, result);
            if (result == 1) break;
            put_text(g.Plotfile, name);
            PXLOAD(true);
            break;
        }
        case 58:
            SXERR("SAVE not available.");
            break;
        case 59:
            save_as(" Save ALL Plots as File:", {}, 0);
            break;
        case 60:
            save_as(" Save Marked Plots as File:", selection, count);
            break;
        case 61:
            SXERR("REVERT TO SAVED not available.");
            break;
        default:
            break;
    }
    sxscreen().Qfixit = true;
}

}  // namespace zolm::hostplot
