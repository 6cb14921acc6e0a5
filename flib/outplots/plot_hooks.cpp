#include "flib/outplots/plot_hooks.h"

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/base/reset.h"

namespace zolm {

namespace {

PlotFileHooks defaults() {
    PlotFileHooks h;
    h.pyhead = [](PlotArray&, std::string_view, std::int32_t, std::string_view, std::int32_t) {};
    h.pydata = [](PlotArray&, float, float, const std::array<char, 4>&, std::string_view, std::int32_t) {};
    h.pyhist = [](PlotArray&, std::span<const std::int32_t>, float, float, std::int32_t) {};
    h.plot_count = [] { return 0; };
    h.reopen_data = [] {};
    h.show_plot = [](std::int32_t) {};
    h.offer_key = [] { return runtime_hooks().keyboard_line(); };
    return h;
}

}  // namespace

PlotFileHooks& plot_file_hooks() {
    static PlotFileHooks h = defaults();
    return h;
}

const LibraryReset plot_file_hooks_joins{[] { plot_file_hooks() = defaults(); }};

bool plot_work_files() { return ggluns().LunGG > 0; }

}  // namespace zolm
