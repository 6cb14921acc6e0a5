// The 8-character, blank-padded name that the workspace's name arrays, the
// instruction reader's records and the listing printers share.
#pragma once

#include <array>
#include <string_view>

namespace zolm {

using Name8 = std::array<char, 8>;

// An 8-character blank-filled entry from a text (longer texts are cut).
Name8 name8(std::string_view s);
// The name without its trailing blanks.
std::string_view name_view(const Name8& n);

}  // namespace zolm
