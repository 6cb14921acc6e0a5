#include "menu/mxjoin.h"

#include "menu/mxview.h"

namespace zolm {

bool mx_run_editor(std::string&, std::int16_t&, int& result) {
    result = 0;
    return false;
}

bool mx_view_output() {
    MXVIEW();
    return true;
}

bool mx_show_help(std::string_view) { return false; }

bool mx_configure(int) { return false; }

}  // namespace zolm
