/*
 * Reads a plain text file of numbers into the chart scratch files. read_raw_source first checks
 * the format and the variable count, then opens a ChartScratch with the names VAR1, VAR2 and so
 * on. It reads cases one by one, either with FreeReader or with format_read_all over ChannelLines;
 * both sit on one ByteChannel. A good case is stored, and a bad one is counted with the first
 * fault's words kept. GETRAW runs this on the file named in ptchar().Rawfile, while check_raw_form
 * and ATOI vet the form's entries beforehand.
 */
#include "plot/program/sources/ptraw.h"

#include <algorithm>
#include <string>
#include <vector>

#include "flib/casedata/files/record_channel.h"
#include "platform/kit/base/trim.h"
#include "platform/units/format.h"
#include "platform/units/iostat.h"
#include "plot/program/sources/ptrecords.h"
#include "plot/program/sources/ptscratch.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

// ok means the case is stored, bad means it is skipped and counted, and end stops the reading.
enum class CaseRead { ok, bad, end };

// The words on a field that did not read: the case, the variable, the
// field's characters and where they stand in the file.
std::string did_not_read(std::int32_t caseno, std::size_t item, std::string field, std::size_t line,
                         const std::string& columns) {
    field = std::string(kit::trim(field));
    // A long field is cut to its first 12 characters plus "...", so a 20-character field shows
    // only 12 of them.
    if (field.size() > 12) field = field.substr(0, 12) + "...";
    return "case " + std::to_string(caseno) + ", VAR" + std::to_string(item + 1) + " \"" + field + "\" (line " +
           std::to_string(line) + columns + ") did not read";
}

// One free-format case of values.size() numbers: blanks and commas
// separate them, r*v repeats v r times, an empty item between two commas
// and the items after a "/" are missing. A number that does not convert
// spoils the case (the first such item is noted); the next case starts on
// the following line.
class FreeReader {
public:
    explicit FreeReader(cases::RecordChannel& c) : c_(c) {}

    // Reads whole lines until every slot is filled. The rest of a line that spoils the case is
    // dropped, so the next case starts on a fresh line. Numbers beyond the last slot on a line are
    // ignored.
    CaseRead read(std::vector<float>& values) {
        std::size_t got = 0;
        bool bad = false, started = false;
        while (got < values.size()) {
            // If the file ends partway through a case, end is returned and the values read so far
            // for that case are dropped.
            if (c_.read_line(line_) != units::IOS_OK) return CaseRead::end;
            ++line_no_;
            started = true;
            bool slash = false;
            take_line(values, got, bad, slash);
            if (bad) return CaseRead::bad;
            if (slash) {
                while (got < values.size()) values[got++] = kChartMissing;
            }
        }
        // With an empty values vector no line is read, and the result is end.
        return started ? CaseRead::ok : CaseRead::end;
    }
    // The item that spoiled the last case read.
    std::string fault(std::int32_t caseno) const { return did_not_read(caseno, bad_item_, bad_text_, line_no_, ""); }

private:
    void take_line(std::vector<float>& values, std::size_t& got, bool& bad, bool& slash) {
        std::size_t i = 0;
        const std::size_t n = line_.size();
        // Only a comma that follows another comma stores a missing value. "1,,3" gives 1, missing,
        // 3, but a leading comma in ",5" stores nothing before 5.
        bool after_comma = false;
        while (i < n && got < values.size()) {
            const char ch = line_[i];
            if (ch == ' ' || ch == '\t') {
                ++i;
                continue;
            }
            if (ch == ',') {
                if (after_comma) values[got++] = kChartMissing;
                after_comma = true;
                ++i;
                continue;
            }
            if (ch == '/') {
                slash = true;
                return;
            }
            std::size_t end = i;
            while (end < n && line_[end] != ' ' && line_[end] != '\t' && line_[end] != ',' && line_[end] != '/') ++end;
            std::string_view item(line_.data() + i, end - i);
            const std::string_view whole = item;
            i = end;
            after_comma = false;
            std::int64_t repeat = 1;
            const auto spoiled = [&] {
                bad = true;
                bad_item_ = got;
                bad_text_ = std::string(whole);
            };
            if (const auto star = item.find('*'); star != std::string_view::npos) {
                // A repeat count that is below 1, does not read, or is empty (as in "*5") spoils
                // the case.
                if (units::read_int_field(item.substr(0, star), repeat) || repeat < 1 || star == 0) return spoiled();
                item.remove_prefix(star + 1);
            }
            float v = kChartMissing;
            // An empty value after the star leaves v missing, so "3*" gives three missing values,
            // while "3*2.5" gives 2.5 three times. The repeat is capped at the slots left.
            if (!item.empty() && units::read_real_field(item, 0, 0, v)) return spoiled();
            for (std::int64_t r = 0; r < repeat && got < values.size(); ++r) values[got++] = v;
        }
    }

    cases::RecordChannel& c_;
    std::string line_;
    std::size_t line_no_ = 0, bad_item_ = 0;
    std::string bad_text_;
};

// The words on the field of a formatted read that did not read; the
// case's first record is line `first_line` of the file.
std::string format_fault(std::int32_t caseno, const units::ReadFault& f, std::size_t first_line) {
    // Columns are 1-based, and a width below 1 counts as 1. Column 4 with width 3 gives "columns
    // 5-7"; with width 0 it gives "column 5".
    const std::size_t from = f.column + 1, to = f.column + static_cast<std::size_t>(std::max(f.width, 1));
    const std::string columns = (from == to ? ", column " + std::to_string(from)
                                            : ", columns " + std::to_string(from) + "-" + std::to_string(to)) +
                                ", " + units::descriptor_text(f.op, f.width, f.d);
    // f.record is the record within the case, so it is added to the case's first line.
    return did_not_read(caseno, f.item, f.field, first_line + f.record, columns);
}

}  // namespace

kit::Status read_raw_source(kit::ByteSource& source, std::string_view format, std::int32_t nvar, std::int32_t& ncases) {
    // ncases is overwritten with the stored count below, so the number asked for is kept here for
    // the final check.
    const std::int32_t asked = ncases;
    const std::string fmt = std::string(kit::trim_right(format));
    // A blank format or one starting with '*' selects free format; anything else must compile and
    // hold a data descriptor.
    const bool free = fmt.empty() || fmt[0] == '*';
    units::Format compiled;
    if (!free) {
        std::string why;
        if (units::compile_format(fmt, compiled, nullptr, &why) != units::IOS_OK || !compiled.has_data)
            return kit::Status::failure("FORMAT cannot be used: " + (why.empty() ? fmt : why));
    }
    if (nvar < 1 || nvar > kMaxChartVariables)
        return kit::Status::failure("The number of variables must be 1 to " + std::to_string(kMaxChartVariables));
    // The first nvar fields are placed as the format would read them, and any A field refuses the
    // format, naming its VAR number.
    if (!free) {
        // A text field reads no number to chart.
        const auto places = units::place_fields(compiled, static_cast<std::size_t>(nvar), SIZE_MAX);
        for (std::size_t k = 0; k < places.size(); ++k)
            if (places[k].op == units::FmtOp::Alpha)
                return kit::Status::failure("FORMAT cannot be used: VAR" + std::to_string(k + 1) +
                                            " would be read as text (A), which no chart shows");
    }

    ChartScratch out;
    if (kit::Status st = out.begin(nvar); !st) return kit::Status::failure(st.message);
    for (std::int32_t i = 1; i <= nvar; ++i) out.add_name("VAR" + std::to_string(i));

    // The free reader and ChannelLines share one channel; only one of them reads in a given run.
    cases::ByteChannel c(source, false);
    FreeReader free_reader(c);
    ChannelLines lines(c);
    std::vector<float> values(static_cast<std::size_t>(nvar));
    std::vector<units::InItem> items;
    for (float& v : values) items.emplace_back(&v);
    // Cases that did not read are passed over; the first is named.
    std::int32_t skipped = 0;
    std::string first_fault;
    for (std::int32_t j = 0; j < ncases; ++j) {
        CaseRead r = CaseRead::end;
        std::string fault;
        if (free) {
            r = free_reader.read(values);
            if (r == CaseRead::bad) fault = free_reader.fault(j + 1);
        } else {
            // The channel position before the read shows whether a failed read moved on at all.
            const std::int64_t before = c.where();
            const std::size_t first_line = lines.lines() + 1;
            units::ReadFault f;
            const int st = units::format_read_all(compiled, items, lines, f);
            r = st == units::IOS_OK ? CaseRead::ok : st == units::IOS_END ? CaseRead::end : CaseRead::bad;
            if (r == CaseRead::bad) {
                fault = f.status != units::IOS_OK
                            ? format_fault(j + 1, f, first_line)
                            : "case " + std::to_string(j + 1) + " (line " + std::to_string(first_line) +
                                  ") did not read: " + std::string(units::iostat_text(st));
                // A read that did not advance would fail again on every later case, so the fault
                // is counted once and the loop stops.
                if (c.where() <= before) {
                    // Nothing more can be read.
                    ++skipped;
                    if (first_fault.empty()) first_fault = fault;
                    break;
                }
            }
        }
        // The end of the file ends the reading, and the cases stored so far are kept.
        if (r == CaseRead::end) break;
        if (r == CaseRead::ok) {
            out.add_case(values);
        } else {
            ++skipped;
            if (first_fault.empty()) first_fault = fault;
        }
    }
    ncases = out.cases();
    // None asked for reads none: the file is not at fault.
    if (asked < 1) return kit::Status::failure("No case read: # of Cases is 0");
    // Every case that was read failed, so the first fault is given as the reason.
    if (out.cases() == 0 && skipped > 0) return kit::Status::failure("No usable case: " + first_fault);
    kit::Status st = finish_source(out);
    // A success message becomes the count plus the first fault, for example "2 cases skipped: case
    // 3, VAR2 ... did not read".
    if (st && skipped > 0)
        st.message = std::to_string(skipped) + (skipped == 1 ? " case" : " cases") + " skipped: " + first_fault;
    return st;
}

void GETRAW(std::string_view format, std::int32_t nvar, std::int32_t& ncases, bool& ok) {
    // A local copy is used so that the caller's ncases changes only when the read succeeds.
    std::int32_t n = ncases;
    ok = run_file_source(
        trimmed(ptchar().Rawfile), " is not a RAW DATA file",
        [&](kit::ByteSource& src, const std::string&) { return read_raw_source(src, format, nvar, n); });
    if (ok) ncases = n;
}

// Only the first six characters of each count are looked at. A blank on the left is not a digit,
// so that entry is refused. An empty count passes as length 0 and value 0, and the form is then
// reported as incomplete. nvar and ncases are filled even when a message is set.
RawFormEntry check_raw_form(std::string_view vars, std::string_view cases, std::string_view format) {
    RawFormEntry e;
    const auto digits = [&](std::string_view field, std::int32_t& value, std::size_t& length) {
        const std::string t = std::string(kit::trim_right(field.substr(0, std::min<std::size_t>(field.size(), 6))));
        length = t.size();
        for (char ch : t)
            if (ch < '0' || ch > '9') return false;
        ATOI(value, t, static_cast<std::int32_t>(length));
        return true;
    };
    std::size_t l1 = 0, l2 = 0;
    if (!digits(vars, e.nvar, l1) || !digits(cases, e.ncases, l2)) {
        e.message = "invalid values entered, please try again";
        return e;
    }
    e.format = std::string(kit::trim_right(format));
    const std::size_t lf = e.format.size();
    // Only a format longer than two characters must be enclosed in parentheses, so "*" passes this
    // check.
    if (lf > 2 && (e.format.front() != '(' || e.format.back() != ')')) {
        e.message = "FORMAT is not enclosed by ( )";
        return e;
    }
    if (l1 == 0 || l2 == 0 || lf == 0) e.message = "Raw Data File Information not complete, try again";
    return e;
}

void ATOI(std::int32_t& result, std::string_view text, std::int32_t length) {
    result = 0;
    for (std::int32_t i = 0; i < length && static_cast<std::size_t>(i) < text.size(); ++i) {
        const char ch = text[static_cast<std::size_t>(i)];
        if (ch == ' ') break;
        // A result above 214748363 takes no further digit, so "2147483647" stops at 214748364
        // rather than overflowing.
        if (ch < '0' || ch > '9' || result > (0x7FFFFFFF - 9) / 10) break;
        result = result * 10 + (ch - '0');
    }
}

}  // namespace zolm
