// The charts' save-file source on arbitrary bytes.
#include "chart_source_fuzz_support.h"
#include "platform/kit/files/bytesource.h"
#include "plot/program/sources/ptsave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zolm::fuzz::start_chart_source();
    zolm::kit::MemorySource m(std::span<const std::uint8_t>(data, size));
    // Taken or refused: what this target checks is the reading itself.
    (void)zolm::read_save_source(m, "fuzz.sav");
    zolm::fuzz::end_chart_source();
    return 0;
}
