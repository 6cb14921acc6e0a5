// The lock files of the work locks and the run lock: a file of the
// program's own under a fixed name, held with flock while the program
// uses what it guards, its process number inside.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <string_view>

namespace zolm::kit {

// What one try for a lock file came to.
struct LockFileTry {
    enum class Outcome {
        taken,        // fd is the open lock file, locked by this program
        cannot_open,  // error: the lock file cannot be made or its link taken away
        not_yours,    // what the name gives is not a plain file of this user's
        cannot_lock,  // error: flock failed for another reason than a holder
        held,         // another program holds it; holder is its process (0: unknown)
        changing,     // the file under the name kept being replaced by other programs
    };
    Outcome outcome = Outcome::changing;
    int fd = -1;
    int error = 0;
    long holder = 0;
};

// Opens or makes the lock file path (mode 0600, never through a link: a
// symbolic or hard link under the name is taken away first) and locks it.
// Only the file the name still gives once locked counts: one its last
// holder removed meanwhile is let go and the name tried again.
LockFileTry lock_lock_file(const std::string& path);

// The process number written at the start of a lock file, 0 when none.
long lock_owner(int fd);
// The process number that the start of a lock file's text names: blanks,
// then 1 to 10 digits of a number from 1 to 2^31 - 1, then a blank, a line
// end or the end; 0 for anything else (the file names no process).
long lock_owner_of(std::string_view text);

bool same_inode(const struct stat& a, const struct stat& b);

// Whether the process keeps the file st open: one of its descriptors (not
// `except` when the process is this program) is open on it. Another user's
// process whose descriptors the system does not show counts while it lives.
bool keeps_open(long process, const struct stat& st, int except = -1);

// How long a program refused a lock waits for its holder's number.
inline constexpr std::chrono::milliseconds kHolderNumberWait{1000};

// The process that holds the lock of the lock file open on fd, as the file
// names it. A holder writes its number just after it takes the lock, so the
// number read may still be the last holder's: it counts only while its
// process keeps the file open, and is read again until one does, for up to
// `wait`; 0 when none does by then.
long lock_holder(int fd, std::chrono::milliseconds wait = kHolderNumberWait);

}  // namespace zolm::kit
