#include "platform/kit/files/scratch.h"

#include "platform/kit/files/workfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

namespace zolm::kit {

namespace {

bool is_directory(const char* path) {
    struct stat st {};
    return path != nullptr && *path != '\0' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string temp_directory() {
    for (const char* var : {"TMPDIR", "TEMP", "TMP"}) {
        const char* value = std::getenv(var);
        if (is_directory(value)) return value;
    }
    return "/tmp";
}

ScratchFile::~ScratchFile() { discard(); }

ScratchFile::ScratchFile(ScratchFile&& other) noexcept
    : file_(std::move(other.file_)), name_(std::move(other.name_)), keep_(other.keep_) {
    other.name_.clear();
}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
    if (this != &other) {
        discard();
        file_ = std::move(other.file_);
        name_ = std::move(other.name_);
        keep_ = other.keep_;
        other.name_.clear();
    }
    return *this;
}

void ScratchFile::discard() {
    file_.close();
    if (!name_.empty()) {
        // A kept file leaves the list of files the end of the program
        // removes; another is removed now.
        if (!keep_) ::unlink(name_.c_str());
        keep_at_exit(name_);
    }
    name_.clear();
    keep_ = false;
}

Status ScratchFile::create(std::string_view prefix, std::string_view suffix, std::string_view dir) {
    discard();
    if (prefix.find('/') != std::string_view::npos || suffix.find('/') != std::string_view::npos ||
        prefix.find('\0') != std::string_view::npos || suffix.find('\0') != std::string_view::npos ||
        dir.find('\0') != std::string_view::npos)
        return Status::failure("scratch file prefix or suffix holds a separator");
    std::string where = dir.empty() ? temp_directory() : std::string(dir);
    if (where.back() != '/') where += '/';
    std::string pattern = where + std::string(prefix) + "XXXXXX" + std::string(suffix);
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    ExitSignalsHeld held;  // made and registered before a signal can end the program
    // mkostemps opens with O_CREAT | O_EXCL and mode 0600.
    int fd = ::mkostemps(buf.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) return Status::failure(system_message("cannot create a scratch file in", where, errno));
    name_ = buf.data();
    file_.adopt(fd, name_);
    keep_ = false;
    hold_file(fd);
    remove_at_exit(name_);
    return Status::success();
}

Status make_unnamed_scratch(std::string_view prefix, int& fd, std::string& name) {
    fd = -1;
    std::string where = temp_directory();
    if (where.back() != '/') where += '/';
    std::string path = where + std::string(prefix) + "XXXXXX";
    ExitSignalsHeld held;
    // mkostemp opens with O_CREAT | O_EXCL and mode 0600.
    const int made = ::mkostemp(path.data(), O_CLOEXEC);
    if (made < 0) return Status::failure(system_message("cannot create a scratch file in", where, errno));
    ::unlink(path.c_str());  // gone with the last descriptor, even after a crash
    fd = made;
    name = path;
    return Status::success();
}

bool ScratchFile::hold_again() {
    if (name_.empty()) return false;
    const int fd = ::open(name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return false;
    }
    file_.close();
    file_.adopt(fd, name_);
    return hold_file(fd);
}

Status make_scratch_name(std::string_view prefix, std::string_view suffix, ScratchFile& held, std::string& name) {
    if (Status st = held.create(prefix, suffix); !st) return st;
    name = held.name();
    return Status::success();
}

}  // namespace zolm::kit
