// The shared unit and page record PCUNITS (32 words numbered from 1) and the
// small shared records the run-time core reads: PCMISS (numeric constants)
// and INCHAR (run-time layouts and the input type word).
#pragma once

#include <array>
#include <cstdint>

namespace zolm {

struct PCUNITS {
    std::array<std::int32_t, 32> word{};

    // Word n, counted from 1.
    std::int32_t& operator[](int n) { return word[static_cast<std::size_t>(n - 1)]; }
    std::int32_t operator[](int n) const { return word[static_cast<std::size_t>(n - 1)]; }

    std::int32_t& instruction_unit() { return (*this)[5]; }
    std::int32_t& listing_unit() { return (*this)[6]; }
    std::int32_t& line_size() { return (*this)[7]; }
    std::int32_t& problem_count() { return (*this)[10]; }
    std::int32_t& page_number() { return (*this)[11]; }
    std::int32_t& page_length() { return (*this)[14]; }
    // Lines used on the current page.
    std::int32_t& page_lines() { return (*this)[15]; }
    // The title's length in 8-character units; negative: not in headings.
    std::int32_t& title_units() { return (*this)[16]; }
    // The debug level NDEBUG (word 17); the name itself is taken by the
    // standard assert macro.
    std::int32_t& ndebug() { return (*this)[17]; }
    std::int32_t& high_water() { return (*this)[18]; }
    // Print level: 1 MIN, 2 BR, 3 NOR, 4 VER.
    std::int32_t& print_level() { return (*this)[19]; }
    std::int32_t& errlev() { return (*this)[20]; }
    // The run's program code, two characters kept in word 22 (first
    // character in the low byte; zero bytes read as blanks).
    std::array<char, 2> program_code() const {
        const auto w = static_cast<std::uint32_t>((*this)[22]);
        std::array<char, 2> c{static_cast<char>(w & 0xFFu), static_cast<char>((w >> 8) & 0xFFu)};
        for (char& ch : c)
            if (ch == '\0') ch = ' ';
        return c;
    }
    void set_program_code(char first, char second) {
        (*this)[22] = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(first)) |
                                                (static_cast<std::uint32_t>(static_cast<unsigned char>(second)) << 8));
    }
    // The unit of the macro file the CONTROL paragraph opened (word 30); 0
    // when there is none.
    std::int32_t& macro_unit() { return (*this)[30]; }
    // Workspace words per element of type 1..4 (words 23 to 26).
    std::int32_t type_size(int type) const { return (*this)[22 + type]; }
};

// The run's PCUNITS; reset_library() gives it the start values of a batch run.
PCUNITS& pcunits();

struct PCMISS {
    // Word 1: the missing-value code M; the start-up sets the words.
    std::array<float, 4> word{};
};
PCMISS& pcmiss();

struct INCHAR {
    // 1-20 instruction-line layout, 21-36 name-list layout, 37-60 record
    // layout, 61-64 input type word.
    std::array<char, 64> text{};
};
INCHAR& inchar();

}  // namespace zolm
