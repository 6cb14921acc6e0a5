// Rebinding editor keys: who holds a key the user pressed, and giving the
// key to a menu item (the old holder loses it).
#pragma once

#include <span>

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

}  // namespace zolm
