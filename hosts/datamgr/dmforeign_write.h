// The data manager's writers of the two outside transport formats: the
// SPSS portable file (80-column lines of base-30 numbers and counted
// strings) and the SAS transport file of version 5 (80-byte records, one
// data set, IBM hexadecimal floating point). Both take the variables of a
// data set and its cases one after the other and hand their bytes to a
// sink; the package's missing code is written as the format's missing
// value, the codes above the maximum and below the minimum as SAS's ".H"
// and ".L" (SPSS: its missing value). A single-precision value is written
// as the shortest decimal that reads back as the same single. A TAB of a
// text is kept (SPSS, whose character set has none: a blank).
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zolm::dm {

struct OutVariable {
    std::string name;        // a valid name of the format (see outside_names)
    bool text = false;       // a text variable: its value's four characters, translated to the format's set
    std::int32_t print = 0;  // the package's print format (10 w + d), 0 none
    std::string label;       // the variable's label in the package's set ("" none; SAS keeps 40 characters)
    // Names of a numeric variable's values in the package's set (the SPSS
    // portable file keeps 60 characters of each; SAS keeps none).
    std::vector<std::pair<double, std::string>> value_labels;
};

// Gives the bytes written so far; false stops the writer.
using ByteSink = std::function<bool(std::string_view)>;

class OutsideWriter {
public:
    virtual ~OutsideWriter() = default;
    // The description; false when the sink failed.
    virtual bool start(std::span<const OutVariable> vars, std::string_view label, const std::tm& now) = 0;
    // One case, a value per variable.
    virtual bool add(std::span<const float> values) = 0;
    // The end of the data.
    virtual bool finish() = 0;
    // Characters of the texts written so far that the format's character
    // set lacks, and control characters (each written as "?"), per
    // variable.
    const std::vector<std::int64_t>& lost_characters() const { return lost_; }
    // Missing texts written so far, per variable: neither format has a
    // missing text, and each is written blank.
    const std::vector<std::int64_t>& missing_texts() const { return missing_texts_; }
    // The package's codes above the maximum and below the minimum written
    // so far, per variable: SAS keeps them as its special missing values
    // ".H" and ".L", SPSS writes them as its one missing value.
    const std::vector<std::int64_t>& beyond_codes() const { return beyond_; }
    // TABs of the texts written so far, per variable: the SPSS portable
    // file's character set has none, and each is written as a blank (SAS
    // keeps them).
    const std::vector<std::int64_t>& tabs() const { return tabs_; }

protected:
    std::vector<std::int64_t> lost_;
    std::vector<std::int64_t> missing_texts_;
    std::vector<std::int64_t> beyond_;
    std::vector<std::int64_t> tabs_;
};

// missing is the package's missing code M (M, 2 M and -2 M are missing).
std::unique_ptr<OutsideWriter> make_spss_writer(ByteSink sink, float missing);
// member is the data set's name (a name as outside_names gives).
std::unique_ptr<OutsideWriter> make_sas_writer(ByteSink sink, float missing, std::string member);

// The two outside forms.
enum class OutsideForm { spss, sas };

// Names every reader of the form takes, all different, at most 8
// characters, upper case. SPSS: a letter first (never "_", "#", "$", "@"
// or a digit), then letters, digits, "." and "_", not ending in "." or
// "_", and none of SPSS's own words (ALL, AND, BY, EQ, GE, GT, LE, LT, NE,
// NOT, OR, TO, WITH); "#", "$" and "@", which some readers take apart or
// change, are not kept. SAS: letters, digits and "_", not beginning with a
// digit. A character a name may not hold becomes "_" (dropped at its
// end); a name that may not begin as it does gets "V" in front; a name
// taken already gets 2, 3, ... at its end. Each name that had to change gets a line in changed
// ("VARIABLE X(1) IS WRITTEN AS X_1."), its control characters shown.
std::vector<std::string> outside_names(std::span<const std::string> names, std::vector<std::string>& changed,
                                       OutsideForm form);

// The IBM hexadecimal floating-point form of a number (8 bytes, big-endian).
std::array<std::uint8_t, 8> ieee_to_ibm(double v);
// The base-30 text of a number as the SPSS portable file writes it, without
// its "/": an integer's digits, else up to 12 digits (the nearest) and an
// exponent, so that the double reads back as it was (spss_number_text).
std::string base30(double v);

}  // namespace zolm::dm
