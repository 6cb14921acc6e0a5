// Access DOS from the session: the full screen is left, the data-entry
// program's own command prompt (dataentry/logic/kishell.h) runs on the terminal,
// and the screen is taken back.
#pragma once

namespace zolm::ki {

// Runs the prompt until "exit" or the end of the input; typed lines run
// through the user's shell. The caller redraws its windows afterwards.
void dosshell();

}  // namespace zolm::ki
