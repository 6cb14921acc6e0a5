// The data-entry definition-file reader on arbitrary bytes: what it takes,
// the writer writes, and that reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dataentry/store/kidch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zolm::ki::DataFile f;
    if (!zolm::ki::parse_definition(std::span(data, size), f, "fuzz.DCH").ok) return 0;
    std::vector<std::uint8_t> once, twice;
    if (!zolm::ki::format_definition(f, once).ok) __builtin_trap();
    zolm::ki::DataFile back;
    if (!zolm::ki::parse_definition(once, back, "again.DCH").ok) __builtin_trap();
    if (!zolm::ki::format_definition(back, twice).ok || once != twice) __builtin_trap();
    return 0;
}
