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
#include <optional>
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
            if (const auto owner = foreign_owner()) {
                return Status::failure(foreign_lock_message(*owner, "opened", std::strerror(t.error)));
            }
            return Status::failure(system_message("cannot create the lock file", name, t.error));
        case Outcome::not_yours:
            if (const auto owner = foreign_owner()) return Status::failure(foreign_lock_message(*owner, "", ""));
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
