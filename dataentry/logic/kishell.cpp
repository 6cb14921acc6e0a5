/*
 * Runs the program's own command prompt. Each line from a source is classified by shellline.
 * dosshell then leaves, prints a file through shellprint, reports a refused line, or hands the
 * line to the caller's run function. shellprint only proves that the file opens for reading before
 * passing its name to the platform printer. The istream overload wraps port_line as a LineSource,
 * so both entry points share one loop.
 */
#include "dataentry/logic/kishell.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "dataentry/store/kiport.h"
#include "platform/kit/base/cp437.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/files.h"
#include "platform/kit/processes/printer.h"

namespace zolm::ki {

namespace {

// The word of the line at or after pos (blanks separate words).
std::string_view word(std::string_view line, std::size_t& pos) {
    // At the end of the line pos moves to the line's size and the word is empty, so repeated calls
    // stay at the end.
    const auto from = line.find_first_not_of(' ', pos);
    if (from == std::string_view::npos) {
        pos = line.size();
        return {};
    }
    const auto end = line.find(' ', from);
    pos = end == std::string_view::npos ? line.size() : end;
    return line.substr(from, pos - from);
}

}  // namespace

ShellLine shellline(std::string_view typed) {
    // The length test comes first, so an over-long line is refused even when it reads exit.
    if (typed.size() > kShellLine) return {ShellAction::too_long, {}};
    // After the left trim the text must equal exit exactly, so trailing characters send the line
    // to run.
    if (kit::trim_left(typed) == "exit") return {ShellAction::exit, {}};
    std::size_t pos = 0;
    if (word(typed, pos) == "print") {
        // A name in double quotes runs to the closing quote (or the line's end).
        const auto from = typed.find_first_not_of(' ', pos);
        // With a quote, the name runs to the next quote; without a closing one, find gives npos
        // and substr takes the rest. So print "my notes.txt" x gives my notes.txt.
        if (from != std::string_view::npos && typed[from] == '"') {
            const std::string_view rest = typed.substr(from + 1);
            return {ShellAction::print, std::string(rest.substr(0, rest.find('"')))};
        }
        // Without a quote only the second word is taken and later words are ignored; a bare print
        // gives an empty name.
        return {ShellAction::print, std::string(word(typed, pos))};
    }
    return {ShellAction::run, std::string(typed)};
}

ReportResult shellprint(std::string_view file, std::string_view device) {
    kit::File in;
    // An empty name fails before any open attempt, and its message carries no name or reason.
    if (file.empty()) return {-1, {"fopen failed."}};
    if (!in.open(file, kit::Access::read))
        return {-1, {"fopen failed. \"" + std::string(file) + "\": " + std::strerror(in.error())}};
    // The file is closed at once, because the open only tests that it is readable before the
    // printer gets its name.
    in.close();
    const kit::PrintResult printed = kit::hand_to_printer(file, device);
    ReportResult r;
    r.result = printed.ok ? 1 : -1;
    // ok sets the result, while a message is added whenever printed is false, so the two are
    // independent.
    if (!printed.printed) r.messages.push_back(printed.message);
    return r;
}

void dosshell(const LineSource& lines, std::ostream& out, const std::function<void(const std::string&)>& run,
              std::string_view device) {
    out << '\n' << kShellBanner;
    for (;;) {
        out << '>' << std::flush;
        const std::optional<std::string> line = lines();
        // End of input leaves the loop and writes a final line break, whereas exit returns without
        // one.
        if (!line) break;
        const ShellLine asked = shellline(*line);
        switch (asked.action) {
            case ShellAction::exit:
                return;
            case ShellAction::print:
                // A name typed in the screen's character set, shown on the terminal.
                for (const auto& m : shellprint(asked.text, device).messages) out << kit::pc_to_utf8(m) << '\n';
                break;
            case ShellAction::too_long:
                out << "The line is longer than " << kShellLine << " characters.\n";
                break;
            case ShellAction::run:
                run(asked.text);
                break;
        }
    }
    out << '\n';
}

void dosshell(std::istream& in, std::ostream& out, const std::function<void(const std::string&)>& run,
              std::string_view device) {
    const LineSource lines = [&]() -> std::optional<std::string> {
        std::string line;
        if (!port_line(in, line, kShellLine + 2)) return std::nullopt;
        return line;
    };
    dosshell(lines, out, run, device);
}

std::string heapchk(std::string_view label) { return "*** " + std::string(label) + " :"; }

}  // namespace zolm::ki
