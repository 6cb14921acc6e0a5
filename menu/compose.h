// The services of the menu shell and the launcher, in one place.
#pragma once

#include "flib/runtime/run/services.h"

namespace zolm::menu {

// The standard services with the screen's console: console lines go to the
// screen while it is open, else to the standard output; key waits read the
// screen's keyboard. Built and installed once by main.
Services menu_services();

}  // namespace zolm::menu
