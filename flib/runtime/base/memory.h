// The workspace /MEMORY/ and its directory: one block of 16,300 32-bit words
// in which every variable-sized array lives, named by a signed index
// (negative: the 32 library arrays, positive: the program's arrays) or by a
// row of the secondary directory. Arrays lie packed in allocation order, each
// behind a two-word header (tag, size); the free area above them is zero.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

namespace zolm {

inline constexpr std::int32_t kWorkspaceWords = 16300;
inline constexpr std::int32_t kLibraryArrays = 32;
inline constexpr std::int32_t kProgramArrays = 59;  // table size of this host
inline constexpr float kGuardValue = 65536.0f;

using Tag = std::array<char, 4>;

// Tag from a 4-character text.
constexpr Tag make_tag(const char (&s)[5]) { return Tag{s[0], s[1], s[2], s[3]}; }

struct MEMORY {
    // Words -1 .. 16298: word -1 the length copy, word 0 the guard, then the
    // array area.
    std::array<std::int32_t, kWorkspaceWords> words{};

    static constexpr std::int32_t kFirst = -1;
    static constexpr std::int32_t kLast = kWorkspaceWords - 2;

    std::int32_t& IB(std::int32_t n) { return words[static_cast<std::size_t>(n + 1)]; }
    std::int32_t IB(std::int32_t n) const { return words[static_cast<std::size_t>(n + 1)]; }
    // Words 1 upward as an array counted from 1 (IB(1) is its first element).
    std::span<std::int32_t> from_word1() { return std::span<std::int32_t>(words).subspan(2); }

    float RB(std::int32_t n) const {
        float f;
        std::memcpy(&f, &words[static_cast<std::size_t>(n + 1)], 4);
        return f;
    }
    void set_RB(std::int32_t n, float f) { std::memcpy(&words[static_cast<std::size_t>(n + 1)], &f, 4); }
    // The 64-bit float held in words n and n+1 (low word first).
    double DB(std::int32_t n) const {
        std::uint64_t lo = static_cast<std::uint32_t>(IB(n));
        std::uint64_t hi = static_cast<std::uint32_t>(IB(n + 1));
        const std::uint64_t bits = lo | (hi << 32);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    void set_DB(std::int32_t n, double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        IB(n) = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
        IB(n + 1) = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
    }
    // A word seen as 4 characters (its bytes in little-endian order).
    Tag chars(std::int32_t n) const {
        Tag t;
        const auto v = static_cast<std::uint32_t>(IB(n));
        for (int k = 0; k < 4; ++k) t[static_cast<std::size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xFFu);
        return t;
    }
    void set_chars(std::int32_t n, const Tag& t) {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(t[static_cast<std::size_t>(k)])) << (8 * k);
        IB(n) = static_cast<std::int32_t>(v);
    }
};

// The directory record and the library arrays' tables.
struct MEMDIR {
    std::int32_t LENGTH = 0;  // words available for arrays
    std::int32_t LEXICN = 1;  // next free word, from 1 relative to LOFFST
    std::int32_t LOFFST = 0;  // offset of the array area
    std::int32_t MAXR = 100;  // rows of the secondary directory
    std::int32_t NCOL = 4;    // words per row
    std::int32_t NMST = 0;    // rows in use
    std::int32_t NLIB = kLibraryArrays;
    std::array<std::int32_t, kLibraryArrays> LOC{};  // locations of arrays -1..-32
    std::array<std::int32_t, kLibraryArrays> MEMSZS{};
    std::array<Tag, kLibraryArrays> MEMTGS{};
    std::array<std::int32_t, kLibraryArrays> MEMTPS{};
};

// The program arrays' tables: MEMLOC[0] is their count, MEMLOC[J] the
// location of array J.
struct MEMPGM {
    std::array<std::int32_t, kProgramArrays + 1> MEMLOC{};
    std::array<std::int32_t, kProgramArrays> MEMSZP{};
    std::array<Tag, kProgramArrays> MEMTGP{};
    std::array<std::int32_t, kProgramArrays> MEMTPP{};
    // Words cleared on release and how many of them were already zero,
    // counted at debug level above 2 (words 20 and 21 of the problem record).
    std::int32_t NZROD = 0;
    std::int32_t NZERO_ = 0;  // NZERO; the plain name is a system macro
};

// Arrays recorded for the set-up of the next problem (0 = free slot).
struct PCZAP {
    std::array<std::int32_t, 4> JPCZAP{};
};

MEMORY& memory();
MEMDIR& memdir();
MEMPGM& mempgm();
PCZAP& pczap();

}  // namespace zolm
