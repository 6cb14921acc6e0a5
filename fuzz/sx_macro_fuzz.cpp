// Keystroke macros played back from a damaged editor work file: the input
// is the work file (82-byte records); macro 1 starts at record 0 or at the
// record named by the first byte. Playback must end without a crash.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "flib/runtime/base/reset.h"
#include "platform/kit/screen/screen.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm;
    static kit::Screen screen(std::make_unique<sx_fuzz::EscBackend>());
    reset_library();
    sx_bind_screen(&screen);
    sx_define_windows();
    std::vector<std::uint8_t> file(data, data + size);
    services().editor.read_work = [&file](std::int64_t pos, std::span<std::uint8_t, 82> rec) {
        if (pos < 0 || static_cast<std::size_t>(pos) + 82 > file.size()) return 5;
        std::memcpy(rec.data(), file.data() + pos, 82);
        return 0;
    };
    sxscreen().Macros[0] = static_cast<std::int16_t>(size > 0 ? data[0] % 8 : 0);
    SXMACRO(1000, fn::kPlayMacro);
    for (long n = 0; sxscreen().Qmacro && n < 2'000'000; ++n) {
        std::uint8_t ch = 0;
        int code = 0, f = 0;
        SXGETKEY(ch, code, f);
        (void)SXKEYCOD(code);
    }
    return 0;
}
