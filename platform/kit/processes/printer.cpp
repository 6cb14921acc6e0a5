#include "platform/kit/processes/printer.h"

#include "platform/kit/base/trim.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/processes/process.h"

#include <array>
#include <vector>

namespace zolm::kit {

namespace {

// The print command's words, or why ZOLMPRINT names none.
CommandWords command_words() {
    const std::string named = get_env("ZOLMPRINT").value_or("");
    CommandWords words = split_command(named);
    if (!words.ok()) {
        words.error = "ZOLMPRINT=" + named + ": " + words.error;
    } else if (words.words.empty()) {
        if (auto lpr = find_program("lpr")) words.words.push_back(*lpr);
    }
    return words;
}

// Copies file into a new scratch file named after the device.
Status keep_copy(const std::string& file, std::string_view device, std::string& kept) {
    std::string prefix = "zolm-";
    for (char c : device) prefix += (c == '/' || c == '\0') ? '_' : fold_case(c);
    prefix += '-';
    File in;
    if (Status s = in.open(file, Access::read); !s) return s;
    ScratchFile out;
    if (Status s = out.create(prefix, ".prn"); !s) return s;
    std::array<std::byte, 65536> buf;
    for (;;) {
        auto got = in.read(buf);
        if (!got) return Status::failure(system_message("cannot read", in.name(), in.error()));
        if (*got == 0) break;
        if (!out.file().write(std::span(buf.data(), *got)))
            return Status::failure(system_message("cannot write", out.name(), out.file().error()));
    }
    if (!out.file().close()) return Status::failure(system_message("cannot write", out.name(), out.file().error()));
    out.keep();
    kept = out.name();
    return Status::success();
}

// The last non-blank line a print command wrote (at most 200 characters),
// to say why it failed.
std::string last_line(const std::string& file) {
    File in;
    if (!in.open(file, Access::read)) return {};
    std::string text;
    std::array<std::byte, 4096> buf;
    while (text.size() < 65536) {
        auto got = in.read(buf);
        if (!got || *got == 0) break;
        text.append(reinterpret_cast<const char*>(buf.data()), *got);
    }
    text.resize(trim_right(text, " \r\n").size());
    const auto start = text.find_last_of('\n');
    std::string line = text.substr(start == std::string::npos ? 0 : start + 1);
    if (line.size() > 200) line.resize(200);
    return line;
}

}  // namespace

std::vector<std::string> print_command() { return command_words().words; }

bool printer_ready() {
    const std::vector<std::string> argv = print_command();
    return !argv.empty() && find_program(argv.front()).has_value();
}

PrintResult hand_to_printer(std::string_view file, std::string_view device) {
    PrintResult r;
    auto path = resolve_name(file);
    if (!path || is_device_name(file)) {
        r.message = "cannot print " + std::string(file) + ": no such file";
        return r;
    }

    const CommandWords words = command_words();
    std::vector<std::string> argv = words.words;
    r.failure = words.error;
    std::string shown_failure = r.failure;
    if (!argv.empty()) {
        // Messages name the command without the file it was given: the
        // caller's printout is mostly a scratch copy, gone once this
        // returns; the copy kept is named on its own.
        r.named = join_command(argv);
        // A name beginning with "-" would be read as an option.
        argv.push_back(argument_name(*path));
        r.command = join_command(argv);
        // What the command writes goes to a file, not over the screen of
        // the program that prints; its last line says why it failed.
        ScratchFile log;
        std::string output = "/dev/null";
        if (log.create("zolmprint-", ".txt") && log.file().close()) output = log.name();
        ChildResult child = run_program(argv, &output);
        if (child.succeeded()) {
            r.printed = r.ok = true;
            r.message = "printed with " + r.named;
            return r;
        }
        // How it ended names the program alone when it did not exit.
        const bool exited = child.how == ChildResult::How::exited;
        const std::string why = " ended with exit code " + std::to_string(child.exit_code);
        const std::string said = last_line(output);
        const std::string reason = said.empty() ? std::string() : " (" + said + ")";
        r.failure = (exited ? r.command + why : child.message) + reason;
        shown_failure = (exited ? r.named + why : child.message) + reason;
    }

    Status kept = keep_copy(*path, device, r.kept_file);
    if (!kept) {
        r.kept_file.clear();
        r.message = (shown_failure.empty() ? "" : shown_failure + "; ") + kept.message;
        return r;
    }
    r.ok = true;
    r.message = (shown_failure.empty() ? "no print command; " : shown_failure + "; ") + "output for " +
                std::string(device) + " is in " + r.kept_file;
    return r;
}

std::string print_report(const PrintResult& r, std::string_view what) {
    std::string said(what);
    if (r.printed) return said.empty() ? "Printed with " + r.named : said + " printed with " + r.named;
    said += said.empty() ? "Not printed" : " not printed";
    return said + ": " + (r.message.empty() ? std::string("no print command") : r.message);
}

}  // namespace zolm::kit
