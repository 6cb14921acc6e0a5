// Keys as the PC keyboard delivers them: a character (ASCII or CP437), or 0
// and a scan code for an extended key, with the key's class and the shift
// state. key_code() forms the package's 16-bit key code from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zolm::kit {

// Key classes. Function keys are class 0; the plain-character classes are
// 1 to 3; Enter, editing keys and Esc are 4 to 16; Ctrl-letters 32; Alt
// keys 64; anything else kClassOther.
enum KeyClass : std::uint8_t {
    kClassFunction = 0,   // F1..F12 and their Shift/Ctrl/Alt forms
    kClassPrintable = 1,  // printable ASCII other than digits and + - .
    kClassNumeric = 2,    // digits and + - .
    kClassNational = 3,   // CP437 characters 128..255
    kClassEnter = 4,
    kClassEditing = 8,  // cursor pad, Backspace, Tab, Shift-Tab and Ctrl forms
    kClassEscape = 16,
    kClassControl = 32,  // Ctrl-letters and Ctrl-Enter
    kClassAlt = 64,      // Alt-letters, Alt-digits, Alt-minus, Alt-equals
    kClassOther = 128,
};

// Shift-state bits, as the PC keeps them; set where the terminal tells.
enum ShiftBits : std::uint8_t {
    kShiftLeft = 0x02,
    kShiftCtrl = 0x04,
    kShiftAlt = 0x08,
    kShiftInsert = 0x80,
};

// PC scan codes of the extended keys the package uses.
namespace scan {
inline constexpr std::uint8_t kEsc = 1, kBackspace = 14, kTab = 15, kEnter = 28;
inline constexpr std::uint8_t kF1 = 59;       // F1..F10 are 59..68
inline constexpr std::uint8_t kShiftF1 = 84;  // 84..93
inline constexpr std::uint8_t kCtrlF1 = 94;   // 94..103
inline constexpr std::uint8_t kAltF1 = 104;   // 104..113
inline constexpr std::uint8_t kF11 = 133, kF12 = 134, kShiftF11 = 135, kCtrlF11 = 137, kAltF11 = 139;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kCentre = 76, kRight = 77, kEnd = 79,
                              kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr std::uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118, kCtrlHome = 119,
                              kCtrlPgUp = 132, kCtrlUp = 141, kCtrlDown = 145, kCtrlIns = 146, kCtrlDel = 147;
inline constexpr std::uint8_t kAltHome = 151, kAltUp = 152, kAltPgUp = 153, kAltLeft = 155, kAltRight = 157,
                              kAltEnd = 159, kAltDown = 160, kAltPgDn = 161, kAltIns = 162, kAltDel = 163;
inline constexpr std::uint8_t kAlt1 = 120;  // Alt-1..Alt-0 120..129,
                                            // Alt-minus 130, Alt-equals 131
}  // namespace scan

struct Key {
    std::uint8_t character = 0;  // 0 for an extended key
    std::uint8_t scan = 0;       // scan code (0 where none is known)
    std::uint8_t klass = kClassOther;
    std::uint8_t shift = 0;  // ShiftBits seen with the key
    friend bool operator==(const Key&, const Key&) = default;
};

// The package's key code: class 0 gives 200 + scan; classes 1 to 3 the
// character; 4 to 16 give 400 + the character, or the scan code when the
// character is 0; 32 gives 600 + character; 64 gives 800 + scan; any other
// class the character, less 256 from 128 on.
int key_code(const Key& key);

// A typed character (class by the character: printable, numeric, national,
// Enter, editing, Esc, Ctrl-letter or other).
Key key_from_char(std::uint8_t c);
// An extended key with no character (function keys, cursor pad, Ctrl and
// Alt forms of them), classed by its scan code.
Key key_from_scan(std::uint8_t scan_code);
// Alt and a letter, digit, "-" or "="; nullopt for any other character.
std::optional<Key> key_alt(char c);
// A cursor-pad or function key under the modifiers (bit 1 Shift, bit 2
// Alt, bit 4 Ctrl, as in the xterm modifier parameter minus one). base is
// the unmodified scan code (kHome..kDel, or kF1..kF10, kF11, kF12).
Key key_modified(std::uint8_t base, int modifiers);

// Parses a key name of the key script ("F1", "Shift-F1", "Ctrl-Left",
// "Alt-X", "Enter", ...); names are matched without regard to case.
std::optional<Key> key_from_name(std::string_view name);

}  // namespace zolm::kit
