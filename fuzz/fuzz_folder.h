// A folder of the fuzz target's own for the files its input is written to:
// made at the first call in the temporary directory the kit names (TMPDIR,
// TEMP, TMP, else /tmp), removed when the target ends. A folder that cannot
// be made stops the target: an input never goes into a shared folder.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kit/files/scratch.h"

namespace fuzz_support {

inline std::string& fuzz_folder_name() {
    static std::string name;
    return name;
}

// The folder (prefix names it, as in "kiimportfuzz"); the prefix of the
// first call is kept.
inline const std::string& fuzz_folder(const char* prefix) {
    static const bool made = [prefix] {
        std::string& name = fuzz_folder_name();
        name = zolm::kit::temp_directory() + "/" + prefix + ".XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) __builtin_trap();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(fuzz_folder_name(), ignored);
        });
        return true;
    }();
    (void)made;
    return fuzz_folder_name();
}

}  // namespace fuzz_support
