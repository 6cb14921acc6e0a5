// The keyboard of the screen library: key codes and editor function codes
// (SXGETKEY, SXSTDKEY), keystroke macros (SXSETMAC, SXMACRO), key names
// (SXKEYCOD) and the wrong-key message (SXBADKEY).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zolm {

struct SXSCREEN;

// Function codes the library tests by number.
namespace fn {
inline constexpr int kEscape = 1, kEnter = 2, kHome = 3, kUp = 4, kPgUp = 5, kLeft = 6, kRight = 7, kEnd = 8, kDown = 9,
                     kPgDn = 10, kIns = 11, kDel = 12, kBackspace = 13, kSelect = 14, kCtrlHome = 15, kCtrlPgUp = 16,
                     kCtrlLeft = 17, kCtrlRight = 18, kCtrlEnd = 19, kCtrlPgDn = 20, kTab = 21, kBackTab = 25,
                     kRecord = 31, kPlayMacro = 32, kEndRecord = 33, kMacro1 = 71;
inline constexpr int kUnbound = -1, kMacroWhileRecording = -2, kRecordWhileRecording = -3;
}  // namespace fn

// The standard-key table: key codes of functions 1..25 (-1 where none).
const std::array<std::int16_t, 25>& standard_keys();

// Waits for one key (or takes the next macro entry): its character, its
// key code and its editor function (0 a plain character).
void SXGETKEY(std::uint8_t& character, int& code, int& function);
// As SXGETKEY, with the standard keys giving their standard functions
// whatever the key map says.
void SXSTDKEY(std::uint8_t& character, int& code, int& function);
// True when a key is waiting; only then it is read into the arguments.
bool QKEYHIT(std::uint8_t& character, int& code, int& function);
// True for the help functions 26, 27 and 28.
bool QISHELP(int function);
// The name of a key code as menus and messages show it (the thousands of
// a macro code are ignored; negative codes have no name).
std::string SXKEYCOD(int code);
// Whether a configuration's key table, the key words of functions 1 to 80,
// can stand: each names a key (or is -1, no key; a macro's may be 0, a
// macro kept after another item took its key), and no key is given to
// two functions (one of them would never be reached). The key of function
// `fixed` (0: none) is set by the program whatever the file says, so it
// clashes with nothing.
bool sx_key_table_ok(const SXSCREEN& s, int fixed = 0);
// A macro key: refused while recording, else turned into "play macro".
void SXSETMAC(int& function, int& code);
// Action 31 starts recording a macro; 32 plays macro code / 1000.
void SXMACRO(int code, int action);
// Reports a key with no meaning where it was pressed.
void SXBADKEY(int code, int function);
// Writes the 41 words of Macbuf as macro record recno of the editor work
// file; 0 or the work file's error code.
int sx_write_macro_record(std::int32_t recno);

}  // namespace zolm
