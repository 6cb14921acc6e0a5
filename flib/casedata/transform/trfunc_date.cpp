// Date functions: day numbers counted from 1 January 1960 (day 0), years
// held as the year minus 1900, leap years every fourth year.
#include <array>
#include <vector>

#include "flib/casedata/transform/trfunc.h"
#include "flib/casedata/transform/trfunc_common.h"

namespace zolm {

namespace {

using trfunc::trunc_int;

// Days before each month of a common year; the last entry closes December.
constexpr std::array<std::int64_t, 13> kDaysBefore{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// Day number of (yy, month, day), month 1..12. The leap days are counted
// with a floor division, so that years before 1900 (yy below 0) keep the
// leap year every fourth year.
float day_number(std::int64_t yy, std::int64_t month, std::int64_t day) {
    const std::int64_t leap_days = yy >= 0 ? yy / 4 : -((3 - yy) / 4);
    std::int64_t d = 365 * yy + leap_days + kDaysBefore[static_cast<std::size_t>(month - 1)] + day - 21915;
    if (month <= 2 && yy % 4 == 0) d -= 1;
    return static_cast<float>(d);
}

// MDY, MM, DD, YY, JULN of the day number d.
float from_day_number(float d, std::int32_t kind, float miss) {
    const float factor = static_cast<float>(1.0 / 365.25);
    std::int64_t yy = 0;
    if (!trunc_int((static_cast<double>(d) + 0.1) * factor + 60.0, yy)) return miss;
    if (kind == 4) return static_cast<float>(yy);
    const std::int64_t leap = (yy % 4 == 0) ? 1 : 0;
    std::int64_t doy = 0;
    if (!trunc_int(
            static_cast<double>(d) - 365.0 * static_cast<double>(yy - 60) - static_cast<double>(yy / 4 - leap - 15),
            doy))
        return miss;
    if (kind == 5) return static_cast<float>(1000 * yy + doy);
    std::int64_t month = 12;
    for (std::int64_t m = 1; m <= 12; ++m) {
        if (doy <= kDaysBefore[static_cast<std::size_t>(m)] + (m >= 2 ? leap : 0)) {
            month = m;
            break;
        }
    }
    const std::int64_t day = doy - kDaysBefore[static_cast<std::size_t>(month - 1)] - (month > 2 ? leap : 0);
    if (kind == 3) return static_cast<float>(day);
    if (kind == 2) return static_cast<float>(month);
    return static_cast<float>(10000 * month + 100 * day + yy);
}

// yy of the year argument of DAYS. A year below 100 is two digits of 19yy
// (its remainder on division by 100, with the sign of v); a year of 100 or
// more is the full year, so that 2005 is yy = 105 and not 1905.
bool year_of(double v, std::int64_t& yy) {
    if (v < 100.0) return trunc_int(std::fmod(v, 100.0), yy);
    if (!trunc_int(v, yy)) return false;
    yy -= 1900;
    return true;
}

}  // namespace

float TRDATE(std::span<const float> X, std::int32_t N, std::int32_t KIND) {
    const float miss = trfunc::threshold();
    const std::size_t n = trfunc::count(X, N);
    if (n == 0) return miss;
    for (std::size_t i = 0; i < n; ++i)
        if (trfunc::missing(X[i], miss)) return miss;
    const double x1 = X[0];
    if (KIND >= 1 && KIND <= 5) return from_day_number(X[0], KIND, miss);
    std::int64_t yy = 0;
    std::int64_t month = 0;
    std::int64_t day = 0;
    if (KIND == 6) {
        if (!trunc_int(x1 / 1000.0, yy) || !trunc_int(x1 - 1000.0 * static_cast<double>(yy), day)) return miss;
        return day_number(yy, 1, day);
    }
    if (KIND != 7) return miss;
    if (n == 1) {
        std::int64_t t = 0;
        if (!trunc_int(x1 / 100.0, t) || !trunc_int(std::fmod(x1, 100.0), yy)) return miss;
        month = t / 100;
        day = t - 100 * month;
    } else {
        if (!trunc_int(x1, month) || !trunc_int(X[1], day)) return miss;
        yy = 60;
        if (n >= 3 && !year_of(X[n - 1], yy)) return miss;
    }
    if (day < 0 || day > 31 || month < 0 || month > 12) return miss;
    if (month == 0) month = 1;
    return day_number(yy, month, day);
}

double TRDATD(std::span<const double> X, std::int32_t N, std::int32_t KIND) {
    if (N <= 0) return 0.0;
    const std::size_t n = trfunc::count(X, N);
    std::vector<float> local(n);
    for (std::size_t i = 0; i < n; ++i) local[i] = trfunc::narrow(X[i]);
    return TRDATE(local, static_cast<std::int32_t>(n), KIND);
}

}  // namespace zolm
