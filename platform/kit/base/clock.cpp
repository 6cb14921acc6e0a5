/*
 * Reads the wall clock once and splits it into local calendar fields, then turns such fields into
 * a time-of-day count in hundredths.
 */
#include "platform/kit/base/clock.h"

#include <ctime>

namespace zolm::kit {

DateTime now() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    ::localtime_r(&ts.tv_sec, &tm);
    DateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.weekday = tm.tm_wday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    // The division truncates: 123,456,789 ns gives 12.
    t.hundredths = static_cast<int>(ts.tv_nsec / 10'000'000);
    return t;
}

std::int32_t hundredths_since_midnight(const DateTime& t) {
    int second = t.second > 59 ? 59 : t.second;  // a leap second must not pass midnight
    // 23:59:59.99 gives (1439*60+59)*100+99 = 8,639,999.
    return ((t.hour * 60 + t.minute) * 60 + second) * 100 + t.hundredths;
}

std::int32_t hundredths_since_midnight() { return hundredths_since_midnight(now()); }

}  // namespace zolm::kit
