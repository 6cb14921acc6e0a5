// The editor's file commands (SXFMENU: new, open, save, save as, revert,
// print, insert file, block save, run, quit) and the question whether a
// changed text is to be saved first (SXSAVCUR).
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit/screen/screen.h"
#include "sx/core/sxlines.h"

namespace zolm {

// Carries out file command action (56 to 63, 68 or 69). action out: 1 when
// the command was cancelled or failed (key := the key of function 1), else
// unchanged; quit := -1 after QUIT, the number of lines written to the run
// file after RUN. screen: the caller's screen image.
void SXFMENU(LineIndex rx, kit::ImageSpan screen, std::int32_t& quit, int& action, int& key);

// Asks "Save Current File?" when the text has changed and saves it on Yes.
// action 2 to go on, 1 when the user cancelled or the save failed.
void SXSAVCUR(LineIndex rx, int& action);

// The name of an existing file as the disk holds it (a name typed in
// another case, "EXAMPLE.INP", is shown as the file written,
// "example.inp"); a name of no file as given.
std::string sx_disk_name(const std::string& name);

}  // namespace zolm
