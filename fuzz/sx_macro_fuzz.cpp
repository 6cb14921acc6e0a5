// Keystroke macros played back from a damaged editor work file: the input
// is the work file (82-byte records); macro 1 starts at record 0 or at the
// record named by the first byte. Playback must end without a crash.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "sx/core/sxkeys.h"
#include "sx/core/sxlines.h"
#include "sx/core/sxscreen.h"
#include "sx_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm;
    const std::string dir = sx_fuzz::fresh_library("/tmp/zsxmfuzz");
    if (dir.empty()) return 0;
    std::ofstream(dir + "ZOLMEDIT.TMP", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!sx_open_work()) return 0;
    sx_define_windows();
    sxscreen().Macros[0] = static_cast<std::int16_t>(size > 0 ? data[0] % 8 : 0);
    SXMACRO(1000, fn::kPlayMacro);
    for (long n = 0; sxscreen().Qmacro && n < 2'000'000; ++n) {
        std::uint8_t ch = 0;
        int code = 0, f = 0;
        SXGETKEY(ch, code, f);
        (void)SXKEYCOD(code);
    }
    sx_close_work();
    return 0;
}
