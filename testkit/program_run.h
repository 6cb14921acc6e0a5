// Programs of the package run whole, as a person runs them: in a directory
// of their own, on the headless screen, with a key script, their standard
// output and errors kept in a file and the last screen in a dump.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

// The path of a program (or data file) of the build's program directory.
std::string program_path(std::string_view name);

// Lays out at to (a new directory) the program directory as the build makes
// it: each file of the build's program directory, hard-linked where the
// file system allows, else copied (the package replaces a file by renaming
// a new one over it, so a link is never written through). What runs write
// into a program directory is left out (the configuration files a first
// start writes, a driver the hardware set-up made, files put aside as
// ".BAD", lock and new files): a test starts from a fresh installation
// whatever a person ran from the build's program directory.
void copy_program_directory(const std::filesystem::path& to);

// text in single quotes for the shell.
std::string shell_quote(std::string_view text);

// A command wrap ("%s" where the command goes, as ProgramRun::command takes
// it) that runs the command with folder a tmpfs of 64 KB filled up to its
// last 2 KB, in a mount namespace of the run's own; what the run left in
// the folder is listed in left.txt of the working directory. Empty when no
// file system can be mounted here.
std::string on_full_folder(const std::string& folder);

// One run of a command line. Relative file names are in dir.
struct ProgramRun {
    std::string dir;                       // the working directory
    std::string command;                   // the program and its arguments, as the shell reads them
    std::string keys;                      // the key script, written to keys_file before the run
    std::string env;                       // more settings before the command: NAME=value words
    std::vector<std::string> unset;        // variables taken out of the environment
    std::string input = "/dev/null";       // the standard input
    std::string prelude;                   // shell commands run first in the run's own shell (limits)
    int timeout = 0;                       // seconds the run may take (then exit code 124); 0 for no limit
    bool piped = false;                    // the output goes through a pipe, as to a terminal, not to a file
    std::string keys_file = "keys.txt";    // empty: no key script (ZOLM_KEYS_FILE empty)
    std::string dump_file = "dump.txt";    // empty: no screen dump
    std::string console_file = "out.txt";  // the standard output and errors together
};

// Writes the key script, runs the command with ZOLM_SCREEN=headless,
// ZOLM_KEYS_FILE and ZOLM_SCREEN_DUMP set (ZOLM_KEYS empty), and returns its exit code (128 + the
// signal for a run a signal ended, as the shell reports it; -1 when the
// shell could not run). A script that runs out ends the program with exit
// code 3.
int run_program(const ProgramRun& run);

// One row of a program's table of the services that the layers above the
// library answer for, as its start-up check writes it (ZOLM_HOOK_TABLE).
struct HookRow {
    std::string name, owner;
    bool reached = false;  // the program can reach the service
    std::string state;     // "set" or "unset"
};
// Runs the program of the build's program directory in a new temporary
// directory with only its start-up check (ZOLM_HOOK_TABLE=1): its table,
// its exit code in rc and what else it wrote (the program errors) in
// errors.
std::vector<HookRow> hook_table(std::string_view program, int& rc, std::string& errors);

// What is wrong with a program's start-up wiring, asked of the real
// executable: its exit code and errors, a hook of `reached` (the services
// the program reaches) left unset, and a row that says "reached" of a hook
// not in `reached` or the reverse. Empty when the wiring is right.
std::vector<std::string> hook_faults(std::string_view program, std::span<const std::string_view> reached);

// A screen dump: the text rows (UTF-8) and then the attribute rows (two hex
// digits a cell) of the screen.
struct ScreenDump {
    std::vector<std::string> rows;
    std::vector<std::string> attrs;

    // The dump in file; empty rows when there is none.
    static ScreenDump read(const std::string& file);
    // Whether some text row holds text.
    bool shows(std::string_view text) const;
    // Text row r as dumped ("" past the end).
    std::string row(int r) const;
    // Text row r without its trailing blanks.
    std::string trimmed_row(int r) const;
    // The text rows without trailing blanks, each ended by a newline.
    std::string text() const;
};

}  // namespace testkit
