#include "menu/mxjoin.h"

#include "menu/mxconfig.h"
#include "menu/mxcustom.h"
#include "menu/mxsetrun.h"
#include "menu/mxview.h"

namespace zolm {

namespace {
constexpr int kNetworkConfigure = 11;
}  // namespace

bool mx_run_editor(std::string&, std::int16_t&, int& result) {
    result = 0;
    return false;
}

bool mx_view_output() {
    MXVIEW();
    return true;
}

bool mx_show_help(std::string_view) { return false; }

// The run settings, then (unless cancelled) the program defaults, and for
// the network item the configuration-file names unless that was cancelled.
bool mx_configure(int item) {
    std::int16_t go_on = 0;
    MXSETRUN(go_on);
    if (go_on == 0) return true;
    std::int16_t cancelled = 0;
    MXCUSTOM(cancelled);
    if (item == kNetworkConfigure && cancelled == 0) MXCONFIG(cancelled);
    return true;
}

}  // namespace zolm
