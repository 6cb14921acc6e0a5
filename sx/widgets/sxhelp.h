// The help viewer: shows a topic of the package's help file in a
// full-screen window and lets the user page through it. Callers name the
// topic by a key and a sub-key and say who asks (the mode): 1 the
// editor's help functions (program topics), 2 the editor's menus and
// dialogs, 4 the menu shell, 5 the plot program.
#pragma once

#include <string_view>

namespace zolm {

// Leaves the help text on the screen and returns true: callers restore
// theirs. Failures and topics not found are reported on the message line
// and give false, the screen left as it was but for that line (a damaged
// file, whose notice waits for a key, gives true).
bool SXHELP(int mode, std::string_view key, std::string_view subkey);

}  // namespace zolm
