// The lock files of the work locks and the run lock: a file of the
// program's own under a fixed name, held with flock while the program
// uses what it guards, its process number inside.
#pragma once

#include <sys/stat.h>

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

}  // namespace zolm::kit
