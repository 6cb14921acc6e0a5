// Plot files from arbitrary bytes: the record split and the reader, fresh
// and appending after plots already in the work files.
#include <cstdint>

#include "flib/outplots/plotfile_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)zolm::read_plot_file(bytes, {});
    (void)zolm::read_plot_file(bytes, {.Maxplt = 32000, .Maxdata = 500, .append = true});
    return 0;
}
