// End-of-paragraph routines of the data manager: the check of a new work
// file's name against the store, and the error decision at a paragraph's
// end.
#pragma once

#include <cstdint>

#include "flib/runtime/base/name8.h"

namespace zolm::dm {

// Checks the name proposed for a new work file: mode 0 frees every slot
// that holds it; any other mode warns, offers another name in an
// interactive run (read from the input unit), else frees the old file's
// slot and takes the error decision. answer: 1, or the decision after a
// replacement. name ends as the name to use.
void NFCHEK(std::int32_t& answer, Name8& name, std::int32_t mode);

// The error decision at the end of a paragraph's instructions: with errors
// (mode != 0) asks until decided, without them reports the text no
// sentence read; mode becomes 1 - answer; the instruction buffer is blanked.
void ADSHAD(std::int32_t& mode, std::int32_t& answer);

}  // namespace zolm::dm
