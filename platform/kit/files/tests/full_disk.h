// A full disk for a test: a small file system of a child process's own.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace zolm::disktest {

// Runs body in a child process on a small tmpfs (128k unless size says
// otherwise) mounted at dir in a mount
// namespace of its own (a user namespace too when not root), with the disk
// filled up to free bytes. The child's exit code is body's (0 passes); 77
// when no namespace or mount is allowed here.
inline int on_full_disk(const std::string& dir, long free, const std::function<int()>& body,
                        const std::string& size = "128k") {
    pid_t pid = ::fork();
    if (pid < 0) return 77;
    if (pid == 0) {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (uid != 0) {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
            const auto put = [](const char* file, const std::string& text) {
                const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
                const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
                if (fd >= 0) ::close(fd);
                return ok;
            };
            put("/proc/self/setgroups", "deny");
            if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                ::_exit(77);
        } else if (::unshare(CLONE_NEWNS) != 0) {
            ::_exit(77);
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
            ::_exit(77);
        {
            std::FILE* f = std::fopen((dir + "/filler").c_str(), "w");
            if (!f) ::_exit(77);
            const std::string block(4096, 'f');
            while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
            }
            std::fclose(f);
            const auto size = std::filesystem::file_size(dir + "/filler");
            if (::truncate((dir + "/filler").c_str(), static_cast<off_t>(size) - free) != 0) ::_exit(77);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace zolm::disktest
