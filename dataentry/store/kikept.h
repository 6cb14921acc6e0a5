// The copy of a file kept aside before the file is replaced (a data file's
// previous definitions and cases, a typed file's old contents): a true
// copy under a name of the program's own that is readable by no one the
// original was not readable by.
#pragma once

#include <optional>
#include <string>

#include "platform/kit/base/status.h"

namespace zolm::ki {

// Why a file ki writes under a name it gives itself (a kept copy, the
// verification report, the import's error file) is not written: the file
// found under the name (a link there is replaced, never written through)
// was made read-only by its owner, and is left as every writer of the
// package leaves such a file: "SHOWN is read-only: nothing was written".
std::optional<std::string> read_only_own_name(const std::string& shown, const std::string& name);

// Why the copy of from is not kept under to (read_only_own_name): "TO, the
// copy kept of FROM, is read-only: nothing was written".
std::optional<std::string> kept_refusal(const std::string& from, const std::string& to);

// Copies the file from (a local path) to the name to, which has from's
// permissions from the moment it bears the name (the kit's copy sets them
// before it renames); a link there is replaced, never written through, and
// a read-only file there is refused (kept_refusal). A copy that cannot be
// written says so in a sentence of its own, the system's reason in it.
kit::Status keep_copy(const std::string& from, const std::string& to);

}  // namespace zolm::ki
