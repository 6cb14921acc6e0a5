#include "platform/kit/files/runlock.h"

#include "platform/kit/files/environ.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace zolm::kit {

namespace {

bool same_inode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The descriptor the driver handed down, when it is open on this
// directory's lock file and holds its lock (a lock taken through the same
// open file is this program's already).
std::optional<int> handed_down_lock() {
    const auto given = get_env(kRunLockFdVariable);
    if (!given || given->empty()) return std::nullopt;
    char* end = nullptr;
    const long fd = std::strtol(given->c_str(), &end, 10);
    if (*end != '\0' || fd < 3 || fd > 1023) return std::nullopt;
    struct stat open_one {
    }, named{};
    if (::fstat(static_cast<int>(fd), &open_one) != 0 || !S_ISREG(open_one.st_mode)) return std::nullopt;
    if (::lstat(kRunLockFile, &named) != 0 || !S_ISREG(named.st_mode) || !same_inode(open_one, named))
        return std::nullopt;
    if (::flock(static_cast<int>(fd), LOCK_EX | LOCK_NB) != 0) return std::nullopt;
    return static_cast<int>(fd);
}

// The process number written in the lock file, 0 when there is none.
long lock_owner(int fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    return std::strtol(buf, nullptr, 10);
}

}  // namespace

RunLock::~RunLock() {
    // A handed-down descriptor is the driver's lock: it stays open and
    // locked for the programs the driver starts after this one.
    if (fd_ >= 0 && !handed_down_) ::close(fd_);
}

Status RunLock::take() {
    if (held()) return Status::success();
    holder_ = 0;
    if (const auto fd = handed_down_lock()) {
        fd_ = *fd;
        handed_down_ = true;
        return Status::success();
    }
    const std::string here = current_directory();
    for (int tries = 0; tries < 8; ++tries) {
        const int fd = ::open(kRunLockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0) {
            // A link planted under the lock's name is taken away, never followed.
            if (errno == ELOOP && ::unlink(kRunLockFile) == 0) continue;
            return Status::failure(
                system_message("cannot create the lock file", std::string(kRunLockFile) + " in " + here, errno));
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            ::close(fd);
            return Status::failure("cannot create the lock file " + std::string(kRunLockFile) + " in " + here +
                                   ": it is not a file of yours");
        }
        if (st.st_nlink == 0) {  // removed after the open: try the name again
            ::close(fd);
            continue;
        }
        if (st.st_nlink > 1) {  // a hard link: its other name is left alone
            ::close(fd);
            if (::unlink(kRunLockFile) == 0 || errno == ENOENT) continue;
            return Status::failure(
                system_message("cannot create the lock file", std::string(kRunLockFile) + " in " + here, errno));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            const long other = err == EWOULDBLOCK ? lock_owner(fd) : 0;
            ::close(fd);
            if (err != EWOULDBLOCK)
                return Status::failure(system_message("cannot lock", std::string(kRunLockFile) + " in " + here, err));
            holder_ = other;
            return Status::failure("another ZOLM run" +
                                   (other > 0 ? " (process " + std::to_string(other) + ")" : std::string()) +
                                   " is using " + here);
        }
        // Only the file the name still gives counts: one replaced between
        // the open and the lock is another program's.
        struct stat now {};
        if (::lstat(kRunLockFile, &now) != 0 || !same_inode(now, st)) {
            ::close(fd);
            continue;
        }
        // The process number over the last holder's, padded as the driver
        // writes it.
        char pid[32];
        const int n = std::snprintf(pid, sizeof pid, "%-12ld\n", static_cast<long>(::getpid()));
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid, static_cast<std::size_t>(n), 0) != n) {
            // Only the process number is lost: the lock holds all the same.
        }
        fd_ = fd;
        handed_down_ = false;
        return Status::success();
    }
    return Status::failure("cannot lock " + std::string(kRunLockFile) + " in " + here + ": it keeps changing");
}

}  // namespace zolm::kit
