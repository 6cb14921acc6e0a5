// "Redefine Keys" of the plot program: giving a menu function another key.
#pragma once

#include <span>
#include <string>

#include "platform/kit/screen/screen_buffer.h"

namespace zolm {

// Mode 1 shows the instructions in the box on the top rows; mode 2 asks
// for the key of menu item item (1..count; names and codes are the menu's
// item texts and functions). A key another item holds is given over after
// the user confirms, the other item left without a key; a key that runs
// no menu function is refused. item returns -1 after Escape.
void PXKEYDEF(int mode, kit::ImageSpan screen, std::span<std::string> names, std::span<const int> codes, int count,
              int& item);

}  // namespace zolm
