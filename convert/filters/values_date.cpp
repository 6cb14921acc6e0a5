// Day numbers, times of day and format predicates.
#include "convert/filters/values.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace zolm::filters {

// Truncation toward zero that never overflows: NaN gives 0, values beyond
// the 32-bit range are held at its ends.
static std::int64_t Int(double x) {
    // Truncates toward zero, so Int(−1.5) is −1.
    if (std::isnan(x)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (x < lo) return static_cast<std::int64_t>(lo);
    if (x > hi) return static_cast<std::int64_t>(hi);
    return static_cast<std::int64_t>(std::trunc(x));
}

bool FormatHasDate(std::uint32_t f) { return (f & (kFmtDateDMY | kFmtDateDM | kFmtDateMY | kFmtDateTime)) != 0; }
bool FormatHasTime(std::uint32_t f) { return (f & (kFmtDateTime | kFmtTimeHMS)) != 0; }
bool FormatIsDateOrTime(std::uint32_t f) { return FormatHasDate(f) || FormatHasTime(f); }

std::int32_t DateToDay(int day, int month, int year) {
    double y = year, m = month;
    const double d = day;
    // For years below 1 the product 365.25·y is negative and Int truncates it toward zero.
    // Subtracting 0.75 first compensates for that.
    const double c = year < 1 ? 0.75 : 0.0;
    // January and February count as months 13 and 14 of the previous year, so a leap day falls at
    // the end of the counted year. For example, 1 January 2000 becomes month 13 of 1999.
    if (m < 3) {
        y -= 1;
        m += 12;
    }
    const double f = static_cast<double>(Int(365.25 * y - c));
    double b = 0;
    // Packs the shifted year, month and day as yyyymmdd and compares it with 14 September 1752.
    // From that date on, b removes the Julian–Gregorian drift. For 1752, b = 2 − 17 + 4 = −11.
    if (100.0 * (100.0 * y + m) + d >= 17520914.0) {
        const double a = static_cast<double>(Int(y / 100));
        b = 2 - a + static_cast<double>(Int(a / 4));
    }
    // The factor 30.6001 rather than 30.6 keeps products such as 30.6·5 = 153 from truncating to
    // 152 through rounding error.
    const double g = static_cast<double>(Int(1720994 + d + 30.6001 * (m + 1) + b));
    return static_cast<std::int32_t>(Int(f + g));
}

void DayToDate(std::int32_t dayNumber, int* day, int* month, int* year) {
    // Adding 1 turns the day number back into a Julian day number. The Gregorian branch starts
    // when that exceeds 2299160, that is, at day number 2299160.
    double b = static_cast<double>(dayNumber) + 1;
    if (b > 2299160) {
        const double alpha = static_cast<double>(Int((b - 1867216.25) / 36524.25));
        b = b + 1 + alpha - static_cast<double>(Int(alpha / 4));
    }
    const double c = static_cast<double>(Int((b + 1524 - 122.1) / 365.25));
    const double d = static_cast<double>(Int(365.25 * c));
    const double e = static_cast<double>(Int((b + 1524 - d) / 30.6001));
    const auto dd = static_cast<int>(Int(b + 1524 - d - static_cast<double>(Int(30.6001 * e))));
    // e is 14 or 15 for January and February, which become months 1 and 2. Every other e gives
    // month e − 1.
    const int mm = static_cast<int>(e >= 13.5 ? e - 13 : e - 1);
    // The year subtracts 4716 for March to December and 4715 for January and February, because
    // those two months were counted in the previous year.
    const int yy = static_cast<int>(Int(mm > 2.5 ? c - 4716 : c - 4715));
    // Null outputs are skipped, so a caller can ask for only some parts of the date.
    if (day) *day = dd;
    if (month) *month = mm;
    if (year) *year = yy;
}

void DateSetDay(double* value, int day, int month, int year) {
    if (value == nullptr) return;
    // A non-finite value loses its fraction, so the result is a whole day.
    const double frac = std::isfinite(*value) ? *value - std::trunc(*value) : 0.0;
    *value = static_cast<double>(DateToDay(day, month, year)) + frac;
}

void DateGetDay(double value, int* day, int* month, int* year) {
    DayToDate(static_cast<std::int32_t>(Int(value)), day, month, year);
}

void TimeSetSeconds(double* value, int seconds, int minutes, int hours) {
    if (value == nullptr) return;
    const double whole = std::isfinite(*value) ? std::trunc(*value) : 0.0;
    // The parts are not range-checked. 25 hours gives 90000 / 86400 ≈ 1.042, which adds a day.
    const double s = static_cast<double>(seconds) + 60.0 * minutes + 3600.0 * hours;
    *value = whole + s / 86400.0;
}

void TimeGetSeconds(double value, int* seconds, int* minutes, int* hours) {
    const double frac = std::isfinite(value) ? value - std::trunc(value) : 0.0;
    const double x = frac * 86400.0;
    std::int64_t s = Int(x);
    // Rounds to the nearest second, so 0.75·86400 gives 64800 even with a little floating-point
    // error. A fraction within half a second of 1 rounds to 86400 and shows as 24:00:00.
    if (x - static_cast<double>(s) >= 0.5) ++s;
    const std::int64_t h = s / 3600;
    const std::int64_t m = (s % 3600) / 60;
    if (hours) *hours = static_cast<int>(h);
    if (minutes) *minutes = static_cast<int>(m);
    if (seconds) *seconds = static_cast<int>(s - 3600 * h - 60 * m);
}

int DateIsValid(int day, int month, int year) {
    int d = 0, m = 0, y = 0;
    // A date is valid when the round trip returns it unchanged. Dates between 1582 and 1752 that
    // the two calendars place differently fail.
    DayToDate(DateToDay(day, month, year), &d, &m, &y);
    return d == day && m == month && y == year ? 1 : 0;
}

int DayOfWeek(std::int32_t dayNumber) {
    // Widening to 64 bits keeps the addition of 2 from overflowing. A negative remainder is moved
    // into 0..6, so the result is always 1..7.
    const std::int64_t r = (static_cast<std::int64_t>(dayNumber) + 2) % 7;
    return static_cast<int>((r < 0 ? r + 7 : r) + 1);
}

int TimeIsAfternoon(std::int32_t seconds) { return seconds >= 43200 ? 1 : 0; }
// Valid times run from 0 to 86399 seconds.
int TimeIsValid(std::int32_t seconds) { return seconds >= 0 && seconds <= 86399 ? 1 : 0; }

}  // namespace zolm::filters
