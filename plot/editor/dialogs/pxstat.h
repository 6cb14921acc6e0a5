// The key legend of the plot editor's dialogs, and the packing of a
// curve's symbol, line and legend words.
#pragma once

#include <cstdint>
#include <span>

namespace zolm {

// Draws the dialogs' legend on rows 23-24 (window 104): Help, Exit/No
// Save, Exit/Save, Reset Fields and Set to Default with their keys. code
// is the calling dialog's (41-44, 46); the legend is the same for each.
void PXSTAT2(int code);

// A curve's attributes as its three words of Symbol hold them.
struct CurveSymbol {
    std::int16_t Linpat = 0;    // line pattern 0-7
    std::int16_t Lintyp = 0;    // line type 0-3
    std::int16_t lincolor = 0;  // line colour (low byte of word 2)
    std::int16_t Symcode = 0;   // symbol code (bits 9-15 of word 1)
    std::int16_t Symcolor = 0;  // symbol colour (high byte of word 2)
    std::int16_t curve = -1;    // curve number, -1 when the slot fixes none
    std::int16_t legend = 0;    // legend number
};

// Mode 1 unpacks slot c (1..64) of symbol, the (64,3) array column by
// column, into a; mode 2 packs a into it. Any other mode, or a slot out
// of range, changes nothing.
void PXCVTSYM(std::span<std::int16_t, 192> symbol, int c, CurveSymbol& a, int mode);

}  // namespace zolm
