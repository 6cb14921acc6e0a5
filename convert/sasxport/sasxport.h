// The reader of SAS transport files of version 5: 80-byte records, the
// library, member and descriptor header records, one 140-byte descriptor
// per variable, the observation header, then the observations one after
// the other (numbers in IBM hexadecimal floating point, big-endian) with
// blank fill up to the last record's end. The reader works on a byte
// source and bounds every count and length it takes from the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/port_cell.h"
#include "platform/kit/files/bytesource.h"

namespace zolm::convert {

inline constexpr std::int32_t kSasMaxVariables = 256;
inline constexpr std::int32_t kSasRecord = 80;
inline constexpr std::int32_t kSasDescriptor = 140;

struct SasVariable {
    std::int32_t type = 1;    // 1 numeric, 2 character
    std::int32_t length = 8;  // bytes in an observation
    std::string name, label;
    // Characters of this variable's texts read so far that the package's
    // character set lacks (each became "?").
    std::int64_t lost_characters = 0;
};

struct SasValue {
    bool missing = false;
    // A special missing value's letter ("A" to "Z", "_"); 0 for ".".
    char special = 0;
    double number = 0;
    std::string text;  // a character value, in the package's character set
};

// Converts an IBM hexadecimal floating-point number of 2 to 8 bytes to a
// double: 0, or 9 for a missing value. SAS marks its missing values by
// the first byte alone, nothing but zeros after it: "." (2E), ".A" to
// ".Z" (41 to 5A) and "._" (5F). Any other number whose fraction is zero
// is 0, whatever its sign and exponent. Bits beyond a double's precision
// are dropped.
int IBMtoIEEE(std::span<const std::uint8_t> bytes, double& value);

// SAS texts are in Latin-1, the package's in code page 437. Each
// character that both sets hold is translated; control characters (TAB
// among them) stay as they are; a character the other set lacks becomes
// "?" and is counted in lost.
std::string sas_text_to_package(std::string_view latin1, std::int64_t* lost = nullptr);
std::string package_text_to_sas(std::string_view cp437, std::int64_t* lost = nullptr);

// The special missing values that stand for the package's codes above a
// variable's maximum (".H") and below its minimum (".L"); "." is the
// package's missing value, and the other special ones have no code of
// their own in the package.
inline constexpr char kSasAbove = 'H', kSasBelow = 'L';

// An observation's values as the package's cells: a number, a text (a
// blank one too), or missing ("." and the special values; ".H" and ".L"
// as the package's codes above the maximum and below the minimum). The
// one conversion the converter and the data manager use.
void sas_cells(const std::vector<SasVariable>& vars, const std::vector<SasValue>& values, std::vector<PortCell>& cells);

class SasTransportReader {
public:
    explicit SasTransportReader(kit::ByteSource& source) : src_(source) {}

    // 1 a SAS transport file (nvars its number of variables), -9 not one,
    // -1 refused or unreadable (message()).
    int is_SASFile(std::int32_t& nvars);
    // Reads the descriptors and finds the first observation (after
    // is_SASFile gave 1). False with message().
    bool SASgetFileInfo();
    const std::vector<SasVariable>& variables() const { return vars_; }
    // The data set's label (from the member descriptor), without its
    // trailing blanks.
    const std::string& label() const { return label_; }
    // The next observation: 1 read, 0 the end of the data (the end of the
    // file, or the header of a second data set), -1 an error.
    int next_observation(std::vector<SasValue>& out);
    // The name of the data set that follows the first in the file, once
    // the end of the first one's data was read; empty when none follows.
    // Only the first data set of a file is read.
    const std::string& next_member() const { return next_member_; }
    const std::string& message() const { return message_; }

private:
    bool record(std::int64_t at, std::string& out);
    // True when the header of another data set follows the observations
    // read so far (next_member_ gets its name).
    bool member_follows();
    void fail(const std::string& text);

    kit::ByteSource& src_;
    std::int32_t nvars_ = 0;
    std::vector<SasVariable> vars_;
    std::int64_t next_ = 0;  // where the next observation starts
    std::int64_t obs_length_ = 0;
    bool done_ = false;
    std::string label_;
    std::string next_member_;
    std::string message_;
};

}  // namespace zolm::convert
