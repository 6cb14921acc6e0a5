// Binary record framing of the package's sequential binary files.
// A record is a leading marker, the data bytes and a trailing marker.
// A marker stores v = 4*c + (n-1) in n bytes (n = 1..4, the fewest that
// hold 4*c unless 4 are asked for).  The leading marker has c = data
// length, little-endian; the trailing marker has c = data length plus the
// leading marker's size, most significant byte first, so the last byte of
// a record always tells the trailing marker's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zolm::units {

// Largest data length a marker can carry (4*c + 3 must fit in 32 bits).
inline constexpr std::uint64_t kMaxFramedLength = (std::uint64_t{1} << 30) - 1;

// Fewest marker bytes that hold 4*count (1..4); count <= kMaxFramedLength.
inline int marker_size(std::uint64_t count) {
    const std::uint64_t v = count * 4;
    if (v < (1u << 8)) return 1;
    if (v < (1u << 16)) return 2;
    if (v < (1u << 24)) return 3;
    return 4;
}

// Writes the leading marker of a record of `length` data bytes into out
// (at least 4 bytes); returns its size.  force4 asks for the 4-byte form.
inline int put_leading_marker(std::uint64_t length, bool force4, std::span<std::uint8_t> out) {
    const int n = force4 ? 4 : marker_size(length);
    const std::uint64_t v = length * 4 + static_cast<std::uint64_t>(n - 1);
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    return n;
}

// Writes the trailing marker for a record of `length` data bytes whose
// leading marker took `lead` bytes; returns its size.
inline int put_trailing_marker(std::uint64_t length, int lead, std::span<std::uint8_t> out) {
    const std::uint64_t c = length + static_cast<std::uint64_t>(lead);
    const int n = marker_size(c);
    const std::uint64_t v = c * 4 + static_cast<std::uint64_t>(n - 1);
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * (n - 1 - i)));
    return n;
}

// Decodes a leading marker from its bytes (the first byte gives the size).
// Returns the marker size, or 0 when fewer bytes are given than it needs.
int get_leading_marker(std::span<const std::uint8_t> in, std::uint64_t& length);

// Decodes a trailing marker that ends at in.end(); returns its size and
// the distance back to the record's first byte, or 0 when too few bytes.
int get_trailing_marker(std::span<const std::uint8_t> in, std::uint64_t& distance);

}  // namespace zolm::units
