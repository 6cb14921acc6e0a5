// Message layout with any text, level and line size: GETSEM must never read
// or write out of bounds, whatever a caller builds into a message.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    zolm::reset_library();
    zolm::services().runtime.write_record = [](std::int32_t, char, std::string_view) {};
    zolm::pcunits().line_size() = data[0];
    zolm::BLINIT();
    const std::int32_t level = static_cast<std::int8_t>(data[1]);
    zolm::GETSEM(level, std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
    return 0;
}
