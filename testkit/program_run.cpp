/*
 * Runs the package's programs whole through the shell and reads back what they left. run_program
 * builds one shell line: the headless screen, a key script it writes first, a dump file, then the
 * test's settings and command, optionally under timeout. That line runs in the run's directory,
 * with its input redirected and its output sent to the console file, either directly or through a
 * pipe. hook_table is built on run_program and reads the program's start-up table from that
 * console file, and hook_faults checks the table against the expected services. ScreenDump reads
 * the dump a run wrote.
 */
#include "testkit/program_run.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/kit/base/trim.h"
#include "testkit/files.h"

namespace testkit {

namespace {

// The dump holds this many text rows and then as many attribute rows; ScreenDump::read splits it
// there.
constexpr int kScreenRows = 25;

// name inside dir unless it is absolute.
std::string run_file(const ProgramRun& run, const std::string& name) {
    // With dir "/tmp/a", "keys.txt" becomes "/tmp/a/keys.txt", while "/dev/null" stays as it is.
    return !name.empty() && name.front() == '/' ? name : run.dir + "/" + name;
}

}  // namespace

std::string program_path(std::string_view name) { return std::string(ZOLM_BIN_DIR) + "/" + std::string(name); }

namespace {

// Whether a file of the program directory is one that runs write there.
bool written_by_runs(const std::string& name) {
    static const char* const kRunFiles[] = {"ZOLM90.CFG", "ZOLMEDIT.CFG", "ZOLMINIT.INI", "ZOLM.LOG", "ZOLM.LCK"};
    for (const char* f : kRunFiles)
        if (name == f) return true;
    // The hardware set-up's drivers "ZPLOTSC1.DRV" ...; the shipped ones
    // have names of their own.
    if (name.size() == 12 && name.starts_with("ZPLOT") && name.ends_with(".DRV")) return true;
    // Hidden names, and files put aside as ".BAD", are left out as well.
    return name.front() == '.' || name.ends_with(".BAD");
}

}  // namespace

void copy_program_directory(const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const fs::directory_entry& e : fs::directory_iterator(ZOLM_BIN_DIR)) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file() || written_by_runs(name)) continue;
        std::error_code ec;
        // A hard link fails across file systems or where links are refused; the file is then
        // copied, over any file already there.
        fs::create_hard_link(e.path(), to / name, ec);
        if (ec) fs::copy_file(e.path(), to / name, fs::copy_options::overwrite_existing);
    }
}

std::string shell_quote(std::string_view text) {
    std::string quoted = "'";
    // Each quote closes the quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string on_full_folder(const std::string& folder) {
    // A probe mount in a throwaway namespace: a nonzero status means no tmpfs can be mounted here,
    // so the wrap is empty.
    const int rc =
        std::system(("unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs " + folder + "' >/dev/null 2>&1").c_str());
    if (rc != 0) return {};
    const std::string s = shell_quote(folder);
    // dd fills 62 of the 64 KB; after the command, its status is kept in rc, the folder's entries
    // other than fill go to left.txt, and the shell exits with rc.
    return "unshare -m sh -c " + shell_quote("mount -t tmpfs -o size=64k tmpfs " + s + " && dd if=/dev/zero of=" + s +
                                             "/fill bs=1k count=62 2>/dev/null; %s; rc=$?; ls -A " + s +
                                             " | grep -vx fill > left.txt; exit $rc");
}

int run_program(const ProgramRun& run) {
    std::string line = "env";
    for (const std::string& name : run.unset) line += " -u " + name;
    line += " ZOLM_SCREEN=headless";
    // The script's place is kept only by the driver of a road.
    line += " ZOLM_KEYS= ZOLM_KEYS_PLACE=";
    if (!run.keys_file.empty()) {
        write_text(run_file(run, run.keys_file), run.keys);
        line += " ZOLM_KEYS_FILE=" + shell_quote(run_file(run, run.keys_file));
    } else {
        line += " ZOLM_KEYS_FILE=";
    }
    if (!run.dump_file.empty()) line += " ZOLM_SCREEN_DUMP=" + shell_quote(run_file(run, run.dump_file));
    // env applies its assignments in order, so settings in run.env come after the fixed ones and
    // win over them.
    line += " " + run.env + " " + run.command;
    // timeout wraps the whole env line; its 124 comes back like the program's own code.
    if (run.timeout > 0) line = "timeout " + std::to_string(run.timeout) + " " + line;
    const std::string console = shell_quote(run_file(run, run.console_file));
    const std::string input = " < " + shell_quote(run.input);
    std::string cmd = "cd " + shell_quote(run.dir) + " && ";
    // Through a pipe the exit code comes back in a file of its own.
    const std::string rc_file = run_file(run, ".run-exit-code");
    // A pipeline's status is cat's, so the program's code is echoed to rc_file inside the left
    // side.
    if (run.piped) {
        cmd += "((" + run.prelude + " " + line + " 2>&1" + input + "); echo $? > " + shell_quote(rc_file) +
               ") | cat > " + console;
    } else {
        cmd += "(" + run.prelude + " " + line + " > " + console + " 2>&1" + input + ")";
    }
    const int status = std::system(cmd.c_str());
    // -1 when the shell could not run or was itself killed; a program a signal ended shows as the
    // shell's 128 + signal.
    if (status == -1 || !WIFEXITED(status)) return -1;
    if (!run.piped) return WEXITSTATUS(status);
    // In piped mode a nonzero status means cd or the pipe's shell failed, so there is no code to
    // read.
    if (WEXITSTATUS(status) != 0) return -1;
    const std::string rc = read_text(rc_file);
    std::filesystem::remove(rc_file);
    return rc.empty() ? -1 : std::stoi(rc);
}

std::vector<HookRow> hook_table(std::string_view program, int& rc, std::string& errors) {
    TempDir dir("zolm-hooks");
    ProgramRun run;
    run.dir = dir.path();
    run.command = shell_quote(program_path(program));
    run.env = "ZOLM_HOOK_TABLE=1";
    rc = run_program(run);
    std::vector<HookRow> rows;
    errors.clear();
    // The table is read from out.txt, the default console_file of the run above.
    std::istringstream in(read_text(dir / "out.txt"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        HookRow r;
        std::string reached;
        // A row starts with a dotted name before the first blank and has four words; any other
        // line, such as an error message, goes to errors.
        if (line.find('.') < line.find(' ') && words >> r.name >> r.owner >> reached >> r.state) {
            r.reached = reached == "reached";
            rows.push_back(r);
        } else {
            errors += line + "\n";
        }
    }
    return rows;
}

std::vector<std::string> hook_faults(std::string_view program, std::span<const std::string_view> reached) {
    int rc = -1;
    std::string errors;
    const std::vector<HookRow> rows = hook_table(program, rc, errors);
    std::vector<std::string> faults;
    const std::string who(program);
    if (rc != 0) faults.push_back(who + ": exit code " + std::to_string(rc));
    if (!errors.empty()) faults.push_back(who + ": " + errors);
    if (rows.empty()) faults.push_back(who + ": no table");
    // seen counts rows marked reached; it differs from reached.size() when a listed service has no
    // row.
    std::size_t seen = 0;
    for (const HookRow& r : rows) {
        const bool listed = std::find(reached.begin(), reached.end(), r.name) != reached.end();
        if (r.reached != listed) faults.push_back(who + ": " + r.name + (listed ? " not reached" : " reached"));
        if (!r.reached) continue;
        ++seen;
        if (r.state != "set") faults.push_back(who + ": " + r.name + " is " + r.state);
    }
    if (seen != reached.size())
        faults.push_back(who + ": " + std::to_string(seen) + " of " + std::to_string(reached.size()) +
                         " services in the table");
    return faults;
}

ScreenDump ScreenDump::read(const std::string& file) {
    ScreenDump d;
    std::istringstream in(read_text(file));
    // Lines after the first 25 are attribute rows; a shorter file leaves attrs, or rows too,
    // short.
    for (std::string line; d.rows.size() < kScreenRows && std::getline(in, line);) d.rows.push_back(line);
    for (std::string line; d.attrs.size() < kScreenRows && std::getline(in, line);) d.attrs.push_back(line);
    return d;
}

bool ScreenDump::shows(std::string_view text) const {
    for (const std::string& r : rows)
        if (r.find(text) != std::string::npos) return true;
    return false;
}

std::string ScreenDump::row(int r) const {
    if (r < 0 || static_cast<std::size_t>(r) >= rows.size()) return "";
    return rows[static_cast<std::size_t>(r)];
}

std::string ScreenDump::trimmed_row(int r) const { return std::string(zolm::kit::trim_right(row(r))); }

std::string ScreenDump::text() const {
    std::string out;
    for (const std::string& r : rows) out += std::string(zolm::kit::trim_right(r)) + "\n";
    return out;
}

}  // namespace testkit
