// Fuzzes the SPSS portable-file reader: recognition, the description and
// every case up to the data's end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/spssport/spssport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zolm::kit::MemorySource src(std::span<const std::uint8_t>(data, size));
    zolm::convert::SpssPortReader r(src);
    if (r.is_SPSSFile() != 1 || !r.SPSSgetFileInfo()) return 0;
    std::vector<zolm::convert::SpssValue> values;
    while (r.next_case(values) == 1) {
    }
    return 0;
}
