/*
 * Takes the standard services, switches their console to the screen's, and names the one hook
 * passed to the start-up check.
 */
#include "menu/compose.h"

#include "sx/console/screen_console.h"

namespace zolm::menu {

Services menu_services() {
    Services s = standard_services();
    use_screen_console(s);
    return s;
}

std::span<const std::string_view> menu_hooks() {
    static constexpr std::string_view kHooks[] = {"runtime.wait_key"};
    return kHooks;
}

}  // namespace zolm::menu
