// The set-up of the menu shell: what the library needs from outside it,
// in one place.
#pragma once

namespace zolm::menu {

// Console lines go to the screen while it is open, else to the standard
// output; key waits read the screen's keyboard. Called once by main.
void compose_menu();

}  // namespace zolm::menu
