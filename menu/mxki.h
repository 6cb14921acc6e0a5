// The data-entry hand-over file "KIDEF.KI" that the menu writes before it
// ends for the data-entry program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zolm {

// The part of an existing hand-over file that is kept: the thirteen
// numbers of line 1 and the data file name of line 2.
struct KidefKept {
    std::array<std::int16_t, 13> numbers{};
    std::string data_file;
};
// Reads lines 1 and 2; nothing when they are not as written (a number
// field that is not a 16-bit integer, a name over 64 characters, a line
// missing).
std::optional<KidefKept> kidef_read(std::string_view text);
// The five lines for kept, the scratch directory and type and the colours.
std::string kidef_format(const KidefKept& kept);

// Writes "KIDEF.KI" in HOME, keeping line 1 and line 2 of the copy there
// when it can be read; a failure is shown on the message line.
void MXKI();

}  // namespace zolm
