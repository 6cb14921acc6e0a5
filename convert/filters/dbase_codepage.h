// The character set a dBASE file's language byte names, and its texts
// turned into the package's PC set (code page 437).
#pragma once

#include <cstdint>
#include <string>

namespace zolm::filters {

enum class DbaseCodepage {
    Pc,       // code page 437, or no language given: the bytes stand
    Ansi,     // Windows ANSI (code page 1252)
    Dos850,   // the multilingual DOS set (code page 850)
    Unknown,  // a language byte this reader does not know: the bytes stand
};

// The character set of a header's language byte (offset 29).
DbaseCodepage DbaseCodepageOf(std::uint8_t language);

// Turns the text of n bytes at p into the PC set in place; a character the
// PC set does not have becomes "?". Gives the number of such characters.
int DbaseToPc(DbaseCodepage page, char* p, int n);

}  // namespace zolm::filters
