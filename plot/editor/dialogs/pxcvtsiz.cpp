/*
 * Converts a plot length between the inches it is held in and the text a dialog shows or reads.
 * Direction 1 writes the value, converted to the unit, into a blank-filled 10-character text with
 * the unit's suffix and sets its used length. Any other direction picks the unit from a suffix,
 * reads the number before it with read_number and turns it back into inches; value and unit change
 * only when the text reads. read_number refuses anything but a plain number that fits the field.
 */
#include "plot/editor/dialogs/pxcvtsiz.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "flib/runtime/base/numconv.h"
#include "platform/kit/base/trim.h"

namespace zolm {

namespace {

constexpr float kInchPerCm = 0.3937008f;

// A number of at most width characters, blanks around it allowed.
bool read_number(std::string t, std::size_t width, bool whole, float& v) {
    t = std::string(kit::trim(t));
    if (t.empty() || t.size() > width) return false;
    const char* s = t.c_str();
    char* end = nullptr;
    if (whole) {
        const long n = std::strtol(s, &end, 10);
        v = static_cast<float>(n);
    } else {
        // strtof would also accept exponents, hexadecimal, inf and nan; refusing these letters
        // leaves only plain decimal numbers.
        if (t.find_first_of("eEnNxXpP") != std::string::npos) return false;
        v = std::strtof(s, &end);
    }
    return end == s + t.size() && std::isfinite(v);
}

}  // namespace

void PXCVTSIZ(int direction, float& value, std::int16_t& unit, std::string& text, int& length, bool& ok) {
    ok = true;
    if (direction == 1) {
        std::array<char, 10> buf;
        buf.fill(' ');
        if (unit == kUnitPoint) {
            // Points are inches times 72, rounded half up: 1.5 inches gives 108, shown as "108PT".
            ITOA(buf, static_cast<std::int32_t>(std::floor(value * 72 + 0.5f)), 1, 4);
            buf[4] = 'P', buf[5] = 'T';
            length = 6;
        } else if (unit == kUnitCm) {
            // Centimetres are inches times 2.54: 2 inches gives 5.08.
            DDECOD(value * 2.54, 1, buf, 1, 5);
            buf[5] = 'C', buf[6] = 'M';
            length = 7;
        } else {
            DDECOD(value, 2, buf, 1, 5);
            buf[5] = 'I', buf[6] = 'N';
            length = 7;
        }
        // All 10 characters are kept, trailing blanks included; length tells how many of them
        // count.
        text.assign(buf.begin(), buf.end());
        return;
    }
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string t = text;
    std::int16_t u = unit;
    const std::array<std::pair<const char*, std::int16_t>, 3> suffixes{
        {{"IN", kUnitInch}, {"CM", kUnitCm}, {"PT", kUnitPoint}}};
    // The first of IN, CM and PT found (any case) wins, and everything from it on is dropped:
    // "2.5cm" gives unit centimetres and number text "2.5". A suffix at the very start is not
    // taken, so the whole text is then read as a number.
    for (const auto& [suffix, code] : suffixes) {
        const auto at = upper.find(suffix);
        if (at == std::string::npos || at == 0) continue;
        u = code;
        t = text.substr(0, at);
        break;
    }
    // A blank number keeps the held value, so leaving the field empty passes only when a positive
    // length is already there.
    if (t.find_first_not_of(' ') == std::string::npos) {
        ok = value > 0;
        return;
    }
    float v = 0;
    if (u == kUnitPoint) {
        if (!read_number(t, 7, true, v)) {
            ok = false;
            return;
        }
        // "144PT" gives 2 inches.
        v /= 72;
    } else {
        if (!read_number(t, 7, false, v)) {
            ok = false;
            return;
        }
        // Centimetres go back to inches: 2.54 CM gives about 1 inch.
        if (u == kUnitCm) v *= kInchPerCm;
    }
    value = v;
    unit = u;
}

}  // namespace zolm
