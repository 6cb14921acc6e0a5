// A program of the package run on a pseudo-terminal, as a person runs it in
// a terminal window: the window's end is the test's, which reads what the
// program draws, types keys, sends signals or closes the window.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace testkit {

// The 25 rows of 80 columns a terminal shows after the bytes a program sent
// it: cursor moves (CSI row;col H) followed, every other escape sequence and
// control character skipped, each character one column, any character
// outside ASCII (box lines, braille dots, blocks) as "#".
std::vector<std::string> terminal_rows(std::string_view term);
// The same rows, each ended by a newline.
std::string terminal_text(std::string_view term);
// Text without its blanks, line ends and box sides ("\u2502"): a message
// box wraps its words over several rows, so a message is looked for in
// what a program showed with both unwrapped.
std::string unwrapped(std::string_view text);

// How long a wait of PtyProgram looks by default before it gives up: a
// bound against a program that hangs, never a measure of speed, so it is
// long enough for a loaded machine (a wait ends as soon as what it waits
// for comes).
inline constexpr int kPtyWaitSeconds = 90;

class PtyProgram {
public:
    PtyProgram() = default;
    // Ends a program still running (SIGKILL) and closes the window.
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // Starts argv (argv[0] a path) in dir on an 80 x 25 terminal (or the
    // size given to resize) whose controlling process it is, with env
    // (NAME=value) set in ours, a NAME alone in env taken out, and
    // ZOLM_SCREEN and the key script's variables taken out. TERM is xterm
    // unless env sets it or takes it out. With ignore_hangup the program
    // starts with SIGHUP ignored, as nohup starts it. False when there is
    // no pseudo-terminal here.
    bool start(const std::string& dir, const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
               bool ignore_hangup = false);
    // Reads what the program writes until it has written text, for up to
    // seconds; the bytes read so far are in output().
    bool wait_for(std::string_view text, int seconds = kPtyWaitSeconds);
    // Reads whatever comes within the next milliseconds.
    void drain(int milliseconds);
    // Reads what the program writes until it sits in its key wait with
    // every byte typed at the terminal taken: blocked in a poll without a
    // time limit, the terminal's input empty (bytes typed and still on
    // their way to the program's side counted in), everything it wrote
    // read (what is on its way to our side included).
    // False when it did not come to that within seconds (or ended).
    bool wait_key_wait(int seconds = kPtyWaitSeconds);
    // Types bytes at the terminal.
    void type(std::string_view bytes);
    // Gives the window another size (before start: the size it starts
    // with); a running program is told by SIGWINCH.
    void resize(int cols, int rows);
    void signal(int sig);
    // Closes the window: the terminal hangs up.
    void hang_up();
    // Waits for the program to end: its exit code, or 128 + the signal
    // that ended it; -1 when it was still running after seconds (it is
    // then killed).
    int wait_end(int seconds = kPtyWaitSeconds);
    // Whether the terminal is in its line mode (canonical, echoing), as a
    // shell wants it.
    bool line_mode() const;
    bool running();

    const std::string& output() const { return output_; }
    // Forgets what was read so far (wait_for then looks only at what comes).
    void clear_output() { output_.clear(); }
    pid_t pid() const { return pid_; }

private:
    bool read_some(int timeout_ms);

    int master_ = -1;
    std::string slave_;
    int cols_ = 80, rows_ = 25;
    pid_t pid_ = -1;
    std::string output_;
};

}  // namespace testkit
