// Safe rewrite of a file: the new contents go to a new file in the same
// directory, which is renamed over the old one only when complete. The old
// file is never deleted first; a failed or abandoned rewrite leaves it as it
// was and removes the new file. A file with more than one hard link is not
// renamed over: once the new file is whole, its contents are written into
// the old file in place, so every link sees them, and the new file goes.
//
// Only a regular file, or a name that does not exist yet, is replaced so. A
// symbolic link is followed (through a chain of links) and what it names is
// rewritten, so the link stays; a dangling link gets the file it names. A
// device or FIFO is written straight through and never renamed over; a
// directory or any other kind of file is refused. A file another program
// holds (holders.h: its lock, its data file family's, a hold through a
// link) is refused, naming the file and that program, unless this program
// holds it too. An existing file is replaced only by a writer of its kind
// (kinds.h): the writer says what it writes, a person's file when it says
// nothing; a file of another of the package's kinds, or the file this
// program reads or shows, is refused with its kind named. A name the
// program gives itself (rewrite_own_file) and a declared work file are its
// own; a file it only holds while it writes it (a save file, a data file)
// meets a read-only mode as any file does, and a link under its name that
// leads to one of the package's own files is refused (own_refusal).
//
// A new file takes the mode the person's umask gives; only a work file
// (declared: work_file) is made for its owner alone (0600).
#pragma once

#include "platform/kit/base/status.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/kinds.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zolm::kit {

class SafeRewrite {
public:
    SafeRewrite() = default;
    ~SafeRewrite();  // abandons an uncommitted rewrite
    SafeRewrite(const SafeRewrite&) = delete;
    SafeRewrite& operator=(const SafeRewrite&) = delete;

    // Creates the new file beside target (DOS-style name), for output of
    // kind writes. NUL and CON are written directly; a printer is refused.
    Status begin(std::string_view target, FileKind writes = FileKind::person);
    // The same for a name taken as it stands (no DOS-style look-up, no DOS
    // device names), for programs given a system path.
    Status begin_path(const std::string& path, FileKind writes = FileKind::person);
    // The new file to write into.
    File& file() { return file_; }
    // Flushes the new file to disk, gives it the old file's permissions and
    // (where allowed) owner, a new file the usual permissions, and renames
    // it over the target (or, for a target with other hard links, writes it
    // into the target in place and removes it).
    Status commit();
    // Removes the new file; the target is untouched.
    void abandon();
    // Puts the new file of staged, begun beside a file in the same folder,
    // in place of this rewrite's new file: it is renamed over it and is
    // written and committed from here on; this one's goes, and staged is
    // left with nothing. Fails, both left as they were, when either writes
    // a device or FIFO, is not begun, or lies in another folder.
    Status take_over(SafeRewrite& staged);
    // Gives the new file mode (its permission bits) in place of the old
    // file's or the usual ones, as commit sets them: a copy takes its
    // original's. A work file's is only narrowed by it.
    void take_mode(unsigned mode) { mode_ = private_ ? mode_ & mode & 07777u : mode & 07777u; }

    // A target this program holds only to keep other writers off (not a
    // work file of its own) is committed as any other file: one with other
    // hard links is written into in place, so that every name sees it.
    void keep_links() { own_name_ = false; }

    const std::string& target() const { return target_; }
    const std::string& temp_name() const { return temp_; }
    // Whether the target is written straight through (a device or FIFO):
    // an abandoned rewrite cannot take back what was written.
    bool direct() const { return direct_; }
    // The file the new contents go to: the new file beside the target, or
    // the device or FIFO itself.
    const std::string& write_name() const { return direct_ ? target_ : temp_; }

private:
    File file_;
    std::string target_;
    std::string temp_;
    unsigned mode_ = 0644;
    bool had_old_ = false;  // the target existed: its owner is carried over
    bool private_ = false;  // a work file (work_file): never wider than its owner's
    unsigned uid_ = 0, gid_ = 0;
    bool active_ = false;
    bool direct_ = false;    // writing a device or FIFO: nothing to rename
    bool own_name_ = false;  // a work file or a name of the program's own: always renamed over
};

// Succeeds when a new file can be made beside target (DOS-style name,
// links followed), where SafeRewrite::begin makes one: one is made there
// and removed at once. Fails in begin's words, "cannot write a new file
// beside FILE: REASON", on a read-only file system or in a folder the user
// may not write.
Status new_file_room(std::string_view target);

// Succeeds when target (DOS-style name) is a regular file, through any
// symbolic links, or names nothing yet: what a file that is rewound and
// read back while it is written needs. A device name, a device, a FIFO or
// a directory fails with a message saying so; nothing is opened.
Status regular_target(std::string_view target);

// Rewrites target with whatever writer puts into the file; a writer that
// returns false abandons the rewrite (the message says so).
Status rewrite_file(std::string_view target, const std::function<bool(File&)>& writer,
                    FileKind writes = FileKind::person);
// Rewrites target with the given bytes or text.
Status rewrite_file(std::string_view target, std::span<const std::byte> data, FileKind writes = FileKind::person);
Status rewrite_file(std::string_view target, std::string_view text, FileKind writes = FileKind::person);

}  // namespace zolm::kit
