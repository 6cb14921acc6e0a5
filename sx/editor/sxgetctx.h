// Context help: the paragraph and the sentence keyword at the editor's
// cursor, found with a small scanner over the line store, and the
// character code and word comparison it uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sx/core/sxlines.h"

namespace zolm {

// The internal code of a character, as the run-time's character code
// (characters above 127 count as 127).
std::int32_t SXINTCHR(char c);
// Whether b and a are equal: a positive length compares with
// abbreviation (vowels of b may be left out after its first character, a
// blank in b ends the comparison with a match), a negative length
// compares that many characters exactly.
bool SXCMPCHR(std::string_view b, std::string_view a, int length);

// key: the paragraph name at the cursor, subkey: the sentence keyword at
// the cursor; each "*" when none is found. The cursor is left as it was.
void SXGETCTX(LineIndex rx, std::string& key, std::string& subkey);

}  // namespace zolm
