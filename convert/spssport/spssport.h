// The reader of SPSS portable files: 80-column text lines (line ends are
// never part of a field), a 200-character header, a 256-character
// character-set table and the tag "SPSSPORT", then tagged records whose
// fields are base-30 numbers ended by "/" or counted strings. The reader
// works on a byte source and bounds every count and length it takes from
// the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/port_cell.h"
#include "platform/kit/files/bytesource.h"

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
// The characters kept of a value label, and of a name (the format's names
// have at most 8; a longer one is cut to 8 and kept whole for a note).
inline constexpr std::size_t kSpssMaxLabel = 255;
inline constexpr std::size_t kSpssLongestName = 64;

struct SpssVariable {
    std::string name;        // the first 8 characters
    std::string given_name;  // the name as the file gives it (64 characters kept)
    std::int32_t width = 0;  // 0 numeric, else the string's length
    std::int32_t print_type = 0, print_width = 0, print_decimals = 0;
    std::string label;
    bool user_missing = false;  // the file gives it missing values of its own
    // Characters of this variable's strings read so far that the package's
    // character set lacks (each became "?").
    std::int64_t lost_characters = 0;
    std::int64_t value_labels = 0;  // value labels the file gives it
    // A number variable's value labels: each value (not the system-missing
    // one) with its label, in the file's order (255 characters kept).
    std::vector<std::pair<double, std::string>> labels;
    bool is_string() const { return width > 0; }
};

struct SpssValue {
    bool missing = false;
    double number = 0;
    std::string text;  // a string variable's value, in the package's character set
};

// The read state after a field.
enum class SpssState : std::int32_t { normal = 0, missing = -9, end = 1, invalid = 2, stream_error = 3 };

// Converts a base-30 field (digits 0-9 and A-T, an optional sign, a
// fraction after ".", an exponent after "+" or "-") to the double nearest
// to its exact value (halves to the even one), however many digits it
// has. False when it is not a number; a magnitude beyond the doubles is
// the largest double.
bool spss_number(std::string_view field, double& value);
// The base-30 field of a number, without its "/": a whole number below
// 30^11 digit by digit, any other as twelve significant digits (rounded,
// halves up) and an exponent, which spss_number gives back as the same
// double; -0 keeps its sign, and what is no finite number is "0".
std::string spss_number_text(double v);

// The characters of a portable file: its header's 256-character table
// gives, at each place of the portable character set, the byte the file
// writes for that character. Texts are translated between the file's
// bytes and the package's character set (code page 437) where both hold
// the character; one the other set lacks becomes "?" and is counted in
// lost. Control characters (TAB among them) stay as they are; bytes the
// table does not give are read as UTF-8 (as some writers leave them).
class SpssCharset {
public:
    // The set of a file's table (fewer than 256 bytes: the standard one).
    explicit SpssCharset(std::string_view table = {});
    std::string to_package(std::string_view bytes, std::int64_t* lost = nullptr) const;

private:
    std::array<std::int16_t, 256> place_{};  // the place of each byte, -1 none
};
// The table the package writes, and its texts in the file's bytes.
std::string spss_character_table();
std::string package_text_to_spss(std::string_view cp437, std::int64_t* lost = nullptr);

// A case's values as the package's cells: a number, a text, or missing
// (the system-missing value). The one conversion the converter and the
// data manager use.
void spss_cells(const std::vector<SpssVariable>& vars, const std::vector<SpssValue>& values,
                std::vector<PortCell>& cells);

// The variables' value labels as the package's category names take them:
// a number variable's values with their labels; a string variable with
// labels gets one empty entry (the package names numbers only, so the
// writer notes them as not kept).
std::vector<std::vector<std::pair<double, std::string>>> spss_categories(const std::vector<SpssVariable>& vars);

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
    // The weight variable's name the file gives; empty: none.
    const std::string& weight() const { return weight_; }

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
    // Value labels kept over the whole dictionary: at most kSpssMaxLabels, so
    // that a small file naming one variable many times cannot fill memory.
    std::int64_t labels_kept_ = 0;
    std::string weight_;
    SpssCharset charset_;
};

}  // namespace zolm::convert
