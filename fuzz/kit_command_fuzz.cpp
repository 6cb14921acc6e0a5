// The splitter of a command named in the environment (ZOLMPRINT) on
// arbitrary bytes: it ends, gives words or an error (never both), and the
// words written back for a message split into the same words again.
#include "platform/kit/processes/process.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const zolm::kit::CommandWords got = zolm::kit::split_command(text);
    if (!got.ok() && !got.words.empty()) __builtin_trap();
    if (got.ok() && zolm::kit::split_command(zolm::kit::join_command(got.words)).words != got.words) __builtin_trap();
    return 0;
}
