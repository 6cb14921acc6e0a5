#include "menu/mxjoin.h"

#include <vector>

#include "menu/mxconfig.h"
#include "menu/mxcustom.h"
#include "menu/mxsetrun.h"
#include "menu/mxview.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxedit.h"
#include "sx/widgets/sxhelp.h"

namespace zolm {

namespace {

constexpr int kNetworkConfigure = 11;
// The lines of the editor's work area.
constexpr std::size_t kEditorLines = 4000;

// The message line is cleared after each form so that the menu comes back
// clean; a failed write of the configuration file ("Error ...") is kept
// for the menu instead, so that it is not lost with the clearing.
void clear_after_form(std::string& failure) {
    const std::string& said = sxscrc().text;
    if (said.rfind("Error ", 0) == 0) failure = said;
    SXMSGCLR();
}

}  // namespace

std::int32_t mx_run_editor(std::string& code, std::int16_t& group, std::int32_t unit) {
    std::vector<std::int16_t> work(kEditorLines, 0);
    std::int32_t result = 0;
    SX(work, result, code, group, unit);
    return result;
}

void mx_view_output() { MXVIEW(); }

void mx_show_help(std::string_view topic) { SXHELP(4, topic, "*"); }

// The run settings, then (unless cancelled) the program defaults, and for
// the network item the configuration-file names unless that was cancelled.
void mx_configure(int item, std::string& failure) {
    failure.clear();
    std::int16_t go_on = 0;
    MXSETRUN(go_on);
    clear_after_form(failure);
    if (go_on == 0) return;
    std::int16_t cancelled = 0;
    MXCUSTOM(cancelled);
    clear_after_form(failure);
    if (item == kNetworkConfigure && cancelled == 0) {
        MXCONFIG(cancelled);
        clear_after_form(failure);
    }
}

}  // namespace zolm
