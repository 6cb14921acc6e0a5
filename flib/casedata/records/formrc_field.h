// Conversion of one field of a formatted record, character by character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zolm::readers {

struct FieldRules {
    std::int32_t mchar = 39;       // class of the missing-value character
    std::int32_t blank_field = 2;  // an empty field: 1 the blank value, 2 missing, else unchanged
    std::int32_t blank_mode = 2;   // a blank inside a number (1 to 5)
    float missing = 0;             // M
    float blank_value = 0;
};

// The character that made a field bad: its place in the field (from 0).
struct BadChar {
    std::int32_t offset = 0;
    char ch = ' ';
};

// Numeric field of w characters at f: d implied decimals, the value also
// scaled by 10^scale. False for a bad field (x untouched, bad set).
bool numeric_field(const char* f, std::int32_t w, std::int32_t d, std::int32_t scale, const FieldRules& r, float& x,
                   BadChar& bad);
// The same, character by character through the class table for every
// field: the general reader that numeric_field falls back on after its
// one-pass reading of the usual field.
bool numeric_field_stepwise(const char* f, std::int32_t w, std::int32_t d, std::int32_t scale, const FieldRules& r,
                            float& x, BadChar& bad);

// One numeric field of a record: its column (from 1), width, implied
// decimals (-1 for a character field) and scale.
struct FieldSpot {
    std::int32_t column, width, decimals, scale;
};

// numeric_field for each numeric field of spots in the record at rec (the
// record area, holding every field): the value of the k-th into the four
// bytes at values + 4k and ok[k] set to 1 when it converted; ok[k] set to
// 0 and the value left as it is when it did not, or is a character field
// (a value that lost digits to single precision is not converted here:
// the walk reads it again and notes it). The fields that converted.
std::size_t numeric_fields(const char* rec, std::span<const FieldSpot> spots, const FieldRules& r, std::byte* values,
                           unsigned char* ok);

// Character field of w (at most 4) characters at f.
void char_field(const char* f, std::int32_t w, const FieldRules& r, float& x);

}  // namespace zolm::readers
