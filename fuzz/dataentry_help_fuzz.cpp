// The data-entry help file's reader on arbitrary bytes: every line is at
// most 79 characters, and every topic's page, when it has one, begins with
// the topic and holds at most 16 lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dataentry/screens/kihelp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto lines = zolm::ki::helplines(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& l : lines) {
        if (l.size() > zolm::ki::kHelpLine) __builtin_trap();
    }
    const auto topics = zolm::ki::helptopics(lines);
    // A few topics: each page search reads the whole file.
    for (std::size_t i = 0; i < topics.size() && i < 8; ++i) {
        const auto& t = topics[i];
        const auto page = zolm::ki::helppagelines(lines, t);
        if (page && (page->empty() || page->front() != t || page->size() > zolm::ki::kHelpPageLines)) __builtin_trap();
    }
    return 0;
}
