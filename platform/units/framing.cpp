/*
 * Decodes the record markers laid out in framing.h: the size byte's low two bits give the byte
 * count minus one, and the value shifted right by two gives the count.
 */
#include "platform/units/framing.h"

namespace zolm::units {

int get_leading_marker(std::span<const std::uint8_t> in, std::uint64_t& length) {
    if (in.empty()) return 0;
    const int n = (in[0] & 3) + 1;
    if (in.size() < static_cast<std::size_t>(n)) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint64_t{in[static_cast<std::size_t>(i)]} << (8 * i);
    length = v >> 2;
    return n;
}

int get_trailing_marker(std::span<const std::uint8_t> in, std::uint64_t& distance) {
    if (in.empty()) return 0;
    const int n = (in.back() & 3) + 1;
    if (in.size() < static_cast<std::size_t>(n)) return 0;
    std::uint64_t v = 0;
    // Most significant byte first: last bytes 0x01 0x0D give n 2, v 269, distance 67.
    for (std::size_t i = in.size() - static_cast<std::size_t>(n); i < in.size(); ++i) v = (v << 8) | in[i];
    distance = v >> 2;
    return n;
}

}  // namespace zolm::units
