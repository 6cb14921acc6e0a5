#include "flib/casedata/records/formrc_ahead.h"

#include <algorithm>
#include <cstring>

#include "flib/instructions/format/format_compile.h"
#include "flib/runtime/run/flunit.h"
#include "platform/kit/base/cp437.h"
#include "platform/units/units.h"

namespace zolm::readers {

namespace {

// Fields converted ahead at most: a record of more takes the rest the
// ordinary way.
constexpr std::size_t kMostFields = 256;

}  // namespace

FieldsAhead::FieldsAhead(std::span<const std::int32_t> forq, std::int32_t nv, std::int32_t nw, const FieldRules& rules,
                         std::size_t room)
    : nw_(std::max(nw, 1)), rules_(rules) {
    const auto word = [&](std::size_t pos) -> std::int32_t { return pos <= forq.size() ? forq[pos - 1] : 0; };
    const std::int64_t area = std::int64_t{nw_} * 8;
    // Every compiled format starts with its group and a record advance:
    // the first record's items follow, up to the next advance or group.
    std::int64_t column = 1;
    std::size_t pos = 5;
    if (word(1) == kFmtGroup && word(4) == kFmtRecord) {
        for (bool more = true; more && spots_.size() < kMostFields;) {
            const std::int32_t code = word(pos);
            switch (code) {
                case kFmtNumeric:
                case kFmtNumericE:
                case kFmtScaled:
                case kFmtScaledE:
                case kFmtChar: {
                    const std::int32_t kind = std::abs(code);
                    const std::int32_t repeat = word(pos + 1), width = word(pos + 2);
                    const std::int32_t decimals = kind == kFmtChar ? -1 : word(pos + 3);
                    const std::int32_t scale = kind == kFmtScaled ? word(pos + 4) : 0;
                    if (repeat < 1 || width < 1 || width > kFmtMaxWidth || (kind != kFmtChar && decimals < 0)) {
                        more = false;
                        break;
                    }
                    for (std::int32_t k = 0; k < repeat && more; ++k) {
                        if (static_cast<std::int64_t>(spots_.size()) >= nv || column + width - 1 > area ||
                            spots_.size() >= kMostFields) {
                            more = false;
                            break;
                        }
                        // A character field keeps its place; it is never
                        // taken from here (no decimals match -1).
                        spots_.push_back({static_cast<std::int32_t>(column), width, decimals, scale});
                        column += width;
                    }
                    pos += kind == kFmtChar ? 3 : kind == kFmtScaled ? 5 : 4;
                    break;
                }
                case kFmtColumn:
                    column = word(pos + 1);
                    more = column >= 1;
                    pos += 2;
                    break;
                case kFmtSkip:
                    column += word(pos + 1);
                    more = word(pos + 1) >= 0;
                    pos += 2;
                    break;
                default:
                    more = false;
            }
        }
    }
    // The values, then a byte for each that tells it converted and one
    // that tells all did.
    extra_ = spots_.empty() ? 0 : (spots_.size() * 5 + 1 + 3) / 4 * 4;
    plan_whole(forq, nv);
    // A record taken whole: a flag (in a word of its own) and the case
    // work's results.
    if (whole_ && room > 0) {
        results_at_ = extra_;
        room_ = (room + 3) / 4 * 4;
        extra_ += 4 + room_;
    }
}

bool FieldsAhead::set_case_work(std::shared_ptr<const CaseWork> work, std::size_t need) const {
    if (!work || results_at_ == 0 || need > room_ || work_.load(std::memory_order_relaxed) != nullptr) return false;
    owned_work_ = std::move(work);
    work_.store(owned_work_.get(), std::memory_order_release);
    return true;
}

void FieldsAhead::plan_whole(std::span<const std::int32_t> forq, std::int32_t nv) {
    if (nv < 1 || static_cast<std::size_t>(nv) != spots_.size()) return;
    const auto word = [&](std::size_t pos) -> std::int64_t {
        return pos >= 1 && pos <= forq.size() ? forq[pos - 1] : std::int64_t{-1000};
    };
    // The walk from the format's start: the group, its record advance.
    if (word(1) != kFmtGroup || word(2) < 1 || word(3) == -1000 || word(4) != kFmtRecord) return;
    const std::int64_t area = std::int64_t{nw_} * 8;
    std::int64_t column = 1, reach = 0;
    std::int32_t read = 0;
    std::size_t pos = 5;
    while (read < nv) {
        const std::int64_t code = word(pos);
        if (code == kFmtNumeric || code == kFmtNumericE || code == kFmtScaled || code == kFmtScaledE) {
            const bool scaled = std::abs(code) == kFmtScaled;
            const std::int64_t repeat = word(pos + 1), width = word(pos + 2), decimals = word(pos + 3);
            if (scaled && word(pos + 4) == -1000) return;
            if (repeat < 1 || width < 1 || width > kFmtMaxWidth || decimals < 0) return;
            // Every field of the item with a variable and inside the record.
            if (repeat > nv - read || column - 1 + repeat * width > area) return;
            read += static_cast<std::int32_t>(repeat);
            column += repeat * width;
            reach = std::max(reach, column - 1);
            pos += scaled ? 5 : 4;
        } else if (code == kFmtColumn) {
            if (word(pos + 1) < 1) return;
            column = word(pos + 1);
            pos += 2;
        } else if (code == kFmtSkip) {
            if (word(pos + 1) < 0 || column + word(pos + 1) > area) return;
            column += word(pos + 1);
            pos += 2;
        } else {
            return;
        }
    }
    if (word(pos) != kFmtEnd) return;
    whole_ = true;
    whole_plan_ = {static_cast<std::int32_t>(pos), static_cast<std::int32_t>(column), reach};
}

std::size_t FieldsAhead::prepare(char* line, std::size_t size, std::byte* extra) const {
    // A data file is UTF-8 or PC-set bytes; a field counts characters of
    // the PC set. A line of ASCII, the usual one, is both.
    if (!all_ascii(line, size)) size = kit::utf8_to_pc_in_place(line, size);
    if (spots_.empty()) return size;
    // The record area as the reader fills it: the line's first characters,
    // blanks after its end.
    auto* ok = reinterpret_cast<unsigned char*>(extra) + spots_.size() * 4;
    ok[spots_.size()] = 0;
    if (results_at_ != 0) extra[results_at_] = std::byte{0};
    char area[8 * 1024];
    const auto chars = static_cast<std::size_t>(nw_) * 8;
    const char* rec = line;
    if (size < chars) {
        if (chars > sizeof area) {
            // No values: each field is converted by the walk.
            std::memset(ok, 0, spots_.size());
            return size;
        }
        std::memcpy(area, line, size);
        std::memset(area + size, ' ', chars - size);
        rec = area;
    }
    const std::size_t converted = numeric_fields(rec, spots_, rules_, extra, ok);
    ok[spots_.size()] = whole_ && converted == spots_.size() ? 1 : 0;
    if (results_at_ != 0 && ok[spots_.size()] != 0) {
        if (const CaseWork* work = work_.load(std::memory_order_acquire);
            work != nullptr && work->evaluate(extra, spots_.size(), extra + results_at_ + 4))
            extra[results_at_] = std::byte{1};
    }
    return size;
}

bool FieldsAhead::serves(std::int32_t nw, const FieldRules& r) const {
    // An empty field that leaves the variable as the case before left it
    // has no value of its own to convert ahead.
    const bool blank_has_value = r.blank_field == 1 || r.blank_field == 2;
    return blank_has_value && nw == nw_ && r.mchar == rules_.mchar && r.blank_field == rules_.blank_field &&
           r.blank_mode == rules_.blank_mode && std::memcmp(&r.missing, &rules_.missing, sizeof(float)) == 0 &&
           std::memcmp(&r.blank_value, &rules_.blank_value, sizeof(float)) == 0;
}

std::shared_ptr<const FieldsAhead> start_fields_ahead(std::int32_t unit, std::span<const std::int32_t> forq,
                                                      std::int32_t nv, std::int32_t nw, const FieldRules& rules,
                                                      std::int64_t least, int threads, std::size_t room) {
    auto work = std::make_shared<const FieldsAhead>(forq, nv, nw, rules, room);
    if (!run_units().start_read_ahead(unit, work, least, threads)) return nullptr;
    return work;
}

}  // namespace zolm::readers
