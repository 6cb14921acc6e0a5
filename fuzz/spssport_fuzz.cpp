// Fuzzes the SPSS portable-file reader: recognition, the description (the
// value labels as category names) and every case up to the data's end, as
// the package's cells; each number read must come back from the digits
// the writer gives it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/spssport/spssport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zolm::kit::MemorySource src(std::span<const std::uint8_t>(data, size));
    zolm::convert::SpssPortReader r(src);
    if (r.is_SPSSFile() != 1 || !r.SPSSgetFileInfo()) return 0;
    (void)zolm::convert::spss_categories(r.variables());
    std::vector<zolm::convert::SpssValue> values;
    std::vector<zolm::convert::PortCell> cells;
    while (r.next_case(values) == 1) {
        zolm::convert::spss_cells(r.variables(), values, cells);
        // Every number read is written back in digits that give it again.
        for (const auto& v : values) {
            if (v.missing || !v.text.empty()) continue;
            double back = 0;
            if (!zolm::convert::spss_number(zolm::convert::spss_number_text(v.number), back) || back != v.number)
                __builtin_trap();
        }
    }
    return 0;
}
