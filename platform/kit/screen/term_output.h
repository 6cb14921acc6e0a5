// The terminal's output side: the bytes that bring an xterm-like terminal
// up to date with the screen buffer, emitting only the cells that differ
// from what the terminal shows. Pure: it builds bytes, the caller writes.
#pragma once

#include <array>
#include <string>

#include "platform/kit/pictures/raster.h"
#include "platform/kit/screen/screen_buffer.h"
#include "platform/kit/screen/term_graphics.h"

namespace zolm::kit {

class TermWriter {
public:
    // blink: attribute bit 7 blinks (the PC's default); otherwise it gives
    // the bright form of the background colour.
    explicit TermWriter(bool blink = true) : blink_(blink) {}

    // Enters screen mode: alternate screen, cleared; forgets what is shown.
    std::string enter();
    // The keyboard modes screen mode wants: an xterm's Alt (Meta) keys sent
    // as Esc and the key, as other terminals send them, not as a character
    // with the eighth bit set; the terminal's own settings saved first.
    static std::string keyboard_modes();
    // Leaves screen mode: normal colours, cursor shown, normal screen, the
    // keyboard modes as they were.
    static std::string leave();
    // The bytes for the changed cells that differ from the terminal and for
    // the cursor; clears the buffer's changes.
    std::string update(CellBuffer& cells);
    // The bytes that show a raster over the whole terminal in the canvas's
    // way (see term_graphics.h); the terminal then shows no text cells,
    // and the next update clears it and draws them all.
    std::string raster(const Raster& raster, const TermCanvas& canvas = {});
    // Forgets what the terminal shows, so the next update redraws it all.
    void invalidate();

    // The select-graphic-rendition sequence for an attribute byte.
    std::string sgr(std::uint8_t attr) const;

private:
    bool blink_;
    bool known_ = false;  // shown_ holds what the terminal shows
    bool clear_ = false;  // a picture is shown: clear it first
    std::array<Cell, kCells> shown_{};
    int attr_ = -1;            // current terminal colours, -1 unknown
    int row_ = -1, col_ = -1;  // terminal cursor, -1 unknown
    int cursor_row_ = -1, cursor_col_ = -1;
    int cursor_visible_ = -1;
};

}  // namespace zolm::kit
