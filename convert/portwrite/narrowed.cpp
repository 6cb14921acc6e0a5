/*
 * Builds the notes the converter gives on numbers changed while being written. listed_names
 * shortens a list of variable names. NearMissingValues and NarrowedValues each gather, over one
 * pass of add calls, the distinct variable names and the first case with its value. Their note
 * calls then turn this into a single sentence. written_digits_kept decides from a number's text
 * whether single precision keeps the digits it was written with.
 */
#include "convert/portwrite/narrowed.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "convert/single.h"

namespace zolm::convert {

// Eleven names give the first eight, then " AND 3 MORE".
std::string listed_names(const std::vector<std::string>& names) {
    constexpr std::size_t kShown = 8;
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) out += (i ? ", " : "") + names[i];
    if (names.size() > kShown) out += " AND " + std::to_string(names.size() - kShown) + " MORE";
    return out;
}

namespace {

// The shortest text that reads back as x; empty if to_chars fails.
std::string shortest(double x) {
    char b[40];
    const auto r = std::to_chars(b, b + sizeof b, x);
    return r.ec == std::errc() ? std::string(b, r.ptr) : std::string();
}

}  // namespace

// m must be positive, and v exactly ±m is not near: with m=1000, -999.5 is near (0.5 ≤ 1) and
// 998.9 is not.
bool NearMissingValues::near(double v, double m) {
    const double a = std::fabs(v);
    return m > 0 && a < m && m - a <= m / 1000.0;
}

// Names are kept once each, in order of first appearance; only the first call records the case and
// value, while count counts every call.
void NearMissingValues::add(const std::string& name, double v, std::int64_t row) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    if (count++ > 0) return;
    first_case = row;
    first = name + ", " + shortest(v) + " BECOMES MISSING";
}

std::string NearMissingValues::note(const std::string& m) const {
    if (count == 0) return "";
    return "THE VALUES OF " + listed_names(names) + " LIE WITHIN A THOUSANDTH OF THE PACKAGE'S MISSING CODE " + m +
           " OR OF MINUS IT, AND ARE READ AS IT: THEY ARE SET MISSING (FIRST: CASE " + std::to_string(first_case) +
           ", " + first + ").";
}

void NarrowedValues::add(const std::string& name, double v, std::int64_t row) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    if (count++ > 0) return;
    const auto shortest = [](double x) {
        char b[40];
        const auto r = std::to_chars(b, b + sizeof b, x);
        return r.ec == std::errc() ? std::string(b, r.ptr) : std::string();
    };
    first_case = row;
    first = name + ", " + shortest(v) + " BECOMES " + shortest(single_as_double(static_cast<float>(v)));
}

// Text that is not wholly a finite number within float range, or that kept_in_single accepts,
// counts as kept.
bool written_digits_kept(std::string_view text) {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) ||
        std::fabs(v) > std::numeric_limits<float>::max() || kept_in_single(v))
        return true;
    // The significant digits of the mantissa, trailing zeros included:
    // they are the precision the number was written with.
    int digits = 0;
    bool leading = true;
    // Digits are counted from the first nonzero one up to any exponent, so "0.121824942E+02" has
    // 9.
    for (const char ch : text) {
        if (ch == 'e' || ch == 'E') break;
        if (ch < '0' || ch > '9') continue;
        if (ch != '0') leading = false;
        if (!leading) ++digits;
    }
    if (digits == 0) return true;
    // A precision of digits-1 in %e prints digits significant digits, capped at 40.
    const auto written = [p = std::min(digits, 40) - 1](double x) {
        char b[80];
        const int n = std::snprintf(b, sizeof b, "%.*e", p, x);
        return std::string(b, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof b) - 1)));
    };
    // "45.20000000000000" has 16 digits: the single prints 4.520000076293945e+01, which differs,
    // so the digits are lost.
    return written(static_cast<double>(static_cast<float>(v))) == written(v);
}

std::string NarrowedValues::note() const {
    if (count == 0) return "";
    return "THE VALUES OF " + listed_names(names) +
           " HOLD MORE DIGITS THAN THE PACKAGE'S SINGLE PRECISION KEEPS: THEY GO THROUGH SINGLE PRECISION (FIRST: "
           "CASE " +
           std::to_string(first_case) + ", " + first + ").";
}

}  // namespace zolm::convert
