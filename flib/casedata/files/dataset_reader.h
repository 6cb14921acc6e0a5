// Reading data sets from save files and portable files: the description
// (the search by CODE, CONTENT and LABEL or by position, the header, the
// name record, grouping and additional records, a portable file's data
// FORMAT), and the case readers over a byte source. Every count and length
// is checked against what the record (or the file) holds before use.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flib/casedata/files/case_reader.h"
#include "flib/casedata/files/dataset.h"
#include "flib/casedata/files/portfile_codec.h"
#include "flib/casedata/files/record_channel.h"
#include "platform/kit/base/status.h"
#include "platform/kit/files/bytesource.h"

namespace zolm::cases {

// Why a read stopped.
enum class ReadFail { none, end, bad, not_save, too_many, same_file };

// The data set asked for: the position-th data set (from 1) when position
// is above 0, else the first whose CODE, CONTENT and LABEL agree with the
// words given, without regard to case. A blank word agrees with any; a
// LABEL whose first 4 characters are blank counts as blank.
struct WantedSet {
    std::int32_t position = 0;
    Name8 code = blank_name(), content = blank_name();
    std::array<char, 40> label = blank_label();

    static Name8 blank_name() {
        Name8 n;
        n.fill(' ');
        return n;
    }
    static std::array<char, 40> blank_label() {
        std::array<char, 40> l;
        l.fill(' ');
        return l;
    }
};

class DataSetReader {
public:
    // binary: a save file, else a portable file. capacity bounds the
    // variables and their positions; table_limit the entries of the
    // grouping tables (the code table takes a third of it).
    DataSetReader(RecordChannel& c, bool binary, std::int32_t capacity, std::int64_t table_limit);

    // The data sets' headers until one is the one wanted; weight is
    // lowered to each score (4 CODE, 2 CONTENT, 1 LABEL differed). True
    // when one matched.
    bool search(const WantedSet& wanted, std::int32_t& weight, DataSet& d);
    // The next header (binary: the record after a -1 record); end_of_file
    // when it is the end-of-file record.
    bool header(DataSet& d, bool& end_of_file);
    // The name record (no capacity check).
    bool name_record(DataSet& d);
    // The rest of the description after the header: the capacity check,
    // the name record, grouping information, additional information and
    // the data format text of a portable file.
    bool describe(DataSet& d);
    bool grouping(DataSet& d, bool check_kind);
    bool additional(DataSet& d, bool keep);
    // The data format text of a portable file (DataSet::format_words words).
    bool format_text(DataSet& d);
    // One binary record into last().
    bool record();
    const std::vector<std::uint8_t>& last() const { return rec_; }
    // Whether the last header() read a header, and whether any was read:
    // then its label positions are in the data set.
    bool header_seen() const { return header_seen_; }
    bool any_header() const { return any_header_; }
    ReadFail fail = ReadFail::none;
    // Where the record or line that failed starts (see RecordChannel::where).
    std::int64_t fail_at = -1;

private:
    bool lost(int st);
    // A portable file's lines hold more or fewer items than its counts.
    bool at_odds();
    bool not_save();

    RecordChannel& c_;
    bool binary_;
    std::int32_t cap_;
    std::int64_t table_limit_;
    PortLines lines_;
    std::vector<std::uint8_t> rec_;
    std::int64_t at_ = -1;  // start of the record or line being read
    bool header_seen_ = false, any_header_ = false;
    bool searched_ = false;  // a search has read from the file
};

// Compiles a data FORMAT text into the words FormatReader follows; false
// when it is not a format.
using DataFormatCompiler = std::function<bool(std::string_view text, std::vector<std::int32_t>& words)>;

// Failure kinds of the case readers' status (ReadStatus::kind).
enum ReadErrorKind : int {
    kReadEnd = 1,       // the file ended inside a record or a description
    kReadBad = 2,       // a record or line is damaged
    kReadNotSave = 3,   // not a file of this kind
    kReadTooMany = 4,   // more variables than asked for
    kReadNotFound = 5,  // no data set is the one wanted
    kReadFormat = 6,    // the data FORMAT of a portable file is not a format
    kReadLineCut = 7,   // a line of a case is cut short, and more lines follow
};

// Cases of a data set of a save file or portable file read from a byte
// source (the source stays the caller's). The values of a case go to x in
// record order.
class DataSetCaseReader : public CaseReader {
public:
    // binary: a save file, else a portable file (then compile is needed).
    // file: the name in messages; missing: the missing-value code M;
    // capacity: the most variables taken.
    DataSetCaseReader(kit::ByteSource& source, bool binary, std::string file, WantedSet wanted, float missing,
                      std::int32_t capacity, DataFormatCompiler compile = {});
    bool open() override;
    const DataSet& describe() const override { return set_; }
    CaseStatus next(std::span<float> x, float& w) override;
    void close() override;
    const kit::ReadStatus& status() const override { return status_; }
    // A portable file's case whose lines its FORMAT cannot read is passed
    // over (rejected, its lines used up) instead of ending the reading; a
    // file cut inside a case still fails.
    void pass_damaged_cases(bool pass) { pass_damaged_ = pass; }
    // The cases read so far (rejected ones too).
    std::int64_t cases() const { return cases_; }

private:
    CaseStatus failed(int kind, std::int64_t where, const std::string& what);
    bool binary_;
    std::string file_;
    WantedSet wanted_;
    float missing_;
    std::int32_t capacity_;
    DataFormatCompiler compile_;
    ByteChannel channel_;
    DataSet set_;
    kit::ReadStatus status_;
    std::vector<std::uint8_t> rec_;
    std::vector<std::int32_t> words_;
    std::unique_ptr<FormatReader> format_;
    std::int64_t data_end_ = 0;  // where the lines of blanks that end the file start
    std::vector<float> values_;
    bool open_ = false, done_ = false, pass_damaged_ = false;
    std::int64_t cases_ = 0;  // cases read
};

class SaveFileCaseReader : public DataSetCaseReader {
public:
    SaveFileCaseReader(kit::ByteSource& source, std::string file, WantedSet wanted, float missing,
                       std::int32_t capacity)
        : DataSetCaseReader(source, true, std::move(file), wanted, missing, capacity) {}
};

class PortableCaseReader : public DataSetCaseReader {
public:
    PortableCaseReader(kit::ByteSource& source, std::string file, WantedSet wanted, float missing,
                       std::int32_t capacity, DataFormatCompiler compile)
        : DataSetCaseReader(source, false, std::move(file), wanted, missing, capacity, std::move(compile)) {}
};

}  // namespace zolm::cases
