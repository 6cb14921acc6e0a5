// Dates of the data-entry program: five styles of writing a date, stored
// as eight digits MMDDYYYY.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zolm::ki {

// 1..12 for the first month whose name begins with the text (case ignored),
// 0 when none does.
int monthno(std::string_view text);
// Whether the day exists in the month of that year (February has 29 days
// in every year divisible by 4).
bool dayok(int month, int day, int year);
// The text read as a date in the style (0 month/day/year, 1 day/month/year,
// 2 month day year, 3 month name day year, 4 day month name year; blanks,
// commas, slashes and apostrophes separate the parts): the eight digits
// MMDDYYYY, or nothing for a text that is no valid date. A year of one or
// two digits is one of the 1900s.
std::optional<std::string> parsedate(int style, std::string_view text);
// The eight-digit date written in the style (blanks in it count as zeros):
// "12/30/89", "30/12/89", "12 30 89", "December  30, 1989" or
// "30 December  1989"; empty for another style. A month outside 1..12 has
// no name. With whole_year the styles with numbers write the four digits
// of the year ("12/30/1989"), as a text file that is read back needs.
std::string showdate(int style, std::string_view date, bool whole_year = false);

}  // namespace zolm::ki
