// The save-file codec: the package's binary save file record by record.
// A file is the one-word record -1, data sets, and the end-of-file record
// (first word -2). A data set is its header (kind, values per
// record, CODE, CONTENT, LABEL, the two case-label positions), its name
// record (kind, the variable numbers, the names), grouping records (kinds
// 2 and 4), additional records (kinds 3 and 4: print formats), its data
// records (0, weight, values) and a -1 record (which also stands in front
// of the next data set). Integers and reals are
// 32-bit little-endian words. The codec works on records of a channel and
// on DataSet descriptions; it keeps no state of its own between data sets.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "flib/casedata/files/dataset.h"
#include "flib/casedata/files/record_channel.h"
#include "flib/runtime/base/name8.h"

namespace zolm::cases {

// One binary record being built: 32-bit integers and reals little-endian,
// texts as their bytes.
class RecordOut {
public:
    void clear() { bytes_.clear(); }
    void put_int(std::int32_t v);
    void put_real(float v);
    void put_reals(std::span<const float> v);
    void put_double(double v);
    // Exactly n bytes of the text, blank-padded.
    void put_text(std::string_view s, std::size_t n);
    void put_name(const Name8& n) { bytes_.insert(bytes_.end(), n.begin(), n.end()); }
    // n more bytes, to be filled in through the pointer.
    std::uint8_t* extend(std::size_t n) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + n);
        return bytes_.data() + at;
    }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// A binary record being read: every get checks that the bytes are there.
class RecordIn {
public:
    explicit RecordIn(std::span<const std::uint8_t> b) : b_(b) {}
    bool get_int(std::int32_t& v);
    bool get_real(float& v);
    // Reads as many of v's values as the record still holds (the rest of v
    // is left as it is); returns how many.
    std::size_t get_reals(std::span<float> v);
    bool get_name(Name8& n);
    bool get_text(char* out, std::size_t n);
    bool skip(std::size_t n);
    std::size_t left() const { return b_.size() - at_; }

private:
    std::span<const std::uint8_t> b_;
    std::size_t at_ = 0;
};

// The first word of a record (false when it holds fewer than 4 bytes).
bool first_word(std::span<const std::uint8_t> rec, std::int32_t& w);

// The first n characters of a and b agree without regard to case.
bool same_text(std::span<const char> a, std::span<const char> b, std::size_t n);
// The content word begins with the 4 characters of word (case-folded).
bool content_is(const Name8& content, std::string_view word);
// The first n characters are all blank.
bool blank_text(std::span<const char> s, std::size_t n);

// Bytes of a header record (kind, count, CODE, CONTENT, LABEL, two positions).
inline constexpr std::size_t kHeaderBytes = 72;

// Writes the records of save files. Each call returns the first failure
// of its writes (0 when all were written); the buffer is reused.
class SaveFileWriter {
public:
    // A new save file: the records -1 and -2, then back to the start.
    int start(RecordChannel& c);
    // The header, name record, grouping records (when grouped)
    // and the print formats (kinds 3 and 4) of the data set.
    int description(RecordChannel& c, const DataSet& d);
    // A data record: 0, the weight and the values.
    int case_record(RecordChannel& c, float w, std::span<const float> values);
    // A record of the values alone (the plain binary file).
    int values_record(RecordChannel& c, std::span<const float> values);
    // The end of the data set (-1 and `words` words "EOF ") and the
    // end-of-file record, then back in front of the latter, so that the
    // next data set replaces it.
    int end(RecordChannel& c, std::int32_t words);

private:
    int put(RecordChannel& c, bool open);
    RecordOut out_;
};

// Where a data set is appended to an existing save file.
struct AppendPoint {
    bool found = false;  // the end-of-file record was found; the channel stands in front of it
    // found: 1 a data set with the same CODE, CONTENT and LABEL is on the
    // file, -1 one with the same CODE and CONTENT, 0 none.
    std::int32_t match = 0;
    bool empty = false;  // not found: the file holds nothing (the channel is rewound)
};
// Reads the file from where the channel stands (after the leading -1
// record of a file just opened) to its end-of-file record.
AppendPoint find_append_point(RecordChannel& c, std::vector<std::uint8_t>& buf, const Name8& code, const Name8& content,
                              const std::array<char, 40>& label);

// One data record of a data set of nv values: kind its first word (-3
// when it has none), w its weight. Returns the channel's status, or
// IOS_DAMAGED for a record without a first word or a data record (kind 0)
// shorter than nv values. The values are then case_value(rec, i).
int read_case_record(RecordChannel& c, std::vector<std::uint8_t>& rec, std::int32_t nv, std::int32_t& kind, float& w);
float case_value(std::span<const std::uint8_t> rec, std::size_t i);

}  // namespace zolm::cases
