// FORSIM: the walk of a compiled format that places the input variables.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flib/instructions/format/format_check.h"
#include "flib/instructions/format/format_compile.h"
#include "flib/instructions/format/format_detail.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

using fmt_detail::itoa_w;

// Records and columns are counted at full width and kept below this bound,
// so a group repeated many times cannot overflow them.
constexpr std::int64_t kBound = std::int64_t{1} << 40;

// bounded keeps record and column counts within ±2^40. clip32 saturates a 64-bit count to the
// int32 range, for storing it in the 32-bit table words and in FORSIM's outputs.
std::int64_t bounded(std::int64_t v) { return std::clamp<std::int64_t>(v, -kBound, kBound); }
std::int32_t clip32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Thrown by every check on the compiled words: a read past the end, a non-positive repeat or
// width, negative decimals, nesting deeper than kFmtMaxDepth, a group end that does not match, or
// an unknown code. FORSIM catches it and stops the run.
struct Damaged {};

// One open group of the walk and the state at the start of its pass.
struct Frame {
    // start is the 0-based index of the group's 7 word, and pass counts the finished passes.
    // placed, record, column and absolute are snapshots taken by mark at the start of the current
    // pass. group_end compares them with the walk's state to see what one pass did.
    std::size_t start;
    std::int64_t repeat;
    std::int64_t pass = 0;
    std::int64_t placed = 0;
    std::int64_t record = 0;
    std::int64_t column = 0;
    std::int64_t absolute = 0;
};

// i_ is the 0-based index of the current code word. The words themselves refer to groups by
// 1-based word numbers, so start + 1 and target − 1 convert between the two. The stack's bottom
// frame is the outer group of the header.
class Walk {
public:
    Walk(std::span<const std::int32_t> words, std::vector<std::int32_t>& table, std::int64_t values)
        : w_(words), table_(table), values_(values) {}

    // Places the values; false when the format would loop without data.
    bool run();

    // longest is the largest last column of any placed field, and last_record is the record of the
    // last field placed; FORSIM reads both after run.
    std::int64_t longest = 0;
    std::int64_t last_record = 0;

private:
    // Every read of a word goes through at, so a truncated or damaged array throws Damaged instead
    // of reading past its end.
    std::int32_t at(std::size_t i) const {
        if (i >= w_.size()) throw Damaged{};
        return w_[i];
    }
    void push(std::size_t start);
    void mark(Frame& f) const {
        f.placed = placed_;
        f.record = record_;
        f.column = column_;
        f.absolute = absolute_;
    }
    void place(std::int32_t code, std::int32_t repeat, std::int32_t width, std::int32_t decimals);
    void group_end();

    std::span<const std::int32_t> w_;
    std::vector<std::int32_t>& table_;
    std::int64_t values_;
    std::int64_t placed_ = 0;
    std::int64_t record_ = 0;
    std::int64_t column_ = 1;
    // Count of moves that set the column absolutely ("/", T, C).
    std::int64_t absolute_ = 0;
    std::size_t i_ = 0;
    std::vector<Frame> stack_;
};

// Checks that the group's repeat and advance words exist, although the walk never uses the advance
// count. The repeat must be positive and at most kFmtMaxDepth frames may be open, the outer group
// included.
void Walk::push(std::size_t start) {
    const std::int32_t repeat = at(start + 1);
    at(start + 2);
    if (repeat <= 0 || stack_.size() >= static_cast<std::size_t>(kFmtMaxDepth)) throw Damaged{};
    stack_.push_back({start, repeat});
    mark(stack_.back());
}

void Walk::place(std::int32_t code, std::int32_t repeat, std::int32_t width, std::int32_t decimals) {
    if (repeat <= 0 || width <= 0 || decimals < 0) throw Damaged{};
    const std::int64_t n = std::min<std::int64_t>(repeat, values_ - placed_);
    for (std::int64_t k = 0; k < n; ++k) {
        const std::int64_t last = bounded(column_ + width - 1);
        const auto e = static_cast<std::size_t>(placed_) * kVarEntryWords;
        table_[e] = clip32(record_);
        table_[e + 1] = clip32(column_);
        table_[e + 2] = clip32(last);
        table_[e + 3] = width;
        table_[e + 4] = code == kFmtChar ? 0 : decimals;
        table_[e + 5] = code;
        longest = std::max(longest, last);
        last_record = record_;
        column_ = last + 1;
        ++placed_;
    }
}

// The end of a pass of the innermost group: another pass, or out of it. A
// pass that placed nothing would only repeat its moves, so the remaining
// passes are applied at once.
void Walk::group_end() {
    // Only the outer frame open means no inner group can end here. The 9 word's operand is the
    // 1-based number of the group's 7 word, so it must equal start + 1 of the innermost frame.
    if (stack_.size() < 2 || static_cast<std::size_t>(at(i_ + 1)) != stack_.back().start + 1) throw Damaged{};
    Frame& f = stack_.back();
    ++f.pass;
    if (f.pass < f.repeat) {
        // The pass placed values, so take new snapshots and rerun from the first word after the
        // group's 7 r s header.
        if (placed_ > f.placed) {
            mark(f);
            i_ = f.start + 3;
            return;
        }
        // The remaining passes are applied at once. With record moves, each left pass adds the
        // same number of records: in 3(/) one pass made 1 record and 2 are left, so 2 more.
        // Otherwise the column shift repeats: in 4(2X), 2 columns × 3 left gives +6. An absolute
        // column move with no record adds nothing. Capping the multiplier at kBound/(x+1) keeps
        // the product in range.
        const std::int64_t left = f.repeat - f.pass;
        const std::int64_t records = record_ - f.record;
        if (records > 0 || absolute_ > f.absolute) {
            record_ = bounded(record_ + bounded(records * std::min(left, kBound / (records + 1))));
        } else {
            column_ = bounded(
                column_ + bounded((column_ - f.column) * std::min(left, kBound / (std::abs(column_ - f.column) + 1))));
        }
    }
    // The group is finished: drop its frame and step past the 9 g pair.
    stack_.pop_back();
    i_ += 2;
}

bool Walk::run() {
    // The header must be 7 1 s 6. Pushing the outer group is left to the first pass of the loop,
    // through the kFmtGroup case.
    if (at(0) != kFmtGroup || at(3) != kFmtRecord) throw Damaged{};
    // Arriving at the end code a second time with no new values placed means a revert would repeat
    // forever, so run returns false.
    bool seen_end = false;
    std::int64_t placed_at_end = 0;
    // The loop stops as soon as every value is placed, so words after the last needed field are
    // not checked.
    while (placed_ < values_) {
        const std::int32_t code = at(i_);
        switch (code) {
            case kFmtGroup:
                push(i_);
                i_ += 3;
                break;
            case kFmtRecord:
                record_ = bounded(record_ + 1);
                column_ = 1;
                ++absolute_;
                i_ += 1;
                break;
            case kFmtNumeric:
            case kFmtNumericE:
                place(code, at(i_ + 1), at(i_ + 2), at(i_ + 3));
                i_ += 4;
                break;
            case kFmtScaled:
            case kFmtScaledE:
                place(code, at(i_ + 1), at(i_ + 2), at(i_ + 3));
                at(i_ + 4);
                i_ += 5;
                break;
            case kFmtChar:
                place(code, at(i_ + 1), at(i_ + 2), 0);
                i_ += 3;
                break;
            case kFmtColumn:
                if (at(i_ + 1) <= 0) throw Damaged{};
                column_ = at(i_ + 1);
                ++absolute_;
                i_ += 2;
                break;
            case kFmtSkip:
                if (at(i_ + 1) < 0) throw Damaged{};
                column_ = bounded(column_ + at(i_ + 1));
                i_ += 2;
                break;
            case kFmtGroupEnd:
                group_end();
                break;
            case kFmtEnd: {
                if (stack_.size() != 1) throw Damaged{};
                if (seen_end && placed_ == placed_at_end) return false;
                seen_end = true;
                placed_at_end = placed_;
                const std::int32_t target = at(i_ + 1);
                record_ = bounded(record_ + 1);
                column_ = 1;
                ++absolute_;
                // Target 1 reverts to the whole format. Setting i_ to 4 skips the header, whose 6
                // would otherwise add a second record. Any other target must be a 1-based word of
                // 5 or more that holds a 7, and reverting pushes that group again above the outer
                // frame.
                if (target == 1) {
                    // The header's own record advance is the one just made.
                    i_ = 4;
                } else {
                    if (target < 5 || static_cast<std::size_t>(target) > w_.size() ||
                        at(static_cast<std::size_t>(target - 1)) != kFmtGroup) {
                        throw Damaged{};
                    }
                    i_ = static_cast<std::size_t>(target - 1);
                }
                break;
            }
            default:
                throw Damaged{};
        }
    }
    return true;
}

// Passes the line count to LINUP before writing the lines.
void lines(std::int32_t unit, std::initializer_list<std::string> text) {
    LINUP(static_cast<std::int32_t>(text.size()), 0);
    for (const auto& l : text) write_line(unit, l);
}

}  // namespace

void FORSIM(std::span<const std::int32_t> compiled, std::vector<std::int32_t>& table, std::int32_t error_unit,
            std::int32_t& longest, std::int32_t cases_per_record, std::int32_t variables, std::int32_t& records,
            std::int32_t recl) {
    // The product is taken in 64 bits so a large variables × cases_per_record cannot overflow, and
    // a negative product gives an empty table.
    const std::int64_t values = std::max<std::int64_t>(0, static_cast<std::int64_t>(variables) * cases_per_record);
    table.assign(static_cast<std::size_t>(values) * kVarEntryWords, 0);
    Walk walk(compiled, table, values);
    bool finite = true;
    try {
        finite = walk.run();
    } catch (const Damaged&) {
        lines(error_unit,
              {"", " *** AN ERROR OCCURRED WHILE COMPILING YOUR FILE FORMAT.",
               "     TRY USING FEWER GROUP SPECIFICATIONS.  REPORT THE", "     ERROR TO ZOLM IF THAT DOES NOT HELP."});
        stop_run("FORSIM", 1);
    }
    longest = clip32(walk.longest);
    records = clip32(walk.last_record);
    // longest and records are set before this check, so the caller receives them even for a
    // looping format.
    if (!finite) {
        lines(error_unit,
              {"", " ***  ERROR IN THE INPUT FORMAT", " FORMAT HAS INFINITE LOOP. LAST GROUP WILL BE REPEATED  ",
               " TO READ ALL VARIABLES, BUT IT CONTAINS NO ", " FORMAT ELEMENTS THAT DESCRIBE DATA. "});
        GETSER(3);
        return;
    }
    // A recl of 0 or less turns the record-length check off.
    if (recl > 0 && longest > recl) {
        // Headed as the other errors of the format are, so that whoever
        // reads the listing (or the driver quoting the message that stopped
        // the run) finds it as an error.
        lines(error_unit,
              {"", " ***  ERROR IN THE INPUT FORMAT",
               " RECORD LENGTH  SPECIFIED IN RECLEN COMMAND  IS  " + itoa_w(recl, 5) + " CHARACTERS.",
               " BASED ON THE FORMAT, THE LONGEST RECORD MUST BE " + itoa_w(longest, 5) + " CHARACTERS.",
               " EITHER THE FORMAT IS INCORRECTLY SPECIFIED OR THE NUMBER OF",
               " CHARACTERS PER DATA RECORD IS GREATER THAN THE NUMBER SPECIFIED", " IN THE RECLEN COMMAND."});
        GETSER(3);
    }
}

}  // namespace zolm
