// Conditions a test waits for in another process, in place of a fixed
// sleep: a signal taken, a program run after an exec. Each looks at the
// process's state under /proc until the condition holds, for up to ten
// seconds.
#pragma once

#include <sys/types.h>

#include <string_view>

namespace testkit {

// Whether signal sig, sent to process pid, has been taken: it is no longer
// pending there (its handler ran, or it was ignored and dropped). False
// when it is still pending after ten seconds.
bool signal_taken(pid_t pid, int sig);

// Whether process pid runs the program named name (as /proc/PID/comm
// gives it), waited for up to ten seconds, as after an exec.
bool runs_program(pid_t pid, std::string_view name);

}  // namespace testkit
