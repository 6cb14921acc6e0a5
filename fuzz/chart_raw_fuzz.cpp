// The charts' raw-data source on arbitrary text: the first line is the
// format ("*" or blank for free format), the first byte also chooses the
// number of variables (1 to 16); the rest is the data. A source refused
// says why.
#include <string_view>

#include "chart_source_fuzz_support.h"
#include "platform/kit/files/bytesource.h"
#include "plot/program/sources/ptraw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = all.find('\n');
    const std::string_view format =
        all.substr(0, nl == std::string_view::npos ? std::min<std::size_t>(size, 64) : std::min<std::size_t>(nl, 64));
    const std::string_view rest = nl == std::string_view::npos ? std::string_view() : all.substr(nl + 1);
    zolm::fuzz::start_chart_source();
    zolm::kit::MemorySource m(rest);
    std::int32_t cases = 1000;
    const zolm::kit::Status read = zolm::read_raw_source(m, format, 1 + data[0] % 16, cases);
    // A source refused says why; one that stored cases stored no more than asked.
    if (!read.ok && read.message.empty()) __builtin_trap();
    if (read.ok && (cases < 1 || cases > 1000)) __builtin_trap();
    zolm::fuzz::end_chart_source();
    return 0;
}
