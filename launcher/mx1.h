// The launcher ZOLM90: turns a command line into the start-up file
// "ZOLMINIT.INI" and an exit code that tells the batch driver what to start
// next; it never starts a program itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/screen/screen.h"

namespace zolm {

// Runs the launcher with the words after the program name; returns the
// exit code.
int launcher_main(const std::vector<std::string>& args);

// The command-line error box in window from row on (row moves past what
// is written): the two lines (the second left out when blank), the usage,
// then a key wait over the saved screen.
void ERRMSG(int window, int& row, kit::ImageSpan screen, std::string_view line1, std::string_view line2);

}  // namespace zolm
