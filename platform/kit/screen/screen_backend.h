// What the screen needs from a back end: show the changed cells of the
// screen buffer, deliver keys, and hand the terminal over for a command.
#pragma once

#include <deque>
#include <optional>

#include "platform/kit/pictures/raster.h"
#include "platform/kit/screen/keys.h"
#include "platform/kit/screen/screen_buffer.h"

namespace zolm::kit {

class ScreenBackend {
public:
    virtual ~ScreenBackend() = default;
    // Shows the changed cells and the cursor, then clears the changes.
    virtual void show(CellBuffer& cells) = 0;
    // Waits for a key. May redraw cells (after a terminal resize). A back end
    // that can deliver no more keys ends the program instead of returning.
    virtual Key wait_key(CellBuffer& cells) = 0;
    // A key already typed, without waiting.
    virtual std::optional<Key> poll_key() = 0;
    // Takes the keys typed before the screen was last shown and not read
    // yet (an answer to what it shows is a key typed after). A back end
    // whose keys are typed only while the program waits (a key script)
    // has all its typed keys so; a terminal, whose keys come at any
    // moment, reads what was typed before it shows anything.
    virtual std::deque<Key> typed_before_shown() {
        std::deque<Key> keys;
        while (auto k = poll_key()) keys.push_back(*k);
        return keys;
    }
    // Drops the keys typed ahead.
    virtual void discard_keys() = 0;
    // True for a scripted back end, whose keys are all meant for prompts to
    // come: discarding typed-ahead keys then drops none, not even one already
    // taken by a test for a waiting key.
    virtual bool keeps_typed_ahead() const { return false; }
    // Shows a graphics picture in place of the text cells, until the cells
    // are shown again in full.
    virtual void show_raster(const Raster& raster) {}
    // True when a picture is shown in character cells (braille or block
    // cells, its texts in characters a cell each), not in pixels.
    virtual bool pictures_in_cells() { return false; }
    // Sounds a short tone (where there is something to hear it).
    virtual void beep() {}
    // Hands the terminal to a command (normal screen, normal modes) and
    // takes it back (screen mode again, everything redrawn).
    virtual void suspend() {}
    virtual void resume(CellBuffer& cells) {
        cells.mark_all();
        show(cells);
    }
};

}  // namespace zolm::kit
