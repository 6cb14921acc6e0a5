#include "menu/compose.h"

#include "sx/console/screen_console.h"

namespace zolm::menu {

Services menu_services() {
    Services s = standard_services();
    use_screen_console(s);
    return s;
}

}  // namespace zolm::menu
