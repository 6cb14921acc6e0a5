/*
 * Gives typed access to any workspace array by turning an array index and an element number into a
 * workspace word. entry_of picks the library table for negative indices and the program table for
 * positive ones; size and int_view read that entry directly. Every element read or write goes
 * through word, which looks up the location and type again on each call. The store calls only clip
 * to the current size and never grow an array, so assign and assign_text call resize first.
 */
#include "flib/runtime/base/wsarrays.h"

#include <algorithm>
#include <optional>

#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsdetail.h"
#include "platform/kit/base/trim.h"

namespace zolm::ws {

// The location counts elements of the array's type, so element i starts at word (loc + i - 2) x ts
// + 1; for loc 5, two words per element and i = 3 that is (5 + 3 - 2) x 2 + 1 = 13.
std::int32_t word(std::int32_t j, std::int64_t i) {
    const std::int32_t ts = pcunits().type_size(IVTYPE(j));
    return static_cast<std::int32_t>((IVLOC(j) + i - 2) * ts + 1);
}

namespace {

std::optional<detail::Entry> entry_of(std::int32_t j) {
    // Index 0 names no array; negative indices are negated in 64 bits for the library table, so
    // even the lowest int32 value cannot overflow.
    if (j == 0) return std::nullopt;
    return detail::find_entry(j < 0 ? detail::TableKind::Library : detail::TableKind::Program,
                              j < 0 ? -static_cast<std::int64_t>(j) : j);
}

}  // namespace

std::int32_t size(std::int32_t j) {
    const auto e = entry_of(j);
    // An entry with location 0 counts as not allocated whatever its size field holds, and an index
    // outside the tables gives no entry, so both read as 0.
    return e && *e->loc != 0 ? *e->size : 0;
}

std::span<std::int32_t> int_view(std::int32_t j) {
    const auto e = entry_of(j);
    // Refuses arrays of more than one word per element, and any span that would run past
    // MEMORY::kLast.
    if (!e || *e->loc < 1 || *e->size < 1 || pcunits().type_size(*e->type) != 1) return {};
    // One word per element: element 1 is word loc.
    if (static_cast<std::int64_t>(*e->loc) + *e->size - 1 > MEMORY::kLast) return {};
    return {&memory().IB(*e->loc), static_cast<std::size_t>(*e->size)};
}

std::vector<std::int32_t> ints(std::int32_t j) {
    std::vector<std::int32_t> v;
    // size(j) and word are evaluated on each pass, so each element costs fresh table look-ups.
    for (std::int32_t i = 1; i <= size(j); ++i) v.push_back(memory().IB(word(j, i)));
    return v;
}

std::vector<float> floats(std::int32_t j) {
    std::vector<float> v;
    for (std::int32_t i = 1; i <= size(j); ++i) v.push_back(memory().RB(word(j, i)));
    return v;
}

Name8 name(std::int32_t j, std::int64_t i) {
    // A name element spans two consecutive words: the first holds bytes 0 to 3, the next bytes 4
    // to 7.
    const std::int32_t w = word(j, i);
    const Tag a = memory().chars(w), b = memory().chars(w + 1);
    Name8 n;
    std::copy(a.begin(), a.end(), n.begin());
    std::copy(b.begin(), b.end(), n.begin() + 4);
    return n;
}

std::vector<Name8> names(std::int32_t j) {
    std::vector<Name8> v;
    for (std::int32_t i = 1; i <= size(j); ++i) v.push_back(name(j, i));
    return v;
}

std::vector<Name8> blanked_names(std::int32_t j) {
    std::vector<Name8> v = names(j);
    for (Name8& n : v)
        for (char& ch : n)
            if (ch == '\0') ch = ' ';
    return v;
}

namespace {

// Elements of v that fit array j.
std::size_t fitting(std::int32_t j, std::size_t n) {
    // An array that is not allocated has size 0, so nothing is written to it.
    return std::min<std::size_t>(n, static_cast<std::size_t>(size(j)));
}

}  // namespace

void store_ints(std::int32_t j, std::span<const std::int32_t> v) {
    const std::size_t n = fitting(j, v.size());
    for (std::size_t i = 0; i < n; ++i) memory().IB(word(j, static_cast<std::int64_t>(i) + 1)) = v[i];
}

void store_floats(std::int32_t j, std::span<const float> v) {
    const std::size_t n = fitting(j, v.size());
    for (std::size_t i = 0; i < n; ++i) memory().set_RB(word(j, static_cast<std::int64_t>(i) + 1), v[i]);
}

void set_name(std::int32_t j, std::int64_t i, const Name8& n) {
    const std::int32_t w = word(j, i);
    memory().set_chars(w, Tag{n[0], n[1], n[2], n[3]});
    memory().set_chars(w + 1, Tag{n[4], n[5], n[6], n[7]});
}

void store_names(std::int32_t j, std::span<const Name8> v) {
    const std::size_t n = fitting(j, v.size());
    for (std::size_t i = 0; i < n; ++i) set_name(j, static_cast<std::int64_t>(i) + 1, v[i]);
}

void resize(std::int32_t j, std::int32_t n) {
    // An array that is already unallocated is left alone for n <= 0. Otherwise a negative n is
    // clamped to 0 so that RESYZE frees the array instead of also noting it in JPCZAP. MAXU -1
    // leaves the clearing bound unknown, and ICHECK 3 skips the debug checks.
    if (n <= 0 && size(j) == 0) return;
    RESYZE(j, std::max(n, 0), -1, 3);
}

void assign(std::int32_t j, std::span<const Name8> v) {
    // Sized first so that store_names does not drop values beyond the old size.
    resize(j, static_cast<std::int32_t>(v.size()));
    store_names(j, v);
}

void assign(std::int32_t j, std::span<const float> v) {
    resize(j, static_cast<std::int32_t>(v.size()));
    store_floats(j, v);
}

void assign(std::int32_t j, std::span<const std::int32_t> v) {
    resize(j, static_cast<std::int32_t>(v.size()));
    store_ints(j, v);
}

void assign_text(std::int32_t j, std::string_view text) {
    // One word per four characters, rounded up: a 9-character text needs 3 words, and the last one
    // holds 1 character and 3 blanks. Empty text gives 0 words, which frees the array.
    const auto n = static_cast<std::int32_t>((text.size() + 3) / 4);
    resize(j, n);
    for (std::int32_t w = 0; w < n; ++w) {
        Tag t{' ', ' ', ' ', ' '};
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t i = static_cast<std::size_t>(w) * 4 + k;
            if (i < text.size()) t[k] = text[i];
        }
        memory().set_chars(word(j, w + 1), t);
    }
}

std::string text(std::int32_t j) {
    std::string s;
    for (std::int32_t w = 1; w <= size(j); ++w) {
        const Tag t = memory().chars(word(j, w));
        // Zero bytes become blanks here, so the trim below removes them along with the padding
        // from assign_text and any trailing blanks of the stored text.
        for (const char c : t) s += c == '\0' ? ' ' : c;
    }
    s.resize(kit::trim_right(s).size());
    return s;
}

}  // namespace zolm::ws
