// Test support: programs of the package run whole from a temporary program
// directory, on the headless screen, with their exit code, their standard
// output and the last screen dump.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sx/tests/sx_test_util.h"
#include "testkit/program_run.h"

namespace launch_test {

namespace fs = std::filesystem;
using sx_test::read_text_file;
using sx_test::TempFiles;

class ProgramDir {
public:
    // programs: copied from the build's program directory; stand_ins:
    // empty files under their names (what the installed-program scan sees).
    ProgramDir(const std::vector<std::string>& programs, const std::vector<std::string>& stand_ins) : dir(stand_ins) {
        for (const std::string& p : programs)
            fs::copy_file(fs::path(ZOLM_BIN_DIR) / p, fs::path(dir.dir) / p, fs::copy_options::overwrite_existing);
    }
    void write(const std::string& name, const std::string& text) const { testkit::write_text(path(name), text); }
    std::string read(const std::string& name) const { return read_text_file(dir.dir + "/" + name); }
    bool exists(const std::string& name) const { return fs::exists(dir.dir + "/" + name); }
    std::string path(const std::string& name) const { return dir.dir + "/" + name; }

    // Runs the command line (see prog) in the working directory cwd (this
    // directory when empty) on the headless screen with the key script
    // keys and the extra environment env; returns the exit code and keeps
    // the standard output and standard error in console.
    int run_line(const std::string& line, const std::string& keys, const std::string& cwd = "",
                 const std::string& env = "") {
        testkit::ProgramRun r;
        r.dir = cwd.empty() ? dir.dir : cwd;
        r.command = line;
        r.keys = keys;
        r.env = env;
        r.unset = {"ZOLMCFG", "DNEWS"};
        r.keys_file = path("keys.txt");
        r.dump_file = path("dump.txt");
        r.console_file = path("stdout.txt");
        r.timeout = timeout;
        const int rc = testkit::run_program(r);
        console = read("stdout.txt");
        return rc;
    }
    // Gives every start of the named programs a key script of its own, as a
    // person types into each program in turn: the n-th start (counting all
    // of them) reads scripts[n - 1] (none past the end) and leaves its last
    // screen in dump.<n>. Each program is moved aside to "real-" + its name
    // and started by a wrapper under its own name (through a link of that
    // name, since a group host is the host it is started as).
    void key_script_per_start(const std::vector<std::string>& programs, const std::vector<std::string>& scripts) {
        fs::create_directories(path("real"));
        for (const std::string& p : programs) {
            fs::rename(path(p), path("real-" + p));
            fs::create_symlink("../real-" + p, path("real/" + p));
            write(p, "#!/bin/sh\nd='" + dir.dir + "'\n" +
                         "n=$(( $(cat \"$d/started\" 2>/dev/null || echo 0) + 1 ))\n"
                         "echo $n > \"$d/started\"\n"
                         "[ -f \"$d/keys.$n\" ] || : > \"$d/keys.$n\"\n"
                         "ZOLM_KEYS= ZOLM_KEYS_FILE=\"$d/keys.$n\" ZOLM_SCREEN_DUMP=\"$d/dump.$n\" exec \"$d/real/" +
                         p + "\" \"$@\"\n");
            fs::permissions(path(p), fs::perms::owner_all);
        }
        for (std::size_t i = 0; i < scripts.size(); ++i) write("keys." + std::to_string(i + 1), scripts[i]);
    }
    // The text rows of a screen dump, without trailing blanks.
    std::string dump_text(const std::string& name) const { return testkit::ScreenDump::read(path(name)).text(); }

    // A program of this directory, quoted for a command line.
    std::string prog(const std::string& name) const { return "'" + path(name) + "'"; }
    int run(const std::string& program, const std::string& args, const std::string& keys) {
        return run_line(prog(program) + " " + args, keys);
    }
    // A text row of the last screen dump, without trailing blanks.
    std::string dump_row(int r) const { return testkit::ScreenDump::read(path("dump.txt")).trimmed_row(r); }

    TempFiles dir;
    std::string console;
    int timeout = 0;  // seconds a run may take (then exit code 124); 0 for no limit
};

}  // namespace launch_test
