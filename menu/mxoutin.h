// The guard of a run's inputs, on the launcher's road and the menu's RUN
// alike: the output file must not be a file the run reads (the instruction
// file, or a file the instructions name), whatever the spelling of either
// name; it is checked before the output-file question, whose Overwrite
// removes the old file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "flib/runtime/run/runinputs.h"

namespace zolm {

// Why the output file output (as typed; completed with the output directory
// and type) may not be written: it is the instruction file input, or a file
// named between quotation marks in its text. Nothing when it may.
std::optional<std::string> run_output_refusal(std::string_view output, std::string_view input);

}  // namespace zolm
