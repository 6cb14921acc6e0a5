/*
 * Reads and writes dates in five styles. parsedate splits a text into three parts, picks month,
 * day and year by style, checks them with dayok and gives MMDDYYYY; showdate turns stored digits
 * back into one of the styles. The month names serve both ways, with monthno matching a prefix of
 * one.
 */
#include "dataentry/logic/kidate.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "platform/kit/files/names.h"

namespace zolm::ki {

namespace {

// Entry m holds month m+1; monthno and showdate both rely on this order.
constexpr std::array<std::string_view, 12> kMonths{"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads at most six leading characters as decimal digits; callers check them with all_digits
// first, so "0089" gives 89.
int value(std::string_view s) {
    int v = 0;
    for (char c : s.substr(0, 6)) v = v * 10 + (c - '0');
    return v;
}

}  // namespace

// Months are tried in calendar order, so the prefix "Ma" gives 3 (March) rather than May, and "J"
// gives 1.
int monthno(std::string_view text) {
    if (text.empty()) return 0;
    for (std::size_t m = 0; m < kMonths.size(); ++m)
        if (text.size() <= kMonths[m].size() && kit::same_name_nocase(text, kMonths[m].substr(0, text.size())))
            return static_cast<int>(m) + 1;
    return 0;
}

bool dayok(int month, int day, int year) {
    if (month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Divisibility by 4 is the whole leap-year rule: a two-digit year is
    // 19yy, so 02/29/00 (1900) is a date, and so is 29 February 2100.
    return day <= kDays[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
}

std::optional<std::string> parsedate(int style, std::string_view text) {
    std::vector<std::string_view> parts;
    // Takes the runs between separators; several separators in a row count as one, so "12 / 30 /
    // 89" gives three parts.
    for (std::size_t at = 0; at < text.size();) {
        const auto from = text.find_first_not_of(" ,/'", at);
        if (from == std::string_view::npos) break;
        const auto end = std::min(text.find_first_of(" ,/'", from), text.size());
        parts.push_back(text.substr(from, end - from));
        at = end;
    }
    if (parts.size() != 3 || style < 0 || style > 4) return std::nullopt;
    std::string_view month_part, day_part, year_part = parts[2];
    int month = 0;
    switch (style) {
        case 1:
            day_part = parts[0], month_part = parts[1];
            break;
        case 3:
            month = monthno(parts[0]), day_part = parts[1];
            break;
        case 4:
            day_part = parts[0], month = monthno(parts[1]);
            break;
        default:
            month_part = parts[0], day_part = parts[1];
    }
    if (style <= 2) {
        if (!all_digits(month_part) || month_part.size() > 2) return std::nullopt;
        month = value(month_part);
    }
    if (!all_digits(day_part) || day_part.size() > 2 || !all_digits(year_part)) return std::nullopt;
    const std::size_t yd = year_part.size();
    // The number styles take a year of one, two or four digits, the named styles only four: "30
    // December 89" in style 4 is refused.
    if (style <= 2 ? (yd == 3 || yd > 4) : yd != 4) return std::nullopt;
    int year = value(year_part);
    // In style 0, "12/30/89" thus becomes month 12, day 30 and year 1989, and the text "12301989".
    if (yd < 4) year += 1900;
    const int day = value(day_part);
    // This also refuses a month name that monthno did not find, since month 0 fails dayok.
    if (!dayok(month, day, year)) return std::nullopt;
    char out[16];
    std::snprintf(out, sizeof out, "%02d%02d%04d", month, day, year);
    return std::string(out);
}

std::string showdate(int style, std::string_view date, bool whole_year) {
    std::string d(date.substr(0, 8));
    // A short date is padded with zeros, so "1230" reads as 12/30/0000.
    d.resize(8, '0');
    for (char& c : d)
        if (c == ' ') c = '0';
    const std::string mm = d.substr(0, 2), dd = d.substr(2, 2), yyyy = d.substr(4, 4),
                      yy = d.substr(whole_year ? 4 : 6, whole_year ? 4 : 2);
    const int m = (mm[0] - '0') * 10 + (mm[1] - '0');
    // The name carries a trailing blank, which with the blank added in style 3 gives two blanks
    // before the day.
    const std::string name = m >= 1 && m <= 12 ? std::string(kMonths[static_cast<std::size_t>(m - 1)]) + " " : "";
    switch (style) {
        case 0:
            return mm + "/" + dd + "/" + yy;
        case 1:
            return dd + "/" + mm + "/" + yy;
        case 2:
            return mm + " " + dd + " " + yy;
        case 3:
            return name + " " + dd + ", " + yyyy;
        case 4:
            return dd + " " + name + " " + yyyy;
        default:
            return {};
    }
}

}  // namespace zolm::ki
