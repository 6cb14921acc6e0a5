/*
 * Reads and writes the elements of workspace array j as ints, floats or 8-character names. word_of
 * places element i from the array's IVLOC and the size of its type. An array whose IVLOC is 0 has
 * size 0, so the readers return empty vectors. Each store writes at most size(j) elements and
 * ignores extra input. A name fills two consecutive words of 4 characters each.
 */
#include "flib/instructions/grpidx_ws.h"

#include <algorithm>

#include "flib/runtime/memory.h"
#include "flib/runtime/pcunits.h"
#include "flib/runtime/workspace.h"

namespace zolm::grpws {

namespace {

// First workspace word of element i (from 1) of array j.
std::int32_t word_of(std::int32_t j, std::int32_t i) {
    const std::int32_t ts = pcunits().type_size(IVTYPE(j));
    // Example: IVLOC 10, element 1 and type size 2 give (10 + 1 − 2) × 2 + 1 = 19.
    return (IVLOC(j) + i - 2) * ts + 1;
}

}  // namespace

std::int32_t size(std::int32_t j) { return IVLOC(j) != 0 ? IVSIZE(j) : 0; }

std::vector<std::int32_t> ints(std::int32_t j) {
    std::vector<std::int32_t> v;
    for (std::int32_t i = 1; i <= size(j); ++i) v.push_back(memory().IB(word_of(j, i)));
    return v;
}

std::vector<float> floats(std::int32_t j) {
    std::vector<float> v;
    for (std::int32_t i = 1; i <= size(j); ++i) v.push_back(memory().RB(word_of(j, i)));
    return v;
}

std::vector<Name8> names(std::int32_t j) {
    std::vector<Name8> v;
    for (std::int32_t i = 1; i <= size(j); ++i) {
        const std::int32_t w = word_of(j, i);
        // The first word holds characters 1 to 4 of the name and the next word holds 5 to 8;
        // store_names writes them back in the same order.
        const Tag a = memory().chars(w), b = memory().chars(w + 1);
        Name8 n;
        std::copy(a.begin(), a.end(), n.begin());
        std::copy(b.begin(), b.end(), n.begin() + 4);
        v.push_back(n);
    }
    return v;
}

void store_ints(std::int32_t j, std::span<const std::int32_t> v) {
    const auto n = std::min<std::size_t>(v.size(), static_cast<std::size_t>(size(j)));
    for (std::size_t i = 0; i < n; ++i) memory().IB(word_of(j, static_cast<std::int32_t>(i + 1))) = v[i];
}

void store_floats(std::int32_t j, std::span<const float> v) {
    const auto n = std::min<std::size_t>(v.size(), static_cast<std::size_t>(size(j)));
    for (std::size_t i = 0; i < n; ++i) memory().set_RB(word_of(j, static_cast<std::int32_t>(i + 1)), v[i]);
}

void store_names(std::int32_t j, std::span<const Name8> v) {
    const auto n = std::min<std::size_t>(v.size(), static_cast<std::size_t>(size(j)));
    for (std::size_t i = 0; i < n; ++i) {
        const Name8& s = v[i];
        const std::int32_t w = word_of(j, static_cast<std::int32_t>(i + 1));
        memory().set_chars(w, Tag{s[0], s[1], s[2], s[3]});
        memory().set_chars(w + 1, Tag{s[4], s[5], s[6], s[7]});
    }
}

}  // namespace zolm::grpws
