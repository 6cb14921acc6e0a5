#include "launcher/stale_lock.h"

#include "platform/kit/files/files.h"
#include "platform/kit/files/lockfile.h"
#include "platform/kit/files/runlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace zolm {

kit::Status clear_stale_foreign_lock() {
    const char* const name = kit::kRunLockFile;
    struct stat st {};
    if (::lstat(name, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid == ::geteuid()) return kit::Status::success();
    const auto owner = static_cast<unsigned>(st.st_uid);
    // A second name of another user's file is no run's lock: it goes
    // without being opened, and the file keeps its other name.
    if (st.st_nlink == 1) {
        kit::File lock;
        if (lock.open_path(name, kit::Access::read_write, kit::no_follow)) {
            const int fd = lock.descriptor();
            // Held here, no other run can start on it while it goes.
            struct stat open_one {};
            if (::fstat(fd, &open_one) != 0 || !kit::same_inode(open_one, st))
                return kit::Status::success();  // replaced meanwhile: the lock decides
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int err = errno;
                const long holder = err == EWOULDBLOCK ? kit::lock_holder(fd) : 0;
                if (err != EWOULDBLOCK) return kit::Status::success();  // the lock reports it
                return kit::Status::failure(kit::another_run_message(holder));
            }
            const int err = ::unlink(name) == 0 ? 0 : errno;
            lock.close();
            if (err == 0 || err == ENOENT) return kit::Status::success();
            return kit::Status::failure(kit::foreign_lock_message(owner, "removed", std::strerror(err)));
        }
        const int open_error = lock.error();
        if (open_error != EACCES && open_error != EPERM) return kit::Status::success();
        const kit::LockTableAnswer a = kit::ask_lock_table(st);
        if (a.held) return kit::Status::failure(kit::another_run_message(a.holder));
        if (!a.known)
            return kit::Status::failure(kit::foreign_lock_message(owner, "opened", std::strerror(open_error)));
    }
    if (::unlink(name) != 0 && errno != ENOENT)
        return kit::Status::failure(kit::foreign_lock_message(owner, "removed", std::strerror(errno)));
    return kit::Status::success();
}

}  // namespace zolm
