#include "launcher/stale_lock.h"

#include "platform/kit/files/lockfile.h"
#include "platform/kit/files/runlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zolm {

namespace {

// What the system's table of locks says about the file st.
struct TableAnswer {
    bool known = false;  // the table could be read and trusted
    bool held = false;
    long holder = 0;
};

// The table's key of a file, "MAJ:MIN:INODE", as its lines give it; empty
// when a line gives none for inode.
std::string key_of(const std::string& line, unsigned long long inode, long* holder) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // A waiter's line ("N: -> FLOCK ...") holds nothing.
    if (words.size() < 6 || words[1] == "->") return {};
    const std::string& key = words[5];
    const auto last = key.rfind(':');
    if (last == std::string::npos || key.find(':') == last) return {};
    if (key.substr(last + 1) != std::to_string(inode)) return {};
    if (holder != nullptr) *holder = std::strtol(words[4].c_str(), nullptr, 10);
    return key;
}

TableAnswer ask_lock_table(const struct stat& lock_file) {
    TableAnswer a;
    // A file of this program's own in the same folder, locked while the
    // table is read: its key shows how the table names this folder's files.
    char probe[] = "./.zolmlk.XXXXXX";
    const int fd = ::mkstemp(probe);
    if (fd < 0) return a;
    struct stat mine {};
    const bool locked = ::fstat(fd, &mine) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    std::vector<std::string> lines;
    if (locked) {
        std::ifstream table("/proc/locks");
        for (std::string line; std::getline(table, line);) lines.push_back(line);
    }
    ::unlink(probe);
    ::close(fd);
    std::string device;
    for (const std::string& line : lines) {
        const std::string key = key_of(line, mine.st_ino, nullptr);
        if (!key.empty()) device = key.substr(0, key.rfind(':') + 1);
    }
    if (device.empty()) return a;
    a.known = true;
    for (const std::string& line : lines) {
        long holder = 0;
        if (key_of(line, lock_file.st_ino, &holder) == device + std::to_string(lock_file.st_ino)) {
            a.held = true;
            a.holder = holder;
        }
    }
    return a;
}

}  // namespace

kit::Status clear_stale_foreign_lock() {
    const char* const name = kit::kRunLockFile;
    struct stat st {};
    if (::lstat(name, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid == ::geteuid()) return kit::Status::success();
    const auto owner = static_cast<unsigned>(st.st_uid);
    // A second name of another user's file is no run's lock: it goes
    // without being opened, and the file keeps its other name.
    if (st.st_nlink == 1) {
        const int fd = ::open(name, O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0) {
            // Held here, no other run can start on it while it goes.
            struct stat open_one {};
            if (::fstat(fd, &open_one) != 0 || !kit::same_inode(open_one, st)) {
                ::close(fd);
                return kit::Status::success();  // replaced meanwhile: the lock decides
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int err = errno;
                const long holder = err == EWOULDBLOCK ? kit::lock_owner(fd) : 0;
                ::close(fd);
                if (err != EWOULDBLOCK) return kit::Status::success();  // the lock reports it
                return kit::Status::failure(kit::another_run_message(holder));
            }
            const int err = ::unlink(name) == 0 ? 0 : errno;
            ::close(fd);
            if (err == 0 || err == ENOENT) return kit::Status::success();
            return kit::Status::failure(kit::foreign_lock_message(owner, "removed", std::strerror(err)));
        }
        const int open_error = errno;
        if (open_error != EACCES && open_error != EPERM) return kit::Status::success();
        const TableAnswer a = ask_lock_table(st);
        if (a.held) return kit::Status::failure(kit::another_run_message(a.holder));
        if (!a.known)
            return kit::Status::failure(kit::foreign_lock_message(owner, "opened", std::strerror(open_error)));
    }
    if (::unlink(name) != 0 && errno != ENOENT)
        return kit::Status::failure(kit::foreign_lock_message(owner, "removed", std::strerror(errno)));
    return kit::Status::success();
}

}  // namespace zolm
