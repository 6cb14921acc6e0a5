// The group store's category names as value labels, on tables read from
// a save file's arbitrary bytes: positions and counts that point anywhere
// are never followed outside the tables, and no variable gets more labels
// than its code block holds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "flib/runtime/base/name8.h"
#include "hosts/datamgr/dmcategories.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::int32_t n = data[0] % 16;
    std::size_t at = 1;
    const auto take = [&](void* out, std::size_t bytes) {
        if (at + bytes > size) return false;
        std::memcpy(out, data + at, bytes);
        at += bytes;
        return true;
    };
    std::vector<std::int32_t> lval, lnam;
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t a = 0, b = 0;
        if (!take(&a, 4) || !take(&b, 4)) break;
        lval.push_back(a % 64);
        lnam.push_back(b % 64);
    }
    // The rest: as many codes as names, each a float and an 8-byte slot.
    std::vector<float> vals;
    std::vector<zolm::Name8> nams;
    for (;;) {
        float x = 0;
        zolm::Name8 name{};
        if (!take(&x, 4) || !take(name.data(), name.size())) break;
        vals.push_back(x);
        nams.push_back(name);
    }
    const auto cats = zolm::dm::categories(n, vals, nams, lval, lnam, 1e30f);
    if (cats.size() != static_cast<std::size_t>(n)) __builtin_trap();
    for (const auto& c : cats)
        if (c.labels.size() > vals.size()) __builtin_trap();
    return 0;
}
