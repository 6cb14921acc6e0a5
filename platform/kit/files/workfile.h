// Files a program owns while it runs: work files with fixed names (the
// editor's work file, the run file, the converter's command file, a data
// file open in data entry) and the scratch files it makes.
//
// - Removal on every way out: a registered file is removed when the program
//   ends, by exit or by a signal (ending.h).
// - Ownership: a WorkLock on a file is a lock file beside it, locked with
//   flock() and holding the owner's process number, and a lock on the
//   file's own inode while the file exists (on every member of a data file
//   family, for a lock on its NAME.DCH), so that a name that reaches the
//   file through a hard link sees it held too (holders.h). A second
//   program that asks for the same file, by any name, is refused with a
//   message naming the file and that process. The lock goes with the
//   program, however it ends.
// - Link safety: a work file is opened or created exclusively with mode
//   0600; a link found under its name is removed and never written through.
//   A file the program owns through a WorkLock is rewritten the same way
//   (rewrite.h asks owned_work_file()).
// - Sweeps: a start removes the stale files a killed run of the same
//   program left (see sweep_stale_files).
#pragma once

#include "platform/kit/base/ending.h"
#include "platform/kit/base/status.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/kinds.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::kit {

// Takes an exclusive lock on an open descriptor without waiting: true when
// this program now holds it. A scratch file holds one for its lifetime, so
// that a sweep can tell a live file from a stale one.
bool hold_file(int fd);

class WorkLock {
public:
    WorkLock() = default;
    ~WorkLock() { release(); }
    WorkLock(const WorkLock&) = delete;
    WorkLock& operator=(const WorkLock&) = delete;
    WorkLock(WorkLock&& other) noexcept;
    WorkLock& operator=(WorkLock&& other) noexcept;

    // Takes the lock on file (a local path, kept as an absolute one) for
    // this program; a lock held
    // on another file is let go first. Fails, naming file and the other
    // program's process, when that program holds it; fails as well when
    // the lock file cannot be made.
    Status take(const std::string& given);
    // What this program holds the file as (a listing, a save file): said in
    // the lock's record from the next take() on (and at once when held), so
    // that another program's writer of another kind refuses the file before
    // it holds a byte, rather than waiting for it.
    void hold_as(FileKind kind);
    // Lets the lock go and removes the lock file.
    void release();
    // Takes the hold on the file's own inode again: for a file made after
    // take() (a listing opened once its lock is held) or replaced by
    // renaming a new file over it (SafeRewrite::commit does it itself).
    void renew();
    bool held() const { return fd_ >= 0; }
    // Whether the lock is held on the file given (named as for take()).
    bool holds(const std::string& given) const;
    // The process that held the file when take() was last refused (0 when
    // it was not, or its number was not known).
    long holder() const { return holder_; }
    // The file another program held when take() was last refused for it:
    // the file given, or the member of its data file family that is held
    // (empty when it was not so refused).
    const std::string& held_file() const { return held_file_; }
    // Whether take() was last refused because another program holds the
    // file, or its lock file kept changing under other programs' hands:
    // worth trying again, where any other refusal is not.
    bool busy() const { return busy_; }
    const std::string& file() const { return file_; }
    // The lock file of file: ".NAME.lock" beside it.
    static std::string lock_name(const std::string& file);

private:
    void let_go_inodes();
    int fd_ = -1;
    long holder_ = 0;
    bool busy_ = false;
    std::string file_, lock_;
    std::string held_file_;
    std::vector<int> inodes_;  // the held files' own inode locks
    FileKind holds_ = FileKind::none;
};

// Renews the holds (WorkLock::renew) of this program's locks that cover
// path: called when path was replaced by renaming a new file over it.
void renew_holds(const std::string& path);

// Holds a work file with a fixed name (a run file, a hand-over file) as
// this program's for its lifetime, unless the program holds it already: a
// rewrite meanwhile replaces a link under the name, never writing through
// it, and makes a new file with mode 0600. A file another program holds is
// refused (status() names it and that program).
class WorkFileHold {
public:
    explicit WorkFileHold(std::string_view name);
    const Status& status() const { return status_; }

private:
    WorkLock lock_;
    Status status_ = Status::success();
};

// Whether path names a file this program holds a WorkLock on.
bool owned_work_file(const std::string& path);
// Declares path (a local path) a work file of this program: one that may
// hold text not yet saved (the run file, the converter's command file), so
// a rewrite that makes it anew makes it for its owner alone (0600). Every
// other new file, held or not, takes the mode the person's umask gives.
// A WorkFileHold and open_work_file declare their file so.
void work_file(const std::string& path);
// Whether path was declared so.
bool is_work_file(const std::string& path);
// Whether a rewrite of path replaces a link under its name (a file being
// written by rewrite_own_file or copy_to_own_file).
bool replaces_links(const std::string& path);

// Rewrites (as rewrite_file) or copies (as copy_file) a file whose name the
// program gives itself (a settings file, a previous copy): a link found
// under the name is replaced, never written through.
Status rewrite_own_file(std::string_view target, std::string_view text);
Status copy_to_own_file(std::string_view from, std::string_view to);

// Opens the work file path (a local path) for reading and writing. A missing
// file is created exclusively with mode 0600; a symbolic or hard link found
// under the name is removed and a new file made in its place, so nothing is
// written through it. A directory, device or FIFO, or a file of another
// user, is refused with a message naming it.
Status open_work_file(const std::string& path, File& file);

// Removes from dir the files named prefix + six characters + suffix (as
// ScratchFile names them, the six carrying the kit's mark: carries_mark)
// that belong to this user, that no running program holds (see hold_file;
// a record lock, fcntl or lockf, counts too) and that were not changed for
// the last grace seconds: what a killed run left. A name without the mark
// is a person's, whatever its shape. Returns how many were removed.
int sweep_stale_files(const std::string& dir, std::string_view prefix, std::string_view suffix, int grace = 5);

// The names of one kind of a program's scratch files: prefix + six
// characters + suffix; with after_any, any text may stand before the
// prefix (a work file named after the data file it holds).
struct StaleKind {
    std::string_view prefix;
    std::string_view suffix;
    bool after_any = false;
    // A run of decimal digits, of any length, stands in place of the six
    // characters (a pool file numbered by its program's counter).
    bool digits = false;
};
// Sweeps the files of one kind from dir as above.
int sweep_stale_files(const std::string& dir, const StaleKind& kind, int grace = 5);

// The files a killed run of any program leaves beside the files it
// rewrites (".NAME.new-XXXXXX", marked) and lock files of programs that
// are gone (".NAME.lock" holding a WorkLock's record and nothing else),
// swept from dir in the same way.
int sweep_stale_rewrites(const std::string& dir, int grace = 5);

// Declares, beside the code that makes them, the kind of names a module
// gives the scratch files it makes in the temporary directory: the start
// sweep of every program built with the module takes what a killed run of
// it left, so the sweep follows what a program makes rather than a list
// kept in its main. A namespace-scope object:
//   const kit::ScratchKind kPoolFiles{{"PMF", ".TMP", false, true}};
// A kind whose type the program learns only as it runs (the type its
// settings give its work files) is declared with its prefix alone and
// swept from the time give_suffix() names the type:
//   const kit::ScratchKind kCaseFiles{".ki", true, kit::ScratchKind::typed_at_run_time};
class ScratchKind {
public:
    explicit ScratchKind(StaleKind kind);
    enum TypedAtRunTime { typed_at_run_time };
    ScratchKind(std::string_view prefix, bool after_any, TypedAtRunTime);
    // The type of a kind typed at run time; a type that cannot end a file's
    // name (empty, or with a "/") leaves the kind unswept.
    void give_suffix(std::string_view suffix) const;

private:
    std::size_t index_;
};

// Sweeps dir (a scratch folder other than the temporary directory: the one
// the configuration names, the work folder a program's settings give) of
// the stale files of every kind the program's modules declare
// (ScratchKind). Returns how many were removed.
int sweep_scratch_folder(const std::string& dir, int grace = 5);

// What a start sweeps, once per program (the kit calls it when the screen
// opens): stale new files and locks in the working directory, and the
// stale scratch files of the kit's own kinds and of those the program's
// modules declare (ScratchKind) in the temporary directory.
void sweep_at_start();

// The start of every program of the package, first thing in its main: a
// write past the file-size limit (ulimit -f) fails with EFBIG, and a write
// to a FIFO or pipe whose reader has gone fails with EPIPE, and each goes
// the program's way for a write that failed, in place of SIGXFSZ or
// SIGPIPE ending it without a word (a child program gets SIGPIPE back); a program the batch driver started is ended
// with it (SIGTERM when the driver goes), and so is a program whose parent
// asked it to end with it (kEndsWithParent); then the start's sweep
// (sweep_at_start).
void start_program();

// The variable of a child's environment by which the program that starts
// it asks it to end with it, whatever ends that program (a kill -9
// included): its value is the parent's process number and the name of the
// program asked. That program's start_program takes it out of its
// environment, has the system end it (SIGTERM) when its parent goes, and
// ends at once when its parent is gone already; any other program (one the
// child starts through a shell) leaves it. ends_with_this_program gives the
// value for this program and the child program named (its file's name).
inline constexpr const char* kEndsWithParent = "ZOLM_ENDS_WITH";
std::string ends_with_this_program(std::string_view child);

// A file name handed to another program as an argument: a name beginning
// with "-" gets "./" before it, so it is never read as an option.
std::string argument_name(const std::string& name);

}  // namespace zolm::kit
