// List functions of the transformation language: dates, summary statistics,
// trimmed means and medians, trend lines, areas under a curve,
// interpolation, lookup and recoding.
//
// Each routine takes the argument values X(1..N) in the order written, the
// count N and the function's number KIND within the routine, and returns the
// function's value. A value is missing when its magnitude reaches the
// threshold PCMISS word 1; a result that cannot be formed is that threshold.
// Only the first min(N, X.size()) values are ever read or written.
// The routines ending in D are the twins for 64-bit values; they use the
// same 32-bit threshold, widened.
#pragma once

#include <cstdint>
#include <span>

namespace zolm {

// MDY, MM, DD, YY, JULN (KIND 1-5) of a day number counted from
// 1 January 1960; DAYJ (6) of a Julian date yy*1000+day; DAYS (7) of MMDDYY,
// of month and day, or of month, day, ..., year.
float TRDATE(std::span<const float> X, std::int32_t N, std::int32_t KIND);
double TRDATD(std::span<const double> X, std::int32_t N, std::int32_t KIND);

// N, NMIS, MIN, MAX, SUM, SUMC, MEAN, SD, SEM, T (KIND 1-10).
float TRSTAT(std::span<const float> X, std::int32_t N, std::int32_t KIND);
double TRSTAD(std::span<const double> X, std::int32_t N, std::int32_t KIND);

// TRIM, TT (KIND 1, 2: X(1) the trimming count), MED, IQR (KIND 3, 4).
// Sorts the values in place, missing values (set to the threshold) last.
float TRMEDI(std::span<float> X, std::int32_t N, std::int32_t KIND);
double TRMEDD(std::span<double> X, std::int32_t N, std::int32_t KIND);

// TRND, TCON, RHO (KIND 1-3) of y at positions 1..N; B, A, R (KIND 4-6) of
// pairs x1, y1, x2, y2, ...: slope, intercept, correlation.
float TRTRND(std::span<const float> X, std::int32_t N, std::int32_t KIND);
double TRTRDD(std::span<const double> X, std::int32_t N, std::int32_t KIND);

// AREA (KIND 1, y at positions 1..N) and TRAP (KIND 2, pairs): the area under
// the polygon by the trapezoid rule. Missing values between two valid points
// are replaced by values interpolated on the line between them (REPL and
// FILL rely on that). Any other KIND leaves X untouched and gives missing.
float TRAREA(std::span<float> X, std::int32_t N, std::int32_t KIND);
double TRARED(std::span<double> X, std::int32_t N, std::int32_t KIND);

// LINT (KIND 0), LIND, LVAL, INDX, REC, FVAL (KIND 1-5).
float TRLINT(std::span<const float> X, std::int32_t N, std::int32_t KIND);
double TRLIND(std::span<const double> X, std::int32_t N, std::int32_t KIND);

}  // namespace zolm
