// Display texts, number texts and parsers of number, date and time texts.
#include "convert/filters/values.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zolm::filters {

namespace {

constexpr std::size_t kMaxDisplay = 1023;

// printf into a string, cut to the display limit.
template <typename... Args>
std::string Format(const char* fmt, Args... args) {
    // 1023 characters plus the terminator. snprintf truncates any longer output to fit.
    std::vector<char> buf(kMaxDisplay + 1);
    std::snprintf(buf.data(), buf.size(), fmt, args...);
    return std::string(buf.data());
}

// Decimals from a file may be anything; printf gets a sane precision.
int Decimals(int n) { return std::clamp(n, 0, 340); }

std::string Cut(std::string s) {
    if (s.size() > kMaxDisplay) s.resize(kMaxDisplay);
    return s;
}

// Reads up to count integers separated by blanks; gives how many were read.
// Values are held within +-10^7 so that later arithmetic cannot overflow.
int ReadInts(const char* text, long* out, int count) {
    // strtol skips leading blanks, so blank-separated numbers are read one after another. Reading
    // stops at the first text that is not a number. For "7 4 91" the result is 7, 4, 91 and a
    // count of 3.
    int n = 0;
    const char* p = text;
    while (n < count) {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        if (end == p) break;
        out[n++] = std::clamp(v, -10000000L, 10000000L);
        p = end;
    }
    return n;
}

}  // namespace

std::string CommaText(double value, int decimals) {
    const int n = Decimals(decimals);
    // Infinity and NaN are printed by %f unchanged, without grouping.
    if (!std::isfinite(value)) return Format("%f", value);
    double mag = std::fabs(value);
    // Halves round away from zero, as a spreadsheet shows them.
    if (n <= 15 && mag < 1e15) {
        const double p = std::pow(10.0, n);
        mag = std::round(mag * p) / p;
    }
    const std::string digits = Format("%.*f", n, mag);
    // The sign is kept only if a nonzero digit survives rounding, so −0.4 at 0 decimals prints "0"
    // rather than "−0".
    const bool negative = value < 0 && digits.find_first_of("123456789") != std::string::npos;
    const std::size_t point = digits.find('.');
    const std::string whole = digits.substr(0, point);
    std::string out = negative ? "-" : "";
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma goes before each digit whose remaining count is a multiple of 3. For "1234567",
        // commas come before index 1 (6 digits remain) and index 4 (3 remain).
        if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
        out += whole[i];
    }
    if (point != std::string::npos) out += digits.substr(point);
    return Cut(out);
}

std::string CurrencyText(double value, int decimals) {
    // The "$" comes before any minus sign, as in "$-5".
    std::string s(1, '$');
    s += CommaText(value, decimals);
    return Cut(s);
}

static std::string DateTimeText(double v, std::uint32_t f) {
    std::string date, time;
    if (FormatHasDate(f)) {
        int d = 0, m = 0, y = 0;
        DateGetDay(v, &d, &m, &y);
        // Every date form prints month first. A date-time flag alone falls through to the full
        // month/day/year form.
        if (f & kFmtDateDMY) date = Format("%02d/%02d/%04d", m, d, y);
        else if (f & kFmtDateDM) date = Format("%02d/%02d", m, d);
        else if (f & kFmtDateMY) date = Format("%02d/%04d", m, y);
        else date = Format("%02d/%02d/%04d", m, d, y);
    }
    if (FormatHasTime(f)) {
        int s = 0, m = 0, h = 0;
        TimeGetSeconds(v, &s, &m, &h);
        if (f & kFmtTimeHMS) time = Format("%02d:%02d:%02d", h, m, s);
        else time = Format("%02d:%02d", h, m);
    }
    // A blank separates date and time only when both are present.
    return date + (!date.empty() && !time.empty() ? " " : "") + time;
}

std::string CellToText(const DFileCell& cell) {
    const std::uint32_t f = cell.flags;
    switch (cell.type) {
        case kCellInteger:
            // The logical flag is checked first, so it wins over currency and comma.
            if (f & kFmtLogical) return cell.intValue != 0 ? "TRUE" : "FALSE";
            if (f & kFmtCurrency) return CurrencyText(cell.intValue, 0);
            if (f & kFmtComma) return CommaText(cell.intValue, 0);
            return Format("%d", cell.intValue);
        case kCellDouble: {
            double v = cell.doubleValue;
            if (f & kFmtLogical) return v != 0 ? "TRUE" : "FALSE";
            // Date and time formats ignore the decimals and the percent flag.
            if (FormatIsDateOrTime(f)) return DateTimeText(v, f);
            const int n = Decimals(cell.decimals);
            const bool percent = (f & kFmtPercent) != 0;
            // The value is scaled before formatting and the "%" is appended after, so currency and
            // percent together give "$12.50%".
            if (percent) v *= 100.0;
            std::string s;
            if (f & kFmtCurrency) s = CurrencyText(v, n);
            else if (f & kFmtComma) s = CommaText(v, n);
            else s = Format((f & kFmtScientific) ? "%.*E" : "%.*f", n, v);
            return Cut(percent ? s + "%" : s);
        }
        case kCellText: {
            // strnlen stops at the end of the buffer when the text has no terminator.
            const std::size_t len = strnlen(cell.text, sizeof cell.text);
            return Cut(std::string(cell.text, len));
        }
        default:
            // Empty and unknown cell types show as "".
            return "";
    }
}

int ParseNumber(const char* text, double* value) {
    if (value == nullptr) return 0;
    *value = 0.0;
    if (text == nullptr) return 0;
    double v = 0.0;
    // %lf skips leading blanks, accepts an exponent and ignores any trailing text, so " 2.5e3"
    // gives 2500.
    if (std::sscanf(text, "%lf", &v) != 1) return 0;
    *value = v;
    return 1;
}

static int ParseWithout(double* value, const char* text, const char* remove) {
    if (value) *value = 0.0;
    if (text == nullptr) return 0;
    std::string s(text);
    // strchr finds the terminator of remove when c is zero. The second test keeps such a character
    // from counting as one to remove.
    s.erase(std::remove_if(s.begin(), s.end(), [&](char c) { return std::strchr(remove, c) != nullptr && c != '\0'; }),
            s.end());
    return ParseNumber(s.c_str(), value);
}

int ParseCurrency(double* value, const char* text) { return ParseWithout(value, text, "$,"); }
int ParseComma(double* value, const char* text) { return ParseWithout(value, text, ","); }
int ParsePercentText(double* value, const char* text) { return ParseWithout(value, text, "%"); }
// An empty removal set leaves the text as it is.
int ParsePlain(double* value, const char* text) { return ParseWithout(value, text, ""); }

int ParseDate(double* value, const char* text) {
    if (value == nullptr || text == nullptr) return 0;
    std::string s(text);
    // The slashes are counted before being turned into blanks, so the count decides the shape. Two
    // slashes mean month/day/year and one means month/year.
    const auto slashes = std::count(s.begin(), s.end(), '/');
    std::replace(s.begin(), s.end(), '/', ' ');
    long n[3] = {0, 0, 0};
    long day = 0, month = 0, year = 0;
    if (slashes == 2) {
        if (ReadInts(s.c_str(), n, 3) != 3) return 0;
        month = n[0], day = n[1], year = n[2];
    } else if (slashes == 1) {
        if (ReadInts(s.c_str(), n, 2) != 2) return 0;
        month = n[0], year = n[1];
    } else {
        return 0;
    }
    // Any year below 100 gets 1900 added, so 91 becomes 1991 and −5 becomes 1895.
    if (year < 100) year += 1900;
    *value = 0.0;
    DateSetDay(value, static_cast<int>(day), static_cast<int>(month), static_cast<int>(year));
    return 1;
}

int ParseTime(double* value, const char* text) {
    if (value == nullptr || text == nullptr) return 0;
    std::string s(text);
    const auto colons = std::count(s.begin(), s.end(), ':');
    std::replace(s.begin(), s.end(), ':', ' ');
    long n[3] = {0, 0, 0};
    // Hours, minutes and seconds are not range-checked; "25:00" is accepted.
    if (colons == 2) {
        if (ReadInts(s.c_str(), n, 3) != 3) return 0;
    } else if (colons == 1) {
        if (ReadInts(s.c_str(), n, 2) != 2) return 0;
    } else {
        return 0;
    }
    *value = 0.0;
    // For "h:m", n[2] stays 0, so the seconds are 0. For "6:30" this gives 23400 / 86400 = 6.5 /
    // 24.
    TimeSetSeconds(value, static_cast<int>(n[2]), static_cast<int>(n[1]), static_cast<int>(n[0]));
    return 1;
}

int ParseDateTime(double* value, const char* text) {
    if (value == nullptr || text == nullptr) return 0;
    // The first two blank-separated words.
    std::string parts[2];
    const char* p = text;
    // Exactly two words are taken, and anything after the second is ignored.
    for (auto& part : parts) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
        while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') part += *p++;
        if (part.empty()) return 0;
    }
    double date = 0.0, time = 0.0;
    if (!ParseDate(&date, parts[0].c_str()) || !ParseTime(&time, parts[1].c_str())) return 0;
    *value = date + time;
    return 1;
}

std::string StripQuotes(const char* text) {
    if (text == nullptr) return "";
    std::string s(text);
    // Only a leading quote triggers the removal of a closing one.
    if (!s.empty() && s.front() == '"') {
        s.erase(0, 1);
        if (!s.empty() && s.back() == '"') s.pop_back();
    }
    return s;
}

int Extended10ToDouble(const std::uint8_t bytes[10], double* value) {
    if (bytes == nullptr || value == nullptr) return 0;
    std::uint64_t mant = 0;
    // Byte 7 is the most significant, so the loop shifts it in first.
    for (int i = 7; i >= 0; --i) mant = (mant << 8) | bytes[i];
    const unsigned se = bytes[8] | (static_cast<unsigned>(bytes[9]) << 8);
    // With an all-ones sign-and-exponent word, 0.0 is stored. The result depends only on the top
    // mantissa byte.
    if (se == 0xFFFF) {
        *value = 0.0;
        return (bytes[7] == 0xC0 || bytes[7] == 0xD0) ? 0 : 1;
    }
    const int exponent = static_cast<int>(se & 0x7FFF);
    // The mantissa holds its integer bit at position 63, so the value is mant · 2^(exponent −
    // 16383 − 63). For 1.0, mant is 2^63 and the exponent is 16383. The 64-bit mantissa rounds to
    // nearest when converted to double.
    double v = mant == 0 ? 0.0 : std::ldexp(static_cast<double>(mant), exponent - 16383 - 63);
    if (se & 0x8000) v = -v;
    *value = v;
    return 1;
}

void DoubleToExtended10(double value, std::uint8_t bytes[10]) {
    if (bytes == nullptr) return;
    std::uint64_t mant = 0;
    unsigned se = 0;
    // NaN is written with the top two mantissa bits set, and infinity with only the integer bit.
    if (std::isnan(value)) {
        se = 0x7FFF;
        mant = 0xC000000000000000ULL;
    } else if (std::isinf(value)) {
        se = 0x7FFF;
        mant = 0x8000000000000000ULL;
    } else if (value != 0.0) {
        int e = 0;
        // frexp gives m in [0.5, 1) with value = m · 2^e. The stored exponent is e − 1 + 16383,
        // and m · 2^64 puts the top bit at position 63. For 1.0, m is 0.5 and e is 1, giving se
        // 16383 and mant 2^63.
        const double m = std::frexp(std::fabs(value), &e);
        se = static_cast<unsigned>(e + 16382);
        mant = static_cast<std::uint64_t>(std::ldexp(m, 64));
    }
    // Negative zero is written like positive zero, as ten zero bytes.
    if (std::signbit(value) && value != 0.0) se |= 0x8000;
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(mant >> (8 * i));
    bytes[8] = static_cast<std::uint8_t>(se & 0xFF);
    bytes[9] = static_cast<std::uint8_t>(se >> 8);
}

}  // namespace zolm::filters
