// The chart scratch files through which every data source hands its cases
// to the charts: the variable names, one line of text each, and the cases,
// one record of Nvar 32-bit reals (little-endian) each with no header. A
// source writes a new pair with unique names in the scratch directory (the
// temporary directory where that cannot be written); only
// once it is complete does the pair replace the old one (deleted by direct
// file calls) in /PTCHAR/, with Nvar and Ncase, so a failed source leaves
// the charts' data as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/base/status.h"
#include "platform/kit/files/scratch.h"

namespace zolm {

// The most values a case record may hold: the package's workspace words.
inline constexpr std::int32_t kMaxChartVariables = 16300;
// The most case records.
inline constexpr std::int32_t kMaxChartCases = 0x7FFFFFFF;

class ChartScratch {
public:
    ChartScratch() = default;
    ~ChartScratch();
    ChartScratch(const ChartScratch&) = delete;
    ChartScratch& operator=(const ChartScratch&) = delete;

    // Creates the two new files for cases of nvar values (1..kMaxChartVariables).
    kit::Status begin(std::int32_t nvar);
    // One variable name, a line of its own.
    void add_name(std::string_view name);
    // One case of nvar values (kept only below kMaxChartCases cases); a
    // value the package counts as missing is written as the charts'
    // missing value.
    void add_case(std::span<const float> values);
    std::int32_t cases() const { return ncase_; }
    std::int32_t variables() const { return nvar_; }
    // Writes out what is left, puts the new files in place of the old ones
    // and sets Nvar and Ncase. A write the system refuses fails naming the
    // scratch file and the system's reason, and the new files go.
    kit::Status commit();

private:
    bool flush_data();
    // The first failed write or close, on f, gives the message of commit.
    void fail_on(kit::ScratchFile& f);
    // The two files in dir (the temporary directory when empty).
    kit::Status create_pair(const std::string& dir);

    kit::ScratchFile var_, data_;
    std::string dir_;  // where they are made
    std::string names_;
    std::string why_;  // what the first failure said
    std::vector<std::byte> buf_;
    std::int32_t nvar_ = 0, ncase_ = 0;
    bool failed_ = false;
};

// Removes the chart scratch files a killed run left in the scratch
// directory the configuration names (those in the temporary directory go
// at the start's sweep); files a running program holds stay. Returns how
// many were removed.
int sweep_chart_scratch();

// Deletes the chart scratch files named in /PTCHAR/ (at the end of the
// program) and blanks their names.
void remove_chart_scratch();

// Reads case k (from 1) of the data scratch file into values (Nvar values);
// false when it is not there.
bool read_chart_case(std::int32_t k, std::vector<float>& values);

// Reads the value at position pos (from 1) of every case, in case order,
// with the file opened once; the cases read until the first that is not
// there.
std::vector<float> read_chart_variable(std::int32_t pos);

}  // namespace zolm
