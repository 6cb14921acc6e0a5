/*
 * Identifies a file by device and inode and checks it against the identity a starting program left
 * in the environment, so only that very file counts.
 */
#include "platform/kit/files/replaceasked.h"

#include <sys/stat.h>

#include "platform/kit/files/environ.h"

namespace zolm::kit {

std::string file_identity(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
}

bool replace_was_asked(const std::string& path) {
    const auto asked = get_env(kReplaceAskedVariable);
    // An unset or empty variable answers false, so a missing file's empty identity never matches.
    if (!asked || asked->empty()) return false;
    return *asked == file_identity(path);
}

}  // namespace zolm::kit
