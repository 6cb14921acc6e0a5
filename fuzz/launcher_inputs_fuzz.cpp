// The launcher's look at an instruction file for the files it names: on
// arbitrary text every name found is a non-empty piece of the text between
// two quotation marks of one line, and no more names are found than the
// text has pairs of quotation marks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "menu/mxoutin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> names = zolm::instruction_quoted_names(text);
    const auto quotes =
        static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return c == '\'' || c == '`'; }));
    if (names.size() > quotes / 2) __builtin_trap();
    for (const std::string& n : names) {
        if (n.empty() || n.find_first_of(std::string_view("'`\n", 3)) != std::string::npos) __builtin_trap();
        if (text.find(n) == std::string_view::npos) __builtin_trap();
    }
    return 0;
}
