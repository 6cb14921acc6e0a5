// Text from a file (or any outside source) shown on a terminal: its
// control characters are shown as visible text, never sent as commands,
// so a file cannot set a terminal's title, move its cursor or change its
// colours through a message that quotes it.
#pragma once

#include <string>
#include <string_view>

namespace zolm::kit {

// bytes with every control character made visible: the C0 controls and DEL
// as "^@" .. "^_" and "^?" (ESC is "^["), a C1 control written in UTF-8
// and a byte that is no part of a UTF-8 character as "\xHH" for each byte.
// Printable ASCII and whole UTF-8 characters stay as they are.
std::string shown_text(std::string_view bytes);

}  // namespace zolm::kit
