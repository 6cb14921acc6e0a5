// The portable-file reader on arbitrary text: directory (with the data
// format compiled and followed) and search.
#include "sf_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zolm::fuzz::read_save_file(data, size, false);
    return 0;
}
