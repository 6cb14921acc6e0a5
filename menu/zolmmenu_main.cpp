// The menu shell ZOLMMENU.
#include <string>
#include <vector>

#include "menu/compose.h"
#include "menu/mx2.h"
#include "platform/kit/files/workfile.h"

// Sets up the program and installs the menu's services before the hook check reads them.
int main(int argc, char** argv) {
    zolm::kit::start_program();
    zolm::install_services(zolm::menu::menu_services());
    // A positive count from the hook check ends the program with status 4 before the menu runs.
    if (zolm::check_hooks(zolm::services(), "ZOLMMENU", zolm::menu::menu_hooks()) > 0) return 4;
    return zolm::menu_main(std::vector<std::string>(argv + 1, argv + argc));
}
