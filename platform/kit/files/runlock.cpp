#include "platform/kit/files/runlock.h"

#include "platform/kit/base/shown.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/lockfile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace zolm::kit {

namespace {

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

}  // namespace

namespace {

// Whether the lock file could not be made because nothing can be made in
// the directory: a read-only file system or folder (also for a user whom
// the folder's mode does not stop, such as on a system's own folders).
bool cannot_make_files_here(int error) {
    struct stat st {};
    if (::lstat(kRunLockFile, &st) == 0) return false;
    return error == EROFS || error == EACCES || error == EPERM || error == ENOENT || !directory_writable(kRunLockFile);
}

// The owner of the lock file when it is a plain file of another user's.
std::optional<unsigned> foreign_owner() {
    struct stat st {};
    if (::lstat(kRunLockFile, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid == ::geteuid()) return std::nullopt;
    return static_cast<unsigned>(st.st_uid);
}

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

// A foreign lock file this user cannot open: the one a live run holds
// names that run, else the file is in the way.
Status foreign_lock_refusal(unsigned owner, const std::string& action, const std::string& why, long& holder) {
    struct stat st {};
    if (::lstat(kRunLockFile, &st) == 0) {
        const LockTableAnswer a = ask_lock_table(st);
        if (a.held) {
            holder = a.holder;
            return Status::failure(another_run_message(a.holder));
        }
    }
    return Status::failure(foreign_lock_message(owner, action, why));
}

// What stands under the lock file's name when it is neither a file nor a
// link ("a folder", "a named pipe", ...), empty otherwise. Such a name is
// never opened: a named pipe would wait for good, a device might act.
std::string kind_in_the_way(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a named pipe";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return {};
    return "something that is not a file";
}

}  // namespace

LockTableAnswer ask_lock_table(const struct stat& lock_file) {
    LockTableAnswer a;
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
            // The process that took the lock may have handed it on and
            // ended (the driver takes it through the flock command).
            a.holder = keeps_open(holder, lock_file) ? holder : 0;
        }
    }
    return a;
}

std::string read_only_folder_message() {
    return "the working folder " + current_directory() +
           " cannot be written: runs cannot write their files there (VIEW can read files there, and so can "
           "the editor when the configuration's scratch folder SCRPATH lies elsewhere)";
}

std::string another_run_message(long holder) {
    return "another ZOLM run" + (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
           " is using " + shown_text(current_directory());
}

std::string foreign_lock_message(unsigned owner, const std::string& action, const std::string& why) {
    std::string who = "uid " + std::to_string(owner);
    std::vector<char> buf(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(static_cast<uid_t>(owner), &entry, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && *found->pw_name != '\0')
        who = shown_text(found->pw_name);
    std::string text = std::string("the lock file ") + kRunLockFile + " in " + shown_text(current_directory()) +
                       " belongs to another user (" + who + ")";
    if (!action.empty()) text += " and cannot be " + action + (why.empty() ? std::string() : ": " + why);
    return text +
           "; if no ZOLM run is using this folder, remove the file (or ask its owner to), else run in a folder of "
           "your own";
}

RunLock::~RunLock() {
    // A handed-down descriptor is the driver's lock: it stays open and
    // locked for the programs the driver starts after this one.
    if (fd_ >= 0 && !handed_down_) ::close(fd_);
}

Status RunLock::take() {
    if (held()) return Status::success();
    holder_ = 0;
    read_only_ = false;
    if (const auto fd = handed_down_lock()) {
        fd_ = *fd;
        handed_down_ = true;
        return Status::success();
    }
    const std::string here = current_directory();
    using Outcome = LockFileTry::Outcome;
    const std::string name = std::string(kRunLockFile) + " in " + shown_text(here);
    struct stat named {};
    if (::lstat(kRunLockFile, &named) == 0) {
        const std::string kind = kind_in_the_way(named);
        if (!kind.empty())
            return Status::failure("cannot create the lock file " + name + ": the name is taken by " + kind +
                                   "; remove or rename it, or run in another folder");
        // A second name of a file of this user's is taken away before
        // anything opens it: the file keeps its other name, untouched.
        if (S_ISREG(named.st_mode) && named.st_nlink > 1 && named.st_uid == ::geteuid()) ::unlink(kRunLockFile);
    }
    const LockFileTry t = lock_lock_file(kRunLockFile);
    switch (t.outcome) {
        case Outcome::taken:
            break;
        case Outcome::cannot_open:
            // In a folder no one may write there are no run files to share:
            // the programs that only read go on, and a run says it cannot
            // write there.
            if (cannot_make_files_here(t.error)) {
                read_only_ = true;
                return Status::success();
            }
            if (const auto owner = foreign_owner())
                return foreign_lock_refusal(*owner, "opened", std::strerror(t.error), holder_);
            return Status::failure(system_message("cannot create the lock file", name, t.error));
        case Outcome::not_yours:
            if (const auto owner = foreign_owner()) return foreign_lock_refusal(*owner, "", "", holder_);
            return Status::failure("cannot create the lock file " + name + ": it is not a file of yours");
        case Outcome::cannot_lock:
            return Status::failure(system_message("cannot lock", name, t.error));
        case Outcome::held:
            holder_ = t.holder;
            return Status::failure(another_run_message(t.holder));
        case Outcome::changing:
            return Status::failure("cannot lock " + name + ": it keeps changing");
    }
    // The process number over the last holder's, padded as the driver
    // writes it.
    char pid[32];
    const int n = std::snprintf(pid, sizeof pid, "%-12ld\n", static_cast<long>(::getpid()));
    if (::ftruncate(t.fd, 0) != 0 || ::pwrite(t.fd, pid, static_cast<std::size_t>(n), 0) != n) {
        // Only the process number is lost: the lock holds all the same.
    }
    fd_ = t.fd;
    handed_down_ = false;
    return Status::success();
}

}  // namespace zolm::kit
