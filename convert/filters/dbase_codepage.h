// The character set a dBASE file's language byte or a worksheet's code-page
// record names, texts turned from it into the package's PC set (code page
// 437), and PC texts turned into Windows ANSI for the worksheets that
// declare it.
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

// The character set a worksheet's code-page record names (437, 850, 1252 or
// 0x8001 for Windows ANSI); any other number is Unknown.
DbaseCodepage SheetCodepageOf(unsigned codepage);

// Turns the PC-set text of n bytes at p into Windows ANSI in place; a
// character ANSI does not have becomes "?". Gives the number of such
// characters.
int PcToAnsi(char* p, int n);

}  // namespace zolm::filters
