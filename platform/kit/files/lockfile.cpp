#include "platform/kit/files/lockfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace zolm::kit {

bool same_inode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

long lock_owner_of(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    long pid = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        if (digits == 10) return 0;
        pid = pid * 10 + (text[i] - '0');
    }
    if (digits == 0 || pid < 1 || pid > 2147483647L) return 0;
    if (i < text.size() && text[i] != ' ' && text[i] != '\n' && text[i] != '\r') return 0;
    return pid;
}

long lock_owner(int fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    if (n <= 0) return 0;
    return lock_owner_of(std::string_view(buf, static_cast<std::size_t>(n)));
}

bool keeps_open(long process, const struct stat& st, int except) {
    if (process <= 0) return false;
    const std::string fds = "/proc/" + std::to_string(process) + "/fd";
    DIR* dir = ::opendir(fds.c_str());
    if (dir == nullptr) {
        if (errno != EACCES && errno != EPERM) return false;
        return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
    }
    const bool self = process == static_cast<long>(::getpid());
    bool found = false;
    while (!found) {
        const struct dirent* e = ::readdir(dir);
        if (e == nullptr) break;
        if (e->d_name[0] == '.') continue;
        char* end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        if (*end != '\0' || (self && (fd == except || fd == ::dirfd(dir)))) continue;
        struct stat open_one {};
        found = ::stat((fds + "/" + e->d_name).c_str(), &open_one) == 0 && same_inode(open_one, st);
    }
    ::closedir(dir);
    return found;
}

long lock_holder(int fd, std::chrono::milliseconds wait) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return 0;
    // A holder writes its number at once as a rule: read again soon, then
    // less and less often.
    std::chrono::microseconds step{100};
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const long named = lock_owner(fd);
        if (named > 0 && keeps_open(named, st, fd)) return named;
        // A holder that lets go removes a work lock's file: it names no one
        // any more.
        struct stat now {};
        if (std::chrono::steady_clock::now() >= until || ::fstat(fd, &now) != 0 || now.st_nlink == 0) return 0;
        std::this_thread::sleep_for(step);
        step = std::min<std::chrono::microseconds>(step * 2, std::chrono::milliseconds(20));
    }
}

LockFileTry lock_lock_file(const std::string& path) {
    using Outcome = LockFileTry::Outcome;
    LockFileTry t;
    for (int tries = 0; tries < 8; ++tries) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0) {
            // A link planted under the lock's name is taken away, never followed.
            if (errno == ELOOP && ::unlink(path.c_str()) == 0) continue;
            t.outcome = Outcome::cannot_open;
            t.error = errno;
            return t;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            ::close(fd);
            t.outcome = Outcome::not_yours;
            return t;
        }
        if (st.st_nlink == 0) {  // its last holder removed it after the open
            ::close(fd);
            continue;
        }
        if (st.st_nlink > 1) {  // a hard link: its other name is left alone
            ::close(fd);
            if (::unlink(path.c_str()) == 0 || errno == ENOENT) continue;
            t.outcome = Outcome::cannot_open;
            t.error = errno;
            return t;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EWOULDBLOCK) t.holder = lock_holder(fd);
            ::close(fd);
            t.outcome = err == EWOULDBLOCK ? Outcome::held : Outcome::cannot_lock;
            t.error = err;
            return t;
        }
        // Removed or replaced by its last holder between the open and the
        // lock: only the file the name still gives counts.
        struct stat now {};
        if (::lstat(path.c_str(), &now) != 0 || !same_inode(now, st)) {
            ::close(fd);
            continue;
        }
        t.outcome = Outcome::taken;
        t.fd = fd;
        return t;
    }
    t.outcome = Outcome::changing;
    return t;
}

}  // namespace zolm::kit
