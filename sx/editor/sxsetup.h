// The editor's "Customize" dialog: what the editor shows on start-up,
// whether the menu bar and key legend are shown, whether the menus show
// the keys, and whether to keep these settings or go back to the
// package's default keys, macros and settings ("ZOLMEDIT.DEF").
#pragma once

#include "platform/kit/screen/screen.h"
#include "sx/core/sxlines.h"

namespace zolm {

// Runs the dialog over the editor's window; screen (the caller's image)
// is refreshed when the window's size changes and shown again at the end.
void SXSETUP(LineIndex rx, kit::ImageSpan screen);

}  // namespace zolm
