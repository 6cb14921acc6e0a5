// The one write path: every replace, truncate, removal or rename of a file
// a person can see goes through a hold taken here first, and the one lock
// wait of the package.
//
// - hold_for_write takes the file's lock (WorkLock) on the file the name
//   gives (a symbolic link followed), after every lock that covers the
//   name is free (holders.h: the file's own, its data file family's, a
//   hold through a hard link): a holder is waited for as the package
//   waits (say the line at once, wait at most the stated time) or, with
//   no time to wait, refused at once; the refusal names the file and the
//   holder. The rule of kinds (kinds.h), asked before any wait (a file
//   that would be refused anyway is refused at once, whoever holds it)
//   and again once held: an existing file must be of the kind the writer
//   writes (a person's file when it says nothing), and never one this
//   program reads or shows; a writer with a probe of its own output's kind
//   asks it too. Only then may the caller delete, truncate, rename or
//   replace it (SafeRewrite, or remove_held / rename_held below).
// - wait_for_lock is the lock wait itself: the listing, the plot file and
//   the save file wait through it.
#pragma once

#include "platform/kit/base/status.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/workfile.h"

#include <functional>
#include <optional>
#include <string>

namespace zolm::kit {

// Puts one line on the console at once, with its line end: the caller's
// console (a screen program shows it its own way). Empty: nothing is said.
using SayLine = std::function<void(const std::string& line)>;

// " NAME is in use by another program (PROGRAM, process N): waiting for it at most
// S seconds ...": the line said once when a wait starts.
std::string waiting_line(const Holder& holder, int seconds);

// How a hold (wait_for_lock, hold_for_write) came out: a failure's message names the file and why
// it is left as it was.
struct [[nodiscard]] WriteHold : Status {
    std::optional<Holder> holder;  // the program that holds the file, when that was the reason
    bool wrong_kind = false;       // the file is of another kind
    bool own = false;              // this program holds it already, under another lock
    bool left = false;             // the person left the wait (leave_lock_waits_on): the message names the key
};

// Whether the person asks to leave a lock wait (a key typed on the
// program's screen): asked between the tries of every wait_for_lock, so
// that a wait of minutes is left as it is said, not only by a signal. The
// answer names the key that left it ("Esc"), empty while none was typed. A
// program that reads keys sets it once; none is asked until then, and
// nullptr asks none again.
void leave_lock_waits_on(std::function<std::string()> asked);

// "FILE is in use by this program itself": a hold of this program's own
// is in the way, which no wait would ever see let go.
std::string own_hold_message(const std::string& file);

// Takes lock on file (a local path; the caller resolves links as it
// wants the lock keyed), waiting up to seconds while another program
// holds it or any lock covering its name; says waiting_line at once when
// it must wait. A hold of this program's own (another of its locks) never
// lets go while it waits: refused at once, own set. A lock that cannot be
// made at all (a folder the program may not write) lets the caller go on
// unlocked (success, lock not held). A holder that does not let go in time
// fails, naming the file and the holder, and so does a wait the person
// leaves (left set). Already held by lock: success at once.
WriteHold wait_for_lock(WorkLock& lock, const std::string& file, int seconds, const SayLine& say = {});

// The last wait_for_lock of this program that did not get its file: the
// file it waited for and how it ended (the holder, the key that left it),
// for a caller that learns only that an open was refused (a unit opened
// with a lock wait sees EBUSY). nullopt when none has failed.
struct RefusedWait {
    std::string file;
    WriteHold hold;
};
std::optional<RefusedWait> last_refused_wait();

// What a writer asks of its target before it changes it.
struct WriteRule {
    // How long another program's hold is waited for; 0 refuses at once.
    int wait_seconds = 0;
    SayLine say;
    // The kind of file the writer writes: an existing file of another of
    // the package's kinds is refused, its kind named.
    FileKind writes = FileKind::person;
    // For a writer of one kind of file: whether the existing regular file
    // at path is of that kind. Empty: any file may be replaced.
    std::function<bool(const std::string& path)> kind;
    // Why a file of another kind is left (" is not a save file"): it
    // follows the file's name in the refusal.
    std::string not_kind = " is a file of another kind";
};

// Takes the hold a writer needs before it replaces, truncates, removes or
// renames target (a local path), under rule. A name this program holds
// already (owned_work_file, or lock holding it) is its own: no lock is
// taken again. On success lock holds the file (unless its lock cannot be
// made at all), until the caller lets it go.
WriteHold hold_for_write(WorkLock& lock, const std::string& target, const WriteRule& rule = {});

// The file a hold is taken on for target: target with its links followed
// (the file a write reaches), or target itself when that fails; always
// from the root, so that a name gives the same target before its file is
// made and after.
std::string hold_target(const std::string& target);

// Removes target, or renames from over to, only under a hold: refused,
// with words saying so, when lock does not hold target (to) and this
// program does not hold it otherwise, or another program holds it.
Status remove_held(const WorkLock& lock, const std::string& target);
// Empties target in place, only under a hold as remove_held: the file
// keeps its mode, owner and links, and the writer then adds to it.
Status truncate_held(const WorkLock& lock, const std::string& target);
Status rename_held(const WorkLock& lock, const std::string& from, const std::string& to);

}  // namespace zolm::kit
