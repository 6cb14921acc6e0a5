// The plot program ZOLMPLOT.
#include <string>
#include <vector>

#include "platform/kit/files/workfile.h"
#include "plot/program/menus/zolmplot.h"

// Starts the kit and installs the plot services; a failed ZOLMPLOT hook check gives exit code 4,
// else plot_main gets the arguments after the program name.
int main(int argc, char** argv) {
    zolm::kit::start_program();
    zolm::install_services(zolm::plot_services());
    if (zolm::check_hooks(zolm::services(), "ZOLMPLOT", zolm::plot_hooks()) > 0) return 4;
    return zolm::plot_main(std::vector<std::string>(argv + 1, argv + argc));
}
