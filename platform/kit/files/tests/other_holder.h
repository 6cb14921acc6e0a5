// Another program for the tests of holds: a child process that holds a
// file through the kit as a real holder does.
#pragma once

#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace zolm::kit::testing {

// Another program holding a file through the kit, as a real holder does:
// a child process takes the WorkLock, says so on a pipe, and keeps it
// until told to let go (or, with rewrite, rewrites the file first). It
// holds the file as holds says (a listing), as its writer declares it.
class OtherHolder {
public:
    explicit OtherHolder(const std::string& file, bool rewrite = false,
                         zolm::kit::FileKind holds = zolm::kit::FileKind::none) {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            zolm::kit::WorkLock lock;
            lock.hold_as(holds);
            char ok = lock.take(file) ? 'y' : 'n';
            if (ok == 'y' && rewrite && !zolm::kit::rewrite_file(file, std::string_view("rewritten by its holder")))
                ok = 'n';
            if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
            char c = 0;
            [[maybe_unused]] const auto n = ::read(go[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char ok = 0;
        taken_ = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
        ::close(ready[0]);
    }
    ~OtherHolder() { let_go(); }
    void let_go() {
        if (pid_ <= 0) return;
        ::close(go_);
        int st = 0;
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
    }
    bool taken() const { return taken_; }
    long pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool taken_ = false;
};

}  // namespace zolm::kit::testing
