// Conditions a test waits for in another process, in place of a fixed
// sleep: a signal taken, a program run after an exec. Each looks at the
// process's state under /proc until the condition holds, for up to ten
// seconds. And a process that holds a lock file as a run does.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace testkit {

// Whether signal sig, sent to process pid, has been taken: it is no longer
// pending there (its handler ran, or it was ignored and dropped). False
// when it is still pending after ten seconds.
bool signal_taken(pid_t pid, int sig);

// Whether process pid runs the program named name (as /proc/PID/comm
// gives it), waited for up to ten seconds, as after an exec.
bool runs_program(pid_t pid, std::string_view name);

// A process that takes the lock (flock) of the lock file `file` as a run
// does and holds it until the object goes; once another program opens the
// file it waits `writes_after_ms` milliseconds and then writes its number
// at the file's start, padded as the runs write it (never, with -1): a run
// that has just taken the lock, caught before it has named itself.
class LateLockHolder {
public:
    LateLockHolder(const std::string& file, int writes_after_ms);
    ~LateLockHolder();
    LateLockHolder(const LateLockHolder&) = delete;
    LateLockHolder& operator=(const LateLockHolder&) = delete;
    // Whether it holds the lock (its process number, else -1).
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

}  // namespace testkit
