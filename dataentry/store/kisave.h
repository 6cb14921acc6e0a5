// Saving a data file: the definition file and the case file are saved
// together. Both new files are written completely first; then the old
// files are copied to <name>.DAK and <name>.BAK and the new ones renamed
// over them, one right after the other.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dataentry/store/kiset.h"
#include "dataentry/store/kistore.h"
#include "dataentry/store/kivars.h"
#include "platform/kit/base/status.h"

namespace zolm::ki {

// Writes f's definition file when its definitions-changed flag is 1 and the
// store's case file when the store is modified (either may be null); with
// a case file the definition file is written too, with the number of its
// cases. On
// success the flag and the modified mark are cleared; a failure is reported
// and both stay set.
kit::Status save_files(DataFile* f, CaseStore* store);

// A file that a copy replaces, kept aside first: from (a local path) copied
// to the name to.
struct KeptAside {
    std::string from, to;
};

// Writes copy's definition file and the store's cases as case_file: a
// copy of an open data file under another name (save as). Both new files
// are written completely first; then the old files under those names are
// kept as aside says (all or none: a read-only file under a name there
// refuses the copy before anything is kept), and the new ones renamed over
// them.
kit::Status save_copy(const DataFile& copy, CaseStore& store, const std::string& case_file,
                      const std::vector<KeptAside>& aside);

// The save command: save_files, then the settings file in the working
// directory with the data file's name as it stands.
kit::Status save_command(DataFile& f, CaseStore* store, const Settings& s, const std::string& working_dir = ".");

}  // namespace zolm::ki
