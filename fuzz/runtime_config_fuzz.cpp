// The configuration-file reader and the start-up file reader on arbitrary
// bytes: the first byte picks the reader, the rest is the file's text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "flib/runtime/run/pcinifil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    zolm::reset_library();
    zolm::services().runtime.screen_write = [](std::string_view) {};
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    zolm::put_text(zolm::pcstuff().HOME, "/home/user/");
    if (data[0] & 1) {
        zolm::pc_standard_settings("/opt/zolm/");
        (void)zolm::pc_read_config(text);
        zolm::pc_derive_work_names();
        std::int32_t colors[7];
        (void)zolm::pc_read_colors(zolm::full_text(zolm::pcstuff().COLORS), colors, 7);
    } else if (auto group = zolm::pc_parse_initfile(text)) {
        // Every start-up line the reader takes, the writer can write back.
        if (!zolm::pc_format_initfile(*group)) __builtin_trap();
    }
    return 0;
}
