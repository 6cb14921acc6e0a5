/*
 * Reads the two-letter program code from PGMID and looks it up in the host's program list.
 * program_refusal checks that a listed program's file exists before the run's files are set up,
 * and PCRUNPGM then calls that file's entry and turns the outcome into a status.
 * command_line_level reads the debug level from the first command-line word.
 */
#include "hosts/dispatch.h"

#include <cctype>
#include <optional>
#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/run/pcconsole.h"
#include "platform/overlay/overlay.h"

namespace zolm::hosts {

namespace {

std::string program_code(const HostDef& host) {
    std::string code(pcstuff().PGMID.data(), 2);
    // Only the group that folds case upper-cases the code, so "xa" becomes "XA" before
    // find_program compares it exactly.
    if (host.fold_case)
        for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code;
}

std::string not_in_list(const HostDef& host, const std::string& code) {
    return "Program Bug: " + std::string(host.bug_name) + " cannot run program " + code;
}

}  // namespace

std::optional<std::string> program_refusal(const HostDef& host) {
    const std::string code = program_code(host);
    const ProgramDef* program = find_program(host, code);
    if (!program) return not_in_list(host, code);
    const auto dir = overlay::ExecutableDirectory();
    if (dir.empty()) return "Program directory is not known: cannot load " + std::string(program->file);
    if (overlay::FindProgramFile(dir, program->file).empty())
        return "Program file not found: " + (dir / std::string(program->file)).string();
    return std::nullopt;
}

void PCRUNPGM(const HostDef& host, std::int32_t& status) {
    status = 0;
    const std::string code = program_code(host);
    const ProgramDef* program = find_program(host, code);
    if (!program) {
        console_print(not_in_list(host, code));
        status = 4;
        return;
    }
    // A nonzero status from the entry call is printed as its message and becomes status 4.
    auto result = overlay::CallProgramEntry(overlay::ExecutableDirectory(), program->file);
    if (result.status != 0) {
        console_print(result.message);
        status = 4;
        return;
    }
    if (host.dmpc) {
        // The answer starts at 1; only when IUSERR leaves it 0 does the status become 1.
        std::int32_t answer = 1;
        IUSERR(answer, 0);
        if (answer == 0) status = 1;
    }
}

std::int32_t command_line_level(std::string_view args) {
    auto start = args.find_first_not_of(" ,");
    // An empty argument string, or one of only blanks and commas, gives level 1.
    if (start == std::string_view::npos) return 1;
    auto end = args.find_first_of(" ,", start);
    std::string_view word = args.substr(start, end == std::string_view::npos ? end : end - start);
    // Only the first 10 characters of the word are searched.
    word = word.substr(0, 10);
    std::int32_t level = 1;
    if (word.find("/d") != std::string_view::npos || word.find("/D") != std::string_view::npos) level = 4;
    // /t is tested after /d, so "/d/t" gives 2, not 4.
    if (word.find("/t") != std::string_view::npos || word.find("/T") != std::string_view::npos) level = 2;
    return level;
}

}  // namespace zolm::hosts
