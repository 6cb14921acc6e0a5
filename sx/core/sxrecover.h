// What a work file that cannot be taken over whole still holds: its line
// records (a count of 0 to 80 characters, the characters, blanks after
// them), in the order its saved line index gives when that index can be
// read, else in the order of the records. Macro records, the saved state
// and bytes that are no record are passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zolm {

// Whether a record of the work file can be a line record as the line store
// writes it: a count of 0 to 80, no NUL among its characters (no key or
// file read puts one there), blanks after them.
bool sx_line_record_sound(std::span<const std::uint8_t> record);

// The lines the work file's bytes still hold, at most most of them.
std::vector<std::string> sx_recover_lines(std::span<const std::uint8_t> bytes, std::size_t most);

}  // namespace zolm
