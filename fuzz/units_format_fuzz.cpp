// Format texts from arbitrary bytes: compile, then write a few items of
// each kind and read them back from the same bytes as records.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/units/format.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    zolm::units::Format f;
    std::size_t pos = 0;
    std::string msg;
    if (zolm::units::compile_format(text, f, &pos, &msg) != zolm::units::IOS_OK) {
        if (pos > size || msg.empty()) __builtin_trap();
        return 0;
    }
    const zolm::units::OutItem out[] = {std::int64_t{-12345}, 3.25, std::string_view("text"), -1e-300,
                                        std::int64_t{7},      1e300};
    std::vector<std::string> lines;
    zolm::units::format_lines(f, out, lines);
    std::int32_t i = 0;
    std::int64_t l = 0;
    double d = 0;
    float x = 0;
    std::string s;
    const zolm::units::InItem in[] = {&i, &d, &s, &x, &l};
    const std::string_view records[] = {text, text.substr(size / 2), "  12.5E3 -7"};
    zolm::units::read_internal(records, f, in);
    return 0;
}
