// The plot program ZOLMPLOT.
#include <string>
#include <vector>

#include "platform/kit/files/workfile.h"
#include "plot/program/menus/zolmplot.h"

int main(int argc, char** argv) {
    // What a killed plot program leaves: the plot hardcopy's work file and
    // what the hardcopy program said (the chart scratch files declare
    // their own kinds where they are made).
    static constexpr zolm::kit::StaleKind kScratch[] = {{"ZOLMPLOT", ".tmp"}, {"ZOLMSAID", ".tmp"}};
    zolm::kit::sweep_own_at_start(kScratch);
    zolm::install_services(zolm::plot_services());
    if (zolm::check_hooks(zolm::services(), "ZOLMPLOT", zolm::plot_hooks()) > 0) return 4;
    return zolm::plot_main(std::vector<std::string>(argv + 1, argv + argc));
}
