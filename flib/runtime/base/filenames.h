// File-name utilities: the current directory, splitting a DOS-style
// file name into drive, directory, name and type, and completing a
// typed name from a default file name.
//
// On this system names keep the case the user typed (the file system is
// case-sensitive); "\" and "/" both separate directories and every
// directory produced ends with "/"; a leading drive ("C:") is accepted and
// dropped, so the drive part is always blank. A full file name longer
// than the system takes (kit::kMaxPathName) is refused, never cut.
#pragma once

#include <string>
#include <string_view>

#include "platform/kit/files/names.h"

namespace zolm {

inline constexpr std::size_t kFileSpecWidth = kit::kMaxPathName;

// The message for a file name longer than the system takes.
inline constexpr std::string_view kFileSpecTooLong = "/ FILE NAME IS LONGER THAN 4095 CHARACTERS.//";
static_assert(kFileSpecWidth == 4095, "the message names the limit");

// The current directory: drive blank (there are no drives), directory the
// absolute path ending with "/" ("/" for the root; "./" when the current
// directory cannot be read). which names a DOS drive and is ignored.
void GETCWD(char which, std::string& drive, std::string& directory);

// Splits a file name; missing parts are blank (empty). The directory
// runs to the last separator inclusive (as "/"), the name to the first dot
// after it, the type is that dot and the rest. Trailing blanks are ignored.
void FNSPLIT(std::string_view path, std::string& drive, std::string& directory, std::string& name, std::string& type);

// Completes the typed text from the parts of a default file name and
// the current directory. Returns false, with result blank, when the full
// file name would be longer than kFileSpecWidth.
bool FULSPEC(std::string_view typed, std::string& result, std::string_view drive, std::string_view directory,
             std::string_view name, std::string_view type);

// The entry for programs and file dialogs: blank when the defaults have no
// name and nothing was typed; a DOS device name typed alone (prn, LPT1,
// nul, ...) in upper case; else FULSPEC of the defaults' parts. Returns
// false, with result blank, for a file name over kFileSpecWidth.
bool FNEXPAND(std::string_view typed, std::string_view defaults, std::string& result);

// A file name as the listing and the messages show it: the run's text is
// the PC set and the listing writer turns it into UTF-8, so the local
// (UTF-8) name becomes PC-set characters first; a name already in the PC
// set, or in part (a typed name completed by a local directory), stays.
inline std::string shown_name(std::string_view name) { return kit::local_to_typed(name); }

}  // namespace zolm
