// FORMRC: the walk of the compiled input format for one case.
#include "flib/casedata/records/formrc.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "flib/casedata/records/formrc_ahead.h"
#include "flib/casedata/records/formrc_common.h"
#include "flib/casedata/records/formrc_field.h"
#include "flib/casedata/records/formrc_table.h"
#include "flib/casedata/records/formst.h"
#include "flib/casedata/records/narrowed_read.h"
#include "flib/instructions/format/format_compile.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/trim.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"

namespace zolm {

namespace {

using namespace readers;

// A compiled format that the walk cannot follow.
struct Damaged {};

constexpr std::int64_t kLastColumn = std::int64_t{1} << 30;

std::int32_t clip_column(std::int64_t c) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(c, 1, kLastColumn));
}

class Walk {
public:
    Walk(FormrcArgs& a) : a_(a), s_(formst()), table_(a) {}
    void run();

private:
    std::int32_t word(std::int64_t pos) const {
        if (pos < 1 || pos > static_cast<std::int64_t>(a_.forq.size())) throw Damaged{};
        return a_.forq[static_cast<std::size_t>(pos - 1)];
    }
    bool several_cases() const { return a_.cases_per_pass > 1; }
    bool pass_continues() const { return several_cases() && a_.caseno % a_.cases_per_pass != 0; }
    void reset_position() {
        s_.position = 1;
        s_.level = 0;
        s_.leftover = 0;
        s_.last = 0;
    }
    void active() {
        for (std::int32_t l = 0; l < s_.level; ++l) moved_only_[static_cast<std::size_t>(l)] = false;
    }
    // The value x of variable i_ just converted: noted when its field
    // held more digits than the single keeps.
    void narrowed(float x) {
        NarrowedField field;
        if (take_narrowed(field)) [[unlikely]]
            note_narrowed(i_, a_.caseno, field, x);
    }
    void push();
    void group_end();
    bool empty_record_follows();
    bool fields(std::int32_t code);
    bool new_record();
    bool record_whole(std::int64_t reach);
    void take_whole_record();
    void end_of_data(std::int32_t status);
    void case_end();
    void first_case_report();

    FormrcArgs& a_;
    FORMST& s_;
    Table table_;
    std::int32_t i_ = 0;  // variables read for this case
    // Per open level: whether the pass under way only moved the column, and
    // where it began; such a pass would do the same again, so the passes
    // left are applied at once.
    std::array<bool, FORMST::kLevels> moved_only_{};
    std::array<bool, FORMST::kLevels> absolute_{};
    std::array<std::int32_t, FORMST::kLevels> pass_column_{};
    // The record in hand was converted ahead (its results), and the fields
    // taken from it so far.
    const std::byte* ahead_ = nullptr;
    std::size_t record_field_ = 0;
};

void Walk::push() {
    const std::int32_t pos = s_.position;
    const std::int32_t repeat = word(pos + 1);
    word(pos + 2);
    if (repeat < 1 || s_.level >= FORMST::kLevels) throw Damaged{};
    const auto l = static_cast<std::size_t>(s_.level);
    s_.start[l] = pos;
    s_.repeat[l] = repeat;
    s_.pass[l] = 1;
    moved_only_[l] = true;
    absolute_[l] = false;
    pass_column_[l] = a_.column;
    ++s_.level;
    s_.position = pos + 3;
}

void Walk::group_end() {
    const std::int32_t g = word(s_.position + 1);
    if (s_.level < 2 || s_.start[static_cast<std::size_t>(s_.level - 1)] != g) throw Damaged{};
    const auto l = static_cast<std::size_t>(s_.level - 1);
    if (s_.pass[l] < s_.repeat[l]) {
        if (!moved_only_[l]) {
            ++s_.pass[l];
            moved_only_[l] = true;
            absolute_[l] = false;
            pass_column_[l] = a_.column;
            s_.position = g + 3;
            return;
        }
        // A pass that set the column absolutely ends where it is whatever
        // the passes before it did; one of relative moves adds its step.
        if (!absolute_[l]) {
            const std::int64_t step = static_cast<std::int64_t>(a_.column) - pass_column_[l];
            const std::int64_t left = s_.repeat[l] - s_.pass[l];
            a_.column = clip_column(a_.column + std::clamp<std::int64_t>(step * left, -kLastColumn, kLastColumn));
        }
    }
    --s_.level;
    s_.position += 2;
}

// A field item: false when the case ends at it.
bool Walk::fields(std::int32_t code) {
    const std::int32_t pos = s_.position;
    const std::int32_t kind = std::abs(code);
    const std::int32_t repeat = word(pos + 1);
    const std::int32_t width = word(pos + 2);
    const std::int32_t decimals = kind == kFmtChar ? 0 : word(pos + 3);
    const std::int32_t scale = kind == kFmtScaled ? word(pos + 4) : 0;
    if (repeat < 1 || width < 1 || width > kFmtMaxWidth || decimals < 0) throw Damaged{};
    if (i_ >= a_.nv) {
        s_.leftover = 0;
        return false;
    }
    active();
    std::int32_t reps = s_.leftover > 0 ? s_.leftover : repeat;
    s_.leftover = 0;
    const auto area = record_area(a_.rec, a_.nw);
    if (kind != kFmtChar && reps <= a_.nv - i_ &&
        a_.column - 1 + static_cast<std::int64_t>(reps) * width <= static_cast<std::int64_t>(area.size())) {
        // The usual case: every field of the item inside the record and a
        // variable for each.
        const FieldsAhead* ahead = ahead_ != nullptr ? s_.ahead.get() : nullptr;
        for (std::int32_t k = 0; k < reps; ++k) {
            const char* f = area.data() + (a_.column - 1);
            float& x = a_.x[static_cast<std::size_t>(i_)];
            ++i_;
            BadChar bad;
            if (ahead != nullptr && ahead->value(ahead_, record_field_++, a_.column, width, decimals, scale, x)) {
                // Converted ahead, by the same routine from the same characters.
            } else if (!numeric_field(f, width, decimals, scale, a_.rules, x, bad)) {
                x = a_.rules.missing;
                table_.bad_field(i_, std::string_view(f, static_cast<std::size_t>(width)), bad.offset, bad.ch);
            } else {
                narrowed(x);
            }
            a_.column += width;  // at most one past the record area
        }
        s_.reach = std::max<std::int64_t>(s_.reach, a_.column - 1);
        if (a_.column - 1 > s_.length) s_.cut = true;
        s_.position = pos + (kind == kFmtScaled ? 5 : 4);
        return true;
    }
    char pad[kFmtMaxWidth];
    for (std::int32_t k = 0; k < reps; ++k) {
        if (i_ >= a_.nv) {
            s_.leftover = reps - k;
            return false;
        }
        const std::int64_t first = a_.column;
        const char* f;
        if (first + width - 1 <= static_cast<std::int64_t>(area.size())) {
            f = area.data() + (first - 1);
        } else {
            // Columns past the record read as blanks.
            for (std::int32_t c = 0; c < width; ++c) {
                const std::int64_t at = first - 1 + c;
                pad[c] = at < static_cast<std::int64_t>(area.size()) ? area[static_cast<std::size_t>(at)] : ' ';
            }
            f = pad;
        }
        float& x = a_.x[static_cast<std::size_t>(i_)];
        ++i_;
        ++record_field_;
        if (kind == kFmtChar) {
            char_field(f, width, a_.rules, x);
        } else {
            BadChar bad;
            if (!numeric_field(f, width, decimals, scale, a_.rules, x, bad)) {
                x = a_.rules.missing;
                table_.bad_field(i_, std::string_view(f, static_cast<std::size_t>(width)), bad.offset, bad.ch);
            } else {
                narrowed(x);
            }
            if (first + width - 1 > s_.length) s_.cut = true;
        }
        a_.column = clip_column(first + width);
        s_.reach = std::max(s_.reach, first + width - 1);
    }
    s_.position = pos + (kind == kFmtChar ? 3 : kind == kFmtScaled ? 5 : 4);
    return true;
}

// The case's first record just read, every field of it converted ahead
// and the plan the usual one: the fields' walk in one step, which leaves
// the values, the column and the record's reach as the walk of each field
// leaves them. Else the walk goes on field by field.
void Walk::take_whole_record() {
    const FieldsAhead& ahead = *s_.ahead;
    const FieldsAhead::Whole* plan = ahead.whole();
    if (plan == nullptr || s_.position != 5 || s_.level != 1 || s_.leftover != 0 || i_ != 0 || several_cases() ||
        a_.x.size() < ahead.spots() || a_.nv != static_cast<std::int32_t>(ahead.spots()) ||
        !ahead.take_whole(ahead_, a_.x.data()))
        return;
    active();
    s_.taken_whole = ahead_;
    i_ = a_.nv;
    record_field_ = ahead.spots();
    a_.column = plan->column;
    s_.reach = plan->reach;
    if (plan->reach > s_.length) s_.cut = true;
    s_.position = plan->end_position;
}

// After a portable file's case: takes the next record when it is empty,
// else leaves it where it is.
bool Walk::empty_record_follows() {
    auto& u = run_units();
    std::int64_t at = 0;
    if (a_.unit <= 0 || u.position(a_.unit, at) != units::IOS_OK) return false;
    std::string line;
    if (u.read_line(a_.unit, line) == units::IOS_OK && line.empty()) return true;
    u.reposition(a_.unit, at);
    return false;
}

// The record in hand, of a file read by the format that wrote its lines,
// held to the columns the walk reached on it: false, the case refused,
// when it holds a character other than a blank past them.
bool Walk::record_whole(std::int64_t reach) {
    const std::int64_t last = s_.last;
    s_.last = 0;
    if (last <= reach) return true;
    s_.overrun = {a_.records, reach, last};
    a_.stat = kReadFailure;
    reset_position();
    return false;
}

// A record advance: false when the call ends (end of data, failure, a
// record left holding more than the format read from it).
bool Walk::new_record() {
    if (s_.last > 0 && !record_whole(std::max<std::int64_t>(s_.reach, a_.column - 1))) return false;
    a_.column = 1;
    ++a_.records;
    active();
    table_.record_done();
    DataSource src{a_.unit, a_.pending, a_.instruction_unit, a_.listing_unit, a_.qinter};
    for (;;) {
        std::string_view whole;
        const Read r = next_record(src, a_.rec, a_.nw, false, &whole);
        s_.length = static_cast<std::int64_t>(whole.size());
        s_.reach = 0;
        ahead_ = nullptr;
        record_field_ = 0;
        if (r == Read::record) {
            if (s_.own_lines) {
                s_.last = static_cast<std::int64_t>(kit::trim_right(whole).size());
            }
            if (s_.ahead && a_.unit > 0 && s_.ahead->serves(a_.nw, a_.rules)) {
                const units::PreparedLine p = run_units().last_prepared(a_.unit);
                if (p.work == s_.ahead.get()) ahead_ = p.extra;
            }
            break;
        }
        if (r == Read::failure) {
            a_.stat = kReadFailure;
            reset_position();
            return false;
        }
        if (!switch_at_end(src)) {
            end_of_data(kEndOfFile);
            return false;
        }
        if (a_.qinter) {
            LINUP(2, 0);
            listing(a_.listing_unit, "");
            const std::int32_t read = a_.caseno - 1;
            listing(a_.listing_unit, read > 0
                                         ? " ONLY" + int_w(read, 6) + " CASES FOUND.  TYPE 'END' OR ENTER MORE DATA:"
                                         : " PLEASE ENTER DATA");
        }
    }
    if (end_of_data_line(a_.rec, a_.reclen)) {
        end_of_data(kDataEnded);
        return false;
    }
    return true;
}

// The data end: quietly before the case began, with a message inside it.
void Walk::end_of_data(std::int32_t status) {
    a_.stat = status;
    reset_position();
    if (i_ == 0) return;
    LINUP(3, 0);
    listing(a_.listing_unit, "");
    listing(a_.listing_unit, " *** DATA ERROR *** END OF DATA FOUND AT CASE " + int_w(a_.caseno, 6) + ".");
    listing(a_.listing_unit, std::string(18, ' ') + " ONE OR MORE RECORDS MAY BE MISSING FROM YOUR FILE.");
    GETSER(2);
    a_.stat = kDataEnded;
}

void Walk::first_case_report() {
    if (a_.caseno != 1 || several_cases() || a_.type_word.substr(0, 4) != "DATA") return;
    if (a_.detail > 1) {
        LINUP(2, 0);
        listing(a_.listing_unit, "");
        listing(a_.listing_unit, " RECORDS FOR EACH CASE ON INPUT FILE:" + int_w(a_.records, 5));
    }
    if (a_.records != s_.expected_records) {
        LINUP(2, 0);
        listing(a_.listing_unit, "");
        listing(a_.listing_unit, " *** WARNING *** " +
                                     int_w(static_cast<std::int64_t>(a_.records) - s_.expected_records, 4) +
                                     " EXTRA RECORDS IGNORED AT END OF EACH CASE READ.");
        GETSER(1);
    }
}

void Walk::case_end() {
    // The case's last record is left with it.
    if (s_.last > 0 && !pass_continues() && !record_whole(s_.reach)) return;
    table_.record_done();
    if (a_.stat == kCaseWithErrors) {
        ++a_.errors;
        if (a_.errors > a_.max_errors) {
            LINUP(2, 0);
            listing(a_.listing_unit, "");
            listing(a_.listing_unit, " MAXIMUM NUMBER OF DATA ERRORS EXCEEDED.");
            GETSER(2);
            a_.stat = kDataEnded;
            reset_position();
            return;
        }
    }
    first_case_report();
    if (!pass_continues()) reset_position();
}

void Walk::run() {
    a_.stat = kCaseRead;
    if (a_.caseno == 1) {
        s_.expected_records = a_.records;
        if (a_.fits) std::fill(a_.mark.begin(), a_.mark.end(), ' ');
        reset_position();
    }
    if (s_.position == 1) {
        a_.records = 0;
        s_.level = 0;
        s_.leftover = 0;
    }
    // A case resumed inside the format: the passes under way are not known
    // to have only moved the column.
    moved_only_.fill(false);
    try {
        for (;;) {
            const std::int32_t code = word(s_.position);
            switch (code) {
                case kFmtGroup:
                    push();
                    break;
                case kFmtGroupEnd:
                    group_end();
                    break;
                case kFmtEnd: {
                    if (i_ >= a_.nv) return case_end();
                    if (s_.level != 1) throw Damaged{};
                    const std::int32_t target = word(s_.position + 1);
                    if (target == 1) {
                        s_.position = 1;
                        s_.level = 0;
                        break;
                    }
                    if (target < 5 || word(target) != kFmtGroup) throw Damaged{};
                    if (!new_record()) return;
                    s_.position = target;
                    break;
                }
                case kFmtRecord:
                    ++s_.position;
                    if (s_.portable && i_ >= a_.nv) {
                        if (!empty_record_follows()) return case_end();
                        break;
                    }
                    if (!new_record()) return;
                    if (ahead_ != nullptr) take_whole_record();
                    break;
                case kFmtColumn: {
                    const std::int32_t c = word(s_.position + 1);
                    if (c < 1) throw Damaged{};
                    if (i_ < a_.nv) s_.reach = std::max<std::int64_t>(s_.reach, a_.column - 1);
                    a_.column = c;
                    for (std::int32_t l = 0; l < s_.level; ++l) absolute_[static_cast<std::size_t>(l)] = true;
                    s_.position += 2;
                    break;
                }
                case kFmtSkip: {
                    const std::int32_t n = word(s_.position + 1);
                    if (n < 0) throw Damaged{};
                    a_.column = clip_column(static_cast<std::int64_t>(a_.column) + n);
                    s_.position += 2;
                    break;
                }
                case kFmtNumeric:
                case kFmtNumericE:
                case kFmtScaled:
                case kFmtScaledE:
                case kFmtChar:
                    if (!fields(code)) return case_end();
                    break;
                default:
                    throw Damaged{};
            }
            if (pass_continues() && i_ >= a_.nv) return case_end();
        }
    } catch (const Damaged&) {
        a_.stat = kReadFailure;
        reset_position();
    }
}

// A case whose one record was read ahead with every field converted, on
// the usual plan, at the start of the format: its values taken as the
// walk takes them (Walk::take_whole_record), the record taken and the
// reader's state left as the walk of the format leaves them, without the
// walk or a copy of the line into the record area, which the next record
// read overwrites before any field is read from it. False, nothing read,
// for any other case, and for a line that may end the data: the walk
// reads those.
bool take_whole_case(FormrcArgs& a) {
    FORMST& s = formst();
    const FieldsAhead* ahead = s.ahead.get();
    if (ahead == nullptr || s.position != 1 || s.portable || a.caseno <= 1 || a.cases_per_pass > 1 || a.unit <= 0 ||
        a.unit == a.instruction_unit)
        return false;
    const FieldsAhead::Whole* plan = ahead->whole();
    if (plan == nullptr || a.nv != static_cast<std::int32_t>(ahead->spots()) || a.x.size() < ahead->spots() ||
        a.forq.size() < 2 || !ahead->serves(a.nw, a.rules))
        return false;
    auto& units = run_units();
    std::string_view text;
    units::PreparedLine p;
    if (!units.peek_prepared(a.unit, text, p) || p.work != ahead) return false;
    if (!text.empty()) {
        // The words that end the data start so (end_of_data_line).
        const char c = text[0];
        if (c == '/' || c == 'E' || c == 'e' || c == '$') return false;
    }
    if (!ahead->take_whole(p.extra, a.x.data())) return false;
    units.take_prepared(a.unit);
    a.stat = kCaseRead;
    a.records = 1;
    a.column = plan->column;
    // The format's group was opened and its end reached: the walk leaves
    // the group's place and the record's reach behind it.
    s.start[0] = 1;
    s.repeat[0] = a.forq[1];
    s.pass[0] = 1;
    s.length = static_cast<std::int64_t>(text.size());
    s.reach = plan->reach;
    if (plan->reach > s.length) s.cut = true;
    s.taken_whole = p.extra;
    s.position = 1;
    s.level = 0;
    s.leftover = 0;
    s.last = 0;
    return true;
}

}  // namespace

void FORMRC(std::span<float> x, std::int32_t& stat, std::int32_t caseno, std::span<char> rec, std::span<char> mark,
            std::int32_t nw, std::span<const Name8> vnam, std::span<const std::int32_t> forq, std::int32_t /*ncpw*/,
            bool qinter, std::int32_t nv, std::int32_t& unit, std::int32_t label1, std::int32_t label2,
            std::int32_t blank_field, std::int32_t& records, std::int32_t cases_per_pass, std::int32_t reclen,
            std::int32_t& column, std::int32_t& errors, std::int32_t max_errors, std::int32_t mchar,
            std::int32_t blank_mode, std::int32_t /*ncpd*/, std::int32_t instruction_unit, std::int32_t listing_unit,
            std::int32_t line_size, std::int32_t page_length, std::int32_t& page_lines, std::int32_t& pending,
            std::int32_t /*ncpv*/, float missing, float blank_value, std::string_view type_word, std::int32_t detail,
            std::int32_t timing) {
    FormrcArgs a{x,
                 stat,
                 caseno,
                 rec,
                 mark,
                 nw,
                 vnam,
                 forq,
                 qinter,
                 nv,
                 unit,
                 label1,
                 label2,
                 records,
                 cases_per_pass,
                 reclen,
                 column,
                 errors,
                 max_errors,
                 instruction_unit,
                 listing_unit,
                 line_size,
                 page_length,
                 page_lines,
                 pending,
                 type_word,
                 detail,
                 timing,
                 false,
                 FieldRules{mchar, blank_field, blank_mode, missing, blank_value}};
    FORMRC(a);
}

void FORMRC(readers::FormrcArgs& a) {
    a.nw = std::max(a.nw, 1);
    const std::size_t area = static_cast<std::size_t>(a.nw) * 8;
    if (a.rec.size() < area || a.mark.size() < area) {
        // Record areas smaller than the record they are said to hold.
        a.stat = kReadFailure;
        return;
    }
    a.mark = a.mark.first(area);
    a.nv = std::clamp<std::int32_t>(a.nv, 0, static_cast<std::int32_t>(a.x.size()));
    a.fits = a.reclen <= a.line_size;
    if (take_whole_case(a)) return;
    Walk(a).run();
}

}  // namespace zolm
