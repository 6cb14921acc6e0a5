// Helpers shared by the files of the unit and file table.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zolm::flunit_detail {

// An integer right-justified in w columns; asterisks when it does not fit.
std::string int_field(std::int32_t v, int w);
// Lines written to the listing with their own output statements: reserved
// with LINUP first. Each line starts with its carriage-control character.
void direct_lines(std::initializer_list<std::string> lines);
// 17 blanks and the text: a continuation line of a message.
std::string indented(std::string_view text);
// The file a name stands for, for telling whether two names are one file:
// the canonical path of an existing file, else the name in local form; empty
// for a device name, which never counts as the same file.
std::string file_key(std::string_view name);
// The first open entry (1-based kind) on the unit; 0 when none.
std::int32_t open_entry_on_unit(std::int32_t unit);
// Whether any open entry other than kind k uses the unit.
bool unit_shared(std::int32_t unit, std::int32_t k);

}  // namespace zolm::flunit_detail
