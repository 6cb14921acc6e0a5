// The menu shell ZOLMMENU.
#include <string>
#include <vector>

#include "menu/compose.h"
#include "menu/mx2.h"
#include "platform/kit/files/workfile.h"

int main(int argc, char** argv) {
    // The scratch files a killed menu leaves: a viewed listing's printout
    // and the editor's.
    static constexpr zolm::kit::StaleKind kScratch[] = {{"zolmview", ".prn"}, {"zolmprt", ".txt"}};
    zolm::kit::sweep_own_at_start(kScratch);
    zolm::install_services(zolm::menu::menu_services());
    if (zolm::check_hooks(zolm::services(), "ZOLMMENU", zolm::menu::menu_hooks()) > 0) return 4;
    return zolm::menu_main(std::vector<std::string>(argv + 1, argv + argc));
}
