#include "platform/units/framing.h"

namespace zolm::units {

int marker_size(std::uint64_t count) {
    const std::uint64_t v = count * 4;
    if (v < (1u << 8)) return 1;
    if (v < (1u << 16)) return 2;
    if (v < (1u << 24)) return 3;
    return 4;
}

int put_leading_marker(std::uint64_t length, bool force4, std::span<std::uint8_t> out) {
    const int n = force4 ? 4 : marker_size(length);
    const std::uint64_t v = length * 4 + static_cast<std::uint64_t>(n - 1);
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    return n;
}

int put_trailing_marker(std::uint64_t length, int lead, std::span<std::uint8_t> out) {
    const std::uint64_t c = length + static_cast<std::uint64_t>(lead);
    const int n = marker_size(c);
    const std::uint64_t v = c * 4 + static_cast<std::uint64_t>(n - 1);
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * (n - 1 - i)));
    return n;
}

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
    for (std::size_t i = in.size() - static_cast<std::size_t>(n); i < in.size(); ++i) v = (v << 8) | in[i];
    distance = v >> 2;
    return n;
}

}  // namespace zolm::units
