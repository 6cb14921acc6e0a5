// The orderly stop of a run and the user's commands typed at a prompt.
#pragma once

#include <cstdint>
#include <string_view>

namespace zolm {

// Ends the run from anywhere: reports the termination (and, after an error,
// the storage and time used) in the listing, offers a workspace dump,
// closes every file, stops the console tee and throws StopRun, which the
// host's main routine turns into the exit code: 0 for code 0, else 4.
[[noreturn]] void STOPIT(std::string_view name, std::int32_t code);

// Runs the line as a command when it starts with "!" (done = 1), else does
// nothing (done = 0).
void BSYSTM(std::string_view line, std::int32_t& done);

}  // namespace zolm
