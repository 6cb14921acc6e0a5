// The program-file check on arbitrary bytes: the headers of a shared object.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/overlay/elfcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)zolm::overlay::ProgramImageFault(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
