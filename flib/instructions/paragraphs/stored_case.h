// One record of a program's file of stored cases: the missing count, a
// second word carried along, a third word (a real; -100 in the end
// record), then one 32-bit real per value.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace zolm {

inline constexpr float kStoredCaseEnd = -100.0f;

struct StoredCase {
    std::int32_t missing = 0;
    std::uint32_t word2 = 0;
    float word3 = 0;
    std::vector<float> values;

    bool end() const { return word3 == kStoredCaseEnd; }
    bool operator==(const StoredCase&) const = default;
};

// False when the record is shorter than its three header words or does
// not end on a whole value.
bool decode_stored_case(std::span<const std::uint8_t> record, StoredCase& out);
std::vector<std::uint8_t> encode_stored_case(const StoredCase& c);

// Copies the stored cases of unit, from its start up to and with the end
// record, through change (called for every record, the end record
// included) onto a new scratch unit, which it returns rewound. A file that
// ends early or holds a damaged record, or a failed write, is reported as
// an error of level 3 ending in not_applied (a sentence of the message);
// the scratch unit is then closed, unit rewound and -1 returned.
std::int32_t rewrite_stored_cases(std::int32_t unit, const std::function<void(StoredCase&)>& change,
                                  std::string_view not_applied);

}  // namespace zolm
