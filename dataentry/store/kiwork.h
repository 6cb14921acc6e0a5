// The work files ki keeps while it runs (the case store's copy of a case
// file, the screen copy): each is locked while it is in use and removed on
// every way out, signals included; a start removes those that a run killed
// outright left behind.
#pragma once

#include <string>
#include <string_view>

#include "platform/kit/scratch.h"
#include "platform/kit/status.h"

namespace zolm::ki {

// A work file: a scratch file named <prefix>ki<unique part><suffix>, locked
// while it is open and removed when it goes, at exit, or when a signal ends
// the program (platform/kit/ending.h).
class WorkFile {
public:
    WorkFile() = default;
    ~WorkFile();
    WorkFile(WorkFile&& other) noexcept;
    WorkFile& operator=(WorkFile&& other) noexcept;
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // In dir, the temporary directory when empty.
    kit::Status create(std::string_view prefix, std::string_view suffix, std::string_view dir = {});
    kit::File& file() { return scratch_.file(); }
    const std::string& name() const { return scratch_.name(); }

private:
    void release();
    kit::ScratchFile scratch_;
};

// Removes the work files with the suffix in dir (the temporary directory
// when empty) that no running program holds and that were left for more
// than a minute: those of runs that were killed outright.
void sweep_work_files(std::string_view suffix, std::string_view dir = {});

// The screen copy "scr.tmp" in the working directory, written at start and
// removed on every way out. A copy another ki in the same directory holds
// is left alone (nothing reads the file back); a stale one is replaced.
class ScreenCopy {
public:
    ScreenCopy() = default;
    ~ScreenCopy();
    ScreenCopy(const ScreenCopy&) = delete;
    ScreenCopy& operator=(const ScreenCopy&) = delete;
    // Writes bytes as the copy: false when it could not be written.
    bool write(std::string_view bytes, const std::string& name = "scr.tmp");
    void remove();

private:
    kit::File file_;
    std::string name_;
};

}  // namespace zolm::ki
