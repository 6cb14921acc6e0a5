#include "dataentry/store/kikept.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/kit/files/workfile.h"

namespace zolm::ki {

kit::Status keep_copy(const std::string& from, const std::string& to) {
    struct stat original {};
    if (::stat(from.c_str(), &original) != 0) return kit::copy_to_own_file(from, to);
    const auto mode = static_cast<std::filesystem::perms>(original.st_mode & 07777u);
    std::error_code ec;
    // The copy replacing an older one takes that one's permissions: they are
    // the original's before anything is copied.
    struct stat old {};
    if (::lstat(to.c_str(), &old) == 0 && S_ISREG(old.st_mode) && old.st_nlink == 1)
        std::filesystem::permissions(to, mode, ec);
    if (auto s = kit::copy_to_own_file(from, to); !s) return s;
    std::filesystem::permissions(to, mode, ec);
    if (ec) return kit::Status::failure("cannot give " + to + " the permissions of " + from + ": " + ec.message());
    return {};
}

}  // namespace zolm::ki
