// The launcher ZOLM90.
#include <string>
#include <vector>

#include "launcher/mx1.h"
#include "menu/compose.h"

int main(int argc, char** argv) {
    zolm::install_services(zolm::menu::menu_services());
    return zolm::launcher_main(std::vector<std::string>(argv + 1, argv + argc));
}
