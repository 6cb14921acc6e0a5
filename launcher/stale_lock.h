// The run lock file of the working folder left by another user's run.
#pragma once

#include "platform/kit/base/status.h"

namespace zolm {

// When ZOLM.LCK in the working folder is another user's file that no run
// holds any more (every run leaves its lock file behind), it is removed, so
// that this run can make its own; the driver script does the same. Whether
// a run holds it is asked of the lock itself when this user can open the
// file, else of the system's table of locks, which is trusted only when it
// shows a lock this program takes on a file of its own in the same folder.
// Fails with the run's message while another run holds the file, and when
// the file cannot be removed or nobody can tell whether a run holds it.
kit::Status clear_stale_foreign_lock();

}  // namespace zolm
