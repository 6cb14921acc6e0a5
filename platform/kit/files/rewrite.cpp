#include "platform/kit/files/rewrite.h"

#include "platform/kit/files/holders.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/files/workfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace zolm::kit {

namespace {

// The process's file-creation mask, read without changing it.
unsigned current_umask() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<unsigned>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777u;
    }
    return 022;
}

std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void sync_directory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A link's contents taken relative to the directory that holds the link.
std::string beside(const std::string& link, const std::string& to) {
    if (!to.empty() && to.front() == '/') return to;
    std::size_t slash = link.rfind('/');
    if (slash == std::string::npos) return to;
    return link.substr(0, slash + 1) + to;
}

// Follows a chain of symbolic links from path to what it ends in: st is then
// that entry's status, or found is false when nothing of that name exists
// (a dangling link names the file to create).
Status follow_links(std::string& path, struct stat& st, bool& found) {
    const std::string given = path;
    for (int hops = 0;; ++hops) {
        if (::lstat(path.c_str(), &st) != 0) {
            found = false;
            if (errno == ENOENT) return Status::success();
            return Status::failure(system_message("cannot write", path, errno));
        }
        found = true;
        if (!S_ISLNK(st.st_mode)) return Status::success();
        if (hops == 40) return Status::failure(system_message("cannot write", given, ELOOP));
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
        if (n < 0) return Status::failure(system_message("cannot write", path, errno));
        if (static_cast<std::size_t>(n) >= buf.size())
            return Status::failure(system_message("cannot write", path, ENAMETOOLONG));
        path = beside(path, std::string(buf.data(), static_cast<std::size_t>(n)));
    }
}

// Makes the new file beside real, ".NAME.new-" and a marked unique part
// (scratch.h): the descriptor, and its name in path.
int make_new_file(const std::string& real, std::string& path) {
    std::string base = real.substr(real.rfind('/') == std::string::npos ? 0 : real.rfind('/') + 1);
    if (base.size() > 200) base.resize(200);  // room for the unique part within a name's limit
    std::string dir = directory_of(real);
    const std::string where = dir == "." && real.find('/') == std::string::npos ? std::string() : dir + "/";
    return create_marked(where, "." + base + ".new-", {}, path);
}

// Writes the complete new file from into the existing file to in place,
// for a file with more than one hard link: a rename would leave the other
// names on the old text. from is already whole on disk, but the old file
// needs room of its own for the new text: the room is taken before a byte
// of it changes, so that a full disk refuses
// the write while the file still holds its old text (touched stays false).
// The new text then goes over the old one, which is cut to its length last.
// The file keeps its inode, links and mode.
Status copy_into(const std::string& from, const std::string& to, unsigned mode, bool& touched) {
    touched = false;
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Status::failure(system_message("cannot write", to, errno));
    int out = ::open(to.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (out < 0) {
        int err = errno;
        ::close(in);
        return Status::failure(system_message("cannot write", to, err));
    }
    int err = 0;
    struct stat st {
    }, src{};
    if (::fstat(out, &st) != 0 || !S_ISREG(st.st_mode) || ::fstat(in, &src) != 0) err = errno != 0 ? errno : EINVAL;
    // A file system that cannot reserve room (EOPNOTSUPP) is written as it
    // is; any other refusal leaves the file as it was.
    if (err == 0 && src.st_size > 0 && ::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, src.st_size) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        err = errno;
    std::vector<char> buf(1 << 16);
    while (err == 0) {
        ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        for (ssize_t done = 0; done < n && err == 0;) {
            ssize_t w = ::write(out, buf.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                err = errno;
            } else {
                touched = true;
                done += w;
            }
        }
    }
    if (err == 0 && ::ftruncate(out, src.st_size) != 0) err = errno;
    if (err == 0 && (::fchmod(out, mode) != 0 || ::fsync(out) != 0)) err = errno;
    ::close(in);
    if (::close(out) != 0 && err == 0) err = errno;
    if (err != 0 && !touched)
        return Status::failure(system_message("cannot write", to, err) + "; the old file is kept");
    if (err != 0) return Status::failure(system_message("cannot write", to, err) + "; the new text is kept in " + from);
    return Status::success();
}

}  // namespace

SafeRewrite::~SafeRewrite() { abandon(); }

Status SafeRewrite::begin(std::string_view target, FileKind writes) {
    abandon();
    DeviceName dev = device_name(target);
    if (dev.kind == DeviceKind::printer)
        return Status::failure(std::string(target) + " is the device " + dev.device + ", not a file");
    if (dev.kind == DeviceKind::null) return begin_path(null_device_path);
    if (dev.kind == DeviceKind::console) {
        Status s = file_.open(target, Access::create);
        if (s) {
            target_ = std::string(target);
            active_ = direct_ = true;
        }
        return s;
    }
    auto path = local_name(target);
    if (!path) return Status::failure("cannot write a file without a name");
    return begin_path(*path, writes);
}

Status SafeRewrite::begin_path(const std::string& path, FileKind writes) {
    abandon();
    if (!usable_name(path)) return Status::failure("cannot write a file without a name");
    std::string real = path;
    struct stat st {};
    bool found = false;
    bool private_new = false;  // a new work file is for its owner alone
    // A work file (one the program owns, or names for itself): the new file
    // is renamed over whatever link is there, so the link goes and what it
    // named is left alone; a device or FIFO there is refused.
    // A writer of text holds no file: one this program holds is another
    // writer's (kinds.h), unless it is a work file of the program's.
    const bool owned = owned_work_file(path) && (writes != FileKind::text || is_work_file(path));
    const bool own_name = replaces_links(path);
    own_name_ = owned || own_name;
    if (owned || own_name) {
        if (::lstat(path.c_str(), &st) == 0) {
            found = !S_ISLNK(st.st_mode);
            if (found && !S_ISREG(st.st_mode)) return Status::failure("cannot write " + path + ": not a regular file");
        } else if (errno != ENOENT) {
            return Status::failure(system_message("cannot write", path, errno));
        }
    } else if (Status s = follow_links(real, st, found); !s) {
        return s;
    }

    if (found && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode))) {
        // Renaming over a device or FIFO would put a plain file in its place
        // and nothing would reach the device or the FIFO's reader: the bytes
        // go straight to it instead. A FIFO's open never waits for a
        // reader: without one it fails at once; the writes then wait as
        // they do on any pipe.
        int fd = ::open(real.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return Status::failure(system_message("cannot write", real, errno));
        if (const int fl = ::fcntl(fd, F_GETFL); fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
            const int err = errno;
            ::close(fd);
            return Status::failure(system_message("cannot write", real, err));
        }
        if (::fstat(fd, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
            ::close(fd);  // replaced meanwhile: never written over in place
            return Status::failure("cannot write " + real + ": it changed while being opened");
        }
        file_.adopt(fd, real);
        target_ = real;
        active_ = direct_ = true;
        return Status::success();
    }
    if (found && S_ISDIR(st.st_mode)) return Status::failure(system_message("cannot write", real, EISDIR));
    if (found && !S_ISREG(st.st_mode)) return Status::failure("cannot write " + real + ": not a regular file");
    // A file another program holds (by any name or link) is never replaced
    // by a program that does not hold it: that program would lose this
    // write, or this write its file.
    if (!owned) {
        if (const auto holder = find_holder(real)) return Status::failure(holder->message());
    }
    // The rule of kinds: only a file of the kind this writer writes, never
    // one this program reads or shows.
    // A file this program holds while it writes it (a save file, a data
    // file) is still a person's name: only its work files are the
    // program's own.
    const bool work = is_work_file(path) || is_work_file(real);
    if (found && !own_name) {
        if (const auto refusal = kind_refusal(path, real, writes)) return Status::failure(*refusal);
    } else if (!own_name && (!owned || !work)) {
        // Not there (or a link the hold would replace): the package's own
        // names, and a link that leads to one, made yet or not.
        if (const auto refusal = own_refusal(path, real, writes)) return Status::failure(*refusal);
    }
    // A file its owner made read-only is left as it is: a rename would go
    // around its mode. The reason stands last, as a system's reason does.
    if (found && !own_name && !work && read_only_refusal(path, real))
        return Status::failure("cannot write " + path + ": the file is read-only");
    // A new work file may hold text not yet saved: it is its owner's alone.
    private_ = work;
    private_new = !found && private_;
    if (found) {
        // A work file is its owner's alone, whatever mode an old one had.
        mode_ = st.st_mode & (private_ ? 0700u : 07777u);
        had_old_ = true;
        uid_ = st.st_uid;
        gid_ = st.st_gid;
    } else {
        mode_ = private_new ? 0600u : 0666u & ~current_umask();
        had_old_ = false;
    }

    ExitSignalsHeld held;  // made and registered before a signal can end the program
    std::string made;
    const int fd = make_new_file(real, made);
    if (fd < 0) return Status::failure(system_message("cannot write a new file beside", real, errno));
    temp_ = std::move(made);
    target_ = real;
    file_.adopt(fd, temp_);
    // Held while it is written, and removed however the program ends: a
    // sweep takes away only a new file nobody holds.
    hold_file(fd);
    remove_at_exit(temp_);
    active_ = true;
    direct_ = false;
    return Status::success();
}

Status SafeRewrite::commit() {
    if (!active_) return Status::failure("nothing to save");
    if (direct_) {
        // A device or FIFO has the bytes already: committing only closes it.
        bool ok = file_.close();
        int err = file_.error();
        active_ = direct_ = false;
        if (!ok) return Status::failure(system_message("cannot write", target_, err));
        return Status::success();
    }
    if (had_old_) {
        // Best effort: only a privileged user can give a file away.
        [[maybe_unused]] int ignored = ::fchown(file_.descriptor(), uid_, gid_);
    }
    if (!file_.sync() || ::fchmod(file_.descriptor(), mode_) != 0 || !file_.close()) {
        int err = file_.error() != 0 ? file_.error() : errno;
        abandon();
        return Status::failure(system_message("cannot write", target_, err));
    }
    // A file with other hard links is written into in place, so that every
    // name sees the new text; the new file beside it has been written whole
    // first. Any other file is renamed over.
    struct stat now {};
    if (had_old_ && !own_name_ && ::stat(target_.c_str(), &now) == 0 && S_ISREG(now.st_mode) && now.st_nlink > 1) {
        bool touched = false;
        if (Status s = copy_into(temp_, target_, mode_, touched); !s) {
            if (!touched) {
                abandon();  // the old file is whole: the new text goes with the write
                return s;
            }
            keep_at_exit(temp_);  // the only whole copy of the new text
            active_ = false;
            temp_.clear();
            return s;
        }
        ::unlink(temp_.c_str());
        keep_at_exit(temp_);
        active_ = false;
        temp_.clear();
        return Status::success();
    }
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        int err = errno;
        abandon();
        return Status::failure(system_message("cannot replace", target_, err));
    }
    keep_at_exit(temp_);
    sync_directory(directory_of(target_));
    active_ = false;
    temp_.clear();
    // A file this program holds stays held as the new file.
    renew_holds(target_);
    return Status::success();
}

void SafeRewrite::abandon() {
    // What went straight to a device or FIFO cannot be taken back; it is
    // only closed.
    file_.close();
    if (active_ && !direct_ && !temp_.empty()) {
        ::unlink(temp_.c_str());
        keep_at_exit(temp_);
    }
    active_ = direct_ = false;
    temp_.clear();
}

Status SafeRewrite::take_over(SafeRewrite& staged) {
    if (&staged == this || !active_ || direct_ || !staged.active_ || staged.direct_ || temp_.empty() ||
        staged.temp_.empty() || directory_of(temp_) != directory_of(staged.temp_))
        return Status::failure("cannot write " + target_ + ": no new file to take over");
    ExitSignalsHeld held;  // both names registered throughout
    if (std::rename(staged.temp_.c_str(), temp_.c_str()) != 0)
        return Status::failure(system_message("cannot write a new file beside", target_, errno));
    keep_at_exit(staged.temp_);  // that name is gone; this one stays registered
    file_ = std::move(staged.file_);
    staged.active_ = false;
    staged.temp_.clear();
    return Status::success();
}

Status new_file_room(std::string_view target) {
    auto path = local_name(target);
    if (!path || !usable_name(*path)) return Status::failure("cannot write a file without a name");
    std::string real = *path;
    struct stat st {};
    bool found = false;
    if (Status s = follow_links(real, st, found); !s) return s;
    // Made and removed with the exit signals held: nothing is left behind.
    ExitSignalsHeld held;
    std::string made;
    const int fd = make_new_file(real, made);
    if (fd < 0) return Status::failure(system_message("cannot write a new file beside", real, errno));
    ::unlink(made.c_str());
    ::close(fd);
    return Status::success();
}

Status regular_target(std::string_view target) {
    DeviceName dev = device_name(target);
    if (dev.kind != DeviceKind::none)
        return Status::failure(std::string(target) + " is the device " + dev.device + ", not a file");
    auto path = local_name(target);
    if (!path) return Status::failure("cannot write a file without a name");
    struct stat st {};
    if (::stat(path->c_str(), &st) != 0) {
        if (errno == ENOENT) return Status::success();
        return Status::failure(system_message("cannot write", *path, errno));
    }
    if (S_ISDIR(st.st_mode)) return Status::failure(system_message("cannot write", *path, EISDIR));
    if (!S_ISREG(st.st_mode)) return Status::failure("cannot write " + *path + ": not a regular file");
    return Status::success();
}

Status rewrite_file(std::string_view target, const std::function<bool(File&)>& writer, FileKind writes) {
    SafeRewrite rw;
    if (Status s = rw.begin(target, writes); !s) return s;
    if (!writer(rw.file())) {
        int err = rw.file().error();
        std::string name = rw.target();
        bool direct = rw.direct();
        rw.abandon();
        struct stat st {};
        bool old = !direct && ::stat(name.c_str(), &st) == 0;
        return Status::failure(system_message("cannot write", name, err) + (old ? "; the old file is kept" : ""));
    }
    return rw.commit();
}

Status rewrite_file(std::string_view target, std::span<const std::byte> data, FileKind writes) {
    return rewrite_file(
        target, [data](File& f) { return f.write(data); }, writes);
}

Status rewrite_file(std::string_view target, std::string_view text, FileKind writes) {
    return rewrite_file(target, std::as_bytes(std::span(text.data(), text.size())), writes);
}

}  // namespace zolm::kit
