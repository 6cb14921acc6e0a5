// The work files ki keeps while it runs (the case store's copy of a case
// file, the screen copy): each is locked while it is in use and removed on
// every way out, signals included; a start removes those that a run killed
// outright left behind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/base/status.h"
#include "platform/kit/files/scratch.h"

namespace zolm::ki {

// A work file: a scratch file named <prefix>ki<unique part><suffix>, locked
// while it is open and removed when it goes, at exit, or when a signal ends
// the program (platform/kit/base/ending.h).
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
// when empty) that no running program holds: those of runs that were
// killed outright, with the other scratch kinds ki declares (the kit's
// sweep of a scratch folder, kit::sweep_scratch_folder).
void sweep_work_files(std::string_view suffix, std::string_view dir = {});

// The screen copy: a work file "scr.ki<unique part>.tmp" in the temporary
// directory, written at start and removed on every way out. A file of the
// user's in the working directory is never touched, whatever its name.
class ScreenCopy {
public:
    // Writes bytes as the copy: false when it could not be written.
    bool write(std::string_view bytes);
    void remove() { file_ = WorkFile(); }
    const std::string& name() const { return file_.name(); }

private:
    WorkFile file_;
};

// The files of fixed names ki writes in the working directory (the error
// file of an import, the scratch files of the printed reports), as this run
// left them. A file found under such a name is ki's own only when this run
// wrote it and it has not changed since; any other file there (one of the
// user's, one an earlier run left, a link) is replaced only when the user
// says so.
class WrittenFiles {
public:
    // Whether name names nothing, or the file this run last wrote under it,
    // unchanged.
    bool ours(const std::string& name) const;
    // Notes the file now under name as this run's.
    void note(const std::string& name);

private:
    struct Mark {
        std::string name;
        unsigned long long device = 0, inode = 0;
        long long size = 0, changed_s = 0, changed_ns = 0;
    };
    std::vector<Mark> marks_;
};

}  // namespace zolm::ki
