// INCONT: the CONTROL paragraph reader a statistical program calls for the
// loaded problem.
#pragma once

namespace zolm {

// Reads the CONTROL paragraph of the loaded problem. A confirmed RESET
// closes all files and leaves the reset word set for the program.
void INCONT();

}  // namespace zolm
