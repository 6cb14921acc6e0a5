/*
 * Asks which kind of file the File menu's Open or Include should read, with a row of four buttons
 * in the yes/no window at the foot of the screen. On Enter it returns the chosen kind's number and
 * file-name pattern, and sets the data source and chart mode to match. The button row runs in a
 * loop that also serves help and refuses keys it has no use for. The screen is put back as it was
 * before the window opened before any result is given.
 */
#include "plot/program/menus/pxopntyp.h"

#include <array>
#include <string>

#include "flib/runtime/base/records.h"
#include "plot/program/menus/pthelp.h"
#include "plot/program/sources/ptrecords.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

// One button of the choice: its label, the file-name pattern handed back, and the Psource value
// stored when it is chosen.
struct FileKind {
    const char* button;
    const char* pattern;
    std::int16_t source;
};
// The order matters: the button number (1..4) indexes this table as current - 1 and is also
// returned as kind, and only position 1 clears Chartmode.
constexpr std::array<FileKind, 4> kKinds{{
    {"ZOLM Plot File", "*.PLT", kSourcePlotFile},
    {"ZOLM Port File", "*.POR", kSourcePortable},
    {"ZOLM Save File", "*.SAV", kSourceSaveFile},
    {"Raw Data File ", "*.DAT", kSourceRawData},
}};

}  // namespace

void PXOPNTYP(std::string& pattern, std::int16_t& kind, int& function) {
    kit::Screen& scr = sx_kit();
    kit::ScreenImage before{}, image{};
    scr.save(before);
    scr.save(image);
    scr.draw_into(image);
    scr.define_window(wunit::kYesNo, 18, 0, 23, 79, static_cast<std::uint8_t>(sxscreen().attr(kMenu)),
                      kit::kFrameSingle);
    scr.clear_window(wunit::kYesNo);
    scr.write_at(wunit::kYesNo, 0, 1, "Select a file type to open--");

    std::array<std::string, 4> texts;
    for (std::size_t k = 0; k < texts.size(); ++k) texts[k] = kKinds[k].button;
    // In chart mode the highlight starts on the portable file; otherwise it starts on the plot
    // file.
    int current = ptflags().Chartmode ? 2 : 1;
    int key = 0;
    for (;;) {
        WXBUTTON(wunit::kYesNo, image, 2, 0, texts, static_cast<int>(texts.size()), 5, current, function, key);
        // A message left on the message line goes with the key that follows it.
        SXMSGCLR();
        if (function == fn::kEscape || function == fn::kEnter) break;
        // The work image is put on the screen so the viewer opens over it. When SXHELP returns
        // true the image is restored, then drawing goes back into the image for the next button
        // pass.
        if (QISHELP(function)) {
            scr.draw_on_screen();
            if (SXHELP(5, pthelp::kOpenType, "*")) scr.restore(image);
            scr.draw_into(image);
            continue;
        }
        // Ins, Del, Backspace, Ctrl-Enter and numbers outside the standard
        // keys are refused; other moving keys do nothing.
        if ((function >= 11 && function <= 14) || function < 1 || function > 25) SXBADKEY(key, function);
    }
    scr.draw_on_screen();
    SXREDRAW(before);
    // Only Escape and Enter leave the loop. Escape returns here and leaves pattern, kind, Psource
    // and Chartmode untouched.
    if (function != fn::kEnter) {
        function = fn::kEscape;
        return;
    }
    const FileKind& k = kKinds[static_cast<std::size_t>(current - 1)];
    kind = static_cast<std::int16_t>(current);
    pattern = k.pattern;
    ptvars().Psource = k.source;
    // Example: current 3 gives kind 3, "*.SAV", Psource kSourceSaveFile and Chartmode true.
    ptflags().Chartmode = current != 1;
}

}  // namespace zolm
