// Stand-ins for the services that the layers above the library answer for
// (the program, its screen, the host): the tests and fuzz targets of a
// library run it without those layers. Programs never link this file;
// their start-up check names a service they leave unset.
#include <optional>
#include <string>
#include <vector>

#include "flib/runtime/base/services.h"

namespace {

using namespace zolm;

template <typename H, typename F>
void fill(H& hook, F&& f) {
    if (!hook) hook = std::forward<F>(f);
}

void stand_ins(Services& s) {
    // A batch run on the console: no screen, nothing typed, nothing waited.
    fill(s.runtime.screen_write, [](std::string_view) {});
    fill(s.runtime.keyboard_line, []() -> std::optional<std::string> { return std::nullopt; });
    fill(s.runtime.wait_key, [] {});
    fill(s.runtime.reset_seeds, [] {});
    fill(s.case_listing.problem, [] { return CaseListingProblem{}; });
    fill(s.case_listing.clear_news, [] {});
    fill(s.case_listing.category_name, [](std::int32_t, float) -> std::optional<Name8> { return std::nullopt; });
    fill(s.instructions.keyboard_input, [] { return false; });
    fill(s.instructions.terminal, [] { return false; });
    fill(s.instructions.zolmle, [](std::int32_t, std::int32_t) -> std::int32_t { return 0; });
    fill(s.instructions.run_file, [] { return std::string(); });
    fill(s.instructions.pxkeep, [] {});
    // No save file, no stack names, no plot work files, no graphics.
    fill(s.plinfo.pyinit, [](std::int32_t) { return PlotStart::failed; });
    fill(s.plinfo.sfopen, [](bool) { return 0; });
    fill(s.plinfo.sfirpt, [] {});
    fill(s.plinfo.pltmsg, [] {});
    fill(s.plinfo.stack_names, [] { return std::vector<Name8>{}; });
    // No save file held, nobody else making one.
    fill(s.plinfo.save_hold, [](bool) { return true; });
    fill(s.plinfo.save_maker_wait, [](const std::string&) { return MadeElsewhere::free; });
    PlotFileServices& h = s.plot_files;
    fill(h.pyhead, [](std::span<std::int32_t>, std::string_view, std::int32_t, std::string_view, std::int32_t) {});
    fill(h.pydata,
         [](std::span<std::int32_t>, float, float, const std::array<char, 4>&, std::string_view, std::int32_t) {});
    fill(h.pyhist, [](std::span<std::int32_t>, std::span<const std::int32_t>, float, float, std::int32_t) {});
    fill(h.pycount, [](std::span<std::int32_t>, std::int32_t) {});
    fill(h.plot_count, [] { return 0; });
    fill(h.claim_added, [](std::int32_t) {});
    fill(h.reopen_data, [] {});
    fill(h.show_plot, [](std::int32_t) {});
    fill(h.close_matrix, [](std::span<std::int32_t>, std::int32_t, std::int32_t, std::int32_t) {});
    fill(h.offer_key, [] { return services().runtime.keyboard_line(); });
}

const StandardServices stand_ins_joins{stand_ins};

}  // namespace
