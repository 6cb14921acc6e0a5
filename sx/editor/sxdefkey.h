// Rebinding editor keys: who holds a key the user pressed, and giving the
// key to a menu item (the old holder loses it).
#pragma once

#include <span>
#include <string>

#include "platform/kit/screen/screen.h"

namespace zolm {

// What a pressed key (SXGETKEY's function and code) means for a new
// binding. base places the macro slots: slot k is item base + 2 + k.
struct SxKeyClaim {
    enum class Kind { free, refused, taken } kind = Kind::refused;
    int key = 0;         // the key code to bind
    int owner = 0;       // taken: the item holding the key
    int owner_key = -1;  // taken: what the owner's key becomes (0 for a macro, -1 otherwise)
};
SxKeyClaim sx_claim_key(int function, int code, std::span<const int> functions, int n, int base);

// Binds claim's key to item (its function's FKEY entry); a taken key is
// first removed from its owner. Sets Qmacmod. false for a refused claim.
bool sx_bind_key(const SxKeyClaim& claim, int item, std::span<const int> functions);

// The dialogs behind "Redefine Keys" and the keyboard macros, in window
// 106 on the top rows of the screen: mode 1 the redefinition
// instructions, 2 the question for item's new key (with the conflict
// check), 3 the naming of a recorded macro in slot item (item 0: no free
// slot), 4 the macro list's instructions. item out -1 after ESCAPE. texts
// and functions are the n menu items; base places the macro slots.
void SXDEFKEY(int mode, kit::ImageSpan screen, std::span<std::string> texts, std::span<const int> functions, int n,
              int base, int& item);

}  // namespace zolm
