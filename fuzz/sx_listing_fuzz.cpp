// The listing scroll-back reader on arbitrary output text: every record
// read forward and again after stepping back, one per line of the text,
// none holding a line end or a leading form feed. The first byte is the
// step of the backward walk.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sx/console/listing_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t step = 1 + data[0] % 7;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    zolm::ListingReader r;
    r.load(text);
    if (r.position() != r.size()) __builtin_trap();
    std::string record;
    if (r.read(record)) __builtin_trap();  // at the end, as a file opened for appending
    r.rewind();
    std::size_t n = 0;
    while (r.read(record)) {
        ++n;
        if (record.find('\n') != std::string::npos) __builtin_trap();
        if (!record.empty() && record.front() == '\f') __builtin_trap();
    }
    if (n != r.size() || n > text.size()) __builtin_trap();
    // Walking back from the end reaches the first record and stops there.
    r.to_end();
    while (r.position() > 0) {
        const std::size_t before = r.position();
        r.backspace(step);
        if (r.position() >= before) __builtin_trap();
        if (!r.read(record)) __builtin_trap();
        r.backspace(1);
    }
    r.backspace(step);
    if (r.position() != 0) __builtin_trap();
    return 0;
}
