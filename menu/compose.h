// The services of the menu shell and the launcher, in one place.
#pragma once

#include <span>
#include <string_view>

#include "flib/runtime/run/services.h"

namespace zolm::menu {

// The standard services with the screen's console: console lines go to the
// screen while it is open, else to the standard output; key waits read the
// screen's keyboard. Built and installed once by main.
Services menu_services();

// The services of the layers above the library that the menu shell and the
// launcher reach (their start-up check, check_hooks).
std::span<const std::string_view> menu_hooks();

}  // namespace zolm::menu
