/*
 * Translates texts byte by byte between Latin-1 and code page 437: bytes below 0x80 pass
 * unchanged, others go through the kit's code page 437 tables, and a byte with no counterpart
 * becomes "?" and adds one to *lost when lost is not null.
 */
#include "convert/sasxport/sasxport.h"
#include "platform/kit/base/cp437.h"

namespace zolm::convert {

namespace {

// Control characters are the same bytes in both sets.
bool control(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string sas_text_to_package(std::string_view latin1, std::int64_t* lost) {
    std::string out;
    out.reserve(latin1.size());
    for (const char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
            continue;
        }
        // A Latin-1 byte is its own code point.
        const std::optional<std::uint8_t> b = kit::unicode_to_cp437(c);
        // For example, E9 maps to 0x82, as the tests show.
        if (b) {
            out += static_cast<char>(*b);
        } else {
            out += '?';
            if (lost) ++*lost;
        }
    }
    return out;
}

std::string package_text_to_sas(std::string_view cp437, std::int64_t* lost) {
    std::string out;
    out.reserve(cp437.size());
    for (const char ch : cp437) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80 || control(c)) {
            out += ch;
            continue;
        }
        const char32_t u = kit::cp437_to_unicode(c);
        // Only U+00A0 to U+00FF are one Latin-1 byte each, so 0x82, giving U+00E9, is written as
        // E9.
        if (u >= 0xA0 && u <= 0xFF) {
            out += static_cast<char>(u);
        } else {
            out += '?';
            if (lost) ++*lost;
        }
    }
    return out;
}

}  // namespace zolm::convert
