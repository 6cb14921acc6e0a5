// The editor's state dump (SXDUMPR): the screen record, /SXVIEW/, the row
// buffer, every text and paste-buffer line with its work-file record, and
// the keyboard macros with their record chains, written to the console
// page by page. It changes nothing.
#pragma once

#include "sx/core/sxlines.h"

namespace zolm {

void SXDUMPR(LineIndex rx);

}  // namespace zolm
