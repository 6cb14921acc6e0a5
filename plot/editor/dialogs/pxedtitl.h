// The titles dialog of the plot editor (title, its place, axis labels and
// note of a plot) and the colour chooser of the sizes and symbols
// dialogs. Free of the plot program's own state, so that any viewer of
// plots can call them.
#pragma once

#include <cstdint>

#include "flib/runtime/base/pcstuff.h"
#include "platform/kit/screen/screen_buffer.h"

namespace zolm {

// Edits a plot's texts and GGSTATE's title place (Titloc -1 below, 1
// above); screen receives the text screen on entry. key returns the key
// function that ended it: 1 (Escape) changes nothing; a leaving function
// (24, 29, above 30) stores the texts with their used lengths, moves the
// Y axis up or down by the title's line when the title changed sides and
// the frame follows the text sizes (Sizeflag 2), and sets the
// unsaved-changes flag.
void PXEDTITL(kit::ImageSpan screen, Text<64>& Title, std::int16_t& Ltitle, Text<64>& Xlabel, std::int16_t& Lxlab,
              Text<24>& Ylabel, std::int16_t& Lylab, Text<64>& Note, std::int16_t& Lnote, int& key);

// The colour field at (row, column) of window 111: "> Color" and the
// number. Mode 4 only writes it; otherwise the field waits for a key:
// Enter or Space opens a list of the device's colours (the screen under it
// put back) to choose one from (with more than 16 colours, "> Other" asks
// for the number, length characters), Escape there keeps the colour and
// goes back to the field. attribute returns the text colour the colour is
// shown in; key the key that left the field (Enter after a colour was
// chosen). number_only shows
// the colour as its number alone (3 characters), for a dialog whose colour
// fields leave no room for "> Color" before it.
void PXCOLOR(std::int16_t& colour, int mode, int row, int column, int length, std::int32_t& attribute, int& key,
             bool number_only = false);

// The device's colour count (its pens).
int px_colour_count();

}  // namespace zolm
