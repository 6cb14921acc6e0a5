/*
 * Carries out file services on DOS-style names, mapping or refusing DOS device names before any
 * system call. An existing file goes through resolve_name, and a name to be created goes through
 * local_name. delete_file and rename_file ask find_holder first and leave a held file alone.
 * copy_file writes through SafeRewrite, and rename_file falls back on it across file systems. File
 * wraps one descriptor: its opens, apart from CON's, end in open_descriptor, and each read, write,
 * positioning and size call stores errno in error_ on failure and clears it on success.
 */
#include "platform/kit/files/files.h"

#include "platform/kit/base/ending.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace zolm::kit {

namespace {

// Succeeds for any name that is no DOS device; otherwise the message names the device.
Status refuse_device(std::string_view name) {
    DeviceName dev = device_name(name);
    if (dev.kind == DeviceKind::none) return Status::success();
    return Status::failure(std::string(name) + " is the device " + dev.device + ", not a file");
}

}  // namespace

bool file_exists(std::string_view name) {
    // A device name never counts as an existing file, even NUL, whose null device exists.
    if (is_device_name(name)) return false;
    return resolve_name(name).has_value();
}

std::optional<std::string> not_a_regular_file(std::string_view name) {
    if (is_device_name(name)) return std::nullopt;
    const auto local = resolve_name(name);
    struct stat st {};
    // A missing name, or one stat cannot read, gives nothing, just as a regular file does. stat
    // follows links, so a link to a folder reports "a folder".
    if (!local || ::stat(local->c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a named pipe";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    return "something that is not a file";
}

PipeWriterWait::~PipeWriterWait() {
    if (fd_ >= 0) ::close(fd_);
}

bool PipeWriterWait::wait(const std::string& path, int seconds, const std::function<void(const std::string&)>& say) {
    // The descriptor from the first call is kept for later calls. O_NONBLOCK lets the open of a
    // FIFO with no writer return at once.
    if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return false;
    constexpr int kStepMs = 100;
    bool said = false;
    // With seconds = 3, waited runs 0, 100, …, 3000, which is 31 passes. The first poll does not
    // wait and the other 30 wait 100 ms each, so the whole wait is about 3000 ms.
    for (long waited = 0; waited <= static_cast<long>(seconds) * 1000; waited += kStepMs) {
        struct pollfd p {
            fd_, POLLIN, 0
        };
        // Bytes to read, or a writer that came and went: the reader goes on.
        if (::poll(&p, 1, said ? kStepMs : 0) > 0 && (p.revents & (POLLIN | POLLHUP)) != 0) return true;
        // The message comes only after the first, immediate poll found nothing, so a pipe that
        // already holds bytes is read without it.
        if (!said && say)
            say(path + " is a named pipe: waiting for a program to write to it, at most " + std::to_string(seconds) +
                " seconds ...");
        said = true;
        end_if_signalled();
    }
    // False as well when the pipe could not be opened.
    return false;
}

bool is_directory(std::string_view name) {
    struct stat st {};
    // The name is looked up exactly as given, with no DOS-style resolution.
    return usable_name(name) && ::stat(std::string(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool directory_writable(std::string_view name) {
    // If local_name rejects the name, the plain dos_to_local form still gives a directory to test.
    const std::string local = local_name(name).value_or(dos_to_local(name));
    const std::size_t slash = local.rfind('/');
    // For example, "DATA.INP" gives ".", "/X" gives "/", and "/a/b/c" gives "/a/b".
    const std::string dir = slash == std::string::npos ? std::string(".")
                            : slash == 0               ? std::string("/")
                                                       : local.substr(0, slash);
    return ::access(dir.c_str(), W_OK) == 0;
}

std::optional<std::string> read_only_refusal(const std::string& shown, const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // A write the system would let through (a privileged user's) still
    // keeps off a file with no write bit at all.
    if ((st.st_mode & 0222u) != 0 && (::access(path.c_str(), W_OK) == 0 || errno != EACCES)) return std::nullopt;
    return shown + " is read-only: nothing was written";
}

Status delete_file(std::string_view name) {
    if (Status s = refuse_device(name); !s) return s;
    auto path = resolve_name(name);
    if (!path) return Status::failure(system_message("cannot delete", std::string(name), ENOENT));
    struct stat st {};
    // lstat is used, so a symbolic link to a directory is unlinked as a link; only a real
    // directory is refused.
    if (::lstat(path->c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return Status::failure(system_message("cannot delete", *path, EISDIR));
    // A file another program holds (by any name or link) is never deleted.
    if (const auto holder = find_holder(*path)) return Status::failure(holder->message());
    if (::unlink(path->c_str()) != 0) return Status::failure(system_message("cannot delete", *path, errno));
    return Status::success();
}

Status copy_file(std::string_view from, std::string_view to) {
    File in;
    if (Status s = in.open(from, Access::read); !s) return s;
    // The copy is of the kind its original is.
    FileKind kind = file_kind(in.name());
    // The source's file_kind decides the kind given to begin, and FileKind::none becomes
    // FileKind::person.
    if (kind == FileKind::none) kind = FileKind::person;
    SafeRewrite out;
    if (Status s = out.begin(to, kind); !s) return s;
    // The copy is readable by no one its original is not, from the moment
    // it bears the target's name: the new file stays its owner's alone
    // until commit gives it these permissions, before the rename.
    struct stat original {};
    // If fstat fails, take_mode is skipped and the copy keeps SafeRewrite's own permissions.
    if (::fstat(in.descriptor(), &original) == 0) out.take_mode(original.st_mode);
    std::array<std::byte, 65536> buf;
    for (;;) {
        // read fills the whole buffer unless it reaches the end, so a count of 0 means everything
        // has been copied. Returning early skips commit, and the target name is left untouched.
        auto got = in.read(buf);
        if (!got) return Status::failure(system_message("cannot read", in.name(), in.error()));
        if (*got == 0) break;
        if (!out.file().write(std::span(buf.data(), *got)))
            return Status::failure(system_message("cannot write", out.target(), out.file().error()));
    }
    return out.commit();
}

Status rename_file(std::string_view from, std::string_view to) {
    if (Status s = refuse_device(from); !s) return s;
    if (Status s = refuse_device(to); !s) return s;
    auto src = resolve_name(from);
    if (!src) return Status::failure(system_message("cannot rename", std::string(from), ENOENT));
    // The target may not exist yet, so its name is only turned local, not resolved.
    auto dst = local_name(to);
    if (!dst) return Status::failure("cannot rename to an empty or invalid name");
    // Only a regular file is replaced: a rename over a device, a FIFO or a
    // link would put the file in its place.
    struct stat st {};
    // lstat sees a symbolic link itself, which is not S_ISREG, so a link at the target is refused
    // and not followed.
    if (::lstat(dst->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return Status::failure(system_message("cannot rename " + *src + " to", *dst, EISDIR));
        return Status::failure("cannot rename " + *src + " to " + *dst + ": not a regular file");
    }
    // Neither a file another program holds nor one it would find in its place.
    for (const std::string& name : {*src, *dst})
        if (const auto holder = find_holder(name)) return Status::failure(holder->message());
    if (std::rename(src->c_str(), dst->c_str()) == 0) return Status::success();
    int err = errno;
    // EXDEV is the only error that leads to the copy fallback, because it means the two names are
    // on different file systems.
    if (err != EXDEV) return Status::failure(system_message("cannot rename " + *src + " to", *dst, err));
    // Another file system: copy, and remove the original only once the copy is in place.
    if (Status s = copy_file(*src, *dst); !s) return s;
    // If unlink fails, the file now exists under both names, and the message says so.
    if (::unlink(src->c_str()) != 0) return Status::failure(system_message("copied but cannot delete", *src, errno));
    return Status::success();
}

// ---------------------------------------------------------------- File

File::~File() { close(); }

// The moved-from handle keeps fd -1, so its destructor closes nothing.
File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), owned_(other.owned_), error_(other.error_), name_(std::move(other.name_)) {}

File& File::operator=(File&& other) noexcept {
    // Without this guard, a self-move would close the descriptor and then take -1 from itself.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        owned_ = other.owned_;
        error_ = other.error_;
        name_ = std::move(other.name_);
    }
    return *this;
}

// errno is read here, so fail must come straight after the failed call, before anything that could
// change errno.
bool File::fail() {
    error_ = errno;
    return false;
}

std::string File::error_text() const { return error_ == 0 ? std::string() : std::string(std::strerror(error_)); }

void File::adopt(int fd, std::string name, bool owned) {
    // Any file held before is closed first, and its error is cleared.
    close();
    fd_ = fd;
    owned_ = owned;
    error_ = 0;
    name_ = std::move(name);
}

Status File::open(std::string_view name, Access access) {
    close();
    error_ = 0;
    // The name as given is kept so that failure messages show it; it is replaced by the local path
    // only on success.
    name_ = std::string(name);
    if (!usable_name(name)) {
        error_ = ENOENT;
        return Status::failure("cannot open a file without a name");
    }
    DeviceName dev = device_name(name);
    if (dev.kind == DeviceKind::printer) {
        error_ = EINVAL;
        return refuse_device(name);
    }
    if (dev.kind == DeviceKind::console) {
        // CON is standard input for read access and standard output for any other access. It is
        // not owned, so close leaves it open.
        fd_ = access == Access::read ? STDIN_FILENO : STDOUT_FILENO;
        owned_ = false;
        return Status::success();
    }

    // open_create, open_create_private, create, append and create_new may make the file, so their
    // names go through local_name instead of resolve_name.
    const bool must_exist = access == Access::read || access == Access::read_write || access == Access::write;
    std::optional<std::string> path;
    if (dev.kind == DeviceKind::null) path = null_device_path;
    else path = must_exist ? resolve_name(name) : local_name(name);
    if (!path) {
        error_ = ENOENT;
        return Status::failure(system_message("cannot open", name_, error_));
    }
    if (Status s = open_descriptor(*path, access, open_plain); !s) return s;
    name_ = *path;
    return Status::success();
}

Status File::open_path(const std::string& path, Access access, unsigned options) {
    close();
    error_ = 0;
    name_ = path;
    if (!usable_name(path)) {
        error_ = ENOENT;
        return Status::failure("cannot open a file without a name");
    }
    return open_descriptor(path, access, options);
}

Status File::open_again(const File& same, unsigned options) {
    close();
    error_ = 0;
    name_ = same.name_;
    struct stat was {};
    // Only a regular file is reopened, and its device and inode are recorded for the check below.
    if (!same.is_open() || ::fstat(same.fd_, &was) != 0 || !S_ISREG(was.st_mode)) {
        error_ = EBADF;
        return Status::failure(system_message("cannot open", name_, error_));
    }
    // Opening through /proc/self/fd reaches the very file behind the descriptor, even if its name
    // has since changed or been removed.
    if (Status s = open_descriptor("/proc/self/fd/" + std::to_string(same.fd_), Access::write, options); !s) return s;
    struct stat now {};
    // A different object behind the same path is closed and refused with EBADF.
    if (::fstat(fd_, &now) != 0 || now.st_dev != was.st_dev || now.st_ino != was.st_ino) {
        close();
        error_ = EBADF;
        return Status::failure(system_message("cannot open", name_, error_));
    }
    return Status::success();
}

Status File::open_descriptor(const std::string& path, Access access, unsigned options) {
    int flags = O_CLOEXEC;
    switch (access) {
        case Access::read:
            flags |= O_RDONLY;
            break;
        case Access::read_write:
            flags |= O_RDWR;
            break;
        case Access::open_create:
        case Access::open_create_private:
            flags |= O_RDWR | O_CREAT;
            break;
        case Access::create:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case Access::append:
            flags |= O_WRONLY | O_CREAT | O_APPEND;
            break;
        case Access::write:
            flags |= O_WRONLY;
            break;
        case Access::create_new:
            flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
            break;
    }
    if (options & no_follow) flags |= O_NOFOLLOW;
    if (options & direct) flags |= O_DIRECT;
    // The open never waits: a FIFO without a writer opens at once (and
    // reads as empty), one without a reader is refused.
    flags |= O_NONBLOCK;
    const bool private_mode = access == Access::open_create_private || access == Access::create_new;
    // Private modes create the file with 0600 and the others with 0666; the process umask narrows
    // both.
    const int fd = ::open(path.c_str(), flags, private_mode ? 0600 : 0666);
    if (fd < 0) {
        error_ = errno;
        return Status::failure(system_message("cannot open", name_, error_));
    }
    struct stat st {};
    // A directory can be opened read-only, so it is refused here with EISDIR. If fstat itself
    // fails, the descriptor is kept.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error_ = EISDIR;
        return Status::failure(system_message("cannot open", name_, error_));
    }
    // Only the open was not to wait: reads and writes wait as usual.
    if (const int fl = ::fcntl(fd, F_GETFL); fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    fd_ = fd;
    owned_ = true;
    return Status::success();
}

std::optional<std::size_t> File::read(std::span<std::byte> buf) {
    std::size_t done = 0;
    // Reads repeat until the buffer is full or the end is reached, and EINTR is retried. On an
    // error, the bytes already read are not reported.
    while (done < buf.size()) {
        ssize_t n = ::read(fd_, buf.data() + done, buf.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail();
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    error_ = 0;
    return done;
}

std::optional<std::size_t> File::read_some(std::span<std::byte> buf) {
    for (;;) {
        // One transfer only, with EINTR retried, so a pipe or terminal returns what it holds at
        // that moment.
        const ssize_t n = ::read(fd_, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail();
            return std::nullopt;
        }
        error_ = 0;
        return static_cast<std::size_t>(n);
    }
}

bool File::write(std::span<const std::byte> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A FIFO written without waiting in the system (its writer
            // keeps it so) waits for room beside the ending signals.
            if (errno == EAGAIN && wait_for_room(fd_)) continue;
            return fail();
        }
        done += static_cast<std::size_t>(n);
    }
    error_ = 0;
    return true;
}

std::optional<std::size_t> File::read_at(std::uint64_t pos, std::span<std::byte> buf) {
    std::size_t done = 0;
    while (done < buf.size()) {
        // Each transfer goes to pos + done, and the descriptor's current position does not move.
        ssize_t n = ::pread(fd_, buf.data() + done, buf.size() - done, static_cast<off_t>(pos + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail();
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    error_ = 0;
    return done;
}

bool File::write_at(std::uint64_t pos, std::span<const std::byte> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(pos + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail();
        }
        done += static_cast<std::size_t>(n);
    }
    error_ = 0;
    return true;
}

bool File::seek(std::uint64_t pos) {
    // off_t is signed, so a larger position would turn negative.
    if (pos > static_cast<std::uint64_t>(INT64_MAX)) {
        errno = EINVAL;
        return fail();
    }
    if (::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) return fail();
    error_ = 0;
    return true;
}

std::optional<std::uint64_t> File::tell() {
    off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) {
        fail();
        return std::nullopt;
    }
    error_ = 0;
    return static_cast<std::uint64_t>(at);
}

std::optional<std::uint64_t> File::size() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        fail();
        return std::nullopt;
    }
    error_ = 0;
    return static_cast<std::uint64_t>(st.st_size);
}

bool File::sync() {
    // EINVAL and EROFS mean this descriptor cannot be synced, for example a pipe or terminal, and
    // count as success.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return fail();
    error_ = 0;
    return true;
}

bool File::close() {
    if (fd_ < 0) return true;
    // fd_ is cleared before the close, so a failed close is never retried and an unowned
    // descriptor is simply forgotten.
    int fd = std::exchange(fd_, -1);
    if (!owned_) return true;
    // An EINTR from close is not reported as a failure.
    if (::close(fd) != 0 && errno != EINTR) return fail();
    return true;
}

}  // namespace zolm::kit
