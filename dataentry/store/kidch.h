// The definition file <name>.DCH: the variables, the case selection and the
// cross checks of a data file, in 16-bit little-endian numbers, 8-byte
// little-endian reals and texts preceded by their lengths.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataentry/store/kivars.h"
#include "platform/kit/base/status.h"

namespace zolm::ki {

// What follows the cross checks in a definition file this program writes:
// this tag and the number of cases of the case file saved with it, in two
// 16-bit words, low first. A file without it is read as before.
inline constexpr std::string_view kCaseCountTag = "KIAN";

// Largest definition file read: 250 variables and 32767 cross checks fit.
inline constexpr std::int64_t kMaxDefinitionBytes = 64 << 20;

// Reads the bytes of a definition file into f (its name already set; the
// lists are replaced). The stored name replaces the record's base name when
// the record's base name begins it. The definitions-changed flag reads as 0.
// On failure kind is the reader's result (0, or -1 for a bad missing code)
// and f keeps what was read before the fault; the message is the package's.
kit::ReadStatus parse_definition(std::span<const std::uint8_t> bytes, DataFile& f, const std::string& file);

// The bytes of the definition file of f. A text longer than its field is
// refused with a message naming it; nothing is cut (the data file's name,
// which the files' own names carry whole, is written by its first 20
// characters). Definitions read from a
// damaged file (f.damaged) are refused.
kit::Status format_definition(const DataFile& f, std::vector<std::uint8_t>& out);

// The definition file's name for f: the name without trailing blanks and
// ".DCH"; an existing file matched without regard to case.
std::string definition_path(const DataFile& f);
// The case file of a data file: its name without trailing blanks and
// ".KIA"; an existing file matched without regard to case.
std::string case_path(const DataFile& f);
// The previous copy of a data file's file: its name with the type replaced
// (the last "." of its own name on; the folders' names are never cut).
std::string previous_copy(const std::string& path, const char* type);

// A typed data file name without the type typed after it: cut at the first
// "." of its own name (after the last "/", "\" or ":"); the folders before
// it are kept whole ("../data/name", "dir.d/name"), and a name whose own
// part is "." or ".." is a folder's, left as it is.
std::string without_type(std::string_view name);
// Whether the name's own part is empty ("", "dir/") or a folder's ("..").
bool lacks_own_name(std::string_view name);
// The first of the files a data file of that name would own (its
// definition file, its case file and their previous copies, matched
// without regard to case) that stands already; nothing when none does. A
// link under the definition or case file's name stands, even one that
// leads nowhere; one under a previous copy's name is the copy's to replace.
std::optional<std::string> family_standing(std::string_view name);

// The bytes of f's definition file with the definitions-changed flag
// aside (as 0): what tells two sets of definitions apart. Empty when f
// cannot be written.
std::vector<std::uint8_t> definition_image(DataFile f);

// Reads f's definition file (getchk).
kit::ReadStatus getchk(DataFile& f);
// Writes f's definition file through a new file renamed over the old one;
// the old file is first copied to <name>.DAK (putchk). A failure is
// reported; the changed flag is left to the caller.
kit::Status putchk(const DataFile& f);

}  // namespace zolm::ki
