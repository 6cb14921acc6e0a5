#include "dataentry/store/kiwork.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/kit/dirsearch.h"

namespace zolm::ki {

namespace {

// The names to remove on the way out. A signal handler can reach nothing
// else, so the table is kept at file scope, with room for the names in
// place: nothing is allocated while a handler reads it.
constexpr std::size_t kWorkNameRoom = 4096;
struct WorkSlot {
    volatile std::sig_atomic_t used = 0;
    char path[kWorkNameRoom] = {};
};
std::array<WorkSlot, 16> g_work_slots;

constexpr std::array<int, 9> kEndingSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGSEGV,
                                               SIGBUS, SIGFPE, SIGILL,  SIGABRT};
std::array<struct sigaction, kEndingSignals.size()> g_work_old_actions{};
bool g_work_watched = false;

// Only calls that are safe in a signal handler.
void remove_work_files() {
    for (auto& slot : g_work_slots) {
        if (slot.used) {
            slot.used = 0;
            ::unlink(slot.path);
        }
    }
}

void on_work_signal(int sig) {
    remove_work_files();
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
        if (kEndingSignals[i] == sig) ::sigaction(sig, &g_work_old_actions[i], nullptr);
    ::raise(sig);
}

// A regular file of ours that no running program holds locked; fd is left
// open (and locked) for the caller, -1 otherwise.
int unheld_work_file(const char* path, struct stat& st) {
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string work_file_path(const std::string& name) {
    std::error_code ec;
    const auto p = std::filesystem::absolute(name, ec);
    return ec ? name : p.string();
}

}  // namespace

int remove_on_exit(const std::string& path) {
    if (path.empty() || path.size() >= kWorkNameRoom) return -1;
    for (std::size_t i = 0; i < g_work_slots.size(); ++i) {
        WorkSlot& slot = g_work_slots[i];
        if (slot.used) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used = 1;
        return static_cast<int>(i);
    }
    return -1;
}

void forget_on_exit(int slot) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < g_work_slots.size())
        g_work_slots[static_cast<std::size_t>(slot)].used = 0;
}

void watch_work_files() {
    if (g_work_watched) return;
    g_work_watched = true;
    std::atexit(remove_work_files);
    struct sigaction sa {};
    sa.sa_handler = on_work_signal;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        ::sigaction(kEndingSignals[i], nullptr, &g_work_old_actions[i]);
        // A signal the program was started to ignore stays ignored.
        if (g_work_old_actions[i].sa_handler == SIG_IGN) continue;
        ::sigaction(kEndingSignals[i], &sa, nullptr);
    }
}

void sweep_work_files(std::string_view suffix, std::string_view dir) {
    if (suffix.find('/') != std::string_view::npos) return;
    std::string where = dir.empty() ? kit::temp_directory() : std::string(dir);
    if (where.back() != '/') where += '/';
    const std::time_t now = std::time(nullptr);
    for (const kit::DirEntry& e : kit::find_files(where + "*.ki??????" + std::string(suffix))) {
        struct stat st {};
        const int fd = unheld_work_file(e.path.c_str(), st);
        if (fd < 0) continue;
        // One just made may not be locked by its owner yet.
        if (now - st.st_mtime > 60) ::unlink(e.path.c_str());
        ::close(fd);
    }
}

WorkFile::~WorkFile() { release(); }

WorkFile::WorkFile(WorkFile&& other) noexcept : scratch_(std::move(other.scratch_)), slot_(other.slot_) {
    other.slot_ = -1;
}

WorkFile& WorkFile::operator=(WorkFile&& other) noexcept {
    if (this != &other) {
        release();
        scratch_ = std::move(other.scratch_);
        slot_ = other.slot_;
        other.slot_ = -1;
    }
    return *this;
}

void WorkFile::release() {
    forget_on_exit(slot_);
    slot_ = -1;
    scratch_ = kit::ScratchFile();
}

kit::Status WorkFile::create(std::string_view prefix, std::string_view suffix, std::string_view dir) {
    release();
    kit::ScratchFile fresh;
    if (auto s = fresh.create(std::string(prefix) + "ki", suffix, dir); !s) return s;
    // Held while it is in use, so that a sweep leaves it alone.
    (void)::flock(fresh.file().descriptor(), LOCK_EX | LOCK_NB);
    scratch_ = std::move(fresh);
    slot_ = remove_on_exit(work_file_path(scratch_.name()));
    return {};
}

ScreenCopy::~ScreenCopy() { remove(); }

bool ScreenCopy::write(std::string_view bytes, const std::string& name) {
    remove();
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) break;
        if (errno != EEXIST) return false;
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            // A link under the name is replaced, never written through.
            ::unlink(name.c_str());
            continue;
        }
        // Another ki in this directory holds its copy: that one stays.
        const int old = unheld_work_file(name.c_str(), st);
        if (old < 0) return false;
        ::unlink(name.c_str());
        ::close(old);
    }
    if (fd < 0) return false;
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    fd_ = fd;
    name_ = work_file_path(name);
    slot_ = remove_on_exit(name_);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            remove();
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void ScreenCopy::remove() {
    if (fd_ < 0) return;
    // At exit the table may have removed it already.
    const bool gone = slot_ >= 0 && !g_work_slots[static_cast<std::size_t>(slot_)].used;
    forget_on_exit(slot_);
    slot_ = -1;
    if (!gone) ::unlink(name_.c_str());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace zolm::ki
