#include "menu/mxjoin.h"

#include "menu/mxconfig.h"
#include "menu/mxcustom.h"
#include "menu/mxsetrun.h"
#include "menu/mxview.h"
#include "sx/sxhelp.h"
#include "sx/sxscreen.h"
#include "sx/sxtext.h"

namespace zolm {

namespace {

constexpr int kNetworkConfigure = 11;

// The message line is cleared after each form so that the menu comes back
// clean; a failed write of the configuration file ("Error ...") is kept
// for the menu instead, so that it is not lost with the clearing.
void clear_after_form(std::string& failure) {
    const std::string& said = sxscrc().text;
    if (said.rfind("Error ", 0) == 0) failure = said;
    SXMSGCLR();
}

}  // namespace

bool mx_run_editor(std::string&, std::int16_t&, int& result) {
    result = 0;
    return false;
}

bool mx_view_output() {
    MXVIEW();
    return true;
}

bool mx_show_help(std::string_view topic) {
    SXHELP(4, topic, "*");
    return true;
}

// The run settings, then (unless cancelled) the program defaults, and for
// the network item the configuration-file names unless that was cancelled.
bool mx_configure(int item, std::string& failure) {
    failure.clear();
    std::int16_t go_on = 0;
    MXSETRUN(go_on);
    clear_after_form(failure);
    if (go_on == 0) return true;
    std::int16_t cancelled = 0;
    MXCUSTOM(cancelled);
    clear_after_form(failure);
    if (item == kNetworkConfigure && cancelled == 0) {
        MXCONFIG(cancelled);
        clear_after_form(failure);
    }
    return true;
}

}  // namespace zolm
