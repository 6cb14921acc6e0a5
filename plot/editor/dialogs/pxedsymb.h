// The symbols dialog of the plot editor: one row per curve of a plot with
// its legend text, curve number, symbol and line types and colours, and
// the registering of a plot's curves from its points that precedes it.
// Free of the plot program's own state, so that any viewer of plots can
// call them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "platform/kit/screen/screen_buffer.h"

namespace zolm {

// Enters every curve that the points of the plot in /PXHEADER/ use into
// its curve table; a read error is reported and ends the walk.
void PXSETSYM();

// One curve of the dialog's table: its slot's ID character and the
// unpacked words.
struct SymbolRow {
    int id = 0;  // character code of the slot
    int legend = 0, curve = 0, symbol = 0, symbolColour = 0, lineType = 0, lineColour = 0;
};
// The table of a curve table: every slot with a non-zero line word,
// ordered by curve number, then slot.
std::vector<SymbolRow> px_symbol_rows(std::span<const std::int16_t, 192> Symbol);

// Runs the dialog; screen receives the text screen on entry. key returns
// the key function that ended it: 1 (Escape) changes nothing; 30 (reset)
// clears the curve table and returns the function the dialog was opened
// with (43) so that the curves are registered again; a leaving function
// (24, 29, above 30) stores the table and legends and sets the
// unsaved-changes flag.
void PXEDSYMB(kit::ImageSpan screen, std::array<std::int16_t, 192>& Symbol, std::int16_t& Ncurve,
              std::array<Text<20>, 20>& Legend, std::int16_t& NLEG, std::int16_t& Numpts, std::array<float, 30>& Axis,
              int& key);

// The cell text of a symbol code (its display character) and of a line
// type (its 3-character sample).
char px_symbol_char(int code);
std::string px_line_sample(int type);

}  // namespace zolm
