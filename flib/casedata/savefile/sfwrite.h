// The save-file writer: a data set is opened by SFTOUT (or SFTDOT,
// SFTOUR), receives one SFDOUT per case or matrix row and is closed by
// SFREPO. The file kind is SFSTAT word 5 (1 the package's binary save
// file, 2 values only in binary, 3 and 4 the fixed text forms, 5 the
// output FORMAT, 6 the portable file), the unit PROBLM word 8; a SAVE ...
// NEW file is written beside the old one and renamed over it by SFREPO.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flib/instructions/reader/records.h"

namespace zolm {

// Opens a data set of nv variables (|nv| counts): from the problem's saved
// variables (CONTENT "DATA" with KEEP or APPEND lists), else from the
// caller's list of variable numbers (list empty or list[0] == 0: none,
// the variables 1..|nv| of names). names2 receives the names of the list
// (at least |nv| entries when a list is given). ierr: 0 opened, -2
// refused (no output unit, or a data set still open), 16 abandoned (the
// existing file is not a save file, the error decision said stop, or the
// output FORMAT is too long).
void SFTOUT(std::int32_t nv, std::int32_t l1, std::int32_t l2, std::span<const std::int32_t> list,
            std::span<const Name8> names, std::span<Name8> names2, std::int32_t& ierr);
// SFTOUT for the problem's variables, CONTENT "DATA".
void SFTDOT();
// SFTOUT with the workspace arrays jlist (0: no list), jnames and jnames2;
// jnames2 receives the list's names.
void SFTOUR(std::int32_t nv, std::int32_t jlist, std::int32_t jnames, std::int32_t jnames2, std::int32_t& ierr);
// Positions an existing binary save file in front of its end-of-file
// record; unit becomes 0 when the file is not a save file.
void SFTEND(std::int32_t& unit);
// SFTEND's message for a file to add to that is not a save file.
void report_not_a_save_file();
// Closes the data set: end records, the completion report, the file.
void SFREPO();

// One case (or matrix row) of weight w; x is indexed by variable number
// from x[0]; n values for data sets that are not case data. Leaves x as
// it found it.
void SFDOUT(float w, std::span<float> x, std::int32_t n);
// SFDOUT for a run of cases: what it looks up in the workspace and the
// problem's records (the kept list, the output FORMAT, the kind of data
// set, the output unit) is taken once, when the writer is made. Each write
// does what one SFDOUT does, as long as those stay as they were.
class CaseWriter {
public:
    explicit CaseWriter(std::int32_t n);
    ~CaseWriter();
    CaseWriter(const CaseWriter&) = delete;
    CaseWriter& operator=(const CaseWriter&) = delete;
    void write(float w, std::span<float> x);

private:
    struct Direct;
    // A binary data record of the values as SFFOUT takes them.
    void put_record(float w, std::span<const float> x);
    std::int32_t n_ = 0, nr_ = 0, lf_ = 1, mode_ = 5;
    bool data_ = false, missing_ = false, complete_ = false, appended_ = false;
    float m_ = 0;
    std::vector<std::int32_t> kept_, ints_;
    std::string fout_;
    // The usual data set (binary save file, no appended blocks): its
    // records go straight to the output unit.
    std::unique_ptr<Direct> direct_;
};
// Writes one data record by output kind; mode 1 or 3 take the values
// through kept, 2, 4 and 5 the values x[0..n-1]; fout is the output FORMAT
// text of lf 4-character words.
void SFFOUT(float w, std::span<const float> x, std::int32_t n, std::string_view fout, std::int32_t lf,
            std::int32_t mode, std::span<const std::int32_t> kept);

// A covariance or correlation matrix data set of order n (opened by the
// caller with SFTOUT): the rows of the packed lower triangle c divided by
// d (d <= 0: by the standard deviations s), the variances, vector vb, the
// sample sizes ns (taken with stride k) and the sums of weights sw; r is a
// work row of n reals. Closes the data set.
void SFCVOD(std::span<const double> c, std::int32_t n, std::int32_t unused, double d, std::span<const double> vb,
            std::span<const double> s, std::span<float> r, std::int32_t k, std::span<const float> ns,
            std::span<const float> sw);
void SFCVOU(std::span<const float> c, std::int32_t n, std::int32_t unused, float d, std::span<const float> vb,
            std::span<const float> s, std::span<float> r, std::int32_t k, std::span<const float> ns,
            std::span<const float> sw);
// SFCVOU followed by a second group of vectors: the variances from s2,
// vector vb2 and the sums of weights sw2 (taken with stride k).
void SFCVOW(std::span<const float> c, std::int32_t n, std::int32_t unused, float d, std::span<const float> vb,
            std::span<const float> s, std::span<float> r, std::int32_t k, std::span<const float> ns,
            std::span<const float> sw, std::span<const float> vb2, std::span<const float> s2,
            std::span<const float> sw2);

}  // namespace zolm
