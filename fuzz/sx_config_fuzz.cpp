// The editor configuration file: the input is the file's bytes. The
// reader must accept it or refuse it with a status, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "flib/runtime/base/reset.h"
#include "sx/editor/sxedit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm;
    reset_library();
    SxConfigImage img;
    int slot = 0;
    (void)sx_parse_config(std::span(data, size), img, slot);
    return 0;
}
