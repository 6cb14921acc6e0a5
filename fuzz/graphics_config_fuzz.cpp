// Feeds arbitrary bytes to the graphics configuration reader, the driver
// list, index and library readers, the stroke font reader and converter,
// and the driver image loader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "flib/runtime/base/reset.h"
#include "platform/gkit/driver.h"
#include "platform/gkit/font.h"
#include "plot/graphics/ggconfig.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/gglist.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscale.h"
#include "plot/graphics/ggsetup.h"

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
    // The same bytes as a driver list and as a driver library.
    const auto records = gg_list_records(std::string_view(reinterpret_cast<const char*>(data), size));
    DriverMakers makers;
    std::vector<DriverModel> models;
    if (gg_read_makers(records, makers) == 0) {
        for (int m = 1; m <= static_cast<int>(makers.names.size()); ++m) gg_read_models(records, m, models);
    }
    gg_read_models(records, 1, models);
    DriverPatch patch;
    if (!records.empty())
        gg_read_index(records, records[0].substr(0, 8), records.size() > 1 ? records[1].substr(0, 3) : "000", patch);
    std::vector<std::uint8_t> extracted;
    gg_extract_driver(bytes, size >= 8 ? std::string_view(reinterpret_cast<const char*>(data), 8) : "", extracted);
    gkit::StrokeFont font;
    std::string error;
    gkit::ReadStrokeFont(std::string_view(reinterpret_cast<const char*>(data), size), font, error);
    std::string converted;
    if (gkit::HersheyToFont(std::string_view(reinterpret_cast<const char*>(data), size), converted) &&
        !gkit::ReadStrokeFont(converted, font, error)) {
        __builtin_trap();  // a converted set must read back
    }
    gkit::DriverImage image;
    if (image.Load(bytes) >= 0) {
        image.Device();
        image.PenFor(size > 0 ? data[0] : 0);
        for (int n = 1; n <= 60; ++n) image.GdWord(n);
    }
    return 0;
}
