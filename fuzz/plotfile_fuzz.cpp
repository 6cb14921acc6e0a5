// Plot files from arbitrary bytes: the record split and the reader, fresh
// and appending after plots already in the work files, and the dump's
// listing of every record in both layouts.
#include <cstdint>

#include "flib/outplots/plotfile_reader.h"
#include "plot/editor/work/pltdmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)zolm::read_plot_file(bytes, {});
    (void)zolm::read_plot_file(bytes, {.Maxplt = 32000, .Maxdata = 500, .append = true});
    std::int32_t r = 0;
    for (const auto& rec : zolm::split_plot_records(bytes).records) {
        ++r;
        (void)zolm::pltdmp_record_lines(r, rec.data, false);
        (void)zolm::pltdmp_record_lines(r, rec.data, true);
    }
    return 0;
}
