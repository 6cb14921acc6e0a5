// The copy of a file kept aside before the file is replaced (a data file's
// previous definitions and cases, a typed file's old contents): a true
// copy under a name of the program's own that is readable by no one the
// original was not readable by.
#pragma once

#include <string>

#include "platform/kit/base/status.h"

namespace zolm::ki {

// Copies the file from (a local path) to the name to, which has from's
// permissions from the moment it bears the name (the kit's copy sets them
// before it renames); a link there is replaced, never written through.
kit::Status keep_copy(const std::string& from, const std::string& to);

}  // namespace zolm::ki
