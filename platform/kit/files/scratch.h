// Scratch files: unique names in the temporary directory, created
// exclusively with mode 0600 so no other user can read or plant them.
#pragma once

#include "platform/kit/base/status.h"
#include "platform/kit/files/files.h"

#include <string>
#include <string_view>

namespace zolm::kit {

// The temporary directory: TMPDIR, TEMP or TMP (the first that names an
// existing directory), else "/tmp".
std::string temp_directory();

// The unique part of the names the kit gives the files it makes beside a
// person's (scratch files, a rewrite's new file): six characters of
// [A-Za-z0-9], four of them random and the last two a check over the text
// that stands before them in the name and the four. A sweep removes only
// names that carry it, so a person's file of the same shape
// ("notes.ki123456.tmp") is never taken for a leftover of the package.
bool carries_mark(std::string_view before, std::string_view six);
// Makes a new file where + before + a marked unique part + after, as
// mkostemps does (created exclusively, mode 0600, close-on-exec, never
// through a link; a name taken already is tried again with another unique
// part). before and after hold no "/"; where is a directory ending in "/",
// or empty for the working directory. Returns the open descriptor and sets
// path, or -1 with errno set.
int create_marked(std::string_view where, std::string_view before, std::string_view after, std::string& path);

// A scratch file, open for reading and writing. Deleted when the handle
// goes unless keep() was called.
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
    // The file stays after the handle goes.
    void keep() { keep_ = true; }
    // Holds the file under the name again after it was replaced by a
    // rename (a rewrite of it): the sweep of another program's start
    // spares only a file some program holds. False when the name no longer
    // names a regular file of this user's.
    bool hold_again();

private:
    void discard();

    File file_;
    std::string name_;
    bool keep_ = false;
};

// A scratch file for a layer that opens files by name (the unit table, a
// converter): made as above and held (its descriptor kept open and locked)
// for as long as held lives, so that a sweep never takes it away while it
// is used; removed when held goes. name receives its name.
Status make_scratch_name(std::string_view prefix, std::string_view suffix, ScratchFile& held, std::string& name);

// Creates a scratch file named prefix + unique part in the temporary
// directory and removes its name at once: the file lives as long as the
// descriptor, which the caller owns (fd); name is the name it had. No
// terminating signal comes between the making and the removal.
Status make_unnamed_scratch(std::string_view prefix, int& fd, std::string& name);

}  // namespace zolm::kit
