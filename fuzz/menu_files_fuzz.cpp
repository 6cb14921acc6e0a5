// The menu's readers on arbitrary bytes: the first byte picks the
// data-entry hand-over file, the configuration file, or a listing and a
// configuration another program wrote, the rest is the file's text. What the configuration reader takes, the writer
// writes so that it reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "menu/mxki.h"
#include "menu/mxrunend.h"
#include "menu/pcmakcfg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    zolm::reset_library();
    zolm::services().runtime.screen_write = [](std::string_view) {};
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 2) {
        // A listing read back for what stopped its run; a configuration
        // another program wrote, merged with this program's settings.
        (void)zolm::mx_listing_failure(text);
        zolm::pc_standard_settings("/opt/zolm/");
        const std::string mine = zolm::pc_format_config({});
        (void)zolm::pc_read_config(zolm::pc_config_changes(mine, mine, text));
        return 0;
    }
    if (data[0] & 1) {
        if (auto kept = zolm::kidef_read(text)) {
            if (!zolm::kidef_read(zolm::kidef_format(*kept))) __builtin_trap();
        }
        return 0;
    }
    zolm::put_text(zolm::pcstuff().HOME, "/home/user/");
    zolm::pc_standard_settings("/opt/zolm/");
    if (zolm::pc_read_config(text)) return 0;
    const zolm::PCSTUFF first = zolm::pcstuff();
    const std::string written = zolm::pc_format_config({});
    // A value that still begins with a directory word is read as one again.
    for (std::size_t at = 0; at < written.size(); at = written.find('\n', at) + 1) {
        const std::string_view value = std::string_view(written).substr(at).substr(0, 13);
        if (value.size() > 8 && (value.substr(8).starts_with("CWD:") || value.substr(8).starts_with("HOME:"))) return 0;
    }
    zolm::pc_standard_settings("");
    if (zolm::pc_read_config(written)) __builtin_trap();
    const zolm::PCSTUFF& again = zolm::pcstuff();
    if (again.COLORS != first.COLORS || again.SETRUN != first.SETRUN || again.INPPATH != first.INPPATH ||
        again.PRINTER != first.PRINTER || again.EDITINI != first.EDITINI || again.SCRTYPE != first.SCRTYPE)
        __builtin_trap();
    return 0;
}
