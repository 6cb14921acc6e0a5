// Saving a data file: the definition file and the case file are saved
// together. Both new files are written completely first; then the old
// files are copied to <name>.DAK and <name>.BAK and the new ones renamed
// over them, one right after the other.
#pragma once

#include <optional>
#include <string>

#include "dataentry/store/kiset.h"
#include "dataentry/store/kistore.h"
#include "dataentry/store/kivars.h"
#include "platform/kit/base/status.h"

namespace zolm::ki {

// Why ki writes nothing under name: it is, or a link there leads to, one
// of the package's own files (a folder's configuration, a settings file,
// a file the package ships), in the words of the package's other writers
// ("NAME is the configuration file of the package: nothing was written");
// nothing when it is none of these.
std::optional<std::string> package_refusal(const std::string& name);
// package_refusal of the first of the data file's files (the definition
// and case files, case_file for the latter (empty: none), and their
// previous copies) that is one of the package's own files.
std::optional<std::string> family_refusal(const DataFile& f, const std::string& case_file);

// Writes f's definition file when its definitions-changed flag is 1 and the
// store's case file when the store is modified (either may be null); with
// a case file the definition file is written too, with the number of its
// cases. On
// success the flag and the modified mark are cleared; a failure is reported
// and both stay set.
kit::Status save_files(DataFile* f, CaseStore* store);

// Writes copy's definition file and the store's cases as case_file: a
// copy of an open data file under another name (save as). Both new files
// are written completely first; old files under those names are kept as
// <name>.DAK and <name>.BAK.
kit::Status save_copy(const DataFile& copy, CaseStore& store, const std::string& case_file);

// The save command: save_files, then the settings file in the working
// directory with the data file's name as it stands.
kit::Status save_command(DataFile& f, CaseStore* store, const Settings& s, const std::string& working_dir = ".");

}  // namespace zolm::ki
