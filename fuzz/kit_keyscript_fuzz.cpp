// The headless key script on arbitrary text: a script is read into keys or
// refused with a message that names the offending text, never both; no
// key comes from more characters than the script has.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/kit/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const zolm::kit::KeyScript s = zolm::kit::parse_key_script(text);
    if (!s.error.empty() && !s.keys.empty()) __builtin_trap();
    if (s.keys.size() > size) __builtin_trap();
    return 0;
}
