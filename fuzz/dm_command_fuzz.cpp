// The data manager's command-file reader on arbitrary text: it never reads
// outside the text, and what it accepts keeps its promises (a file name
// of any length up to a path's, a code of printable characters of the PC
// set, a READ code of exactly 8 of them).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "hosts/datamgr/dmcommand.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm::dm;
    std::vector<Command> commands;
    const std::string m = read_commands(std::string_view(reinterpret_cast<const char*>(data), size), commands);
    if (!m.empty()) return 0;
    check(!commands.empty() && commands.back().verb == Verb::finish);
    for (const Command& c : commands) {
        if (c.verb == Verb::finish) continue;
        check(c.file.size() <= kMaxCommandFile);
        if (c.kind == FileKind::sas || c.kind == FileKind::spss) continue;
        if (c.verb == Verb::read) check(c.code.size() == 8);
        for (char ch : c.code) {
            const auto b = static_cast<unsigned char>(ch);
            check(b >= 0x20 && b != 0x7F && b != 0xFF);
        }
    }
    return 0;
}
