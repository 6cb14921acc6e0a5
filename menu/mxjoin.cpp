#include "menu/mxjoin.h"

namespace zolm {

bool mx_run_editor(std::string&, std::int16_t&, int& result) {
    result = 0;
    return false;
}

bool mx_view_output() { return false; }

bool mx_show_help(std::string_view) { return false; }

bool mx_configure(int) { return false; }

}  // namespace zolm
