/*
 * Tests the value helpers. Dates are converted both ways, including the two calendar switch points
 * and a round trip over every day from year 1 to 9999. Times of day are checked as fractions of a
 * value, along with weekdays and time limits. Other tests cover cell display text under each
 * format flag, comma grouping and rounding, and the number, date and time parsers. The 10-byte
 * extended real is compared against the native long double where that type has a 64-bit mantissa.
 */
#include "convert/filters/values.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace zolm::filters {
namespace {

// A date, given as day, month and year, and its expected day number.
struct DateCase {
    int d, m, y;
    std::int32_t day;
};

TEST(Dates, KnownDayNumbers) {
    // A spreadsheet serial is the day number less 2415018. For example, 2415079 − 2415018 gives
    // serial 61.
    const DateCase cases[] = {
        {1, 3, 1900, 2415079},    // serial 61 in spreadsheets
        {31, 12, 1999, 2451543},  // serial 36525
        {1, 1, 1900, 2415020},   {4, 7, 1991, 2448441}, {1, 1, 2000, 2451544},
        {29, 2, 2000, 2451603},  {1, 1, 1, 1721423},  // Julian calendar
        {31, 12, 9999, 5373483},
    };
    // Each case is checked in both directions, so DayToDate must return exactly the date that
    // DateToDay started from.
    for (const auto& c : cases) {
        EXPECT_EQ(DateToDay(c.d, c.m, c.y), c.day) << c.d << "/" << c.m << "/" << c.y;
        int d = 0, m = 0, y = 0;
        DayToDate(c.day, &d, &m, &y);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(y, c.y);
    }
    EXPECT_EQ(DateToDay(1, 3, 1900) - 2415018, 61);
    EXPECT_EQ(DateToDay(31, 12, 1999) - 2415018, 36525);
}

TEST(Dates, CalendarChanges) {
    // Day numbers from dates: 2 September 1752 (Julian) is followed by
    // 14 September 1752 (Gregorian).
    EXPECT_EQ(DateToDay(14, 9, 1752) - DateToDay(2, 9, 1752), 1);
    // Dates from day numbers: 4 October 1582 is followed by 15 October 1582.
    int d = 0, m = 0, y = 0;
    // DayToDate stays Julian while dayNumber + 1 is not above 2299160. The date is packed as
    // d·10000 + m·100 + (y − 1500) so that one comparison checks all three parts.
    DayToDate(2299159, &d, &m, &y);
    EXPECT_EQ(d * 10000 + m * 100 + (y - 1500), 4 * 10000 + 10 * 100 + 82);
    DayToDate(2299160, &d, &m, &y);
    EXPECT_EQ(d * 10000 + m * 100 + (y - 1500), 15 * 10000 + 10 * 100 + 82);
    // Between the two changes the two directions use different calendars.
    EXPECT_EQ(DateIsValid(1, 1, 1700), 0);
    EXPECT_EQ(DateIsValid(1, 1, 1800), 1);
    EXPECT_EQ(DateIsValid(31, 2, 1999), 0);
}

TEST(Dates, RoundTripEveryDayOutsideTheCalendarGap) {
    int failures = 0;
    // Runs over about 3.65 million day numbers, from 1721423 to 5373483.
    for (std::int32_t n = DateToDay(1, 1, 1); n <= DateToDay(31, 12, 9999); ++n) {
        int d = 0, m = 0, y = 0;
        DayToDate(n, &d, &m, &y);
        // Years 1582 to 1752 are skipped because the two directions use different calendars there.
        if (y >= 1582 && y <= 1752) continue;
        // Every failure is still counted, but only the first four are reported, so a broken
        // conversion does not flood the output.
        if (DateToDay(d, m, y) != n && ++failures < 5) ADD_FAILURE() << "day number " << n;
        // Consecutive day numbers are consecutive days.
        int d2 = 0, m2 = 0, y2 = 0;
        DayToDate(n + 1, &d2, &m2, &y2);
        // The next day must be the next date of the month, the 1st of the next month, or 1 January
        // of the next year.
        if (!(d2 == d + 1 || (d2 == 1 && (m2 == m + 1 || (m2 == 1 && y2 == y + 1)))) && ++failures < 5)
            ADD_FAILURE() << "gap after " << n;
    }
    EXPECT_EQ(failures, 0);
}

TEST(Dates, TimesAndWeekdays) {
    double v = 2451543.0;
    // 2451543 is 31 December 1999. Setting 18:00:00 adds 64800 / 86400 = 0.75 and keeps the whole
    // part.
    TimeSetSeconds(&v, 0, 0, 18);
    EXPECT_DOUBLE_EQ(v, 2451543.75);
    int s = -1, mi = -1, h = -1;
    TimeGetSeconds(v, &s, &mi, &h);
    EXPECT_EQ(h * 10000 + mi * 100 + s, 180000);
    TimeSetSeconds(&v, 59, 59, 23);
    TimeGetSeconds(v, &s, &mi, &h);
    EXPECT_EQ(h * 10000 + mi * 100 + s, 235959);
    // Replaces only the whole part, so the 23:59:59 fraction set just before survives.
    DateSetDay(&v, 1, 3, 1900);
    EXPECT_EQ(std::trunc(v), 2415079.0);
    TimeGetSeconds(v, &s, &mi, &h);
    EXPECT_EQ(h, 23);
    // Day number 2451544 is Saturday 1 January 2000.
    EXPECT_EQ(DayOfWeek(2451544), 7);
    // 43200 seconds is noon, the first afternoon second.
    EXPECT_EQ(TimeIsAfternoon(43199), 0);
    EXPECT_EQ(TimeIsAfternoon(43200), 1);
    EXPECT_EQ(TimeIsValid(86399), 1);
    EXPECT_EQ(TimeIsValid(86400), 0);
    // Values from damaged files never overflow.
    TimeGetSeconds(std::numeric_limits<double>::quiet_NaN(), &s, &mi, &h);
    DateGetDay(1e300, &s, &mi, &h);
}

struct TextCase {
    int type;
    double value;
    int decimals;
    std::uint32_t flags;
    const char* text;
};

TEST(Values, CellToText) {
    // Dates print month first. Percent multiplies by 100 before formatting. −0.5 rounds away from
    // zero to "−1". The currency sign comes before the minus sign. −5 decimals are clamped to 0.
    // An empty cell gives "" whatever its flags.
    const TextCase cases[] = {
        {kCellDouble, 2451543.75, 0, kFmtDateTime, "12/31/1999 18:00"},
        {kCellDouble, 2451543.75, 0, kFmtTimeHMS, "18:00:00"},
        {kCellDouble, 2451543.75, 0, kFmtDateDMY, "12/31/1999"},
        {kCellDouble, 2451543.75, 0, kFmtDateDM, "12/31"},
        {kCellDouble, 2451543.75, 0, kFmtDateMY, "12/1999"},
        {kCellDouble, 2451543.75, 0, kFmtDateDMY | kFmtTimeHMS, "12/31/1999 18:00:00"},
        {kCellDouble, 0.125, 1, kFmtPercent, "12.5%"},
        {kCellDouble, 1234.5, 2, kFmtCurrency, "$1,234.50"},
        {kCellDouble, -1234, 0, kFmtComma, "-1,234"},
        {kCellDouble, -0.5, 1, kFmtComma, "-0.5"},
        {kCellDouble, -0.5, 0, kFmtComma, "-1"},
        {kCellDouble, -0.5, 1, 0, "-0.5"},
        {kCellDouble, 3.14159, 2, kFmtFixed, "3.14"},
        {kCellDouble, 31415.9, 2, kFmtScientific, "3.14E+04"},
        {kCellDouble, 0.0, 0, kFmtLogical, "FALSE"},
        {kCellDouble, 2.0, 0, kFmtLogical, "TRUE"},
        {kCellDouble, 7.0, -5, 0, "7"},
        {kCellInteger, 1234, 0, kFmtComma, "1,234"},
        {kCellInteger, -5, 0, kFmtCurrency, "$-5"},
        {kCellInteger, 42, 0, 0, "42"},
        {kCellInteger, 1, 0, kFmtLogical, "TRUE"},
        {kCellEmpty, 5.0, 0, kFmtComma, ""},
    };
    for (const auto& c : cases) {
        DFileCell cell;
        cell.type = static_cast<std::int16_t>(c.type);
        cell.doubleValue = c.value;
        // Only integer cells carry a 16-bit value; larger numbers would not convert.
        cell.intValue = c.type == kCellInteger ? static_cast<std::int16_t>(c.value) : 0;
        cell.decimals = static_cast<std::int16_t>(c.decimals);
        cell.flags = c.flags;
        EXPECT_EQ(CellToText(cell), c.text) << c.value << " flags " << c.flags;
    }
    DFileCell text;
    text.type = kCellText;
    // Fills the whole text buffer so that the length has to come from the buffer size rather than
    // a terminator.
    std::memset(text.text, 'x', sizeof text.text);  // no terminating zero
    // Read to the buffer's end, and cut to the 1023 characters a text shows.
    EXPECT_EQ(CellToText(text).size(), std::min<std::size_t>(sizeof text.text, 1023));
    DFileCell huge;
    huge.type = kCellDouble;
    huge.doubleValue = 1e308;
    // The decimals are clamped to 340, and the result is cut at the display limit, so a huge
    // precision still gives a bounded text.
    huge.decimals = 30000;
    EXPECT_LE(CellToText(huge).size(), 1023u);
}

TEST(Values, CommaText) {
    const struct {
        double v;
        int n;
        const char* text;
    } cases[] = {
        {1234567, 0, "1,234,567"},
        {-1234567.891, 2, "-1,234,567.89"},
        {999, 0, "999"},
        {1000, 0, "1,000"},
        {-0.5, 0, "-1"},
        {-0.5, 1, "-0.5"},
        {-0.4, 0, "0"},
        {0.5, 0, "1"},
        {0, 2, "0.00"},
        {123456, 3, "123,456.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(CommaText(c.v, c.n), c.text) << c.v;
    EXPECT_EQ(CurrencyText(1234.5, 2), "$1,234.50");
}

TEST(Values, Parsers) {
    // The value starts at −1 to show that a failed parse still stores 0.0.
    double v = -1;
    EXPECT_EQ(ParseNumber("abc", &v), 0);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(ParseNumber(" 2.5e3", &v), 1);
    EXPECT_EQ(v, 2500.0);
    // "$" and "," are removed before reading, leaving "1234.50".
    ParseCurrency(&v, "$1,234.50");
    EXPECT_EQ(v, 1234.5);
    ParseComma(&v, "-1,234");
    EXPECT_EQ(v, -1234.0);
    // Only "%" is removed; the number is not divided by 100.
    ParsePercentText(&v, "12.5%");
    EXPECT_EQ(v, 12.5);
    ASSERT_EQ(ParseDate(&v, "7/4/91"), 1);
    EXPECT_EQ(v, DateToDay(4, 7, 1991));
    // "m/y" leaves day 0, and DateToDay takes day 0 of July 1991 as the day before the 1st, which
    // is 30 June.
    ASSERT_EQ(ParseDate(&v, "7/91"), 1);
    EXPECT_EQ(v, DateToDay(30, 6, 1991));
    // Dashes give no slashes, so no date shape is recognized.
    EXPECT_EQ(ParseDate(&v, "7-4-91"), 0);
    EXPECT_EQ(ParseDate(&v, "a/b/c"), 0);
    // strtol saturates, and ReadInts then holds each part within ±10^7. The year of 1 also becomes
    // 1901.
    EXPECT_EQ(ParseDate(&v, "99999999999999999999/1/1"), 1);  // held in range, no overflow
    ASSERT_EQ(ParseTime(&v, "18:30:15"), 1);
    EXPECT_DOUBLE_EQ(v, (18 * 3600 + 30 * 60 + 15) / 86400.0);
    ASSERT_EQ(ParseTime(&v, "6:30"), 1);
    EXPECT_DOUBLE_EQ(v, 6.5 / 24);
    // A time needs one or two colons.
    EXPECT_EQ(ParseTime(&v, "630"), 0);
    ASSERT_EQ(ParseDateTime(&v, "12/31/1999 18:00"), 1);
    EXPECT_DOUBLE_EQ(v, 2451543.75);
    // A date alone lacks the second word that ParseDateTime requires.
    EXPECT_EQ(ParseDateTime(&v, "12/31/1999"), 0);
    EXPECT_EQ(StripQuotes("\"abc\""), "abc");
    // A lone opening quote is removed. A closing quote without an opening one is kept.
    EXPECT_EQ(StripQuotes("\"abc"), "abc");
    EXPECT_EQ(StripQuotes("abc\""), "abc\"");
}

TEST(Values, ExtendedRealAgainstLongDouble) {
    // Includes a subnormal (1e-310), the largest and smallest normal doubles, and infinity.
    const double values[] = {1.0,
                             -1.0,
                             0.5,
                             3.141592653589793,
                             -2.718281828459045,
                             1e300,
                             -1e-300,
                             1e-310,
                             123456789,
                             0.1,
                             65535.0,
                             -7.25e-5,
                             DBL_MAX,
                             DBL_MIN,
                             36525.75,
                             std::numeric_limits<double>::infinity()};
    for (const double d : values) {
        std::uint8_t ours[10];
        // Every double must survive the trip to ten bytes and back exactly.
        DoubleToExtended10(d, ours);
        double back = 0;
        ASSERT_EQ(Extended10ToDouble(ours, &back), 1);
        EXPECT_EQ(back, d);
        // Only where long double has a 64-bit mantissa are the first ten bytes of the native value
        // compared byte for byte.
        if constexpr (std::numeric_limits<long double>::digits == 64) {
            const long double ld = d;
            std::uint8_t native[sizeof(long double)] = {};
            std::memcpy(native, &ld, sizeof ld);
            EXPECT_EQ(std::memcmp(ours, native, 10), 0) << d;
        }
    }
    // Zero is ten zero bytes.
    std::uint8_t z[10];
    // Zero gets exponent word 0 and mantissa 0.
    DoubleToExtended10(0.0, z);
    for (const auto b : z) EXPECT_EQ(b, 0);
    if constexpr (std::numeric_limits<long double>::digits == 64) {
        // Extended values with more precision than a double round to nearest.
        const long double extras[] = {1.0L / 3, 2.0L / 3 * 1e100L, -1.0L / 7 * 1e-100L};
        for (const long double ld : extras) {
            std::uint8_t native[sizeof(long double)] = {};
            std::memcpy(native, &ld, sizeof ld);
            double back = 0;
            ASSERT_EQ(Extended10ToDouble(native, &back), 1);
            EXPECT_EQ(back, static_cast<double>(ld));
        }
    }
    // The special values of the worksheet: exponent word 0xFFFF.
    std::uint8_t special[10] = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xFF};
    double v = 9;
    EXPECT_EQ(Extended10ToDouble(special, &v), 0);
    EXPECT_EQ(v, 0.0);
    special[7] = 0xD0;
    EXPECT_EQ(Extended10ToDouble(special, &v), 0);
    special[7] = 0x80;
    EXPECT_EQ(Extended10ToDouble(special, &v), 1);
    EXPECT_EQ(v, 0.0);
}

TEST(Values, FormatPredicates) {
    // 0x200 counts as both a date and a time.
    for (std::uint32_t f : {0x40u, 0x80u, 0x100u, 0x200u}) EXPECT_TRUE(FormatHasDate(f));
    EXPECT_FALSE(FormatHasDate(0x400));
    EXPECT_TRUE(FormatHasTime(0x200));
    EXPECT_TRUE(FormatHasTime(0x400));
    EXPECT_FALSE(FormatHasTime(0x40));
    EXPECT_TRUE(FormatIsDateOrTime(0x400));
    // 0x10 and 0x800 are neither date nor time bits.
    EXPECT_FALSE(FormatIsDateOrTime(0x10 | 0x800));
}

}  // namespace
}  // namespace zolm::filters
