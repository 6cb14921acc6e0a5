/*
 * Field readers call flag_narrowed with the digits and power of a number and the single it became.
 * When the single does not give the written number back, the thread's t_narrowed_field is set for
 * the caller to take. note_narrowed keeps the first such field of each variable in one shared
 * vector. list_narrowed_notes sorts those by variable, lists one note each and empties the vector.
 * A library reset clears the notes and the calling thread's flag.
 */
#include "flib/casedata/records/narrowed_read.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "flib/casedata/records/formrc_common.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/trim.h"

namespace zolm::readers {

namespace {

// The count of decimal digits, 0 for 0: 123456789 gives 9.
std::int32_t digit_count(std::uint64_t digits) {
    std::int32_t n = 0;
    for (; digits > 0; digits /= 10) ++n;
    return n;
}

// x with n significant digits, as "%.*e" writes it.
std::string with_digits(double x, std::int32_t n) {
    char b[80];
    // "%e" writes one digit before the point, so precision n - 1 gives n significant digits: n = 9
    // and 123456792 give "1.23456792e+08".
    const int k = std::snprintf(b, sizeof b, "%.*e", std::clamp(n, 1, 40) - 1, x);
    // snprintf returns the length it wanted, or a negative value on failure; the clamp keeps the
    // string within what the buffer holds and at least empty.
    return std::string(b, static_cast<std::size_t>(std::clamp(k, 0, static_cast<int>(sizeof b) - 1)));
}

// x as a person reads it, with n significant digits at most.
std::string shown(double x, std::int32_t n) {
    char b[80];
    // "%g" drops trailing zeros, so 45.2 shows as "45.2" even at n = 8.
    const int k = std::snprintf(b, sizeof b, "%.*g", std::clamp(n, 1, 40), x);
    return std::string(b, static_cast<std::size_t>(std::clamp(k, 0, static_cast<int>(sizeof b) - 1)));
}

struct Narrowed {
    std::int32_t variable = 0;
    std::int32_t caseno = 0;
    NarrowedField field;
    float got = 0;
};

std::vector<Narrowed>& narrowed() {
    static std::vector<Narrowed> n;
    return n;
}
const LibraryReset kNarrowedReset{[] {
    narrowed().clear();
    t_narrowed_field = NarrowedField{};
}};

}  // namespace

bool single_gives_back(std::uint64_t digits, std::int64_t power, float f) {
    const double v = scaled(digits, power);
    // A value beyond the single's range, or a non-finite single, is counted as given back, so no
    // note is made for it.
    if (!std::isfinite(v) || v > FLT_MAX || !std::isfinite(f)) return true;
    if (static_cast<double>(f) == v) return true;
    // The single's shortest decimal.
    char b[48];
    const auto r = std::to_chars(b, b + sizeof b, f);
    double shortest = 0;
    if (r.ec == std::errc() && std::from_chars(b, r.ptr, shortest).ec == std::errc() && shortest == v) return true;
    // Trailing zeros count here: 45.200000 is 45200000 with 8 digits, and the single written to 8
    // digits, 4.5200001e+01, becomes 4.5200000e+01, which matches. 123456789 at 9 digits gives
    // 1.23456792e+08 against 1.23456789e+08, so it is not given back.
    const std::int32_t n = digit_count(digits);
    return with_digits(static_cast<double>(f), n) == with_digits(v, n);
}

void flag_narrowed(std::uint64_t digits, std::int64_t power, float f) {
    // Six significant digits or fewer, trailing zeros aside (45.200000),
    // always come back from a single: no conversion to text is needed.
    std::uint64_t significant = digits;
    while (significant % 10 == 0) significant /= 10;
    // 45200000 strips to 452, below a million, and returns at once.
    if (significant < 1000000) return;
    if (single_gives_back(digits, power, f)) return;
    // The number is stored without its sign; the sign is restored from the single value when the
    // note is listed.
    t_narrowed_field = {true, digit_count(digits), scaled(digits, power)};
}

void note_narrowed(std::int32_t variable, std::int32_t caseno, const NarrowedField& field, float got) {
    auto& n = narrowed();
    // Only the first field of a variable is kept, so the vector holds at most one entry per
    // variable.
    if (std::any_of(n.begin(), n.end(), [variable](const Narrowed& e) { return e.variable == variable; })) return;
    n.push_back({variable, caseno, field, got});
}

void list_narrowed_notes(std::span<const Name8> names) {
    auto& n = narrowed();
    // Entries never share a variable, so an unstable sort still gives one fixed order.
    std::sort(n.begin(), n.end(), [](const Narrowed& a, const Narrowed& b) { return a.variable < b.variable; });
    for (const Narrowed& e : n) {
        // Variables count from 1; a number outside names is listed as "VARIABLE n".
        const std::string name =
            e.variable >= 1 && static_cast<std::size_t>(e.variable) <= names.size()
                ? std::string(kit::trim_right(name_view(names[static_cast<std::size_t>(e.variable - 1)])))
                : "VARIABLE " + std::to_string(e.variable);
        const double text = e.got < 0 ? -e.field.text : e.field.text;
        LINUP(4, 0);
        // Both values are shown to the field's digits: 123456789 read into a single shows as
        // 123456789 BECOMES 123456792.
        GETSEM(-1, "/ THE VALUES OF " + name +
                       " HOLD MORE DIGITS THAN SINGLE PRECISION KEEPS:/ EACH IS READ AS THE NEAREST SINGLE VALUE/"
                       " (FIRST: CASE " +
                       std::to_string(e.caseno) + ", " + shown(text, e.field.digits) + " BECOMES " +
                       shown(static_cast<double>(e.got), e.field.digits) + ").//");
    }
    // Emptied so that the next data step's notes start afresh.
    n.clear();
}

void forget_narrowed_notes() { narrowed().clear(); }

}  // namespace zolm::readers
