#include "dataentry/store/kiwork.h"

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

// A regular file of ours that no running program holds locked, left open
// (and locked) for the caller; a file that is not open otherwise.
kit::File unheld_work_file(const std::string& path, struct stat& st) {
    kit::File file;
    if (!file.open_path(path, kit::Access::read, kit::no_follow | kit::no_wait)) return file;
    const int fd = file.descriptor();
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        file.close();
    return file;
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
        const kit::File held = unheld_work_file(e.path, st);
        if (!held.is_open()) continue;
        // One just made may not be locked by its owner yet.
        if (now - st.st_mtime > 60) ::unlink(e.path.c_str());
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
    kit::File file;
    for (int attempt = 0; attempt < 3 && !file.is_open(); ++attempt) {
        if (file.open_path(name, kit::Access::create_new)) break;
        if (file.error() != EEXIST) return false;
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            // A link under the name is replaced, never written through.
            ::unlink(name.c_str());
            continue;
        }
        // Another ki in this directory holds its copy: that one stays.
        const kit::File old = unheld_work_file(name, st);
        if (!old.is_open()) return false;
        ::unlink(name.c_str());
    }
    if (!file.is_open()) return false;
    (void)::flock(file.descriptor(), LOCK_EX | LOCK_NB);
    file_ = std::move(file);
    name_ = work_file_path(name);
    slot_ = remove_on_exit(name_);
    if (!file_.write(bytes)) {
        remove();
        return false;
    }
    return true;
}

void ScreenCopy::remove() {
    if (!file_.is_open()) return;
    // At exit the table may have removed it already.
    const bool gone = slot_ >= 0 && !g_work_slots[static_cast<std::size_t>(slot_)].used;
    forget_on_exit(slot_);
    slot_ = -1;
    if (!gone) ::unlink(name_.c_str());
    file_.close();
}

}  // namespace zolm::ki
