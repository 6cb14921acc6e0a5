// The help file: the input is the file's bytes. Lookups with exact keys
// and with both fallbacks must find a topic, find none or refuse the file
// with a status, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "sx/widgets/sxhelpfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm;
    const HelpRequest requests[] = {{"EDIT", "PXX", "FILE", "E56"},
                                    {"EDIT", "PXX", "NONE", "X"},
                                    {"PXD", "PXX", "INPUT", "FILE"},
                                    {"GEN", "NEWS", "*", "*"}};
    for (const HelpRequest& r : requests) {
        HelpTopic topic;
        (void)sx_help_lookup(std::span(data, size), r, topic);
    }
    return 0;
}
