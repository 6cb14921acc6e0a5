// How a program ends, in one place for every program of the package: the
// signals that end a program (SIGHUP, SIGINT, SIGQUIT and SIGTERM, and the
// faults SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT) and exit. Each program
// registers what it needs:
//
// - Files removed on every way out (scratch files, lock files, new files
//   not yet renamed into place).
// - The terminal put back as it was (the screen's back end).
// - A child program: a signal that ends us is passed on to it, and it is
//   waited for, so nothing is left running or unreaped behind us.
// - Orderly ending actions (write the stored cases, flush a listing): what
//   a program does before SIGHUP, SIGINT or SIGTERM ends it. They cannot
//   run inside a signal handler, so the handler only marks the signal; the
//   program's next key wait, its next wait for the bytes of a FIFO or for
//   room in one (wait_for_bytes, wait_for_room) or a call of
//   end_if_signalled runs them and
//   then ends the program as the signal would have. The pending signal
//   sent again by the same sender (a person who asks again) ends the
//   program at once; the others that come meanwhile are the same stop come
//   by another road (a process group's signal passed on by a parent
//   program too, the hang-up of a terminal whose shell went, a closed
//   terminal's hang-up sent more than once) and change nothing.
//
// A signal that was ignored when the program started (nohup) stays
// ignored. A forked child never removes its parent's files, restores its
// parent's terminal or runs its parent's actions. Handlers keep errno.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace zolm::kit {

// Removes path when the program ends (exit or a signal), unless
// keep_at_exit(path) was called first. A relative name is kept as an
// absolute one.
void remove_at_exit(const std::string& path);
void keep_at_exit(const std::string& path);
// Registers the regular file at path as remove_at_exit does, to be removed
// only while it is still as it is now (the same file, unchanged): a file
// the program made that nothing was written into since.
void remove_at_exit_unless_changed(const std::string& path);
// Registers path as remove_at_exit does and holds it (a descriptor kept
// open and locked, as a scratch file holds itself) until keep_at_exit or
// the end: a scratch file closed but still used by name is spared by the
// sweeps of other programs' starts.
void hold_until_kept(const std::string& path);
// Removes every registered file now and forgets them (what exit does).
void remove_registered_files();

// Holds off the terminating signals for its lifetime: a file is made and
// registered under it, so that no signal comes between the two. A signal
// that came meanwhile is taken when it goes.
class ExitSignalsHeld {
public:
    ExitSignalsHeld();
    ~ExitSignalsHeld();
    ExitSignalsHeld(const ExitSignalsHeld&) = delete;
    ExitSignalsHeld& operator=(const ExitSignalsHeld&) = delete;

private:
    sigset_t old_;
};

// The terminal on fd is put back to modes, after leave (the bytes that
// leave screen mode) is written, when a signal ends the program while
// restore_terminal_on(true) is in force. At most one terminal.
void watch_terminal(int fd, const termios& modes, std::string_view leave);
void restore_terminal_on(bool on);
void forget_terminal();

// A child program this one waits for: when a signal ends this program
// meanwhile, the signal is passed on to the child (SIGKILL when it has not
// ended after two seconds) and the child is waited for, so that it is
// neither left running nor left unreaped. The child process runner
// registers every child it starts; forget_child once it was waited for.
void wait_child_at_exit(long pid);
void forget_child(long pid);

// Registers an orderly ending action; returns its number for
// drop_ending_action. Actions run newest first, each once.
int add_ending_action(std::function<void()> action);
void drop_ending_action(int id);

// The terminating signal that came and waits for the orderly end (0 when
// none).
int pending_signal();
// Where the program may stop (a key wait): when a terminating signal came,
// runs the ending actions and ends the program as the signal would have.
void end_if_signalled();
// Holds off the orderly end for its lifetime: a step that must finish and
// be told whole (a file put in place and the listing's lines that say so)
// is not cut by a signal that comes meanwhile. end_if_signalled does
// nothing while one is held; the grace time of a busy program starts again
// when it runs out meanwhile; a write that waits for room in a FIFO gives
// up after a second, as the ending actions' writes do. The pending signal
// is taken at the first stop after the last one goes. A held step must not
// wait for input.
class OrderlyEndHeld {
public:
    OrderlyEndHeld();
    ~OrderlyEndHeld();
    OrderlyEndHeld(const OrderlyEndHeld&) = delete;
    OrderlyEndHeld& operator=(const OrderlyEndHeld&) = delete;
};

// Runs the ending actions now, once (a program that ends for another
// reason that loses its user's work, such as a closed terminal).
void run_ending_actions();

// Installs the handlers; every call above does it on first use.
void watch_ending_signals();

// The wake-up of a key wait. A handler only marks its signal (a pending
// ending, a resized or continued terminal); a wait that began just after
// the program last looked at the marks would miss it and sleep on. So the
// handlers also write a byte to a pipe that the key wait polls beside the
// terminal: whenever a mark is set, the wait returns and looks again.
// wake_descriptor() is the pipe's reading end, made on its first call (never
// from a handler); wake_key_wait() is safe in a handler and does nothing
// before the pipe is made; drain_wake() empties the pipe before the marks
// are looked at.
int wake_descriptor();
void wake_key_wait();
void drain_wake();

// Waits until fd, a descriptor whose read found no bytes yet (a FIFO
// opened non-blocking, whose writer holds it open and writes nothing), has
// bytes or its end, beside the wake-up pipe: a terminating signal that
// comes meanwhile runs the ending actions and ends the program, as at a key
// wait. Returns when a read may find something: bytes, the writer's end, a
// failure, or a second gone by (a writer's end that the system does not
// report as a hang-up is then seen by the read itself).
void wait_for_bytes(int fd);
// Waits until fd, a descriptor whose write found no room (a FIFO or pipe
// written non-blocking, whose reader does not read), takes bytes again,
// beside the wake-up pipe, as wait_for_bytes waits for bytes: a
// terminating signal meanwhile runs the ending actions and ends the
// program. True when a write may go on (room, the reader's end, a failure,
// or a second gone by); false while the ending actions run and the reader
// has taken nothing for a second: the write is given up, so that a reader
// that never reads cannot keep the program from its end.
bool wait_for_room(int fd);

// A thread of the program's own work (reading ahead, writing behind),
// which handles no signal: it starts with every signal blocked, so that
// each goes to a thread that handles it. Throws as std::thread does.
template <class F>
std::thread thread_without_signals(F&& work) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
        std::thread t(std::forward<F>(work));
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        return t;
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        throw;
    }
}

}  // namespace zolm::kit
