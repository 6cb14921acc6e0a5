// The run lock of a working directory, "ZOLM.LCK": the programs that hand
// a run's settings on through files of the working directory (the start-up
// file, the run file, the data-entry hand-over file) hold it for as long as
// they use them, so that two runs in one directory never take or overwrite
// each other's files.
//
// The batch driver `zolm` takes the lock for the whole chain of programs it
// starts and hands it down on an open descriptor, whose number it puts in
// the environment variable ZOLM_LOCK_FD; a program it starts finds the lock
// held there and goes on. A program started by hand takes the lock itself;
// while another run holds it, the program is refused with a message naming
// that run's process.
//
// The lock file is the user's own (mode 0600): a link found under its name
// is removed, never followed. It stays in the directory after the run (the
// driver leaves it too): a lock file removed while another program is about
// to lock it would let two runs hold two files of the one name.
#pragma once

#include "platform/kit/base/status.h"

#include <sys/stat.h>

#include <string>

namespace zolm::kit {

inline constexpr const char* kRunLockFile = "ZOLM.LCK";
inline constexpr const char* kRunLockFdVariable = "ZOLM_LOCK_FD";

// What a program that would write run files says in a folder this user
// cannot write: "the working folder DIR cannot be written: runs cannot
// write their files there (VIEW can read files there, and so can the editor
// when the configuration's scratch folder SCRPATH lies elsewhere)": the
// editor keeps its work file in the scratch folder.
std::string read_only_folder_message();

// What a run says while another run holds the lock: "another ZOLM run
// (process N) is using DIR" (without the process when it is not known).
std::string another_run_message(long holder);
// What a run says when the lock file is another user's and is in its way:
// "the lock file ZOLM.LCK in DIR belongs to another user (OWNER) and cannot
// be ACTION: WHY; if no ZOLM run is using this folder, remove the file (or
// ask its owner to), else run in a folder of your own". Without an action the
// part from "and" to the reason is left out, without a reason only the
// reason. OWNER is the user name, else "uid N". The driver script says
// the same.
std::string foreign_lock_message(unsigned owner, const std::string& action, const std::string& why);

// What the system's table of locks says of the lock file st, a file this
// user may not be able to open: known when the table could be read and
// trusted, held (with the process that holds it, 0 when not given or when
// the process that took the lock has ended since) while a run holds its
// lock.
struct LockTableAnswer {
    bool known = false;
    bool held = false;
    long holder = 0;
};
LockTableAnswer ask_lock_table(const struct stat& lock_file);

class RunLock {
public:
    RunLock() = default;
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Takes the lock of the current directory: the one handed down by the
    // driver when it is this directory's, else the lock file's own. Fails,
    // with "another ZOLM run (process N) is using DIR", while another run
    // holds it (also another user's run, whose lock file this user cannot
    // open: the system's table of locks names it), and with the system's
    // reason when the lock file cannot be made; a named pipe, device,
    // socket or folder under the name refuses it at once, unopened, and a
    // second name of a file (a hard link) is taken away before anything
    // opens it. In a directory this user cannot write (a read-only file system
    // or folder) it succeeds without a lock and read_only() says so: no run
    // can write its files there, so there is nothing to share, and a
    // program that writes run files refuses to run. Taking it again while
    // it is held changes nothing.
    Status take();
    bool held() const { return fd_ >= 0; }
    // Whether take() found a directory this user cannot write.
    bool read_only() const { return read_only_; }
    // Whether the lock came down from the program that started this one.
    bool handed_down() const { return handed_down_; }
    // The process that held the lock when take() was last refused (0 when
    // it was not, or when the lock file named no process that keeps it
    // open, not even after a moment's wait for a new holder's number).
    long holder() const { return holder_; }

private:
    int fd_ = -1;
    bool handed_down_ = false;
    bool read_only_ = false;
    long holder_ = 0;
};

}  // namespace zolm::kit
