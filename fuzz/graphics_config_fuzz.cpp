// Feeds arbitrary bytes to the graphics configuration reader and to the
// driver image loader, and draws with whatever device words a driver holds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "flib/runtime/reset.h"
#include "platform/gkit/driver.h"
#include "plot/graphics/ggconfig.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscale.h"

using namespace zolm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reset_library();
    const std::span<const std::uint8_t> bytes(data, size);
    if (gg_config_take(bytes) == 0) {
        // A configuration taken must write back to the same first block.
        const auto again = gg_config_bytes();
        if (!std::equal(again.begin(), again.begin() + 222, bytes.begin())) __builtin_trap();
        AxisColumn a{};
        a[0] = ggsizes().Axsiz[0];
        a[1] = ggsizes().Axsiz[1];
        a[2] = ggsizes().Axsiz[2];
        a[3] = ggsizes().Hchar[0];
        TickLabels labels;
        GGTICK(a, labels);
        float origin = 0, step = 0;
        std::int32_t nint = 0;
        SCALE2(a[0], a[1], static_cast<std::int32_t>(ggsizes().Pencode[0]) - 128, origin, step, nint);
    }
    gkit::DriverImage image;
    if (image.Load(bytes) >= 0) {
        image.Device();
        image.PenFor(size > 0 ? data[0] : 0);
        for (int n = 1; n <= 60; ++n) image.GdWord(n);
    }
    return 0;
}
