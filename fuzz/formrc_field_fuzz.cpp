// The record's fields converted in one call (the one-load road of fields of
// up to eight characters) against the character-by-character reader, field
// by field: the first four bytes choose the rules (the missing-value
// character's class, the missing code, the blank rules) and the fields'
// decimals and scale, the next the widths of the fields (a byte each, up to
// a zero byte), the rest is the record. Every field the one call converts
// must be one the general reader converts to the same float, bit for bit,
// without losing digits; every other must be one it refuses or one that
// lost digits.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "flib/casedata/records/formrc_common.h"
#include "flib/casedata/records/formrc_field.h"
#include "flib/casedata/records/narrowed_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm::readers;
    if (size < 5 || size > 4096) return 0;
    static constexpr std::int32_t kClasses[] = {39, kPoint, kPlus, kMinus, kBlank, kClassE, 0};
    static constexpr float kMissing[] = {0, 99999.0f, 500.0f, -1.0f, 1e30f, 0.5f, 123.456f, 9.0f};
    FieldRules r;
    r.mchar = kClasses[data[0] % 7];
    r.missing = kMissing[(data[0] >> 3) % 8];
    r.blank_mode = 1 + data[1] % 5;
    r.blank_field = 1 + (data[1] >> 3) % 3;
    r.blank_value = static_cast<float>(data[1] >> 5);
    const std::int32_t decimals = data[2] % 12;
    const std::int32_t scale = static_cast<std::int32_t>(data[3] % 9) - 4;
    std::size_t at = 4;
    std::vector<std::int32_t> widths;
    while (at < size && data[at] != 0 && widths.size() < 64) widths.push_back(1 + data[at++] % 12);
    if (at < size) ++at;
    const std::string rec(reinterpret_cast<const char*>(data + at), size - at);
    // The fields one after the other from column 1, as many as the record
    // holds; every fourth a character field.
    std::vector<FieldSpot> spots;
    std::int32_t column = 1;
    for (const std::int32_t w : widths) {
        if (column - 1 + w > static_cast<std::int32_t>(rec.size())) break;
        spots.push_back({column, w, spots.size() % 4 == 3 ? -1 : decimals, scale});
        column += w;
    }
    std::vector<std::byte> values(spots.size() * 4, std::byte{0x5A});
    std::vector<unsigned char> ok(spots.size(), 0);
    t_narrowed_field = {};
    const std::size_t n = numeric_fields(rec.data(), spots, r, values.data(), ok.data());
    std::size_t want = 0;
    for (std::size_t k = 0; k < spots.size(); ++k) {
        const FieldSpot& s = spots[k];
        float x = 0;
        BadChar bad;
        NarrowedField lost;
        const bool converted =
            s.decimals >= 0 &&
            numeric_field_stepwise(rec.data() + s.column - 1, s.width, s.decimals, s.scale, r, x, bad) &&
            !take_narrowed(lost);
        t_narrowed_field = {};
        want += converted ? 1 : 0;
        if ((ok[k] != 0) != converted) std::abort();
        std::uint32_t got = 0;
        std::memcpy(&got, values.data() + k * 4, 4);
        if (got != (converted ? std::bit_cast<std::uint32_t>(x) : 0x5A5A5A5Au)) std::abort();
    }
    if (n != want) std::abort();
    return 0;
}
