// The headless key script reader (ZOLM_KEYS) on arbitrary text: it reads
// the script or names its error, and a script read drives the headless
// back end through polling, discarding and waiting without crash or hang,
// every key read or dropped exactly once.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/kit/screen/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm::kit;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    KeyScript script = parse_key_script(text);
    if (!script.error.empty()) {
        if (!script.keys.empty() || !script.waits.empty()) __builtin_trap();
        return 0;
    }
    if (script.keys.size() > size) __builtin_trap();  // never more keys than bytes
    for (std::size_t i = 0; i < script.waits.size(); ++i) {
        if (script.waits[i] > script.keys.size()) __builtin_trap();
        if (i > 0 && script.waits[i] <= script.waits[i - 1]) __builtin_trap();
    }
    const std::size_t total = script.keys.size();
    HeadlessBackend backend(std::move(script), "");
    CellBuffer cells;
    // Poll, discard or wait, chosen by the script's own bytes, with a wait
    // at least once a round of them; a wait only while keys are left (with
    // none it ends the program).
    std::size_t steps = 0;
    while (backend.keys_left() > 0) {
        const std::size_t before = backend.keys_left();
        const std::size_t at = steps % (size + 1);
        switch (at == size ? 2 : data[at] % 3) {
            case 0:
                backend.poll_key();
                break;
            case 1:
                backend.discard_keys();
                break;
            default:
                backend.wait_key(cells);
                break;
        }
        if (backend.keys_left() > before) __builtin_trap();
        if (++steps > (total + 1) * (size + 1)) __builtin_trap();  // each wait reads a key
    }
    return 0;
}
