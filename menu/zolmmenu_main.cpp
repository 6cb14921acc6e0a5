// The menu shell ZOLMMENU.
#include <string>
#include <vector>

#include "menu/compose.h"
#include "menu/mx2.h"

int main(int argc, char** argv) {
    zolm::install_services(zolm::menu::menu_services());
    return zolm::menu_main(std::vector<std::string>(argv + 1, argv + argc));
}
