// DOS pattern matching and DOS name resolution on arbitrary bytes. The
// input up to the first newline is a pattern, the rest a name; the whole
// input is also resolved as a DOS-style name inside a small sandbox, and
// shown as the screens show names; the pattern lists the sandbox's folders.
#include "platform/kit/files/dirsearch.h"
#include "platform/kit/files/folderlist.h"
#include "platform/kit/files/names.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

char sandbox[] = "/tmp/kit-fuzz-XXXXXX";

void leave_sandbox() {
    std::error_code ec;
    std::filesystem::remove_all(sandbox, ec);
}

bool enter_sandbox() {
    if (::mkdtemp(sandbox) == nullptr || ::chdir(sandbox) != 0) return false;
    std::atexit(leave_sandbox);
    ::mkdir("Data", 0700);
    ::mkdir("Data/Sub", 0700);
    std::ofstream("Data/Survey.INP") << "x";
    std::ofstream("ZOLM90.CFG") << "x";
    std::ofstream("zolmxa4.ovl") << "x";
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool sandboxed = enter_sandbox();
    if (!sandboxed) return 0;
    std::string_view all(reinterpret_cast<const char*>(data), size);
    std::size_t nl = all.find('\n');
    std::string_view pattern = all.substr(0, nl);
    std::string_view name = nl == std::string_view::npos ? std::string_view() : all.substr(nl + 1);

    bool m = zolm::kit::dos_match(pattern, name);
    // Matching is blind to ASCII case: the same answer for a folded name.
    std::string folded(name);
    for (char& c : folded) c = zolm::kit::fold_case(c);
    if (m != zolm::kit::dos_match(pattern, folded)) __builtin_trap();

    (void)zolm::kit::device_name(all);
    (void)zolm::kit::dos_to_local(all);
    if (auto r = zolm::kit::resolve_name(all)) {
        if (!zolm::kit::usable_name(*r)) __builtin_trap();
    }
    (void)zolm::kit::local_name(all);
    // A name as the screens show it: one byte for each UTF-8 character.
    if (zolm::kit::local_to_typed(all).size() > all.size()) __builtin_trap();
    (void)zolm::kit::list_folder(pattern, {.limit = 2, .stems = true});
    return 0;
}
