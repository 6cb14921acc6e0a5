/*
 * Keeps a fixed table of scratch-file paths that an exit hook and signal handlers delete.
 * guard_scratch_files installs both once; name_scratch_file copies a path into a free slot and
 * forget_scratch_file frees it, each with the handled signals blocked. Naming and guarding can
 * come in either order, because the handlers read the table only when they run.
 */
#include "plot/graphics/ggscratch.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace zolm {

namespace {

// Signal handlers may only read plain memory and call unlink(): the names
// live in fixed buffers, a slot being in use when its first byte is not 0.
constexpr int kScratchSlots = 8;
// Room for a path and its terminating zero; a longer path is refused with -1.
constexpr std::size_t kScratchPathBytes = 4096;
std::array<std::array<char, kScratchPathBytes>, kScratchSlots> g_scratch_paths{};

constexpr std::array<int, 9> kScratchSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGSEGV,
                                                SIGBUS, SIGFPE, SIGILL,  SIGABRT};
// The actions replaced, at the same index as their signal, for the handler to restore.
std::array<struct sigaction, kScratchSignals.size()> g_scratch_old{};
bool g_scratch_guarded = false;

void unlink_scratch_files() {
    for (auto& p : g_scratch_paths) {
        if (p[0] == '\0') continue;
        ::unlink(p.data());
        // Clearing the slot keeps a later pass, such as the exit hook run after a handled signal,
        // from deleting the name again.
        p[0] = '\0';
    }
}

void on_scratch_signal(int sig) {
    unlink_scratch_files();
    // The signal being handled stays blocked until the handler returns, so the re-raised one then
    // reaches the restored action: the former handler or the default.
    for (std::size_t i = 0; i < kScratchSignals.size(); ++i)
        if (kScratchSignals[i] == sig) ::sigaction(sig, &g_scratch_old[i], nullptr);
    ::raise(sig);
}

// Slots change with the signals held, so a handler never sees half a name.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t all;
        sigemptyset(&all);
        for (int s : kScratchSignals) sigaddset(&all, s);
        ::sigprocmask(SIG_BLOCK, &all, &old_);
    }
    ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t old_{};
};

}  // namespace

void guard_scratch_files() {
    if (g_scratch_guarded) return;
    g_scratch_guarded = true;
    std::atexit(unlink_scratch_files);
    struct sigaction sa {};
    sa.sa_handler = on_scratch_signal;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < kScratchSignals.size(); ++i) ::sigaction(kScratchSignals[i], &sa, &g_scratch_old[i]);
}

int name_scratch_file(const std::string& path) {
    if (path.empty() || path.size() >= kScratchPathBytes) return -1;
    const HeldSignals held;
    for (int i = 0; i < kScratchSlots; ++i) {
        auto& p = g_scratch_paths[static_cast<std::size_t>(i)];
        if (p[0] != '\0') continue;
        std::memcpy(p.data(), path.c_str(), path.size() + 1);
        return i;
    }
    return -1;
}

void forget_scratch_file(int slot) {
    if (slot < 0 || slot >= kScratchSlots) return;
    const HeldSignals held;
    g_scratch_paths[static_cast<std::size_t>(slot)][0] = '\0';
}

}  // namespace zolm
