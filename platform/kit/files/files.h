// File services: existence, delete, copy, rename, and byte-position access
// through an owning handle. Every name is taken DOS-style (see names.h);
// a DOS device name is never taken for a file: NUL is the null device, CON
// the standard input or output, and a printer is refused (printer.h hands
// finished output to the printer).
#pragma once

#include "platform/kit/base/status.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zolm::kit {

// Whether a file (or directory) of that name exists.
bool file_exists(std::string_view name);
// What an existing name stands for when it is no regular file (links
// followed): "a folder", "a named pipe", "a socket", "a device"; nothing
// for a regular file, a DOS device name or a name that is not there.
std::optional<std::string> not_a_regular_file(std::string_view name);

// A named pipe to be read, held open while its writer is waited for: a
// pipe nobody writes to yet reads as empty at once, which a reader of
// instructions would take for a run of no problems. wait says line once
// and waits up to seconds (the run's ending signals end it meanwhile) for
// the first bytes or the writer's end; false when no writer came. The
// pipe stays open here until the object goes, so that what was written is
// kept for the reader's own open.
class PipeWriterWait {
public:
    PipeWriterWait() = default;
    PipeWriterWait(const PipeWriterWait&) = delete;
    PipeWriterWait& operator=(const PipeWriterWait&) = delete;
    ~PipeWriterWait();
    bool wait(const std::string& path, int seconds, const std::function<void(const std::string&)>& say);

private:
    int fd_ = -1;
};
// Whether the name, exactly as given, is an existing directory (or a link
// to one).
bool is_directory(std::string_view name);

// Whether files can be made beside the named file, in its directory: false
// on a read-only file system or in a directory the user may not write.
bool directory_writable(std::string_view name);

// Why the existing regular file at path (a local path, links followed) is
// not to be replaced or emptied: its owner made it read-only, so that this
// user may not write it, or no one may, as a DOS read-only file (which binds
// a privileged user too): "SHOWN is read-only: nothing was written".
// Nothing for a file that may be written, no file, or one of another kind.
std::optional<std::string> read_only_refusal(const std::string& shown, const std::string& path);

// Deletes a file; a directory or a device is refused, and so is a file
// another program holds (holders.h), naming it and that program.
Status delete_file(std::string_view name);

// Copies a file; the copy is written beside the target and renamed over it,
// so an old target survives a failed copy. The copy has the original's
// permissions from the moment it bears the target's name (a work file's
// never wider than its owner's).
Status copy_file(std::string_view from, std::string_view to);

// Renames a file, replacing a regular file of that name (any other kind of
// target, a symbolic link too, is refused); across file systems the file is
// copied and the original deleted once the copy is complete. A file another
// program holds, under either name, is refused (holders.h).
Status rename_file(std::string_view from, std::string_view to);

enum class Access {
    read,                 // must exist
    read_write,           // must exist
    open_create,          // read and write, created when missing, contents kept
    open_create_private,  // the same, a new file readable by its owner only
    create,               // write, created when missing, emptied when it exists
    append,               // write at the end, created when missing
    write,                // write, must exist, contents kept
    create_new,           // read and write, a new file only (never an existing
                          // one, nor through a link), readable by its owner only
};

// How open_path treats what it finds under the name. No open waits (on a
// FIFO without a writer or reader): a FIFO without a writer reads as empty,
// one without a reader is refused.
enum OpenOption : unsigned {
    open_plain = 0,  // links followed
    no_follow = 1,   // a symbolic link as the last component is refused (ELOOP)
    no_wait = 2,     // what every open does; kept for the callers that say so
    // Reads and writes go straight to the disk, past the system's cache:
    // buffers, positions and lengths then in whole blocks of kDirectBlock
    // bytes. A file system that takes no such transfers refuses the open.
    direct = 4,
};
inline constexpr std::size_t kDirectBlock = 4096;

// An open file, closed when the handle goes. Failures keep the system's
// error code, which error() reports until the next call succeeds.
class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens name (DOS-style; a name to be created keeps its last component
    // as given). Fails with a message naming the file.
    Status open(std::string_view name, Access access);
    // The same for a name taken as it stands (no DOS-style look-up, no DOS
    // device names), for system paths; options from OpenOption.
    Status open_path(const std::string& path, Access access, unsigned options = open_plain);
    // Opens the file that `same` has open once more (the same file, not a
    // name that may have changed), for writing, with options from
    // OpenOption.
    Status open_again(const File& same, unsigned options);
    // Takes over an open descriptor (for scratch files); a descriptor not
    // owned (the standard input or output) is never closed.
    void adopt(int fd, std::string name, bool owned = true);

    bool is_open() const { return fd_ >= 0; }
    const std::string& name() const { return name_; }
    int descriptor() const { return fd_; }

    // Reads up to buf.size() bytes at the current position: the count read,
    // 0 at the end, nothing on an error.
    std::optional<std::size_t> read(std::span<std::byte> buf);
    // Reads what one transfer gives (a terminal's line, what a pipe holds),
    // at most buf.size() bytes: 0 only at the end, nothing on an error.
    std::optional<std::size_t> read_some(std::span<std::byte> buf);
    // Writes all of data at the current position. A descriptor that does
    // not wait (a FIFO a unit writes) is waited on when its reader lags,
    // beside the ending signals (wait_for_room); a write the ending
    // actions give up fails with EAGAIN.
    bool write(std::span<const std::byte> data);
    // Reads or writes at a byte position without moving the current one.
    std::optional<std::size_t> read_at(std::uint64_t pos, std::span<std::byte> buf);
    bool write_at(std::uint64_t pos, std::span<const std::byte> data);
    bool seek(std::uint64_t pos);
    std::optional<std::uint64_t> tell();
    std::optional<std::uint64_t> size();
    bool sync();
    // Closes the file; a failing close (data not written) is reported.
    bool close();

    // Convenience forms for text.
    bool write(std::string_view text) { return write(std::as_bytes(std::span(text.data(), text.size()))); }

    int error() const { return error_; }
    std::string error_text() const;

private:
    bool fail();
    Status open_descriptor(const std::string& path, Access access, unsigned options);

    int fd_ = -1;
    bool owned_ = true;  // false for the standard streams taken for CON
    int error_ = 0;
    std::string name_;
};

}  // namespace zolm::kit
