// Fuzzes the filter library's readers of text: the line reader (with a
// buffer size taken from the first byte) and the parsers of number, date and
// time texts applied to each line.
#include "convert/filters/support.h"
#include "convert/filters/values.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace zolm::filters;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int bufSize = 1 + data[0] % 64 + (data[0] & 0x80 ? 512 : 0);
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    auto file = DFileFileFromSource(std::make_unique<zolm::kit::MemorySource>(bytes), "fuzz");
    std::vector<char> line(static_cast<std::size_t>(bufSize));
    std::size_t lines = 0;
    int n;
    while ((n = DFileReadLine(file.get(), line.data(), bufSize)) >= 0) {
        if (n >= bufSize || line[static_cast<std::size_t>(n)] != '\0') __builtin_trap();
        double v = 0;
        ParseNumber(line.data(), &v);
        ParseCurrency(&v, line.data());
        ParseDate(&v, line.data());
        ParseTime(&v, line.data());
        ParseDateTime(&v, line.data());
        int a = 0, b = 0, c = 0;
        DFileLooksNumeric(line.data(), &a, &b, &c);
        StripQuotes(line.data());
        // Every call consumes at least one byte, so the loop ends.
        if (++lines > bytes.size() + 1) __builtin_trap();
    }
    return 0;
}
