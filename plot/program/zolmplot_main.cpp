// The plot program ZOLMPLOT.
#include <string>
#include <vector>

#include "plot/program/menus/zolmplot.h"

int main(int argc, char** argv) {
    zolm::install_services(zolm::plot_services());
    return zolm::plot_main(std::vector<std::string>(argv + 1, argv + argc));
}
