// The file-name utilities on arbitrary bytes: the input up to the first
// newline is the default file name, the rest the typed text.
#include "flib/runtime/base/filenames.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kit/base/trim.h"
#include "platform/kit/files/names.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = all.find('\n');
    const std::string_view defaults = all.substr(0, nl);
    const std::string_view typed = nl == std::string_view::npos ? std::string_view() : all.substr(nl + 1);

    for (std::string_view path : {defaults, typed}) {
        std::string drive, dir, name, type;
        zolm::FNSPLIT(path, drive, dir, name, type);
        // The parts put together give the name in local form again.
        check(drive.empty());
        check(dir + name + type == zolm::kit::dos_to_local(zolm::kit::typed_to_local(zolm::kit::trim_right(path))));
        check(dir.empty() || dir.back() == '/');
        check(name.find('/') == std::string::npos && type.find('/') == std::string::npos);
        check(type.empty() || type.front() == '.');
        check(name.find('.') == std::string::npos);
    }

    std::string result = "junk";
    const bool ok = zolm::FNEXPAND(typed, defaults, result);
    check(result.size() <= zolm::kFileSpecWidth);
    check(ok || result.empty());
    // Nothing typed and no default name gives a blank result.
    std::string d, dir, name, type;
    zolm::FNSPLIT(defaults, d, dir, name, type);
    if (name.empty() && zolm::kit::trim_right(typed).empty()) check(ok && result.empty());
    return 0;
}
