// Child processes, started by argument vector (never through a shell unless
// the user typed the command), waited for, with their outcome; and the words
// of a command named in the environment.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::kit {

struct [[nodiscard]] ChildResult {
    enum class How { exited, signalled, not_started };
    How how = How::not_started;
    int exit_code = -1;        // the exit code when the child exited, else -1
    int signal = 0;            // the signal that ended the child
    std::string message;       // why the child did not exit normally; empty when it did
    bool interrupted = false;  // the child was sent an interrupt because stop_asked said so

    // Whether the child ran and exited with code 0.
    bool succeeded() const { return how == How::exited && exit_code == 0; }
};

// Runs argv[0] (searched along PATH when it holds no "/") with argv as its
// arguments, sharing our standard streams, and waits for it. With an
// output file named, the child's standard output and error go to that file
// (created or emptied) and its standard input is /dev/null, so that a
// child run under a full-screen program cannot write over the screen.
ChildResult run_program(std::span<const std::string> argv, const std::string* output = nullptr);
inline ChildResult run_program(const std::vector<std::string>& argv, const std::string* output = nullptr) {
    return run_program(std::span<const std::string>(argv), output);
}
// As above, and while the child runs, stop_asked is called about every 50
// ms: the first time it answers true the child is sent an interrupt
// (SIGINT), as a terminal's interrupt key would send it, and the child is
// waited for as before; interrupted tells that it was sent. For a program
// whose terminal takes its keys itself (a full-screen program), which the
// interrupt key does not reach as a signal.
ChildResult run_program(std::span<const std::string> argv, const std::string* output,
                        const std::function<bool()>& stop_asked);

// Runs a command line the user typed through $SHELL (else /bin/sh) with
// "-c"; a blank command starts the shell itself for the user to work in.
// The one way a person's shell or command is started: it gets neither the
// run lock handed down to this program nor its variable (runlock.h), so
// that a run started from it is one started by hand.
ChildResult run_user_command(std::string_view command);

// The words of a command given as text (a print command named in the
// environment), split as a shell splits words, without running one: blanks,
// tabs and line ends separate words; within single quotes every character
// stands for itself; within double quotes a backslash keeps only "\", "\"",
// "$" and "`" (and joins lines); elsewhere a backslash keeps the character
// after it. Nothing is expanded: "$", "*", ";" and the like are ordinary
// characters of a word. A quote left open is an error, and so the command
// is none.
struct CommandWords {
    std::vector<std::string> words;
    std::string error;  // why the text is no command; empty when it is one
    bool ok() const { return error.empty(); }
};
CommandWords split_command(std::string_view text);

// Words joined into one line for a message, each written so that
// split_command gives it back (quoted where it holds a blank, a quote or a
// backslash, or is empty).
std::string join_command(const std::vector<std::string>& words);

}  // namespace zolm::kit
