// The charts' portable-file source on arbitrary text: a source refused
// says why.
#include "chart_source_fuzz_support.h"
#include "platform/kit/files/bytesource.h"
#include "plot/program/sources/ptport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zolm::fuzz::start_chart_source();
    zolm::kit::MemorySource m(std::span<const std::uint8_t>(data, size));
    const zolm::kit::Status read = zolm::read_portable_source(m, "fuzz.por");
    // A source refused says why.
    if (!read.ok && read.message.empty()) __builtin_trap();
    zolm::fuzz::end_chart_source();
    return 0;
}
