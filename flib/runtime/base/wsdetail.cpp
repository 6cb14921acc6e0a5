/*
 * Finds table entries in the library directory (memdir), the program table (mempgm) and rows of
 * the secondary directory kept inside the workspace as library array 3, with their tags in library
 * array 4. find_entry checks the index range and returns pointers into the chosen table, so
 * callers can read or update an entry in place. type_words and data_start turn element locations
 * into word addresses. The other functions edit integers, reals and tags into fixed-width message
 * fields.
 */
#include "flib/runtime/base/wsdetail.h"

#include <algorithm>
#include <limits>

#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"

namespace zolm::detail {

std::int32_t type_words(std::int32_t type) {
    // The pcunits size is used only when it is 1 or 2. Otherwise the defaults apply: types 1 and 2
    // take one word, types 3 and 4 take two.
    static constexpr std::int32_t kDefault[5] = {0, 1, 1, 2, 2};
    if (type < 1 || type > 4) return 0;
    const std::int32_t s = pcunits().type_size(type);
    return (s == 1 || s == 2) ? s : kDefault[type];
}

std::int32_t align_words() { return std::max(type_words(3), type_words(4)); }

// MEMLOC[0] holds the count; clamping keeps a damaged count from indexing past the program tables.
std::int32_t program_count() { return std::clamp<std::int32_t>(mempgm().MEMLOC[0], 0, kProgramArrays); }

Entry library_entry(std::int32_t j) {
    auto& d = memdir();
    const auto k = static_cast<std::size_t>(j - 1);
    return Entry{&d.LOC[k], &d.MEMSZS[k], &d.MEMTPS[k], d.MEMTGS[k]};
}

Entry program_entry(std::int32_t j) {
    auto& p = mempgm();
    const auto k = static_cast<std::size_t>(j - 1);
    // MEMLOC is offset by one because its element 0 is the count; the size, type and tag tables
    // start at 0.
    return Entry{&p.MEMLOC[k + 1], &p.MEMSZP[k], &p.MEMTPP[k], p.MEMTGP[k]};
}

std::optional<Entry> row_entry(std::int64_t r) {
    auto& d = memdir();
    auto& m = memory();
    // Each row takes NCOL integers of array 3, and its first three are location, size and type.
    // Array 3 must be allocated as type 1, and the row's third word must lie within its size. For
    // NCOL 4 and r 2 the row starts 4 words in and needs a size of at least 7.
    if (r < 1 || r > d.NMST || d.NCOL < 3) return std::nullopt;
    const Entry dir = library_entry(3);
    if (*dir.loc == 0 || *dir.type != 1 || (r - 1) * d.NCOL + 3 > *dir.size) return std::nullopt;
    const std::int64_t w0 = data_start(*dir.loc, 1) + (r - 1) * d.NCOL;
    if (w0 < 1 || w0 + 2 > MEMORY::kLast) return std::nullopt;
    Tag tag{' ', ' ', ' ', ' '};
    const Entry tags = library_entry(4);
    // The tag comes from array 4 only when it has one word per element and row r exists; otherwise
    // it stays blank.
    if (*tags.loc != 0 && type_words(*tags.type) == 1 && r <= *tags.size) {
        const std::int64_t tw = data_start(*tags.loc, *tags.type) + (r - 1);
        if (tw >= 1 && tw <= MEMORY::kLast) tag = m.chars(static_cast<std::int32_t>(tw));
    }
    const auto w = static_cast<std::int32_t>(w0);
    return Entry{&m.IB(w), &m.IB(w + 1), &m.IB(w + 2), tag};
}

std::optional<Entry> find_entry(TableKind kind, std::int64_t index) {
    switch (kind) {
        case TableKind::Library:
            // The index must lie within both NLIB and kLibraryArrays.
            if (index < 1 || index > std::min(memdir().NLIB, kLibraryArrays)) return std::nullopt;
            return library_entry(static_cast<std::int32_t>(index));
        case TableKind::Program:
            if (index < 1 || index > program_count()) return std::nullopt;
            return program_entry(static_cast<std::int32_t>(index));
        case TableKind::Row:
            return row_entry(index);
    }
    return std::nullopt;
}

std::string I64(std::int64_t v, std::int32_t w) {
    std::string s(static_cast<std::size_t>(std::max(w, 0)), ' ');
    // ITOA takes only int32 values, so anything outside that range fills the field with asterisks;
    // a negative width gives an empty string.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        std::fill(s.begin(), s.end(), '*');
        return s;
    }
    ITOA(s, static_cast<std::int32_t>(v), 1, w);
    return s;
}

std::string I(std::int32_t v, std::int32_t w) { return I64(v, w); }

std::string F(double v, std::int32_t w, std::int32_t d) {
    std::string s(static_cast<std::size_t>(std::max(w, 0)), ' ');
    DDECOD(v, d, s, 1, w);
    return s;
}

std::string tag_text(const Tag& t) {
    std::string s(t.begin(), t.end());
    for (auto& c : s) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes of 128 and above are kept as they are.
        if (u < 32 || u == 127) c = '.';
    }
    return s;
}

}  // namespace zolm::detail
