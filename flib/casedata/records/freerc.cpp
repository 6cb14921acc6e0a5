// FREERC: the scanner of free-format values for one case, and the binary kind.
#include "flib/casedata/records/freerc.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "flib/casedata/records/formrc_common.h"
#include "flib/casedata/records/freerc_ahead.h"
#include "flib/casedata/records/narrowed_read.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "platform/units/units.h"

namespace zolm {

namespace {

using namespace readers;

constexpr int kEndOfRecord = -1;

struct FreeArgs {
    std::span<float> x;
    std::int32_t& stat;
    std::int32_t caseno;
    std::span<char> rec;
    std::span<char> mark;
    std::int32_t nw;
    std::int32_t nv;
    std::int32_t& unit;
    std::int32_t label1;
    std::int32_t label2;
    std::int32_t kind;
    std::int32_t& records;
    std::int32_t reclen;
    std::int32_t& column;
    std::int32_t& errors;
    std::int32_t max_errors;
    std::int32_t mchar;
    float missing;
    std::int32_t instruction_unit;
    std::int32_t listing_unit;
    std::int32_t line_size;
    std::int32_t& pending;
    bool qinter;
    std::int32_t nt;
    std::span<const std::int32_t> tind;
    std::span<const std::int32_t> ints;
    bool text_rules;
    bool* long_reported;
};

// Whether variable i (from 1) of the case is read as text.
bool text_variable(const FreeArgs& a, std::int32_t i) {
    if (!a.text_rules) return false;
    if (i == a.label1 || i == a.label2) return true;
    const auto k = static_cast<std::size_t>(i - 1);
    if (i > a.nt) return false;
    return (k < a.tind.size() && a.tind[k] == 8) || (k < a.ints.size() && a.ints[k] < 0);
}

class Scan {
public:
    explicit Scan(FreeArgs& a) : a_(a), area_(record_area(a.rec, a.nw)), fits_(a.reclen <= a.line_size) {
        limit_ = static_cast<std::int32_t>(area_.size());
        if (a.reclen > 0) limit_ = std::min(limit_, a.reclen);
        have_ = a.column > 0;
        pos_ = std::clamp(a.column, 0, limit_);
        // A case that starts inside a record with something left in it
        // counts that record as its first.
        while (have_ && (peek() == ' ' || peek() == '\t')) ++pos_;
        if (peek() == kEndOfRecord) have_ = false;
        case_records_ = have_ ? 1 : 0;
    }
    void run();

private:
    // The character at the scan position, or kEndOfRecord.
    int peek() const {
        return pos_ < limit_ ? static_cast<unsigned char>(area_[static_cast<std::size_t>(pos_)]) : kEndOfRecord;
    }
    int peek_at(std::int32_t p) const {
        return p < limit_ ? static_cast<unsigned char>(area_[static_cast<std::size_t>(p)]) : kEndOfRecord;
    }
    // Steps past the character at the position; past the record's end a
    // new record is needed.
    void advance() {
        if (pos_ < limit_) ++pos_;
        else have_ = false;
    }
    bool slash_closes(int c) const { return a_.kind == kFreeSlash && c == '/'; }
    bool separator(int c) const { return c == kEndOfRecord || c == ' ' || c == '\t' || c == ','; }
    bool ends_value(int c) const { return separator(c) || slash_closes(c); }
    // Consumes the separator that ended a value (a slash of kind 6 is left).
    void end_value(int c) {
        if (c == kEndOfRecord) {
            have_ = false;
        } else if (!slash_closes(c)) {
            ++pos_;
            comma_ = c == ',';
        }
    }
    bool text_variable(std::int32_t i) const { return zolm::text_variable(a_, i); }
    bool word_end_at(std::int32_t p) const;
    void set(std::int32_t i, float v) {
        if (i >= 1 && i <= static_cast<std::int32_t>(a_.x.size())) a_.x[static_cast<std::size_t>(i - 1)] = v;
    }

    bool fetch();
    bool end_of_file();
    void number();
    void skip_value();
    void text();
    void bad(std::int32_t p);
    void flush_bad_record();
    void long_record(std::string_view whole);
    void cut_value();
    bool count_error();
    bool over_limit();
    void delete_for_records(std::int32_t due);
    void more_data();
    void skip_to_slash();
    void slash();
    void case_end();
    void end_word();
    void message(std::int32_t reserve, std::initializer_list<std::string> lines) {
        LINUP(reserve, 0);
        for (const auto& l : lines) listing(a_.listing_unit, l);
    }
    // A data error in the listing: the run ends with exit code 1, as after
    // every other error it lists.
    void data_error(std::int32_t reserve, std::initializer_list<std::string> lines) {
        message(reserve, lines);
        note_error_written();
    }

    FreeArgs& a_;
    std::span<char> area_;
    bool fits_;
    std::int32_t limit_ = 0;  // characters of the record that are scanned
    std::int32_t pos_ = 0;    // next character (from 0)
    bool have_ = false;       // a record is under way
    std::int32_t i_ = 1;      // variable due
    bool comma_ = true;       // the last non-blank character was a comma
    std::int32_t case_records_ = 0;
    bool bad_record_ = false;  // the current record has bad values
    bool counted_ = false;     // the case already added to the data-error count
    bool cut_ = false;         // the record's last value runs on past the record length
    bool done_ = false;        // the call returns
};

bool Scan::word_end_at(std::int32_t p) const {
    auto cls_at = [&](std::int32_t q) {
        const int c = peek_at(q);
        return c == kEndOfRecord ? -1 : char_class(static_cast<char>(c));
    };
    return cls_at(p) == kClassE && cls_at(p + 1) == kClassN && cls_at(p + 2) == kClassD;
}

// The listing of a record with bad values, with its marks when it fits.
void Scan::flush_bad_record() {
    if (!bad_record_) return;
    bad_record_ = false;
    LINUP(3, 1);
    listing(a_.listing_unit, " *** DATA ERROR *** NON NUMERIC CHARACTERS IN CASE NO. " + int_w(a_.caseno, 6));
    note_error_written();
    listing(a_.listing_unit, "");
    list_area(a_.listing_unit, area_, a_.line_size);
    if (fits_) {
        LINUP(1, 0);
        list_area(a_.listing_unit, a_.mark, a_.line_size);
        std::fill(a_.mark.begin(), a_.mark.end(), ' ');
    }
}

// One more data error for this case (once); true when the limit is passed.
bool Scan::count_error() {
    if (!counted_) {
        counted_ = true;
        ++a_.errors;
    }
    return over_limit();
}

bool Scan::over_limit() {
    if (a_.errors <= a_.max_errors) return false;
    message(2, {"", " MAXIMUM NUMBER OF DATA ERRORS EXCEEDED."});
    GETSER(2);
    a_.stat = kDataEnded;
    done_ = true;
    return true;
}

void Scan::delete_for_records(std::int32_t due) {
    data_error(5, {"", " *** DATA ERROR ***  CASE NO. " + int_w(a_.caseno, 6) + " IS DELETED.",
                   " IT WOULD TAKE " + int_w(case_records_, 3) + " RECORD(S) TO READ " + int_w(due, 5) + " VARIABLES.",
                   " BUT, AS DEFINED BY CASE ONE, THERE MUST BE " + int_w(a_.records, 3) + " RECORD(S) PER CASE.", ""});
    a_.stat = kCaseDeleted;
    count_error();
}

void Scan::more_data() {
    data_error(2, {" *** DATA ERROR *** RECORD FOR CASE " + int_w(a_.caseno, 6),
                   " CONTAINS MORE DATA THAN IS REQUESTED. CASE DELETED."});
    a_.stat = kCaseDeleted;
    count_error();
}

// The end of the data unit: more data typed or from the instruction input,
// or the end of the data (with a message inside a case).
bool Scan::end_of_file() {
    DataSource src{a_.unit, a_.pending, a_.instruction_unit, a_.listing_unit, a_.qinter};
    if (switch_at_end(src)) {
        if (a_.qinter) {
            const std::int32_t read = a_.caseno - 1;
            message(2, {"", read > 0 ? int_w(read, 6) + " CASES HAVE BEEN READ.  TYPE 'END' OR ENTER MORE DATA:"
                                     : std::string(" PLEASE ENTER DATA")});
        }
        return true;
    }
    a_.stat = kEndOfFile;
    have_ = false;
    done_ = true;
    if (i_ == 1) return false;
    message(3, {"", " *** DATA ERROR *** END OF DATA FOUND WHILE READING CASE " + int_w(a_.caseno, 6),
                " ONE OR MORE RECORDS MAY BE MISSING FROM YOUR FILE."});
    GETSER(2);
    a_.stat = kDataEnded;
    return false;
}

// A new record for the case; false when the call ends.
bool Scan::fetch() {
    flush_bad_record();
    ++case_records_;
    if (a_.kind == kFreeRecords && a_.caseno > 1 && case_records_ > a_.records) {
        // The record stays for the next case.
        delete_for_records(i_);
        done_ = true;
        return false;
    }
    DataSource src{a_.unit, a_.pending, a_.instruction_unit, a_.listing_unit, a_.qinter};
    std::string_view whole;
    for (;;) {
        const Read r = next_record(src, a_.rec, a_.nw, true, &whole);
        if (r == Read::record) break;
        if (r == Read::failure) {
            a_.stat = kReadFailure;
            have_ = false;
            done_ = true;
            return false;
        }
        if (!end_of_file()) return false;
    }
    have_ = true;
    pos_ = 0;
    long_record(whole);
    return true;
}

// A record longer than the record length is read up to that length: the
// first such record of the file is reported with the length to give, and a
// value cut by the record's end is a bad value of its case (cut_).
void Scan::long_record(std::string_view whole) {
    cut_ = false;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::size_t length = whole.size();
    while (length > 0 && blank(whole[length - 1])) --length;
    const auto limit = static_cast<std::size_t>(std::max(limit_, 0));
    if (length <= limit) return;
    const auto sep = [&](char c) { return blank(c) || c == ','; };
    cut_ = limit > 0 && !sep(whole[limit]) && !sep(area_[limit - 1]);
    bool local = false;
    bool& reported = a_.long_reported != nullptr ? *a_.long_reported : local;
    if (reported) return;
    reported = true;
    message(3, {"",
                " *** WARNING *** A DATA RECORD HAS " + std::to_string(length) +
                    " CHARACTERS, MORE THAN THE RECORD LENGTH " + std::to_string(limit) + ".",
                " ONLY THE FIRST " + std::to_string(limit) + " CHARACTERS OF EACH RECORD ARE READ.  STATE RECLEN = " +
                    std::to_string(length) + " IN THE INPUT PARAGRAPH."});
}

// A number the record length cuts: a data error of the case, the value
// missing.
void Scan::cut_value() {
    data_error(2, {" *** DATA ERROR *** THE LAST VALUE OF A RECORD OF CASE " + std::to_string(a_.caseno) +
                       " RUNS ON PAST THE RECORD LENGTH " + std::to_string(limit_) + ".",
                   " IT IS TAKEN AS MISSING."});
    set(i_, a_.missing);
    if (a_.stat == kCaseRead) a_.stat = kCaseWithErrors;
    if (!bad_record_ && !counted_) {
        ++a_.errors;
        counted_ = true;
    }
    have_ = false;
}

// A bad value: marked, missing, and skipped to its end with every further
// character that cannot be in a number marked too.
void Scan::bad(std::int32_t p) {
    if (!bad_record_) {
        bad_record_ = true;
        ++a_.errors;
        counted_ = true;
    }
    auto put_mark = [&](std::int32_t q) {
        if (fits_ && q >= 0 && q < static_cast<std::int32_t>(a_.mark.size()))
            a_.mark[static_cast<std::size_t>(q)] = '$';
    };
    put_mark(p);
    set(i_, a_.missing);
    if (a_.stat == kCaseRead) a_.stat = kCaseWithErrors;
    pos_ = std::max(pos_, p + 1);
    for (int c = peek(); !ends_value(c); c = peek()) {
        const std::int32_t cls = char_class(static_cast<char>(c));
        if (!is_digit(static_cast<char>(c)) && cls != kPlus && cls != kMinus && cls != kPoint && cls != kClassD &&
            cls != kClassE) {
            put_mark(pos_);
        }
        ++pos_;
    }
    end_value(peek());
}

void Scan::skip_value() {
    int c = peek();
    while (!ends_value(c)) {
        ++pos_;
        c = peek();
    }
    end_value(c);
}

void Scan::number() {
    Decimal n;
    bool negative = false;
    bool mantissa = false;  // a digit before the exponent
    bool exponent = false;
    const std::int32_t first = pos_;
    int c = peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        ++pos_;
    }
    // The run of digits first, straight from the record; the loop below
    // takes the point, the exponent and whatever ends the number.
    for (const char* area = area_.data(); pos_ < limit_ && is_digit(area[pos_]); ++pos_) {
        n.digit(area[pos_] - '0');
        mantissa = true;
    }
    for (;;) {
        c = peek();
        if (is_digit(static_cast<char>(c))) {
            if (exponent) n.exponent_digit(c - '0');
            else {
                n.digit(c - '0');
                mantissa = true;
            }
            ++pos_;
            continue;
        }
        if (exponent && !n.exponent_digits && (c == ' ' || c == '\t')) {
            ++pos_;
            continue;
        }
        if (ends_value(c)) break;
        const std::int32_t cls = char_class(static_cast<char>(c));
        if (!exponent && cls == kPoint && !n.point) {
            n.point = true;
            ++pos_;
            continue;
        }
        if (!exponent && mantissa && (cls == kClassD || cls == kClassE)) {
            exponent = true;
            ++pos_;
            continue;
        }
        if (exponent && !n.exponent_digits && !n.exponent_signed && (cls == kPlus || cls == kMinus)) {
            n.exponent_signed = true;
            n.exponent_negative = cls == kMinus;
            ++pos_;
            continue;
        }
        return bad(pos_);
    }
    // A sign or a point without digits is no number; a number the record
    // length cuts is not the number written.
    if (!mantissa) return bad(first);
    if (c == kEndOfRecord && cut_) return cut_value();
    const std::int64_t power = static_cast<std::int64_t>(n.scale) + n.signed_exponent();
    // The usual number with decimals rounds to its float without the
    // division (the same float the division gives).
    float value = 0;
    if (!scaled_float_quick(n.digits, power, value)) {
        const double v = scaled(n.digits, power);
        // A value no 32-bit real can hold is refused rather than made
        // infinite.
        if (!(v <= FLT_MAX)) return bad(first);
        value = static_cast<float>(v);
    }
    set(i_, negative ? -value : value);
    check_narrowed(n.digits, static_cast<std::int64_t>(n.scale) + n.signed_exponent(), value);
    if (NarrowedField field; take_narrowed(field)) [[unlikely]]
        note_narrowed(i_, a_.caseno, field, negative ? -value : value);
    end_value(c);
}

void Scan::text() {
    const std::int32_t first = pos_;
    int c = peek();
    while (!separator(c) && !slash_closes(c)) {
        ++pos_;
        c = peek();
    }
    const std::string_view word(area_.data() + first, static_cast<std::size_t>(pos_ - first));
    if (i_ == 1 && word.size() >= 3 && word_end_at(first) && (word.size() == 3 || word[3] == '/' || word[3] == '$')) {
        a_.stat = kDataEnded;
        done_ = true;
        return;
    }
    auto value = [&](std::size_t from) {
        char text[4] = {' ', ' ', ' ', ' '};
        if (from < word.size()) std::memcpy(text, word.data() + from, std::min<std::size_t>(4, word.size() - from));
        float v;
        std::memcpy(&v, text, 4);
        return v;
    };
    const bool missing = char_class(word[0]) == a_.mchar;
    set(i_, missing ? a_.missing : value(0));
    if (a_.text_rules && i_ == a_.label1 && a_.label2 == a_.label1 + 1 && a_.label2 <= a_.nv) {
        ++i_;
        set(i_, word.size() > 4 ? value(4) : missing ? a_.missing : value(word.size()));
    }
    end_value(c);
}

// A slash of kind 6 before the case has all its values.
void Scan::slash() {
    const std::int32_t reached = i_ - 1;
    ++pos_;
    comma_ = true;
    if (reached < 2) {
        i_ = 1;
        return;
    }
    data_error(3, {"", " *** DATA ERROR *** SLASH FOUND AFTER VARIABLE " + int_w(reached, 4),
                   " IN CASE NO. " + int_w(a_.caseno, 5) + " THE CASE IS NOT USED. "});
    a_.stat = kCaseDeleted;
    flush_bad_record();
    count_error();
    done_ = true;
}

// Skips to the slash that closes a deleted case, over records if need be.
void Scan::skip_to_slash() {
    DataSource src{a_.unit, a_.pending, a_.instruction_unit, a_.listing_unit, a_.qinter};
    for (;;) {
        for (int c = peek(); c != kEndOfRecord; c = peek()) {
            ++pos_;
            if (c == '/') return;
        }
        if (next_record(src, a_.rec, a_.nw, true) != Read::record) {
            have_ = false;
            return;
        }
        have_ = true;
        pos_ = 0;
    }
}

void Scan::case_end() {
    done_ = true;
    flush_bad_record();
    if (over_limit()) return;
    switch (a_.kind) {
        case kFreeStream:
            return;
        case kFreeSlash: {
            int c = peek();
            while (have_ && (c == ' ' || c == '\t')) {
                ++pos_;
                c = peek();
            }
            if (!have_ || c == kEndOfRecord) {
                have_ = false;
                return;
            }
            if (c == '/') {
                ++pos_;
                return;
            }
            more_data();
            if (a_.stat == kDataEnded) return;
            skip_to_slash();
            return;
        }
        default: {
            if (a_.caseno == 1) {
                a_.records = case_records_;
            } else if (case_records_ != a_.records) {
                delete_for_records(a_.nv);
                if (a_.stat == kDataEnded) return;
            }
            int c = have_ ? peek() : kEndOfRecord;
            while (c == ' ' || c == '\t') {
                ++pos_;
                c = peek();
            }
            if (c != kEndOfRecord) {
                more_data();
                if (a_.stat == kDataEnded) return;
            }
            if (a_.kind == kFreeRecords || c == kEndOfRecord) have_ = false;
            return;
        }
    }
}

// An end-of-data word: quiet before the case began, reported inside it.
void Scan::end_word() {
    a_.stat = kDataEnded;
    done_ = true;
    have_ = false;
    if (i_ == 1) return;
    message(3, {"", " *** DATA ERROR *** END OF DATA FOUND WHILE READING CASE " + int_w(a_.caseno, 6),
                " ONE OR MORE RECORDS MAY BE MISSING FROM YOUR FILE."});
    GETSER(2);
}

void Scan::run() {
    while (!done_) {
        if (!have_) {
            if (!fetch()) break;
            continue;
        }
        const int c = peek();
        if (c == kEndOfRecord) {
            have_ = false;
            continue;
        }
        if (c == ' ' || c == '\t') {
            ++pos_;
            continue;
        }
        if (c == ',') {
            ++pos_;
            const bool missing = comma_;
            comma_ = true;
            if (!missing) continue;
            set(i_, a_.missing);
        } else if (is_digit(static_cast<char>(c)) && !text_variable(i_)) {
            // The usual value: a number.
            comma_ = false;
            number();
        } else {
            comma_ = false;
            const char ch = static_cast<char>(c);
            const std::int32_t cls = char_class(ch);
            if (cls == kSlash || cls == kDollar) {
                std::int32_t p = pos_ + 1;
                while (peek_at(p) == ' ' || peek_at(p) == '\t') ++p;
                if (word_end_at(p)) {
                    end_word();
                    break;
                }
                if (slash_closes(c)) {
                    slash();
                    continue;
                }
            }
            if (text_variable(i_)) {
                text();
            } else if (is_digit(ch)) {
                number();
            } else if (cls == a_.mchar && !(cls == kPoint && is_digit(static_cast<char>(peek_at(pos_ + 1))))) {
                set(i_, a_.missing);
                skip_value();
            } else if (cls == kPlus || cls == kMinus || cls == kPoint) {
                number();
            } else if (cls == kClassE && word_end_at(pos_) &&
                       (separator(peek_at(pos_ + 3)) || peek_at(pos_ + 3) == '/' || peek_at(pos_ + 3) == '$')) {
                end_word();
            } else {
                bad(pos_);
            }
        }
        if (done_) break;
        ++i_;
        if (i_ > a_.nv) case_end();
    }
    flush_bad_record();
    a_.column = have_ ? std::max(pos_, 1) : 0;
}

// A case of one record per case that starts on a new record, whose line
// was read ahead and found plain (FreeLinesAhead: nv numbers and blanks):
// its values taken as the scan would read them, the line taken and the
// reader left where the scan leaves it after such a line (no record under
// way, the counts as they were). The line is not copied into the record
// area: the next case starts on a new record, which overwrites it before
// a character is scanned. False, nothing read, for any other case.
bool take_plain_line(FreeArgs& a, const readers::FreeLinesAhead& ahead) {
    if (a.caseno <= 1 || a.column != 0 || (a.kind != kFreeRecords && a.kind != kFreeChecked) || a.records != 1 ||
        a.errors > a.max_errors || a.nv != ahead.values() || a.mchar != ahead.mchar() || a.unit <= 0 ||
        a.unit == a.instruction_unit)
        return false;
    if (ahead.numbers_only < 0) {
        ahead.numbers_only = 1;
        for (std::int32_t i = 1; i <= a.nv; ++i)
            if (text_variable(a, i)) ahead.numbers_only = 0;
    }
    if (ahead.numbers_only == 0) return false;
    // The characters the scan looks at: a longer line may be cut, or
    // warned of.
    std::size_t limit = static_cast<std::size_t>(a.nw) * 8;
    if (a.reclen > 0) limit = std::min(limit, static_cast<std::size_t>(a.reclen));
    auto& units = run_units();
    std::string_view text;
    units::PreparedLine p;
    if (!units.peek_prepared(a.unit, text, p) || p.work != &ahead || text.size() > limit ||
        !ahead.take(p.extra, a.x.data()))
        return false;
    units.take_prepared(a.unit);
    a.stat = kCaseRead;
    a.column = 0;
    return true;
}

// The binary kind: one unformatted record of at least nv 32-bit reals.
// One buffer for every binary record; a run that ends gives its room back.
std::vector<std::uint8_t>& binary_record() {
    static std::vector<std::uint8_t> data;
    return data;
}
const LibraryReset binary_record_joins{[] { std::vector<std::uint8_t>().swap(binary_record()); }};

void binary_case(FreeArgs& a) {
    if (a.unit == -1 || a.unit == -2) {
        a.stat = a.unit == -1 ? kEndOfFile : kReadFailure;
        return;
    }
    std::vector<std::uint8_t>& data = binary_record();
    const int st = run_units().read_record(a.unit, data);
    if (st < 0) {
        DataSource src{a.unit, a.pending, a.instruction_unit, a.listing_unit, a.qinter};
        switch_at_end(src);
        a.stat = kEndOfFile;
        return;
    }
    const auto n = static_cast<std::size_t>(std::max(a.nv, 0));
    if (st > 0 || data.size() < 4 * n) {
        a.stat = kReadFailure;
        return;
    }
    for (std::size_t i = 0; i < n && i < a.x.size(); ++i) {
        const std::uint8_t* b = data.data() + 4 * i;
        const std::uint32_t bits = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                   (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
        float v;
        std::memcpy(&v, &bits, 4);
        // A value that is no number (NaN, infinity) counts as missing.
        a.x[i] = std::isfinite(v) ? v : a.missing;
    }
    a.stat = kCaseRead;
}

}  // namespace

void FREERC(std::span<float> x, std::int32_t& stat, std::int32_t caseno, std::span<char> rec, std::span<char> mark,
            std::int32_t nw, std::int32_t nv, std::int32_t& unit, std::int32_t label1, std::int32_t label2,
            std::int32_t kind, std::int32_t& records, std::int32_t reclen, std::int32_t& column, std::int32_t& errors,
            std::int32_t max_errors, std::int32_t mchar, float missing, std::int32_t /*ncpd*/,
            std::int32_t instruction_unit, std::int32_t listing_unit, std::int32_t line_size, std::int32_t& pending,
            std::int32_t /*ncpv*/, bool qinter, std::int32_t nt, std::span<const std::int32_t> tind,
            std::span<const std::int32_t> ints, std::int32_t timing, bool* long_reported,
            const readers::FreeLinesAhead* ahead) {
    stat = kCaseRead;
    nw = std::max(nw, 1);
    const std::size_t area = static_cast<std::size_t>(nw) * 8;
    if (rec.size() < area || mark.size() < area) {
        stat = kReadFailure;
        return;
    }
    FreeArgs a{x,
               stat,
               caseno,
               rec,
               mark.first(area),
               nw,
               std::clamp<std::int32_t>(nv, 0, static_cast<std::int32_t>(x.size())),
               unit,
               label1,
               label2,
               kind,
               records,
               reclen,
               column,
               errors,
               max_errors,
               mchar,
               missing,
               instruction_unit,
               listing_unit,
               line_size,
               pending,
               qinter,
               nt,
               tind,
               ints,
               timing != 2,
               long_reported};
    if (kind == kFreeBinary) return binary_case(a);
    if (caseno == 1 && reclen <= line_size) std::fill(a.mark.begin(), a.mark.end(), ' ');
    if (a.nv == 0) return;
    if (ahead != nullptr && take_plain_line(a, *ahead)) return;
    Scan(a).run();
}

}  // namespace zolm
