#include "sx/core/sxrecover.h"

#include <algorithm>
#include <optional>

#include "platform/kit/base/trim.h"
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

// What can still be read of record r, which is no sound line record: its
// printable characters in their columns (within its count when that is in
// range, else all 80), blanks at the end dropped.
std::string readable_part(std::span<const std::uint8_t> bytes, std::int32_t r) {
    const auto rec = bytes.subspan(static_cast<std::size_t>(r) * kWorkRecord, kWorkRecord);
    const std::int32_t n = word(rec, 0);
    const std::size_t count = static_cast<std::size_t>(n >= 0 && n <= kMaxLineChars ? n : kMaxLineChars);
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t c = rec[2 + i];
        text += c < 0x20 || c >= 0x7f ? ' ' : static_cast<char>(c);
    }
    text.resize(kit::trim_right(text).size());
    return text;
}

constexpr std::size_t kViewAt = 324;  // the state's /SXVIEW/, behind SXSCREEN
constexpr std::size_t kViewBytes = 250;
constexpr std::size_t kFilsizAt = 14, kNexrecAt = 16;  // within /SXVIEW/

// The end of the whole line records from start on, looking no further
// than record most: lines written since the state at start was saved lie
// there, over it.
std::int32_t written_since(std::span<const std::uint8_t> bytes, std::int32_t start, std::int32_t most = kMaxRecord) {
    std::int32_t since = start;
    while (since < most && line_record(bytes, since)) ++since;
    return since;
}

// The records from its start on that lines written since may cover while
// a state's /SXVIEW/ is still whole.
constexpr std::int32_t kViewRecords = static_cast<std::int32_t>(kViewAt / kWorkRecord) + 1;

// Whether the state at record start, when its /SXVIEW/ is there to read,
// says that it lies there and holds a text of count lines.
bool names_itself(std::span<const std::uint8_t> bytes, std::int32_t start, std::int32_t count) {
    const std::size_t at = static_cast<std::size_t>(start) * kWorkRecord + kViewAt;
    if (at + kViewBytes > bytes.size()) return false;
    const auto view = bytes.subspan(at, kViewBytes);
    return word(view, kNexrecAt) == start && word(view, kFilsizAt) == count;
}

// How a saved state was found: named by the header, or, the header naming
// none, by its own record of where it lies.
enum class Named { by_header, by_itself };

// The text in the order of the saved line index of the state at start
// whose text has count lines, when there is one to go by: a state whose
// own record of where it lies and how long the text is agrees (unless lines
// written since lie over it, which only a state the header names may have).
// Records written since the state was saved lie from its start on, each a
// whole line record: they overwrite the state, and index entries under them
// are lost, as are entries beyond a cut; the entries left must each name a
// line record of their own.
std::optional<SxRecovered> by_index(std::span<const std::uint8_t> bytes, std::size_t most, std::int32_t start,
                                    std::int32_t count, Named named_by) {
    if (start < 1 || count < 1 || static_cast<std::size_t>(start) * kWorkRecord > bytes.size()) return std::nullopt;
    // A state found by itself has no more lines over it than leave its
    // /SXVIEW/ whole: they are not looked for further.
    const std::int32_t since =
        written_since(bytes, start, named_by == Named::by_itself ? start + kViewRecords : kMaxRecord);
    const std::size_t state = static_cast<std::size_t>(start) * kWorkRecord;
    const std::size_t written = static_cast<std::size_t>(since) * kWorkRecord;
    // A state no line was written over names itself: one that does not is
    // not the state the header names (a stale one), and gives no order. A
    // state found by itself must still say so under the lines written since.
    if (state + kViewAt + kViewBytes <= bytes.size() && state + kViewAt >= written) {
        if (!names_itself(bytes, start, count)) return std::nullopt;
    } else if (named_by == Named::by_itself) {
        return std::nullopt;
    }
    SxRecovered out;
    out.ordered = true;
    std::vector<bool> named(static_cast<std::size_t>(start), false);
    std::vector<std::size_t> first_at(static_cast<std::size_t>(start), 0);  // the line first naming a record
    std::vector<bool> damaged;
    bool whole = true;
    std::int32_t bad_entries = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t at = state + kIndexAt + 2 * static_cast<std::size_t>(i);
        if (at + 2 > bytes.size() || at < written) {
            whole = false;
            continue;
        }
        // A record that is no sound line record keeps its place and what
        // can still be read of it. An entry naming no record of the text,
        // or one another entry names too, is damage in the index: which of
        // the two is right cannot be told, the record stays at its first
        // place, both lines are said damaged, and the lines the index no
        // longer names follow at the end. An index with no more sound
        // entries than such ones (a state found by itself: any such one)
        // gives no order.
        const std::int32_t r = word(bytes, at);
        const bool ours =
            r >= 1 && r < start && static_cast<std::size_t>(r) * kWorkRecord + kWorkRecord <= bytes.size();
        std::string text;
        bool bad = true;
        if (!ours || named[static_cast<std::size_t>(r)]) {
            if (named_by == Named::by_itself || 2 * ++bad_entries >= count) return std::nullopt;
            whole = false;
            if (ours && first_at[static_cast<std::size_t>(r)] < damaged.size())
                damaged[first_at[static_cast<std::size_t>(r)]] = true;
        } else if (auto sound = line_record(bytes, r)) {
            text = std::move(*sound);
            bad = false;
        } else {
            text = readable_part(bytes, r);
        }
        if (ours && !named[static_cast<std::size_t>(r)]) {
            named[static_cast<std::size_t>(r)] = true;
            first_at[static_cast<std::size_t>(r)] = out.lines.size();
        }
        if (out.lines.size() < most) {
            out.lines.push_back(std::move(text));
            damaged.push_back(bad);
        }
    }
    if (out.lines.empty()) return std::nullopt;
    out.placed = out.lines.size();
    for (std::size_t l = 0; l < damaged.size(); ++l)
        if (damaged[l]) out.damaged.push_back(l + 1);
    // The lines whose place is lost: those the index no longer names when
    // it is not whole (a line deleted before the state was saved among
    // them), then those written since. A state the header does not name may
    // be an older one than the header named: every line record it does not
    // name stays, so that no line of a later text is lost for its order.
    if (!whole || named_by == Named::by_itself)
        for (std::int32_t r = 1; r < start && out.lines.size() < most; ++r)
            if (!named[static_cast<std::size_t>(r)])
                if (auto text = line_record(bytes, r)) out.lines.push_back(std::move(*text));
    for (std::int32_t r = start; r < since && out.lines.size() < most; ++r) out.lines.push_back(*line_record(bytes, r));
    return out;
}

// The header gives no state to go by (its words damaged): a state that
// names itself, found where it lies. Only one such state that gives an
// order is taken; with two, which is the last saved cannot be told, and a
// file with more places that look like one is not a work file to go by.
std::optional<SxRecovered> by_state_found(std::span<const std::uint8_t> bytes, std::size_t most) {
    constexpr int kMostLooks = 8;
    const std::size_t records = std::min<std::size_t>(bytes.size() / kWorkRecord, kMaxRecord);
    std::optional<SxRecovered> found;
    int looks = 0;
    for (std::size_t r = 1; r < records; ++r) {
        const std::size_t at = r * kWorkRecord + kViewAt;
        if (at + kViewBytes > bytes.size()) break;
        const auto view = bytes.subspan(at, kViewBytes);
        if (word(view, kNexrecAt) != static_cast<std::int32_t>(r) || word(view, kFilsizAt) < 1) continue;
        if (++looks > kMostLooks) return std::nullopt;
        auto text = by_index(bytes, most, static_cast<std::int32_t>(r), word(view, kFilsizAt), Named::by_itself);
        if (!text) continue;
        if (found) return std::nullopt;
        found = std::move(text);
    }
    return found;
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
    const std::int32_t start = bytes.size() >= kWorkRecord ? word(bytes, 0) : 0;
    const std::int32_t count = bytes.size() >= kWorkRecord ? word(bytes, 2) : 0;
    if (auto text = by_index(bytes, most, start, count, Named::by_header)) return std::move(*text);
    // A header that names no state whose index can be read: the state
    // found by itself, when it is the only one.
    const bool header_names_state = start >= 1 && count >= 1 && names_itself(bytes, start, count);
    if (!header_names_state)
        if (auto text = by_state_found(bytes, most)) return std::move(*text);
    // No index to go by: the line records in the order they were written.
    // A header that still names where the saved state lies bounds the
    // records in use (the lines written since over the state among them);
    // one that names no state there says nothing, and bounds nothing.
    std::size_t records = std::min<std::size_t>(bytes.size() / kWorkRecord, kMaxRecord);
    if (header_names_state) records = std::min(records, static_cast<std::size_t>(written_since(bytes, start)));
    SxRecovered out;
    for (std::size_t r = 1; r < records && out.lines.size() < most; ++r)
        if (auto text = line_record(bytes, static_cast<std::int32_t>(r))) out.lines.push_back(std::move(*text));
    return out;
}

std::vector<std::string> sx_recover_lines(std::span<const std::uint8_t> bytes, std::size_t most) {
    return sx_recover_text(bytes, most).lines;
}

}  // namespace zolm
