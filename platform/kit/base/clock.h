// Date and time of day, local time.
#pragma once

#include <cstdint>

namespace zolm::kit {

struct DateTime {
    int year = 0;        // four digits
    int month = 0;       // 1..12
    int day = 0;         // 1..31
    int weekday = 0;     // 0 Sunday .. 6 Saturday
    int hour = 0;        // 0..23
    int minute = 0;      // 0..59
    int second = 0;      // 0..59 (60 for a leap second)
    int hundredths = 0;  // 0..99
};

// The current local date and time.
DateTime now();

// Hundredths of a second since local midnight (0 .. 8,639,999), for timing.
std::int32_t hundredths_since_midnight();
// The same figure for a given time.
std::int32_t hundredths_since_midnight(const DateTime& t);

}  // namespace zolm::kit
