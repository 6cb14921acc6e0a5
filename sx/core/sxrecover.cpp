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

constexpr std::size_t kViewAt = 324;  // the state's /SXVIEW/, behind SXSCREEN
constexpr std::size_t kViewBytes = 250;
constexpr std::size_t kFilsizAt = 14, kNexrecAt = 16;  // within /SXVIEW/

// The text in the order of the saved line index the header names, when
// there is one to go by: a state whose own record of where it lies and how
// long the text is agrees with the header (unless lines written since lie
// over it). Records written since the state was saved lie from its start
// on, each a whole line record: they overwrite the state, and index entries
// under them are lost, as are entries beyond a cut; the entries left must
// each name a line record of their own.
std::optional<SxRecovered> by_index(std::span<const std::uint8_t> bytes, std::size_t most) {
    if (bytes.size() < kWorkRecord) return std::nullopt;
    const std::int32_t start = word(bytes, 0), count = word(bytes, 2);
    if (start < 1 || count < 1 || static_cast<std::size_t>(start) * kWorkRecord > bytes.size()) return std::nullopt;
    // The lines written since: whole line records from the state's start on.
    std::int32_t since = start;
    while (since < kMaxRecord && line_record(bytes, since)) ++since;
    const std::size_t state = static_cast<std::size_t>(start) * kWorkRecord;
    const std::size_t written = static_cast<std::size_t>(since) * kWorkRecord;
    // A state no line was written over names itself: one that does not is
    // not the state the header names (a stale one), and gives no order.
    if (state + kViewAt + kViewBytes <= bytes.size() && state + kViewAt >= written) {
        const auto view = bytes.subspan(state + kViewAt, kViewBytes);
        if (word(view, kNexrecAt) != start || word(view, kFilsizAt) != count) return std::nullopt;
    }
    SxRecovered out;
    out.ordered = true;
    std::vector<bool> named(static_cast<std::size_t>(start), false);
    bool whole = true;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t at = state + kIndexAt + 2 * static_cast<std::size_t>(i);
        if (at + 2 > bytes.size() || at < written) {
            whole = false;
            continue;
        }
        // An entry there to read that names no line record of its own is
        // damage in the index itself: no index to go by.
        const std::int32_t r = word(bytes, at);
        auto text = r >= 1 && r < start && !named[static_cast<std::size_t>(r)] ? line_record(bytes, r) : std::nullopt;
        if (!text) return std::nullopt;
        named[static_cast<std::size_t>(r)] = true;
        if (out.lines.size() < most) out.lines.push_back(std::move(*text));
    }
    if (out.lines.empty()) return std::nullopt;
    out.placed = out.lines.size();
    // The lines whose place is lost: those the index no longer names when
    // it is not whole (a line deleted before the state was saved among
    // them), then those written since.
    if (!whole)
        for (std::int32_t r = 1; r < start && out.lines.size() < most; ++r)
            if (!named[static_cast<std::size_t>(r)])
                if (auto text = line_record(bytes, r)) out.lines.push_back(std::move(*text));
    for (std::int32_t r = start; r < since && out.lines.size() < most; ++r) out.lines.push_back(*line_record(bytes, r));
    return out;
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

SxRecovered sx_recover_text(std::span<const std::uint8_t> bytes, std::size_t most) {
    if (auto text = by_index(bytes, most)) return std::move(*text);
    // No index to go by: the line records in the order they were written.
    // The header, when it still names where the saved state starts, bounds
    // the records in use.
    std::size_t records = std::min<std::size_t>(bytes.size() / kWorkRecord, kMaxRecord);
    if (bytes.size() >= kWorkRecord) {
        const std::int32_t start = word(bytes, 0);
        if (start > 1 && static_cast<std::size_t>(start) < records) records = static_cast<std::size_t>(start);
    }
    SxRecovered out;
    for (std::size_t r = 1; r < records && out.lines.size() < most; ++r)
        if (auto text = line_record(bytes, static_cast<std::int32_t>(r))) out.lines.push_back(std::move(*text));
    return out;
}

std::vector<std::string> sx_recover_lines(std::span<const std::uint8_t> bytes, std::size_t most) {
    return sx_recover_text(bytes, most).lines;
}

}  // namespace zolm
