/*
 * Replaces a file's contents so that a reader sees either the old file or the whole new one. begin
 * opens a hidden temporary beside the target, the caller writes through file(), and commit gives
 * it the old mode and owner, syncs it and renames it over the target. abandon, also run by the
 * destructor and by the next begin, deletes the temporary. Devices other than printers are written
 * straight through instead, and rewrite_file wraps the three calls around a writer callback.
 */
#include "platform/kit/rewrite.h"

#include "platform/kit/names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace zolm::kit {

namespace {

// The process's file-creation mask, read without changing it.
unsigned current_umask() {
    // Parsed from the Umask line as octal; without that file or that line, 022 is assumed.
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<unsigned>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777u;
    }
    return 022;
}

// "a/b" gives "a", "b" gives "." and "/b" gives "/".
std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes the rename recorded in the directory durable; a directory that cannot be opened is skipped
// silently.
void sync_directory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SafeRewrite::~SafeRewrite() { abandon(); }

Status SafeRewrite::begin(std::string_view target) {
    // Drops any temporary left by an earlier begin that was neither committed nor abandoned.
    abandon();
    DeviceName dev = device_name(target);
    if (dev.kind == DeviceKind::printer)
        return Status::failure(std::string(target) + " is the device " + dev.device + ", not a file");
    // Other device names get no temporary: direct_ makes commit only close the file, and makes
    // abandon never unlink the target.
    if (dev.kind != DeviceKind::none) {
        Status s = file_.open(target, Access::create);
        if (s) {
            target_ = std::string(target);
            active_ = direct_ = true;
        }
        return s;
    }

    auto path = local_name(target);
    if (!path) return Status::failure("cannot write a file without a name");
    std::string real = *path;
    struct stat st {};
    if (::lstat(real.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Rewrite what the link points to, so that the link itself stays.
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(real.c_str(), nullptr), &std::free);
        if (resolved) real = resolved.get();
    }
    if (::stat(real.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return Status::failure(system_message("cannot write", real, EISDIR));
        mode_ = st.st_mode & 07777u;
        had_old_ = true;
        uid_ = st.st_uid;
        gid_ = st.st_gid;
    } else {
        // A new file gets the mode a plain open would give it; with umask 022, 0666 becomes 0644.
        mode_ = 0666u & ~current_umask();
        had_old_ = false;
    }

    std::string base = real.substr(real.rfind('/') == std::string::npos ? 0 : real.rfind('/') + 1);
    if (base.size() > 200) base.resize(200);  // room for the unique part within a name's limit
    std::string dir = directory_of(real);
    // For "/a/b.txt" the pattern is "/a/.b.txt.new-XXXXXX"; a bare "b.txt" gives
    // ".b.txt.new-XXXXXX" in the current directory, so the later rename stays within one
    // directory.
    std::string pattern =
        (dir == "." && real.find('/') == std::string::npos ? std::string() : dir + "/") + "." + base + ".new-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) return Status::failure(system_message("cannot write a new file beside", real, errno));
    temp_ = buf.data();
    target_ = real;
    file_.adopt(fd, temp_);
    active_ = true;
    direct_ = false;
    return Status::success();
}

Status SafeRewrite::commit() {
    if (!active_) return Status::failure("nothing to save");
    if (direct_) {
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
    // mkostemp makes the file 0600, so the saved mode is set before the rename; any failure
    // deletes the temporary and leaves the target untouched.
    if (!file_.sync() || ::fchmod(file_.descriptor(), mode_) != 0 || !file_.close()) {
        int err = file_.error() != 0 ? file_.error() : errno;
        abandon();
        return Status::failure(system_message("cannot write", target_, err));
    }
    // The rename is the one step that replaces the target, all at once.
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        int err = errno;
        abandon();
        return Status::failure(system_message("cannot replace", target_, err));
    }
    sync_directory(directory_of(target_));
    active_ = false;
    temp_.clear();
    return Status::success();
}

void SafeRewrite::abandon() {
    file_.close();
    // In direct mode the open file is the target itself, so nothing is unlinked.
    if (active_ && !direct_ && !temp_.empty()) ::unlink(temp_.c_str());
    active_ = direct_ = false;
    temp_.clear();
}

Status rewrite_file(std::string_view target, const std::function<bool(File&)>& writer) {
    SafeRewrite rw;
    if (Status s = rw.begin(target); !s) return s;
    if (!writer(rw.file())) {
        int err = rw.file().error();
        std::string name = rw.target();
        rw.abandon();
        struct stat st {};
        // The name is taken before abandon, and the stat tells whether a file still stands at the
        // target, so the message can say the old one is kept.
        bool old = ::stat(name.c_str(), &st) == 0;
        return Status::failure(system_message("cannot write", name, err) + (old ? "; the old file is kept" : ""));
    }
    return rw.commit();
}

Status rewrite_file(std::string_view target, std::span<const std::byte> data) {
    return rewrite_file(target, [data](File& f) { return f.write(data); });
}

Status rewrite_file(std::string_view target, std::string_view text) {
    return rewrite_file(target, std::as_bytes(std::span(text.data(), text.size())));
}

}  // namespace zolm::kit
