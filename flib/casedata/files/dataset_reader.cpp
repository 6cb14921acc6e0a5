/*
 * Reads a data set's description from a save file (framed binary records) or a portable file
 * (fixed-column text lines), then its cases. DataSetReader walks the headers until one is the set
 * asked for, then reads the name record, the grouping tables, the additional blocks and, for text,
 * the data FORMAT. Each step either fills the DataSet or sets fail and fail_at to why and where it
 * stopped. DataSetCaseReader::open rewinds the channel, runs search then describe, and turns any
 * failure into a status; for a portable file it also compiles the FORMAT into a FormatReader. next
 * then gives one case per call until the end record, the end of the data or a failure, after which
 * done_ makes later calls repeat that outcome.
 */
#include "flib/casedata/files/dataset_reader.h"

#include <algorithm>
#include <utility>

#include "flib/casedata/files/savefile_codec.h"
#include "platform/units/iostat.h"

namespace zolm::cases {

// The channel is held by reference, and lines_ reads through the same channel, so both share one
// position; the channel must outlive the reader.
DataSetReader::DataSetReader(RecordChannel& c, bool binary, std::int32_t capacity, std::int64_t table_limit)
    : c_(c), binary_(binary), cap_(capacity), table_limit_(table_limit), lines_(c) {}

// Returns false so a failing step can end with return lost(st). An end status, or any failure on a
// channel the file's end cut short, counts as ReadFail::end; anything else counts as bad.
bool DataSetReader::lost(int st) {
    fail = st == units::IOS_END || c_.cut() ? ReadFail::end : ReadFail::bad;
    // A binary record where it starts; a text line: the one that could not
    // be taken, the line after the last at the end of the file, or the line
    // the end of the file cut short.
    fail_at = binary_                                                           ? at_
              : !c_.cut() && (st == units::IOS_END || st == units::IOS_DAMAGED) ? c_.where()
                                                                                : c_.where() - 1;
    return false;
}

bool DataSetReader::at_odds() {
    fail = ReadFail::bad;
    // PortLines has already taken the line when exact() reports the mismatch, so the line just
    // behind the channel's position is named.
    fail_at = c_.where() - 1;  // the line read last
    return false;
}

bool DataSetReader::not_save() {
    fail = ReadFail::not_save;
    fail_at = at_;
    return false;
}

bool DataSetReader::record() {
    // at_ is taken before the read, so a failure points at the record's start and not past it.
    at_ = c_.where();
    const int st = c_.read_record(rec_);
    return st == units::IOS_OK || lost(st);
}

bool DataSetReader::header(DataSet& d, bool& end_of_file) {
    end_of_file = false;
    header_seen_ = false;
    if (binary_) {
        if (!record()) return false;
        RecordIn r(rec_);
        if (!r.get_int(d.kind)) return lost(units::IOS_DAMAGED);
        // A first word of -2 is the end-of-file record; it holds no header, so d keeps its other
        // fields.
        if (d.kind == -2) return end_of_file = true;
        // The length is checked only after the kind word, because the -2 record is shorter than a
        // header.
        if (rec_.size() < kHeaderBytes) return lost(units::IOS_DAMAGED);
        r.get_int(d.values);
        r.get_name(d.code);
        r.get_name(d.content);
        r.get_text(d.label.data(), 40);
        r.get_int(d.label1);
        r.get_int(d.label2);
    } else {
        at_ = c_.where();
        // The text header is read into a scratch DataSet, so a line that fails part way leaves d
        // untouched.
        DataSet h;
        if (int st = lines_.header(h)) return lost(st);
        if (h.kind == -2) {
            d.kind = h.kind;
            return end_of_file = true;
        }
        d.kind = h.kind;
        d.values = h.values;
        d.code = h.code;
        d.content = h.content;
        d.label = h.label;
        d.label1 = h.label1;
        d.label2 = h.label2;
        d.format_words = h.format_words;
        d.chars_per_word = h.chars_per_word;
    }
    // Set before the range check: a header with an impossible kind or count was still read, and
    // header_seen() reports it.
    header_seen_ = any_header_ = true;
    // A header read whole but with a kind outside 1 to 5, or no values, counts as not_save, and
    // fail_at names where the header starts.
    if (d.kind < 1 || d.kind > 5 || d.values <= 0) return not_save();
    return true;
}

bool DataSetReader::search(const WantedSet& wanted, std::int32_t& weight, DataSet& d) {
    std::int32_t number = 0;
    // A file whose very first record cannot be read is no save file (a text
    // file read as a binary one, or the other way round), not a damaged one.
    const bool at_start = !searched_;
    searched_ = true;
    // In a binary file, records are read until a -1 record, which comes before a header. First
    // words 0 to 5 belong to the records of data sets passed over and are skipped. A -2 ends the
    // file without a match, leaving fail at none, which open reports as not found.
    for (bool first = at_start;; first = false) {
        if (binary_) {
            if (!record()) return first ? not_save() : false;
            std::int32_t w = 0;
            if (!first_word(rec_, w)) return lost(units::IOS_DAMAGED);
            if (w == -2) return false;
            if (w >= 0 && w <= 5) continue;
            if (w != -1) return not_save();
        }
        bool end = false;
        // On a portable file's very first header, a read that failed for any reason other than
        // not_save is reported as not_save.
        if (!header(d, end)) return first && !binary_ && fail != ReadFail::not_save ? not_save() : false;
        if (end) return false;
        ++number;
        std::int32_t score = 0;
        // By position, the position-th header scores 0 and every other scores 7. By words, a set
        // whose CODE and LABEL differ scores 4 + 1 = 5. weight keeps the lowest score seen.
        if (wanted.position > 0) {
            score = number == wanted.position ? 0 : 7;
        } else {
            if (!blank_text(wanted.code, 8) && !same_text(wanted.code, d.code, 8)) score += 4;
            if (!blank_text(wanted.content, 8) && !same_text(wanted.content, d.content, 8)) score += 2;
            // A label counts as given when any of its first 4 characters is not blank; then all 40
            // characters must agree.
            if (!blank_text(wanted.label, 4) && !same_text(wanted.label, d.label, 40)) score += 1;
        }
        weight = std::min(weight, score);
        if (score == 0) return true;
        // A portable file is searched only at its first header, so a mismatch there ends the
        // search.
        if (!binary_) return false;
    }
}

bool DataSetReader::name_record(DataSet& d) {
    std::vector<std::int32_t> first;
    // A negative count is taken as 0, so the sizes below cannot wrap around.
    const auto nv = static_cast<std::size_t>(std::max(d.values, 0));
    if (binary_) {
        if (!record()) return false;
        RecordIn r(rec_);
        // The record needs the kind word and, for each value, a 4-byte number and an 8-byte name:
        // with 3 values that is 4 + 36 = 40 bytes. Longer records are accepted.
        if (r.left() < 4 + 12 * nv) return lost(units::IOS_DAMAGED);
        r.get_int(d.described);
        d.numbers.resize(nv);
        for (auto& p : d.numbers) r.get_int(p);
        d.names.resize(nv);
        for (auto& n : d.names) r.get_name(n);
    } else {
        // Lines that hold more or fewer numbers or names than the header
        // says are a damaged file: neither count is taken over the other.
        at_ = c_.where();
        // The line's first integer is the kind word and the variable numbers follow it, so nv + 1
        // integers are read.
        if (int st = lines_.ints(static_cast<std::int64_t>(nv) + 1, first)) return lost(st);
        if (!lines_.exact()) return at_odds();
        d.described = first[0];
        d.numbers.assign(first.begin() + 1, first.end());
        at_ = c_.where();
        if (int st = lines_.names(static_cast<std::int64_t>(nv), d.names)) return lost(st);
        if (!lines_.exact()) return at_odds();
    }
    return true;
}

bool DataSetReader::describe(DataSet& d) {
    // The header's count is checked before the name record is read, so fail_at is where that
    // record would start.
    if (d.values > cap_) {
        fail = ReadFail::too_many;
        fail_at = c_.where();
        return false;
    }
    if (!name_record(d)) return false;
    // Every variable number must also lie within the capacity; fail_at then names the start of the
    // name record's text or record.
    if (std::any_of(d.numbers.begin(), d.numbers.end(), [&](std::int32_t p) { return p > cap_; })) {
        fail = ReadFail::too_many;
        fail_at = at_;
        return false;
    }
    // A CONTENT of TABL makes the set grouping-only, whatever kind word the name record holds.
    if (content_is(d.content, "TABL")) d.described = 2;
    if (d.described < 1 || d.described > 4) return not_save();
    if ((d.described == 2 || d.described == 4) && !grouping(d, true)) return false;
    if ((d.described == 3 || d.described == 4) && !additional(d, true)) return false;
    // Binary files hold no format text; a portable file's FORMAT follows its last descriptive
    // record.
    return binary_ || format_text(d);
}

bool DataSetReader::format_text(DataSet& d) {
    // F words of the writer's c characters; only the end of the file is
    // an error here.
    at_ = c_.where();
    // The characters per word bound each line's word count in PortLines::words; 0 format words
    // read nothing and succeed.
    if (d.chars_per_word < 1 || d.chars_per_word > 80 || d.format_words < 0) return lost(units::IOS_DAMAGED);
    const int st = lines_.words(d.format_words, d.chars_per_word, d.format);
    return st != units::IOS_END || lost(st);
}

bool DataSetReader::grouping(DataSet& d, bool check_kind) {
    std::vector<std::int32_t> ints;
    std::int32_t gkind = 0, nvals = 0, ngv = 0;
    if (binary_) {
        if (!record()) return false;
        RecordIn r(rec_);
        if (!r.get_int(gkind) || !r.get_int(nvals) || !r.get_int(ngv)) return lost(units::IOS_DAMAGED);
    } else {
        at_ = c_.where();
        if (int st = lines_.ints(3, ints)) return lost(st);
        gkind = ints[0];
        nvals = ints[1];
        ngv = ints[2];
    }
    // The counts must be what the tables may hold.
    if ((check_kind && gkind != 2 && gkind != 4) || nvals < 0 || ngv < 0 || nvals > table_limit_ / 3 ||
        ngv > table_limit_) {
        return lost(units::IOS_DAMAGED);
    }
    Grouping& g = d.groups;
    const auto n = static_cast<std::size_t>(ngv), nv = static_cast<std::size_t>(nvals);
    if (binary_) {
        if (!record()) return false;
        RecordIn r(rec_);
        // The record holds one skipped leading word, then 4 bytes for each code position and name
        // position, then 4 bytes per code and 8 bytes per name: for 2 variables and 5 entries that
        // is 4 + 16 + 60 = 80 bytes.
        if (r.left() < 4 + 8 * n + 12 * nv) return lost(units::IOS_DAMAGED);
        r.skip(4);
        g.code_at.resize(n);
        g.name_at.resize(n);
        g.codes.resize(nv);
        g.names.resize(nv);
        for (auto& v : g.code_at) r.get_int(v);
        for (auto& v : g.name_at) r.get_int(v);
        for (auto& v : g.codes) r.get_real(v);
        for (auto& v : g.names) r.get_name(v);
    } else {
        at_ = c_.where();
        // The leading integer is the kind word; the code positions come next, then the name
        // positions. Unlike the name record, these lines are not checked for exact counts.
        if (int st = lines_.ints(1 + 2 * static_cast<std::int64_t>(n), ints)) return lost(st);
        g.code_at.assign(ints.begin() + 1, ints.begin() + 1 + ngv);
        g.name_at.assign(ints.begin() + 1 + ngv, ints.end());
        at_ = c_.where();
        if (int st = lines_.reals(nvals, g.codes)) return lost(st);
        at_ = c_.where();
        if (int st = lines_.names(nvals, g.names)) return lost(st);
    }
    d.grouped = true;
    return true;
}

bool DataSetReader::additional(DataSet& d, bool keep) {
    std::vector<std::int32_t> head;
    // Blocks follow one another until a block of type 0, which the portable writer puts last.
    for (;;) {
        std::int32_t type = 0, nrec = 0, len = 0;
        if (binary_) {
            if (!record()) return false;
            RecordIn r(rec_);
            // The third word of a block head is read but not used.
            std::int32_t third = 0;
            if (!r.get_int(type) || !r.get_int(nrec) || !r.get_int(third) || !r.get_int(len))
                return lost(units::IOS_DAMAGED);
        } else {
            at_ = c_.where();
            if (int st = lines_.ints(4, head)) return lost(st);
            type = head[0];
            nrec = head[1];
            len = head[3];
        }
        if (type == 0) return true;
        // Print formats hold one integer per variable after a leading word. Only one record is
        // read, whatever the block's record count says. When keep is false, they are skipped like
        // any other block.
        if (type == 5 && keep) {
            if (binary_) {
                if (!record()) return false;
                RecordIn r(rec_);
                if (r.left() < 4 + 4 * d.numbers.size()) return lost(units::IOS_DAMAGED);
                r.skip(4);
                d.formats.resize(d.numbers.size());
                for (auto& v : d.formats) r.get_int(v);
            } else {
                at_ = c_.where();
                if (int st = lines_.ints(1 + static_cast<std::int64_t>(d.numbers.size()), head)) return lost(st);
                d.formats.assign(head.begin() + 1, head.end());
            }
            continue;
        }
        // Another block: its records are skipped one by one.
        if (nrec < 0) return lost(units::IOS_DAMAGED);
        for (std::int32_t i = 0; i < nrec; ++i) {
            if (binary_) {
                if (!record()) return false;
            } else {
                at_ = c_.where();
                // A text record of len bytes is read as len / 4 integers, with at least 1: for a
                // len of 40, that is 10 integers.
                if (int st = lines_.ints(std::max<std::int64_t>(1, len / 4), head)) return lost(st);
            }
        }
    }
}

DataSetCaseReader::DataSetCaseReader(kit::ByteSource& source, bool binary, std::string file, WantedSet wanted,
                                     float missing, std::int32_t capacity, DataFormatCompiler compile)
    : binary_(binary),
      file_(std::move(file)),
      wanted_(wanted),
      missing_(missing),
      capacity_(capacity),
      compile_(std::move(compile)),
      channel_(source, binary) {}

CaseStatus DataSetCaseReader::failed(int kind, std::int64_t where, const std::string& what) {
    status_ = kit::read_failure(kind, file_, binary_ ? kit::ReadUnit::byte : kit::ReadUnit::line,
                                static_cast<std::uint64_t>(std::max<std::int64_t>(where, 0)), what);
    done_ = true;
    return CaseStatus::failed;
}

bool DataSetCaseReader::open() {
    // All state is reset and the channel is rewound, so open can be called again to read the same
    // set from its start.
    status_ = {};
    set_ = DataSet{};
    done_ = false;
    open_ = false;
    cases_ = 0;
    format_.reset();
    channel_.rewind();
    DataSetReader r(channel_, binary_, capacity_, std::int64_t{1} << 30);
    std::int32_t weight = 7;
    bool described = false;
    // describe runs only after search has matched. A search that ends without a match and without
    // a read failure leaves fail at none, which reaches the default case.
    if (r.search(wanted_, weight, set_)) described = r.describe(set_);
    if (!described) {
        switch (r.fail) {
            case ReadFail::end:
                failed(kReadEnd, r.fail_at, "the file ends inside the data set's description");
                break;
            case ReadFail::bad:
                failed(kReadBad, r.fail_at, "a record of the description is damaged");
                break;
            case ReadFail::not_save:
                failed(kReadNotSave, r.fail_at, binary_ ? "this is not a save file" : "this is not a portable file");
                break;
            case ReadFail::too_many:
                failed(kReadTooMany, r.fail_at, "the data set has more variables than can be taken");
                break;
            default:
                failed(kReadNotFound, channel_.where(), "no data set on the file is the one asked for");
                break;
        }
        return false;
    }
    if (!binary_) {
        // A portable file cannot be read without a compiler, so a missing compiler fails as a bad
        // format.
        if (!compile_ || !compile_(set_.format, words_)) {
            failed(kReadFormat, channel_.where(), "the data FORMAT of the file is not a format");
            return false;
        }
        format_ = std::make_unique<FormatReader>(words_, channel_, missing_);
        // next() ends the data where the trailing blank lines begin, when such lines exist.
        data_end_ = blank_lines_start(channel_.source());
    }
    open_ = true;
    return true;
}

CaseStatus DataSetCaseReader::next(std::span<float> x, float& w) {
    // After close, a failure or the end, every call repeats the outcome: end while the status is
    // still ok, otherwise failed.
    if (!open_ || done_) return status_.ok ? CaseStatus::end : CaseStatus::failed;
    const std::int32_t nv = set_.values;
    // The case's first position is used in messages and to tell whether a rejected case used up
    // any lines.
    const std::int64_t at = channel_.where();
    if (binary_) {
        // -3 is no valid record kind, so a read that sets no kind fails the check below.
        std::int32_t kind = -3;
        const int st = read_case_record(channel_, rec_, nv, kind, w);
        // The end of the file where a record starts, or inside one: the
        // data set's end record never came.
        if (st == units::IOS_END || (st == units::IOS_DAMAGED && channel_.cut()))
            return failed(kReadEnd, at, "the file ends after case " + std::to_string(cases_) + ", inside the data set");
        if (st != units::IOS_OK || (kind != 0 && kind != -1)) return failed(kReadBad, at, "a data record is damaged");
        if (kind == -1) {
            done_ = true;
            return CaseStatus::end;
        }
        // Only min(nv, x.size()) values are copied; any further slots of x keep what they held.
        for (std::size_t i = 0; i < static_cast<std::size_t>(nv) && i < x.size(); ++i) x[i] = case_value(rec_, i);
        ++cases_;
        return CaseStatus::read;
    }
    // Lines of blanks after the last case (an editor's last line end) end
    // the data; they are no case cut short. A last line of blanks without
    // its line end where a case begins is not among them (the data end
    // after it): it is read, and found cut inside the case.
    const bool at_data_end = data_end_ > 0 && channel_.offset() >= data_end_;
    const int st = at_data_end ? units::IOS_END : format_->read(nv, values_);
    if (at_data_end) values_.clear();
    // The end of the file before any value of a case is the normal end of the data.
    if (st == units::IOS_END && values_.empty()) {
        done_ = true;
        return CaseStatus::end;
    }
    if (st == units::IOS_END || (st == kLineCut && (format_->line_cut() || channel_.cut()))) {
        // The failure lies on the last line read.
        const std::int64_t line = channel_.where() - 1;
        // A line cut short where the file goes on is no end of the file.
        std::string next;
        // One more line is read only to learn whether the file goes on. The reader stops after
        // this, so that line is never needed again.
        if (st == kLineCut && !channel_.cut() && (data_end_ <= 0 || channel_.offset() < data_end_) &&
            channel_.read_line(next) == units::IOS_OK)
            return failed(kReadLineCut, line, "a line of case " + std::to_string(cases_ + 1) + " is cut short");
        return failed(kReadEnd, line, "the file ends inside case " + std::to_string(cases_ + 1));
    }
    // A case passed over has used up its lines: a read that took none
    // would never end.
    if (st != units::IOS_OK && pass_damaged_ && st != units::IOS_SYSTEM && channel_.where() > at) {
        ++cases_;
        return CaseStatus::rejected;
    }
    if (st != units::IOS_OK) return failed(kReadBad, channel_.where() - 1, "a data line cannot be read by the FORMAT");
    // Portable cases carry no weight, so each counts once.
    w = 1.0f;
    std::copy_n(values_.begin(), std::min(values_.size(), x.size()), x.begin());
    ++cases_;
    return CaseStatus::read;
}

// After this, next() returns end, or failed when a failure came first.
void DataSetCaseReader::close() {
    open_ = false;
    done_ = true;
    format_.reset();
}

}  // namespace zolm::cases
