// The property pages of the variable attribute form: the text page (style
// and length), the date page (style), the numeric page (bounds and
// decimals) and the category page (the items "name = code" and the display
// choice). Each works on its own copy and gives it back only with Alt-S.
#pragma once

#include <string_view>

#include "dataentry/store/kiset.h"
#include "dataentry/store/kivars.h"

namespace zolm::ki {

// Flags of the pages' results.
inline constexpr int kPropLength = 2, kPropChanged = 8;

// Text page: 8 when the style was stepped, 2 when a length was entered; 0
// when cancelled (v unchanged).
int textprop(Variable& v, const Settings& s);
// Date page: 2 when a style was selected, 0 when cancelled.
int dateprop(Variable& v, const Settings& s);
// Numeric page: 8 when a bound or the decimals were entered; 0 when
// cancelled. Alt-S stores only a consistent page.
int numprop(Variable& v, const Settings& s);
// Category page: 8 when saved; after Esc 9 when the list was defined when
// the page opened, else 0; 0 as soon as an item fails catline (v unchanged
// then).
int catprop(Variable& v, const Settings& s);

// Whether a category item is "name = code" (or "name : code"): both parts
// non-blank, the name one word and the code only blanks and digits.
bool catline(std::string_view text);
// The name of a category item when it holds a blank between its words,
// else "".
std::string catblank(std::string_view text);

}  // namespace zolm::ki
