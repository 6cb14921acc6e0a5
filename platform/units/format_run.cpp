// Follows a compiled format: items to records (format_write) and records
// to items (format_read), with repeat counts, groups and reversion.
#include <algorithm>

#include "platform/kit/base/trim.h"
#include "platform/units/format.h"
#include "platform/units/format_stars.h"
#include "platform/units/iostat.h"

namespace zolm::units {

namespace {

// Steps of format control allowed without moving an item: a format that
// loops without data (such as "(32767(32767/))") ends with an error.
constexpr long kMaxIdleSteps = 1 << 20;

// Walks the format code and stops at each data edit descriptor, handling
// groups, reversion and the positioning and record codes through the
// callbacks of the Engine (the writer or the reader).
template <class Engine>
int run_format(const Format& f, std::size_t nitems, Engine& eng) {
    // Checked before the first step, since f.code[ip] is read below without a bounds check.
    if (f.code.empty()) return IOS_FORMAT;
    struct Level {
        std::size_t begin;
        std::int32_t left;
    };
    // Fixed depth: a GroupBegin past kMaxFormatDepth returns IOS_FORMAT instead of growing the
    // stack.
    Level stack[kMaxFormatDepth + 1];
    int depth = 0;
    std::size_t item = 0;
    std::size_t ip = 0;
    long idle = 0;
    int scale = 0;
    for (;;) {
        // idle counts steps since the last item moved; a Slash adds its repeat as well, so long
        // slash runs use up the allowance faster.
        if (++idle > kMaxIdleSteps) return IOS_FORMAT;
        const FmtCode& c = f.code[ip];
        switch (c.op) {
            case FmtOp::GroupBegin:
                if (depth >= kMaxFormatDepth) return IOS_FORMAT;
                stack[depth++] = {ip, c.repeat};
                ++ip;
                break;
            case FmtOp::GroupEnd:
                // An unmatched GroupEnd is a format error here; left counts the passes still to
                // run, so a repeat of 3 jumps back twice and then pops.
                if (depth == 0) return IOS_FORMAT;
                if (--stack[depth - 1].left > 0) {
                    ip = stack[depth - 1].begin + 1;
                } else {
                    --depth;
                    ++ip;
                }
                break;
            case FmtOp::End:
                // With every item used, finish ends the run and the writer puts its last record.
                // Items left with no data descriptor could never be used, so that is an error;
                // otherwise a new record starts and control resumes at f.reversion with all groups
                // dropped.
                if (item >= nitems) return eng.finish();
                if (!f.has_data) return IOS_FORMAT;
                if (int r = eng.next_record()) return r;
                depth = 0;
                ip = f.reversion;
                break;
            case FmtOp::Scale:
                // The scale stays in force for the rest of the run, across records and reversion,
                // and goes to every later real edit.
                scale = c.w;
                ++ip;
                break;
            case FmtOp::Slash:
                // One new record per repeat; a repeat of 0 or less starts none.
                for (std::int32_t i = 0; i < c.repeat; ++i)
                    if (int r = eng.next_record()) return r;
                idle += c.repeat;
                ++ip;
                break;
            case FmtOp::Skip:
            case FmtOp::TabRight:
                // Skip and TabRight move c.w columns right of the current position, which the
                // engines allow past the record's end.
                if (int r = eng.move_to(static_cast<std::int64_t>(eng.pos) + c.w)) return r;
                ++ip;
                break;
            case FmtOp::TabLeft:
                // TabLeft stops at column 0: at column 2, TL5 moves to 0.
                if (int r = eng.move_to(std::max<std::int64_t>(0, static_cast<std::int64_t>(eng.pos) - c.w))) return r;
                ++ip;
                break;
            case FmtOp::Tab:
                // Tab columns count from 1, positions from 0: T10 moves to 9.
                if (int r = eng.move_to(c.w - 1)) return r;
                ++ip;
                break;
            case FmtOp::Text:
                // The text is the slice of f.texts at offset c.text, c.text_len bytes long.
                if (int r = eng.text(std::string_view(f.texts).substr(c.text, c.text_len))) return r;
                ++ip;
                break;
            default:  // a data edit descriptor
                // Each repeat takes one item; running out mid-repeat ends the run, so 3I5 with two
                // items left places two fields.
                for (std::int32_t i = 0; i < c.repeat; ++i) {
                    if (item >= nitems) return eng.finish();
                    if (int r = eng.data(c, scale, item++)) return r;
                }
                idle = 0;
                ++ip;
                break;
        }
    }
}

// Builds one record at a time in rec_, placing each field at column pos, and hands the record to
// the sink at each record change and at the end.
class Writer {
public:
    Writer(std::span<const OutItem> items, RecordSink& sink) : items_(items), sink_(sink) {}

    std::size_t pos = 0;

    // Puts the current record even when it is empty; run_format calls it only as its last step.
    int finish() { return sink_.put(rec_); }
    int next_record() {
        // The record is cleared and pos reset whatever put returned; the status is passed back so
        // a failure stops the run.
        int r = sink_.put(rec_);
        rec_.clear();
        pos = 0;
        return r;
    }
    int move_to(std::int64_t p) {
        if (p > kMaxRecord) return IOS_TOO_LONG;
        pos = static_cast<std::size_t>(p);
        return IOS_OK;
    }
    int text(std::string_view t) {
        field_.assign(t);
        return place();
    }
    int data(const FmtCode& c, int scale, std::size_t index) {
        const OutItem& it = items_[index];
        field_.clear();
        const double* real = std::get_if<double>(&it);
        switch (c.op) {
            case FmtOp::Int: {
                const std::int64_t* i = std::get_if<std::int64_t>(&it);
                if (!i) return IOS_ITEM_TYPE;
                edit_int(*i, c.w, field_);
                break;
            }
            case FmtOp::Fixed:
                if (!real) return IOS_ITEM_TYPE;
                edit_fixed(*real, c.w, c.d, scale, field_);
                break;
            case FmtOp::Exp:
            case FmtOp::ExpD:
                if (!real) return IOS_ITEM_TYPE;
                edit_exp(*real, c.w, c.d, scale, c.op == FmtOp::Exp ? 'E' : 'D', field_);
                break;
            case FmtOp::Gen:
                if (!real) return IOS_ITEM_TYPE;
                edit_general(*real, c.w, c.d, scale, field_);
                break;
            case FmtOp::Alpha: {
                const std::string_view* s = std::get_if<std::string_view>(&it);
                if (!s) return IOS_ITEM_TYPE;
                // Without a width the whole string is written; with one, a longer string keeps its
                // first w characters and a shorter one is right-justified: A5 with "ab" gives
                // three blanks then ab.
                if (!c.has_width) {
                    field_.assign(*s);
                } else if (s->size() >= static_cast<std::size_t>(c.w)) {
                    field_.assign(s->substr(0, static_cast<std::size_t>(c.w)));
                } else {
                    field_.assign(static_cast<std::size_t>(c.w) - s->size(), ' ');
                    field_.append(*s);
                }
                break;
            }
            default:
                return IOS_FORMAT;
        }
        return place();
    }

private:
    // Puts field_ into the record at pos; skipped columns become blanks.
    int place() {
        // Checked before any change, so a failing field leaves the record as it was.
        if (pos + field_.size() > static_cast<std::size_t>(kMaxRecord)) return IOS_TOO_LONG;
        if (rec_.size() < pos) rec_.resize(pos, ' ');
        // Overwrites what lies at pos and extends past the end: record "abcdef", pos 2, field "XY"
        // gives "abXYef".
        rec_.replace(pos, std::min(field_.size(), rec_.size() - pos), field_);
        pos += field_.size();
        return IOS_OK;
    }

    std::span<const OutItem> items_;
    RecordSink& sink_;
    std::string rec_;
    std::string field_;
};

// Reads fields out of the current record held in rec_, a view the source fills, so those bytes
// must stay valid until the next call to next.
class Reader {
public:
    Reader(std::span<const InItem> items, RecordSource& source, const double* stars = nullptr,
           ReadFault* fault = nullptr)
        : items_(items), source_(source), stars_(stars), fault_(fault) {}

    std::size_t pos = 0;

    int start() { return source_.next(rec_); }
    // In read-all mode the read runs to the end and then reports the first noted fault's status.
    int finish() { return fault_ ? fault_->status : IOS_OK; }
    int next_record() {
        pos = 0;
        ++record_;
        return source_.next(rec_);
    }
    int move_to(std::int64_t p) {
        if (p > kMaxRecord) return IOS_TOO_LONG;
        pos = static_cast<std::size_t>(p);
        return IOS_OK;
    }
    int text(std::string_view) { return IOS_FORMAT; }
    // A field that does not convert ends the read, or is noted (the first
    // one) and passed over when the read is to take all its records.
    int data(const FmtCode& c, int scale, std::size_t index) {
        const std::size_t column = pos;
        const int r = convert(c, scale, index);
        // Without fault_ any error ends the read; with it only the first error is recorded, and
        // later ones are passed over with IOS_OK so every record is still taken.
        if (r == IOS_OK || !fault_) return r;
        if (fault_->status == IOS_OK) {
            fault_->status = r;
            fault_->item = index;
            fault_->record = record_;
            fault_->column = column;
            fault_->width = c.w;
            fault_->d = c.d;
            fault_->op = c.op;
            fault_->field = field_;
        }
        return IOS_OK;
    }

private:
    int convert(const FmtCode& c, int scale, std::size_t index) {
        const InItem& it = items_[index];
        field_.clear();
        if (c.op == FmtOp::Alpha) {
            std::string* const* s = std::get_if<std::string*>(&it);
            // A without a width takes the rest of the record, or nothing when pos is already past
            // its end.
            std::size_t w = c.has_width ? static_cast<std::size_t>(c.w) : (pos < rec_.size() ? rec_.size() - pos : 0);
            take(w, s ? **s : field_);
            // A wrong item type still consumes the width, into field_, before the error is
            // returned.
            return s ? IOS_OK : IOS_ITEM_TYPE;
        }
        std::string& field = field_;
        take(static_cast<std::size_t>(c.w), field);
        // Stars apply only to float and double items; an integer item holding asterisks goes on to
        // the integer conversion.
        if (stars_ && all_stars(field)) {
            if (auto pf = std::get_if<float*>(&it)) {
                **pf = static_cast<float>(*stars_);
                return IOS_OK;
            }
            if (auto pd = std::get_if<double*>(&it)) {
                **pd = *stars_;
                return IOS_OK;
            }
        }
        if (c.op == FmtOp::Int) {
            // A real read through Iw: the number as Fw.0 reads it.
            if (auto pd = std::get_if<double*>(&it)) return read_real_field(field, 0, scale, **pd);
            if (auto pf = std::get_if<float*>(&it)) return read_real_field(field, 0, scale, **pf);
            std::int64_t v = 0;
            if (int r = read_int_field(field, v)) return r;
            if (auto p32 = std::get_if<std::int32_t*>(&it)) {
                // Values outside the 32-bit range are bad numbers rather than being truncated.
                if (v < INT32_MIN || v > INT32_MAX) return IOS_BAD_NUMBER;
                **p32 = static_cast<std::int32_t>(v);
            } else if (auto p64 = std::get_if<std::int64_t*>(&it)) {
                **p64 = v;
            } else {
                return IOS_ITEM_TYPE;
            }
            return IOS_OK;
        }
        if (auto pd = std::get_if<double*>(&it)) return read_real_field(field, c.d, scale, **pd);
        if (auto pf = std::get_if<float*>(&it)) return read_real_field(field, c.d, scale, **pf);
        return IOS_ITEM_TYPE;
    }

    static bool all_stars(std::string_view f) {
        const std::string_view t = kit::trim(f);
        // "  ***  " counts as stars; a blank field or "*1*" does not.
        return !t.empty() && t.find_first_not_of('*') == std::string_view::npos;
    }

    // The next w characters of the record, blanks past its end.
    void take(std::size_t w, std::string& out) {
        // pos always advances by w, even past the record: record "12" at pos 0 with w 5 gives "12
        // ".
        out.assign(w, ' ');
        if (pos < rec_.size()) {
            std::size_t n = std::min(w, rec_.size() - pos);
            out.replace(0, n, rec_.substr(pos, n));
        }
        pos += w;
    }

    std::span<const InItem> items_;
    RecordSource& source_;
    const double* stars_;
    ReadFault* fault_;
    std::string_view rec_;
    std::string field_;
    std::size_t record_ = 0;
};

class LineSink final : public RecordSink {
public:
    explicit LineSink(std::vector<std::string>& out) : out_(out) {}
    int put(std::string_view record) override {
        out_.emplace_back(record);
        return IOS_OK;
    }

private:
    std::vector<std::string>& out_;
};

}  // namespace

int format_write(const Format& format, std::span<const OutItem> items, RecordSink& sink) {
    Writer w(items, sink);
    return run_format(format, items.size(), w);
}

int format_lines(const Format& format, std::span<const OutItem> items, std::vector<std::string>& out) {
    LineSink sink(out);
    return format_write(format, items, sink);
}

int format_read(const Format& format, std::span<const InItem> items, RecordSource& source) {
    Reader r(items, source);
    // The first record is read before the format starts; a failing source returns its status at
    // once, before any item is touched.
    if (int st = r.start()) return st;
    return run_format(format, items.size(), r);
}

int format_read_all(const Format& format, std::span<const InItem> items, RecordSource& source, ReadFault& fault) {
    fault = ReadFault{};
    Reader r(items, source, nullptr, &fault);
    if (int st = r.start()) return st;
    return run_format(format, items.size(), r);
}

std::string descriptor_text(FmtOp op, std::int32_t w, std::int32_t d) {
    switch (op) {
        case FmtOp::Int:
            return "I" + std::to_string(w);
        case FmtOp::Alpha:
            return "A" + std::to_string(w);
        case FmtOp::Fixed:
        case FmtOp::Exp:
        case FmtOp::ExpD:
        case FmtOp::Gen: {
            const char letter = op == FmtOp::Fixed ? 'F' : op == FmtOp::Exp ? 'E' : op == FmtOp::ExpD ? 'D' : 'G';
            return std::string(1, letter) + std::to_string(w) + "." + std::to_string(d);
        }
        default:
            return {};
    }
}

int format_read_stars(const Format& format, std::span<const InItem> items, RecordSource& source, double stars) {
    // stars points at this call's parameter, which outlives the Reader used only within the call.
    Reader r(items, source, &stars);
    if (int st = r.start()) return st;
    return run_format(format, items.size(), r);
}

}  // namespace zolm::units
