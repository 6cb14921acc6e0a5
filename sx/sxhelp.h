// The help viewer: topics named by a key and a sub-key, asked for by the
// editor's help functions (mode 1), the editor's menus and dialogs (2),
// the menu shell (4) and the plot program (5).
#pragma once

#include <string_view>

namespace zolm {

void SXHELP(int mode, std::string_view key, std::string_view subkey);

}  // namespace zolm
