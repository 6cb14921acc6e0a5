// Writes that meet an existing file: the one way every road that writes a
// file a person names or owns (a save, a save as, an export, a report, a
// listing, a plot file, a settings file) decides what happens to what is
// there already, so that no road can forget it.
//
// - A stamp (device, inode, size, change time) taken when a program reads a
//   file tells it later whether another program changed the file meanwhile.
// - same_file tells an output that is an input of the same run, by device
//   and inode (any spelling, any case, through links), before anything is
//   removed.
// - check_write takes a rule (replace, ask, refuse; the old file kept as a
//   .BAK copy; the file as read, which must be unchanged; a check that an
//   existing file is the program's own kind before it appends) and says
//   whether the write may go on. The question, when the rule asks one, goes
//   to the caller's ask function: the kit has no screen of its own.
#pragma once

#include "platform/kit/base/status.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/kinds.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::kit {

// A file as a program saw it. exists is false for a name that gives no file.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t mtime_ns = 0;  // the last change of the contents

    // The same file with the same contents as far as the system tells.
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file name gives (DOS-style; links followed).
FileStamp stamp_file(std::string_view name);
// The stamp of an open file.
FileStamp stamp_open_file(int fd);

// Whether two names give one existing file (device and inode, through links,
// whatever their spelling and case). A name that gives nothing is the same
// file as no other.
bool same_file(std::string_view a, std::string_view b);

// Words for how the file under name differs from the stamp taken when it was
// read ("it was removed", "it grew from 2,186 to 4,338 bytes", "it was
// replaced by another file", "it was changed"); empty when it did not.
std::string change_since(const FileStamp& seen, std::string_view name);

// What a write does when the name gives an existing file.
enum class WhenExists {
    replace,  // write over it (after the other checks of the rule)
    ask,      // ask the person first; "no" leaves the file as it was
    refuse,   // never write over it
};

struct KeepRule {
    WhenExists when_exists = WhenExists::ask;
    // Before an existing file is replaced, copy it to this name (a NAME.BAK
    // beside it); empty keeps no copy.
    std::string backup;
    // The file as this program read it: when the file on disk is no longer
    // that one, the write is refused (or asked about, under ask) with words
    // that name the change.
    std::optional<FileStamp> read_as;
    // For a road that adds to an existing file: whether the file is of the
    // program's own kind; one that is not is never written.
    std::function<bool(std::string_view name)> own_kind;
    // How the file is named in messages ("plot file", "data file").
    std::string what = "file";
    // The kind of file the write makes (kinds.h): an existing file of
    // another of the package's kinds is refused, its kind named, and so is
    // a file another program holds, both before any question.
    FileKind writes = FileKind::person;
};

// How check_write came out.
struct [[nodiscard]] WriteCheck : Status {
    bool existed = false;    // the name gave an existing file
    bool cancelled = false;  // the person answered no: nothing to report as an error
};

// The question to show, and the answer: true to go on.
using AskFunction = std::function<bool(const std::string& question)>;

// Decides whether target may be written under rule, asking through ask where
// the rule says so (ask may be empty where no one can answer: a question is
// then a refusal). On success the backup, if the rule names one, is made.
// A failure's message names the file and why it was left as it was.
WriteCheck check_write(std::string_view target, const KeepRule& rule, const AskFunction& ask = {});

// The question check_write asks for an existing file: "Replace NAME? (y/n)".
std::string replace_question(std::string_view target);

// A file of a fixed layout as this program last read or wrote it, in the
// form it writes, and its name: the base of merge_changes; empty until the
// program has done either.
struct FileAsRead {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// A file of a fixed layout that this program writes back whole, while
// another program may have written it since this one read it: every byte
// in which mine differs from base (the file as this program read or last
// wrote it) laid over theirs (the file as it is now), so that only what
// this program changed is applied. Where theirs holds no such byte (it is
// shorter, or a size of its own), mine is taken whole.
std::vector<std::uint8_t> merge_changes(std::span<const std::uint8_t> base, std::span<const std::uint8_t> mine,
                                        std::span<const std::uint8_t> theirs);

// The name of the backup of a file: its extension replaced by ".BAK"
// ("b.KIA" -> "b.BAK"), or ".BAK" added to a name without one.
std::string backup_name(std::string_view target);

}  // namespace zolm::kit
