// Fuzzes the decoding of cell values read from files: the 10-byte extended
// real and the display text of a cell with any type, flags and decimals.
#include "convert/filters/values.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace zolm::filters;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 10) return 0;
    double v = 0;
    Extended10ToDouble(data, &v);
    std::uint8_t back[10];
    DoubleToExtended10(v, back);
    DFileCell cell;
    std::memcpy(&cell.doubleValue, data, sizeof(double));
    if (size >= 18) {
        cell.type = static_cast<std::int16_t>(data[10] % 6);
        cell.decimals = static_cast<std::int16_t>(data[11] | (data[12] << 8));
        std::memcpy(&cell.flags, data + 13, 4);
        cell.intValue = static_cast<std::int16_t>(data[17]);
        const std::size_t n = std::min(size - 18, sizeof cell.text - 1);
        std::memcpy(cell.text, data + 18, n);
        cell.text[n] = '\0';
    }
    if (CellToText(cell).size() > 1023) __builtin_trap();
    CommaText(cell.doubleValue, cell.decimals);
    int d, m, y;
    DateGetDay(cell.doubleValue, &d, &m, &y);
    TimeGetSeconds(cell.doubleValue, &d, &m, &y);
    return 0;
}
