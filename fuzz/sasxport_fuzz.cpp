// Fuzzes the SAS transport reader: recognition, the descriptors and every
// observation up to the data's end, as the package's cells.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/sasxport/sasxport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zolm::kit::MemorySource src(std::span<const std::uint8_t>(data, size));
    zolm::convert::SasTransportReader r(src);
    std::int32_t nvars = 0;
    if (r.is_SASFile(nvars) != 1 || !r.SASgetFileInfo()) return 0;
    std::vector<zolm::convert::SasValue> values;
    std::vector<zolm::convert::PortCell> cells;
    while (r.next_observation(values) == 1) zolm::convert::sas_cells(r.variables(), values, cells);
    return 0;
}
