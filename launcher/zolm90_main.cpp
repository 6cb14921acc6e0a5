// The launcher ZOLM90.
#include <string>
#include <vector>

#include "launcher/mx1.h"
#include "menu/compose.h"
#include "platform/kit/files/workfile.h"

int main(int argc, char** argv) {
    // A run in batch opens no screen: it sweeps here, as a screen run does.
    zolm::kit::start_program();
    zolm::install_services(zolm::menu::menu_services());
    if (zolm::check_hooks(zolm::services(), "ZOLM90", zolm::menu::menu_hooks()) > 0) return 4;
    return zolm::launcher_main(std::vector<std::string>(argv + 1, argv + argc));
}
