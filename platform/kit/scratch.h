// Scratch files: unique names in the temporary directory, created
// exclusively with mode 0600 so no other user can read or plant them.
#pragma once

#include "platform/kit/files.h"
#include "platform/kit/status.h"

#include <string>
#include <string_view>

namespace zolm::kit {

// The temporary directory: TMPDIR, TEMP or TMP (the first that names an
// existing directory), else "/tmp".
std::string temp_directory();

// A scratch file, open for reading and writing. Deleted when the handle
// goes unless keep() was called, and when the program ends, by exit or by
// a terminating signal (workfile.h); it holds a lock while it is open, so a
// sweep never takes it from a running program.
class ScratchFile {
public:
    ScratchFile() = default;
    ~ScratchFile();
    ScratchFile(ScratchFile&& other) noexcept;
    ScratchFile& operator=(ScratchFile&& other) noexcept;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Creates prefix + unique part + suffix in dir (the temporary directory
    // when dir is empty). Prefix and suffix must not hold "/".
    Status create(std::string_view prefix, std::string_view suffix, std::string_view dir = {});

    File& file() { return file_; }
    const std::string& name() const { return name_; }
    // The file stays after the handle goes, and after the program.
    void keep();

private:
    void discard();

    File file_;
    std::string name_;
    bool keep_ = false;
};

// Creates a scratch file as above, closes it and returns its name, for a
// layer that opens files by name. The caller deletes it; the end of the
// program removes it in any case.
Status make_scratch_name(std::string_view prefix, std::string_view suffix, std::string& name);

}  // namespace zolm::kit
