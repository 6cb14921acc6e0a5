// Child processes, started by argument vector (never through a shell unless
// the user typed the command), waited for, with their outcome.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::kit {

struct [[nodiscard]] ChildResult {
    enum class How { exited, signalled, not_started };
    How how = How::not_started;
    int exit_code = -1;   // the exit code when the child exited, else -1
    int signal = 0;       // the signal that ended the child
    std::string message;  // why the child did not exit normally; empty when it did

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

// Runs a command line the user typed through $SHELL (else /bin/sh) with
// "-c"; a blank command starts the shell itself for the user to work in.
ChildResult run_user_command(std::string_view command);

// The words of a command given as text, split at blanks and tabs (no
// quoting, no shell).
std::vector<std::string> split_words(std::string_view text);

}  // namespace zolm::kit
