// The run lock file ZOLM.LCK's reader on arbitrary bytes: the process it
// names is a process number or none, taken only from a number that stands
// whole at the start, and a lock file of those bytes is read the same; a
// holder is named only while it keeps the file open.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kit/files/lockfile.h"
#include "platform/kit/files/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const long pid = zolm::kit::lock_owner_of(text);
    if (pid < 0 || pid > 2147483647L) __builtin_trap();
    if (pid > 0 && text.find(std::to_string(pid)) == std::string_view::npos) __builtin_trap();
    // The same bytes as a lock file, read from its start (at most 32 bytes).
    int fd = -1;
    std::string name;
    if (!zolm::kit::make_unnamed_scratch("zolm-lock-fuzz", fd, name)) return 0;
    if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
        const long from_file = zolm::kit::lock_owner(fd);
        if (from_file != zolm::kit::lock_owner_of(text.substr(0, 32))) __builtin_trap();
        // A file open here alone, through the one descriptor that asks, is
        // kept open by no process its bytes may name.
        if (zolm::kit::lock_holder(fd, std::chrono::milliseconds(0)) != 0) __builtin_trap();
    }
    ::close(fd);
    return 0;
}
