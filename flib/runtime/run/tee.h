// The console tee: while it runs, every listing line shown on the console
// is also appended to a file, with the listing's carriage control (a form
// feed before a new page). Only the lines are copied, never prompts or the
// terminal's own control sequences.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zolm {

namespace units {
class Units;
}

class ConsoleTee {
public:
    ConsoleTee();
    ~ConsoleTee();
    ConsoleTee(const ConsoleTee&) = delete;
    ConsoleTee& operator=(const ConsoleTee&) = delete;

    // Starts copying into the file, appending; a running tee is stopped
    // first. False (and no tee) when the file cannot be opened.
    bool start(std::string_view file);
    // Why the last start could not open the file: its errno (0: not the system).
    int open_error() const;
    // Stops copying and closes the file. A line that could not be written,
    // here or while copying, is kept as lost output (note_lost_output).
    void stop();
    // Stops copying and closes the file without a word (the library's reset,
    // the end of the program).
    void drop();
    bool running() const { return running_; }
    // The file being copied into ("" when stopped).
    const std::string& file() const { return file_; }
    // Copies one listing record: its carriage-control character and text,
    // the PC set written as UTF-8 as in the listing file.
    void copy(char cc, std::string_view text);
    // Writes out what is copied so far, so that the file holds every line
    // shown; a failure is kept as lost output, as for a line.
    void flush();

private:
    void end(bool report);

    std::unique_ptr<units::Units> table_;
    std::string file_;
    bool running_ = false;
};

// The run's console tee; reset_library() stops it.
ConsoleTee& console_tee();

}  // namespace zolm
