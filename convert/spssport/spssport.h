// The reader of SPSS portable files: 80-column text lines (line ends are
// never part of a field), a 200-character header, a 256-character
// character-set table and the tag "SPSSPORT", then tagged records whose
// fields are base-30 numbers ended by "/" or counted strings. The reader
// works on a byte source and bounds every count and length it takes from
// the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/bytesource.h"

namespace zolm::convert {

// The most variables, the longest counted string and the longest number
// field the reader takes.
inline constexpr std::int32_t kSpssMaxVariables = 32767;
inline constexpr std::int32_t kSpssMaxString = 32767;
// A number field holds as many base-30 digits as its writer gave: the
// fraction of a double may take more than 30 characters.
inline constexpr std::size_t kSpssMaxField = 256;
// The most value-label pairs of one record and documents lines.
inline constexpr std::int32_t kSpssMaxLabels = 1000000;

struct SpssVariable {
    std::string name;        // the first 8 characters
    std::int32_t width = 0;  // 0 numeric, else the string's length
    std::int32_t print_type = 0, print_width = 0, print_decimals = 0;
    std::string label;
    bool user_missing = false;  // the file gives it missing values of its own
    bool is_string() const { return width > 0; }
};

struct SpssValue {
    bool missing = false;
    double number = 0;
    std::string text;  // a string variable's value
};

// The read state after a field.
enum class SpssState : std::int32_t { normal = 0, missing = -9, end = 1, invalid = 2, stream_error = 3 };

// Converts a base-30 field (digits 0-9 and A-T, an optional sign, a
// fraction after ".", an exponent after "+" or "-"). False when it is not
// a number; a magnitude beyond the doubles is the largest double.
bool spss_number(std::string_view field, double& value);

class SpssPortReader {
public:
    explicit SpssPortReader(kit::ByteSource& source) : src_(source) {}

    // 1 an SPSS portable file (its sixth line holds "SPSSPORT" at columns
    // 57-64), -9 not one, -1 the source cannot be read (message()).
    int is_SPSSFile();
    // Reads the records up to the data (after is_SPSSFile gave 1). False
    // with message() on a fault.
    bool SPSSgetFileInfo();
    const std::vector<SpssVariable>& variables() const { return vars_; }
    // The next case, one value per variable: 1 read, 0 the end of the data,
    // -1 invalid data or a stream error (message()).
    int next_case(std::vector<SpssValue>& out);
    const std::string& message() const { return message_; }

    // A base-30 integer field, and a value field that may be missing ("*."
    // or blanks); state() tells which.
    double getlen();
    double getval();
    // count characters of a counted string, the first keep of them kept.
    std::string spss_read(std::int64_t count, std::int64_t keep);
    SpssState state() const { return state_; }

private:
    // The next character of the 80-column lines: a short line counts as
    // padded with blanks; -1 at the end of the source.
    int next_char();
    bool read_dictionary();
    double field(bool value, const char* who);
    std::string counted(std::size_t keep);
    // A value of the variable's kind (a missing-value or label record).
    void skip_value(const SpssVariable& v);
    void fail(std::string text, SpssState s = SpssState::invalid);

    kit::ByteSource& src_;
    std::vector<std::uint8_t> buf_;
    std::size_t at_ = 0;
    std::int32_t column_ = 0;  // characters taken from the current line
    std::int32_t pad_ = 0;     // blanks still owed to a short line
    bool eof_ = false;
    SpssState state_ = SpssState::normal;
    std::string message_;
    std::vector<SpssVariable> vars_;
    std::int32_t declared_ = 0;
};

}  // namespace zolm::convert
