// Keys of the forms kit by its own numbers: the character code, or 256 plus
// the scan code for an extended key (F1 315, Up 328, Down 336).
#pragma once

#include "platform/kit/screen/screen.h"

namespace zolm::forms {

namespace key {
inline constexpr int kTab = 9, kEnter = 13, kEsc = 27;
inline constexpr int kF1 = 315, kF2 = 316, kF3 = 317, kF5 = 319, kF6 = 320, kF7 = 321, kF9 = 323, kF10 = 324;
inline constexpr int kHome = 327, kUp = 328, kPgUp = 329, kLeft = 331, kRight = 333, kEnd = 335, kDown = 336,
                     kPgDn = 337;
inline constexpr int kCtrlF1 = 350;
}  // namespace key

// The kit's number of a key.
int key_number(const kit::Key& k);

// The keyboard as the forms kit reads it.
class Keys {
public:
    explicit Keys(kit::Screen& screen) : screen_(screen) {}
    // Waits for a key; gives its number.
    int wait();
    // Waits for the answer to what the screen shows (a notice's "hit any
    // key"): a key typed after it shows; keys typed ahead wait for after
    // it (the screen's wait_answer_key).
    int answer();
    // True when the key waiting is Esc, which is then taken; any other
    // waiting key stays for the form.
    bool escape_waiting();

private:
    kit::Screen& screen_;
};

}  // namespace zolm::forms
