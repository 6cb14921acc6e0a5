// The fields of the usual record converted ahead of the formatted reader:
// while the case reader walks one record, the lines after it are read on
// a thread of their own (platform/units/read_ahead.h), turned into the PC
// set, and the numeric fields of the format's first record converted
// there by the same routine the walk uses. The walk takes a value so
// converted only for a field of the same column, width, decimals and
// scale that converted without fault; every other field, and every bad
// one, it converts itself as before.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "flib/casedata/records/formrc_field.h"
#include "platform/kit/base/cache_line.h"
#include "platform/units/read_ahead.h"

namespace zolm::readers {

// Work on the values of a record whose fields all converted ahead, done
// there as well: it leaves its results for the one who reads the case.
class CaseWork {
public:
    virtual ~CaseWork() = default;
    // The record's n values at values (4 bytes each): its results into out
    // (at most the room the FieldsAhead was made with); false when it has
    // none for this record.
    virtual bool evaluate(const std::byte* values, std::size_t n, std::byte* out) const = 0;
};

// The reading threads read it for every line: it has its cache lines to
// itself.
class alignas(kit::kCacheLine) FieldsAhead final : public units::LineWork {
public:
    // The fields of the first record of the compiled format forq for nv
    // variables, a record area of 8 x nw characters; room: bytes a record
    // taken whole keeps for the results of a CaseWork.
    FieldsAhead(std::span<const std::int32_t> forq, std::int32_t nv, std::int32_t nw, const FieldRules& rules,
                std::size_t room = 0);
    std::size_t extra_size() const override { return extra_; }
    std::size_t prepare(char* line, std::size_t size, std::byte* extra) const override;

    // Whether a record read by a walk of these rules and this record area
    // can take values from here.
    bool serves(std::int32_t nw, const FieldRules& rules) const;
    // The value of the field-th field of the record (from 0) when it is the
    // one at column of that shape and converted without fault.
    bool value(const std::byte* extra, std::size_t field, std::int32_t column, std::int32_t width,
               std::int32_t decimals, std::int32_t scale, float& x) const {
        if (field >= spots_.size()) return false;
        const FieldSpot& s = spots_[field];
        if (s.column != column || s.width != width || s.decimals != decimals || s.scale != scale ||
            extra[spots_.size() * 4 + field] == std::byte{0})
            return false;
        std::memcpy(&x, extra + field * 4, 4);
        return true;
    }

    // The usual plan, where the first record of a case holds all its
    // values: the format's first group opens on a record advance, numeric
    // items follow that fill the nv variables in order, each whole and
    // inside the record area, and the format ends after them. A walk that
    // has just read the case's first record takes its values in one step
    // when every field of it converted.
    struct Whole {
        std::int32_t end_position = 0;  // the word of the format's end
        std::int32_t column = 1;        // the column after the last field
        std::int64_t reach = 0;         // the last column a field reads
    };
    std::size_t spots() const { return spots_.size(); }
    const Whole* whole() const { return whole_ ? &whole_plan_ : nullptr; }
    // Copies the values of the record into x (nv of them, the plan's) when
    // all of them converted.
    bool take_whole(const std::byte* extra, float* x) const {
        if (extra[spots_.size() * 5] == std::byte{0}) return false;
        std::memcpy(x, extra, spots_.size() * 4);
        return true;
    }

    // The work done on each record taken whole from here on, on the
    // threads that read ahead; set once, by the thread that reads the
    // lines, and kept as long as this. False when there is no room for its
    // results (need bytes) or a work was set before.
    bool set_case_work(std::shared_ptr<const CaseWork> work, std::size_t need) const;
    // Whether the lines keep room for a case work's results at all (none
    // was asked for where the reading ahead has no thread of its own).
    bool takes_case_work() const { return results_at_ != 0; }
    // The results the case work left with the record of extra, or null.
    const std::byte* case_results(const std::byte* extra) const {
        if (results_at_ == 0 || extra[results_at_] == std::byte{0}) return nullptr;
        return extra + results_at_ + 4;
    }

private:
    void plan_whole(std::span<const std::int32_t> forq, std::int32_t nv);

    std::vector<FieldSpot, kit::LineAllocator<FieldSpot>> spots_;
    bool whole_ = false;
    Whole whole_plan_;
    std::int32_t nw_;
    FieldRules rules_;
    std::size_t extra_;
    // Where a record's case-work flag lies in its extra (0: no room), the
    // results 4 bytes after it, and the room for them.
    std::size_t results_at_ = 0, room_ = 0;
    mutable std::shared_ptr<const CaseWork> owned_work_;
    mutable std::atomic<const CaseWork*> work_{nullptr};
};

// The fewest bytes a file must still hold to be read ahead: below it the
// thread would not pay.
inline constexpr std::int64_t kLeastAheadBytes = 1 << 20;

// Starts reading unit ahead with the fields of the format converted there,
// when it pays (at least least bytes left, a second core the process may
// use), on threads threads (0: as many as pay): the work, kept by the
// caller for its walks, or nullptr. A fuzz target lowers least to drive
// small inputs through the reading ahead. room: as FieldsAhead's.
std::shared_ptr<const FieldsAhead> start_fields_ahead(std::int32_t unit, std::span<const std::int32_t> forq,
                                                      std::int32_t nv, std::int32_t nw, const FieldRules& rules,
                                                      std::int64_t least = kLeastAheadBytes, int threads = 0,
                                                      std::size_t room = 0);

}  // namespace zolm::readers
