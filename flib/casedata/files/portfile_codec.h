// The portable-file codec: the text form of a data set, and the plain text
// data records of the other text output kinds. The descriptive records are
// 80-column lines of fixed formats: the header (2I4,7A8,4I4), integers
// (20I4), names (10A8), category codes (8X,6E12.5 written, 8X,6F12.5
// read) and the data FORMAT text; the data records follow that FORMAT.
// Everything goes through a record channel; the missing-value code M and
// the limits are parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flib/casedata/files/dataset.h"
#include "flib/casedata/files/record_channel.h"
#include "flib/runtime/base/name8.h"
#include "platform/units/format.h"
#include "platform/units/iostat.h"

namespace zolm::cases {

// The fixed formats, compiled once.
const units::Format& fmt_header();     // (2I4,7A8,4I4)
const units::Format& fmt_ints();       // (20I4)
const units::Format& fmt_names();      // (10A8)
const units::Format& fmt_codes_out();  // (8X,6E12.5)
const units::Format& fmt_codes_in();   // (8X,6F12.5)
const units::Format& fmt_words();      // (20A4)
const units::Format& fmt_f83();        // (10F8.3)
const units::Format& fmt_g166();       // (5G16.6)

// The 4 bytes of a real as a text (a character value held in a case value).
std::string_view real_chars(const float& v);

// One formatted WRITE of the items on the channel.
int write_items(RecordChannel& c, const units::Format& f, std::span<const units::OutItem> items);

// Writes text data records; its buffers are kept between records.
class TextWriter {
public:
    // One formatted WRITE of the values through the format. A field takes
    // the value as its descriptor asks: a number for I, F, E, D and G, the
    // 4 bytes of the value for A (a character value). A value too large
    // for its F field is written in the same width in a form that reads
    // back as the very same value (fewer decimals, or the exponent form)
    // when there is one, else as asterisks, which read back as missing,
    // and is counted in unfit(); the missing codes M, 2M and -2M are
    // written so that they read back as the same code, never as a number
    // (M, and a code with no room, as asterisks).
    // portable: the data records of a portable file, whose case ends with
    // the record of its last value: a "/" after it ends that record and
    // the WRITE, never writing an empty record. Otherwise the format is
    // run on to its next field or its end, "/" writing records as a
    // formatted WRITE does. Returns the channel's status.
    int write_values(RecordChannel& c, const units::Format& f, std::span<const float> values, float missing,
                     bool portable = false);

    // Values written as asterisks because their fields could not hold
    // them, since the last clear_unfit().
    std::int64_t unfit() const { return unfit_; }
    void clear_unfit() { unfit_ = 0; }

private:
    std::string line_, field_;
    std::int64_t unfit_ = 0;
};

// The integers of the portable file's descriptive records are I4 fields.
inline constexpr std::int64_t kPortIntMin = -999, kPortIntMax = 9999;
struct PortOverflow {
    std::string_view what;  // what the integer counts, for the message
    std::int64_t value;
};
// The first integer of the portable descriptive records that its field
// cannot hold; nothing when all fit.
std::optional<PortOverflow> portable_overflow(const DataSet& d);

// The descriptive records of the data set (without the FORMAT text); the
// first failure.
int write_portable_description(RecordChannel& c, const DataSet& d);
// The data FORMAT text, 80 characters a line.
int write_format_text(RecordChannel& c, std::string_view text);

// Reading the descriptive records: every call starts on a new line, as a
// READ statement does, and takes as many lines as its count needs; the
// values are collected as the lines arrive, so a count the file cannot
// hold ends at the end of the file, never in a large allocation. Each
// returns the channel's status: 0, -1 at the end of the file (also when
// a field reaches past the end of a line that the end of the file cut
// short: a last line without its line end is whole where it holds every
// field read from it), or an error (a field that is not a number of its
// kind).
class PortLines {
public:
    explicit PortLines(RecordChannel& c) : c_(c) {}
    int ints(std::int64_t count, std::vector<std::int32_t>& out);
    int names(std::int64_t count, std::vector<Name8>& out);
    int reals(std::int64_t count, std::vector<float>& out);
    // count words of c characters, 80 / c words to a line (the writer's
    // characters per word), as text.
    int words(std::int64_t count, std::int32_t c, std::string& out);
    // The header line (2I4,7A8,4I4) into the data set's kind, values,
    // CODE, CONTENT, LABEL, label positions, FORMAT length and characters
    // per word.
    int header(DataSet& d);
    // Whether the lines of the last ints() or names() hold just the count
    // asked for: no integer field blank and no name wholly past its line's
    // end (the writer writes every field, so the lines hold fewer), and
    // only blanks after the last field (the lines hold more).
    bool exact() const { return exact_; }

private:
    int next();
    // Only blanks from column from (from 0) to the end of the line.
    bool blank_from(std::size_t from) const;
    // Whether the line holds the characters up to column end (from 0): a
    // line with its line end does, whatever its length.
    bool reaches(std::size_t end) const;
    int field_int(std::size_t col, std::size_t w, std::int32_t& v) const;
    RecordChannel& c_;
    std::string line_;
    bool open_ = false;  // the line in hand has no line end
    bool exact_ = true;
};

// Reads the data records of a portable file through its data format
// compiled by the package's format compiler: the compiled words are
// followed as the case reader follows them (group 7 r s, record advance
// 6, fields 1/-1/2/-2/3, column 4, skip 5, inner group end 9 g, end 8 g
// reverting to the group at word g). A field of asterisks is the missing
// code.
// FormatReader's status for a field cut short by the end of the file.
inline constexpr int kLineCut = units::IOS_DAMAGED;

// A data line of a case that holds characters other than blanks past the
// last column the format reached on it.
struct LineOverrun {
    std::int64_t line = 0;   // its place among the case's lines, from 1 (0: none)
    std::int64_t reach = 0;  // the last column the format reached on it
    std::int64_t last = 0;   // its last character other than a blank
};
// Why such a case cannot be read, as the line under the refusal says it.
std::string overrun_text(const LineOverrun& o);

class FormatReader {
public:
    FormatReader(std::span<const std::int32_t> words, RecordChannel& c, float missing)
        : w_(words), c_(c), missing_(missing) {}
    // One READ of n values (a character field gives the 4 bytes of its
    // text as the value). Missing values and codes are read as the case
    // reader takes them: a field of asterisks or a text field that starts
    // with "*" is M, a number near M is M, and one at 2M or beyond is 2M
    // (-2M below). Returns the channel's status: 0, -1 at the end
    // of the file, kLineCut when a number field reaches past the end of
    // its line (the file was cut short there: line_cut() tells it from a
    // channel's damage; a text field past the end is its trimmed blanks,
    // with or without the last line's line end), or an error
    // (also for damaged format words, and for a line with characters
    // other than blanks past the columns the format reads from it: the
    // format does not describe the file's lines). After the last value, each record
    // advance the format holds before its next field or its end takes
    // the next line when that line is empty (an earlier writer wrote an
    // empty record there; it belongs to the case) and leaves a line with
    // characters to the next case.
    int read(std::int64_t n, std::vector<float>& out);
    // The number fields of the last read, one per value: a field's text
    // without its blanks where it is the value as written (it holds a
    // point, or its format has no decimals, and no scale factor), else
    // empty, as for a character field.
    const std::vector<std::string>& written() const { return written_; }
    // The last read ended at a number field cut short by its line's end.
    bool line_cut() const { return line_cut_; }
    // The line that ended the last read: one holding characters other than
    // blanks past the columns the format reads from it (line 0: none).
    const LineOverrun& overrun() const { return overrun_; }

private:
    struct Frame {
        std::size_t start;
        std::int64_t repeat, pass;
    };
    // After a case's last value: the empty records an earlier writer left
    // at the record advances the format holds before its next field.
    void trailing_records(std::vector<Frame>& stack, std::size_t i);

    std::span<const std::int32_t> w_;
    RecordChannel& c_;
    float missing_;
    std::string line_;
    std::vector<std::string> written_;
    bool line_cut_ = false;
    LineOverrun overrun_;
};

}  // namespace zolm::cases
