// Targets other than regular files for the tests of writers: a FIFO whose
// reader collects what reaches it, a null device of the test's own, and the
// kind of a directory entry.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace kit_test {

// What lstat says the entry is: "missing", "file", "link", "fifo",
// "character device", "directory" or "other".
inline std::string entry_kind(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    if (S_ISREG(st.st_mode)) return "file";
    if (S_ISLNK(st.st_mode)) return "link";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISCHR(st.st_mode)) return "character device";
    if (S_ISDIR(st.st_mode)) return "directory";
    return "other";
}

// A FIFO made at path, with a thread that reads it until its writers are
// done. The reading end is open from the start, so a writer's open does not
// wait; a spare writing end keeps the thread from seeing the end before the
// writer under test came, and never lets it hang when no writer comes.
class FifoReader {
public:
    explicit FifoReader(const std::string& path) {
        if (::mkfifo(path.c_str(), 0600) != 0) return;
        read_fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (read_fd_ < 0) return;
        spare_fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ::fcntl(read_fd_, F_SETFL, 0);  // reads wait for data from here on
        thread_ = std::thread([this] {
            char buf[4096];
            for (ssize_t n; (n = ::read(read_fd_, buf, sizeof buf)) > 0;)
                received_.append(buf, static_cast<std::size_t>(n));
        });
    }
    ~FifoReader() { finish(); }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    bool ready() const { return read_fd_ >= 0 && spare_fd_ >= 0; }

    // Call once the writer under test has closed the FIFO: the bytes that
    // reached the reader.
    const std::string& finish() {
        if (spare_fd_ >= 0) ::close(spare_fd_);
        spare_fd_ = -1;
        if (thread_.joinable()) thread_.join();
        if (read_fd_ >= 0) ::close(read_fd_);
        read_fd_ = -1;
        return received_;
    }

private:
    int read_fd_ = -1;
    int spare_fd_ = -1;
    std::thread thread_;
    std::string received_;
};

// Makes path a null device of the test's own (character device 1, 3), so
// that a writer that replaced it could harm nothing else. False when the
// system does not allow it.
inline bool make_null_device(const std::string& path) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
}

// Whether path is still that null device (not followed through a link).
inline bool is_null_device(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == ::makedev(1, 3);
}

}  // namespace kit_test
