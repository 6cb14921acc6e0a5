// The key-place file (ZOLM_KEYS_PLACE) on arbitrary bytes, for a script of
// a length the first byte chooses: its place in the script is read, named
// as another script's, or refused with a reason; a place taken always lies
// within the script, and the line written for it reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kit/screen/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zolm::kit::KeyPlace;
    using zolm::kit::read_key_place;
    if (size == 0) return 0;
    const std::size_t keys = data[0];
    const std::string fingerprint = std::to_string(keys) + " 0 12345";
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const KeyPlace p = read_key_place(text, fingerprint, keys);
    switch (p.kind) {
        case KeyPlace::Kind::ours: {
            if (p.next > p.typed || p.typed > keys) __builtin_trap();
            const KeyPlace again = read_key_place(
                fingerprint + " " + std::to_string(p.next) + " " + std::to_string(p.typed) + "\n", fingerprint, keys);
            if (again.kind != KeyPlace::Kind::ours || again.next != p.next || again.typed != p.typed) __builtin_trap();
            break;
        }
        case KeyPlace::Kind::damaged:
            if (p.why.empty()) __builtin_trap();
            break;
        case KeyPlace::Kind::none:
        case KeyPlace::Kind::other:
            break;
    }
    return 0;
}
