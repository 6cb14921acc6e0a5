// The key decoder on arbitrary terminal input: every byte string must
// decode to keys the package knows, without crash or hang. The first byte
// chooses the erase byte and where the input pauses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/screen/keydec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm::kit;
    if (size == 0) return 0;
    const std::uint8_t erase = (data[0] & 1) != 0 ? 8 : 127;
    const std::size_t step = 1 + (data[0] >> 1);  // chunk length: a pause after each
    std::vector<std::string> chunks;
    for (std::size_t i = 1; i < size; i += step)
        chunks.emplace_back(reinterpret_cast<const char*>(data) + i, std::min(step, size - i));
    MemoryKeyStream in(std::move(chunks));
    KeyDecoder dec(in, erase);
    std::size_t keys = 0;
    while (!dec.ended()) {
        if (auto k = dec.next(-1)) {
            const int code = key_code(*k);
            if (code < -128 || code > 999) __builtin_trap();
            if (++keys > size) __builtin_trap();  // never more keys than bytes
        }
    }
    return 0;
}
