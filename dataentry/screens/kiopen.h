// Getting a data file for a session: by its name (the last session's),
// chosen from the list of data files in a directory, or created through
// the "New File Information" dialog with numeric variables.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dataentry/store/kiset.h"
#include "dataentry/store/kivars.h"
#include "platform/curses/curses.h"

namespace zolm::ki {

// The data file of that name: nothing (with the bell) for an empty name,
// nothing (quietly) when its definition file does not exist.
std::optional<DataFile> openname(std::string_view name, const Settings& s);
// Asks for a file or directory name and, unless a data file of that name
// exists, lets the user choose from the data files of the directory: the
// name chosen (with the directory in front), or nothing.
std::optional<std::string> choosefile(const Settings& s);
// Chooses and opens a data file; verify marks it for verification.
std::optional<DataFile> openlist(const Settings& s, bool verify);
// Creates a new data file: its definition file is written with the
// number of numeric variables asked for; nothing when cancelled or when
// the file cannot be written (its message shown).
std::optional<DataFile> createfile(curses::Window* main, const Settings& s);

}  // namespace zolm::ki
