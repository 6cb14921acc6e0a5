// The data-entry program's settings file "kidef.def" on arbitrary text: the
// settings it gives fit their fields, every colour pair makes a PC
// attribute byte, and the writer's file reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dataentry/store/kiset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm::ki;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Settings s;
    read_settings(text, s);
    if (s.workdir.size() > kMaxWorkDir || s.workext.empty() || s.workext.size() > kMaxWorkExt) __builtin_trap();
    for (int style = 0; style < 7; ++style) {
        const int a = attribute(text_style(s, style));
        const int w = attribute(window_style(s, style));
        if (a < 0 || a > 0x7F || w < 0 || w > 0x7F) __builtin_trap();
    }
    // The writer's file gives back the same settings, as long as its first
    // line fits the 79 columns the reader takes (numbers that no colour
    // needs can make it longer).
    const std::string written = format_settings(s, "SURVEY");
    if (written.find('\n') > 79) return 0;
    Settings back;
    read_settings(written, back);
    if (!(back == s)) __builtin_trap();
    return 0;
}
