// Pieces the save-file routines share: their own state between calls (the
// data set being written, the new file that replaces an old one, reused
// record buffers), direct access to the workspace arrays they use, records
// laid out byte by byte in little-endian order, and the text tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flib/instructions/records.h"
#include "flib/runtime/wsarrays.h"
#include "platform/kit/rewrite.h"
#include "platform/units/format.h"

namespace zolm::sf {

// Element i (from 1) of a workspace array read and written in place; an
// element outside the array reads as 0 and is not written.
std::int32_t wint(std::int32_t j, std::int64_t i);
float wreal(std::int32_t j, std::int64_t i);
Name8 wname(std::int32_t j, std::int64_t i);  // the raw 8 bytes
// An integer array in place (valid until workspace arrays move).
std::span<const std::int32_t> wints_view(std::int32_t j);
// The words of a text array (FOUT, FORM) as 4 characters each, zero bytes
// read as blanks; out is reused.
void words_text(std::int32_t j, std::string& out);
void set_wint(std::int32_t j, std::int64_t i, std::int32_t v);
void set_wreal(std::int32_t j, std::int64_t i, float v);

// One binary record being built: 32-bit integers and reals little-endian,
// texts as their bytes.
class RecordOut {
public:
    void clear() { bytes_.clear(); }
    void put_int(std::int32_t v);
    void put_real(float v);
    void put_double(double v);
    // Exactly n bytes of the text, blank-padded.
    void put_text(std::string_view s, std::size_t n);
    void put_name(const Name8& n) { bytes_.insert(bytes_.end(), n.begin(), n.end()); }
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

// The missing-value code M.
float missing_code();
// The first n characters of a and b agree without regard to case.
bool same_text(std::span<const char> a, std::span<const char> b, std::size_t n);
// The content word begins with the 4 characters of word (case-folded).
bool content_is(const Name8& content, std::string_view word);
// The first n characters are all blank.
bool blank_text(std::span<const char> s, std::size_t n);

// The 4 bytes of a real as a text (a character value held in a case value).
std::string_view real_chars(const float& v);

// State of the save-file routines between their calls.
struct SFWORK {
    // Writer.
    kit::SafeRewrite rewrite;  // a NEW file written beside the old one
    bool rewriting = false;
    std::string target;          // the name the NEW file replaces
    std::int32_t io_status = 0;  // first failure while writing the data set
    std::int32_t kind = 0;       // kind of the data set being written (1..4)
    RecordOut out;
    std::string fout_src;   // output FORMAT text as read for a record
    std::string fout_text;  // output FORMAT text that fout was compiled from
    units::Format fout;
    bool fout_ok = false;
    std::vector<float> values;  // one record's values
    std::string line, field;    // a text record being built
    // Reader.
    std::vector<std::uint8_t> in;
    std::int32_t weight = 7;  // mismatch weight of the last search
};

SFWORK& sfwork();
// Abandons a NEW file still being written and starts afresh (set-up, tests).

}  // namespace zolm::sf
