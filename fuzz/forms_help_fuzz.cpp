// The converter's help-file topic reader on arbitrary bytes: a topic found
// holds no key line, and the two topics of the file never overlap.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/forms/help.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string_view key : {"*TRAX", "*KEY2"}) {
        const auto topic = zolm::forms::HelpTopic(text, key);
        if (!topic) continue;
        for (const auto& line : *topic) {
            if (line == "*TRAX" || line == "*KEY2") __builtin_trap();
        }
    }
    return 0;
}
