// The "COLOR SELECTION" form: steps the foreground and background colour
// of the six colour pairs of the settings (data, title and menu, each
// normal and selected) and shows a sample of each.
#pragma once

#include "dataentry/store/kiset.h"

namespace zolm::ki {

// Sections of the form's result.
inline constexpr int kColorData = 1, kColorTitle = 2, kColorMenu = 4;

// The colour form on a copy of s: after Alt-S s takes the copy and the
// result is the sections whose colours were stepped (0 when none); after
// Esc s is unchanged and the result is 0.
int colorsel(Settings& s);

}  // namespace zolm::ki
