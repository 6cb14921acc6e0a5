#include "platform/kit/files/settingslock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/kit/files/names.h"

namespace zolm::kit {

namespace {

// The folder of the file the name gives, links followed; for a file not
// made yet, the folder it is to be made in.
std::string settings_folder(std::string_view name) {
    const std::string path = local_name(name).value_or(std::string(name));
    std::string file = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        file = real;
        std::free(real);
    }
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

SettingsLock::SettingsLock(std::string_view name, std::chrono::milliseconds wait) {
    fd_ = ::open(settings_folder(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    // A writer holds it for the moment of one write: tried again soon, then
    // less and less often.
    std::chrono::microseconds step{200};
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // A file system without locks: written as without a lock.
            ::close(fd_);
            fd_ = -1;
            return;
        }
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(step);
        step = std::min<std::chrono::microseconds>(step * 2, std::chrono::milliseconds(20));
    }
    ::close(fd_);
    fd_ = -1;
    status_ = Status::failure("cannot write " + std::string(name) +
                              ": another program is writing the settings in its folder");
}

SettingsLock::~SettingsLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace zolm::kit
