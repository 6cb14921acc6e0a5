#include "sx/core/sxrecover.h"

#include <algorithm>
#include <optional>

#include "sx/core/sxlines.h"

namespace zolm {
namespace {

constexpr std::size_t kIndexAt = 1150;  // the saved line index, behind the state's fixed part

std::int32_t word(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)));
}

// The text of record r when it is a line record.
std::optional<std::string> line_record(std::span<const std::uint8_t> bytes, std::int32_t r) {
    const std::size_t at = static_cast<std::size_t>(r) * kWorkRecord;
    if (r < 1 || at + kWorkRecord > bytes.size()) return std::nullopt;
    const auto rec = bytes.subspan(at, kWorkRecord);
    const std::int32_t n = word(rec, 0);
    if (n < 0 || n > kMaxLineChars) return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kMaxLineChars); ++i) {
        const std::uint8_t c = rec[2 + i];
        if (static_cast<std::int32_t>(i) >= n) {
            if (c != ' ') return std::nullopt;
        } else {
            if (c < 0x20 || c == 0x7f) return std::nullopt;
            text += static_cast<char>(c);
        }
    }
    return text;
}

// The lines in the order of the saved line index, when the header names
// one that can be read whole and names line records only.
std::optional<std::vector<std::string>> by_index(std::span<const std::uint8_t> bytes, std::size_t most) {
    if (bytes.size() < kWorkRecord) return std::nullopt;
    const std::int32_t start = word(bytes, 0), count = word(bytes, 2);
    if (start < 1 || count < 1 || static_cast<std::size_t>(count) > most) return std::nullopt;
    const std::size_t at = static_cast<std::size_t>(start) * kWorkRecord + kIndexAt;
    if (at + 2 * static_cast<std::size_t>(count) > bytes.size()) return std::nullopt;
    std::vector<std::string> lines;
    std::vector<bool> named(static_cast<std::size_t>(start), false);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t r = word(bytes, at + 2 * static_cast<std::size_t>(i));
        // An index naming a record twice is no index to go by.
        if (r < 1 || r >= start || named[static_cast<std::size_t>(r)]) return std::nullopt;
        named[static_cast<std::size_t>(r)] = true;
        auto text = line_record(bytes, r);
        if (!text) return std::nullopt;
        lines.push_back(std::move(*text));
    }
    return lines;
}

}  // namespace

bool sx_line_record_sound(std::span<const std::uint8_t> record) {
    if (record.size() != kWorkRecord) return false;
    const std::int32_t n = word(record, 0);
    if (n < 0 || n > kMaxLineChars) return false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kMaxLineChars); ++i) {
        const std::uint8_t c = record[2 + i];
        if (static_cast<std::int32_t>(i) < n ? c == 0 : c != ' ') return false;
    }
    return true;
}

std::vector<std::string> sx_recover_lines(std::span<const std::uint8_t> bytes, std::size_t most) {
    if (auto lines = by_index(bytes, most)) return std::move(*lines);
    // Records are taken in increasing order: the header, when it still
    // names where the saved state starts, bounds the records in use.
    std::size_t records = std::min<std::size_t>(bytes.size() / kWorkRecord, kMaxRecord);
    if (bytes.size() >= kWorkRecord) {
        const std::int32_t start = word(bytes, 0);
        if (start > 1 && static_cast<std::size_t>(start) < records) records = static_cast<std::size_t>(start);
    }
    std::vector<std::string> lines;
    for (std::size_t r = 1; r < records && lines.size() < most; ++r)
        if (auto text = line_record(bytes, static_cast<std::int32_t>(r))) lines.push_back(std::move(*text));
    return lines;
}

}  // namespace zolm
