#include "plot/editor/menus/pxsavcur.h"

#include <array>
#include <functional>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/records.h"
#include "plot/editor/menus/pxfname.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxkeep.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxedit.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

bool save_current_plots(std::string& file, const std::function<bool(const std::string&)>& keep,
                        const std::function<std::string(const std::string&)>& question,
                        const std::function<std::optional<std::string>(const std::string&)>& refuse) {
    SXSCREEN& s = sxscreen();
    const bool same = sx_trim(file) == trimmed(pxglobal().Plotfile);
    if (!s.Qchanged) return true;
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    int answer = 1;
    WXYESNO("Save Current Plots?", 20, 20, answer);
    if (answer == 3) {
        // The plots stay unsaved: the caller goes back to them.
        SXREDRAW(saved);
        return false;
    }
    if (answer == 2) {
        s.Qchanged = false;
        SXREDRAW(saved);
        return true;
    }
    const std::string defspec = trimmed(pcstuff().PLTPATH) + full_text(pcstuff().PLTTYPE);
    std::int16_t named = 1;
    px_output_dialog("Save Plots as File:", file, defspec, same, named, kit::FileKind::plot_file, refuse, question);
    if (named == 1) {
        SXREDRAW(saved);
        return false;
    }
    // A failed save keeps the plots marked unsaved and stops the caller
    // from giving them up; the writer has said why.
    const bool kept = keep(file);
    if (kept) s.Qchanged = false;
    SXREDRAW(saved);
    return kept;
}

void PXSAVCUR(std::string& file, std::int16_t& result) {
    result = 2;
    if (ptflags().Chartmode) return;
    const bool go_on = save_current_plots(file, [](const std::string& name) {
        SXSCREEN& s = sxscreen();
        const bool fatal_before = s.Qfatal;
        s.Qfatal = false;
        const std::array<std::int16_t, 1> list{};
        // Every plot on the list is written, those Include appended too:
        // Include counts as the change the question is about.
        PXKEEP(name, list, 0, 0, false);
        const bool failed = s.Qfatal;
        s.Qfatal = fatal_before || failed;
        return !failed;
    });
    result = go_on ? 2 : 1;
}

void CLRPLT(kit::ImageSpan save) {
    kit::Screen& scr = sx_kit();
    SXSCREEN& s = sxscreen();
    scr.scroll(0, 0, kit::kRows - 1, kit::kCols - 1, kit::kRows, static_cast<std::uint8_t>(s.attr(kText)));
    scr.show_cursor(false);
    s.Qfixit = true;
    s.Qwarn = false;
    SXSTAT();
    SXSTAT2(0);
    scr.save(save);
}

}  // namespace zolm
