// Rebinding editor keys.
#include "sx/sxdefkey.h"

#include "sx/sxmenu.h"
#include "sx/sxscreen.h"

namespace zolm {
namespace {

// Function number that marks a macro key in sx_claim_key; the key's code then carries the macro
// slot in its thousands.
constexpr int kPlayMacro = 32;

// Maps a menu item (from 1) to its editor function; an item outside functions gives -1, which
// sx_bind_key refuses as a target below 1.
int function_of(std::span<const int> functions, int item) {
    if (item < 1 || item > static_cast<int>(functions.size())) return -1;
    return functions[static_cast<std::size_t>(item - 1)];
}

}  // namespace

// Example: function 32 with code 2059 gives slot 2, key 59 and owner base + 4, refused when the
// slot is 0 or the owner lies beyond n. Function 0, or one below -1, keeps the default refused.
SxKeyClaim sx_claim_key(int function, int code, std::span<const int> functions, int n, int base) {
    SxKeyClaim c;
    c.key = code;
    if (function == -1) {
        c.kind = SxKeyClaim::Kind::free;
    } else if (function == kPlayMacro) {
        // A macro key comes as key + 1000 x slot.
        const int slot = code / 1000;
        c.key = code - 1000 * slot;
        c.owner = base + 2 + slot;
        c.owner_key = 0;
        c.kind = slot >= 1 && c.owner <= n ? SxKeyClaim::Kind::taken : SxKeyClaim::Kind::refused;
    } else if (function > 0) {
        c.owner = WXLOOKUP(function, functions, n);
        c.owner_key = -1;
        c.kind = c.owner > 0 ? SxKeyClaim::Kind::taken : SxKeyClaim::Kind::refused;
    }
    return c;
}

bool sx_bind_key(const SxKeyClaim& claim, int item, std::span<const int> functions) {
    SXSCREEN& s = sxscreen();
    // FKEY holds functions 1..80 only (entry 81 is the search sentinel), so any other target is
    // refused.
    const int target = function_of(functions, item);
    if (claim.kind == SxKeyClaim::Kind::refused || target < 1 || target > 80) return false;
    if (claim.kind == SxKeyClaim::Kind::taken) {
        // The old holder keeps its entry but gets owner_key there: 0 clears a macro item's key, -1
        // leaves an ordinary function with none.
        const int old = function_of(functions, claim.owner);
        if (old >= 1 && old <= 80) s.fkey(old) = static_cast<std::int16_t>(claim.owner_key);
    }
    s.fkey(target) = static_cast<std::int16_t>(claim.key);
    s.Qmacmod = true;
    return true;
}

}  // namespace zolm
