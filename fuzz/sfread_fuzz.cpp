// The save-file reader on arbitrary bytes: directory, search and records.
#include "sf_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zolm::fuzz::read_save_file(data, size, true);
    return 0;
}
