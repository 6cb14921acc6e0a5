// Fuzzes the Quattro Pro reader: recognition and the scan of every record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/wq1/wq1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zolm::kit::MemorySource src(std::span<const std::uint8_t>(data, size));
    zolm::convert::is_WQ1File(src);
    zolm::convert::Wq1Sheet sheet;
    std::string message;
    zolm::convert::ScanWQ1(src, sheet, message);
    return 0;
}
