// The lock a program holds while it writes back a settings file that other
// programs write too: it reads the file again, lays its own changes over
// what it finds and writes the whole file, and no other writer of that
// file may read or write between (else the changes of the one that wrote
// first are lost). Every writer of a shared settings file takes it around
// the whole read-merge-write.
//
// It is a lock (flock) on the folder the file lies in, links followed: one
// lock for every name of the file, there or not yet, that leaves nothing
// behind and ends with the process that holds it, however it ends.
#pragma once

#include <chrono>
#include <string_view>

#include "platform/kit/base/status.h"

namespace zolm::kit {

// How long a writer waits for another writer of the same folder's settings
// before it gives up; a writer holds the lock only while it writes.
inline constexpr std::chrono::milliseconds kSettingsLockWait{10000};

class SettingsLock {
public:
    // Takes the lock for the settings file name (DOS-style name, links
    // followed), waiting while another program holds it, for up to wait.
    // A folder this program cannot open for reading takes no lock: nothing
    // is shared through it (status succeeds).
    explicit SettingsLock(std::string_view name, std::chrono::milliseconds wait = kSettingsLockWait);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    // Success once held; a failure when another program kept it through the
    // whole wait: "cannot write NAME: another program is writing the
    // settings in its folder".
    const Status& status() const { return status_; }
    bool held() const { return fd_ >= 0 && status_.ok; }

private:
    int fd_ = -1;
    Status status_;
};

}  // namespace zolm::kit
