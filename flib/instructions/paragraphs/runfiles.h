// The files a run reads or writes itself, which neither a save file nor a
// plot file may ever be: the instructions, the listing and, where the
// caller names it, the problem's data file.
#pragma once

#include <string>

namespace zolm {

// Whether name is the same file as the run's instruction file or listing,
// or as input when it is not empty.
bool run_reads_or_writes(const std::string& name, const std::string& input = {});

}  // namespace zolm
