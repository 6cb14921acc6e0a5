// What a long step of the converter (a view, a conversion, a format check)
// shows while it runs, and how it learns that the user pressed Esc: texts
// on the notice row at a column, and a poll. The base shows nothing and is
// never interrupted, for batch use; the converter's screen supplies one
// that writes on the screen and reads the keyboard.
#pragma once

#include <string>
#include <string_view>

namespace zolm::convert {

class Progress {
public:
    virtual ~Progress() = default;
    // Writes text on the notice row from column col.
    virtual void show(int col, std::string_view text) {}
    // Blanks width columns of the notice row from column col.
    virtual void clear(int col, int width) {}
    // True when Esc (or, on a screen, Ctrl-C) was pressed (the key is
    // taken): the stop of the converter's own work.
    virtual bool escape() { return false; }
    // True when Ctrl-C was pressed (the key is taken): the interrupt of a
    // program the converter waits for (Esc, which stops the converter's
    // own work, is not one).
    virtual bool interrupt() { return false; }
};

// The message of a conversion stopped with Esc.
inline constexpr const char* kConversionAbort = "            ***** Abort: Conversion process not completed! *****";

// The status field of the notice row where the steps show what they are
// doing.
inline constexpr int kStatusColumn = 57;
inline constexpr int kStatusWidth = 23;

// Shows text in the status field, blanking the rest of it, so that a
// shorter text leaves nothing of a longer one behind.
inline void show_status(Progress& p, std::string_view text) {
    std::string t(text.substr(0, kStatusWidth));
    t.resize(kStatusWidth, ' ');
    p.show(kStatusColumn, t);
}

}  // namespace zolm::convert
