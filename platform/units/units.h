// Record input and output on numbered units (0..999).
//
// A Units object owns the files connected to unit numbers.  Formatted
// sequential files are text files of lines; unformatted sequential files
// hold framed binary records (see framing.h); direct-access files hold
// records of a fixed length addressed by number.  Units 5 and 6 are the
// standard input and the console until they are opened on a file, and
// return to them when closed.
//
// Every routine returns an I/O status (iostat.h): 0 ok, -1 end of file,
// positive an error; nothing throws for an I/O failure.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/files/kinds.h"
#include "platform/units/format.h"

namespace zolm::units {

class WriteWatch;  // bytefile.h

enum class Status { Old, New, Unknown, Scratch };
enum class Access { Sequential, Direct };
enum class Form { Formatted, Unformatted };
// What the caller does with the file. A writer (Write) that may not write
// it is refused at the open with the system's reason (open_error): a file
// the system will not open for writing, a read-only disk, and a regular file
// with no write bit at all, which keeps off a privileged user too, as a
// read-only file of the kit does. A reader (Read) opens it for reading
// only. A caller that reads the file and may also write it (an input data
// file that may be the output save file too) gets a file it may only read
// opened for reading; a write then fails with the reason.
enum class Action { Read, Write, ReadWrite };

struct OpenSpec {
    std::string file;  // ignored for Scratch
    Status status = Status::Unknown;
    Action action = Action::ReadWrite;
    Access access = Access::Sequential;
    Form form = Form::Formatted;
    bool append = false;            // start at the end of the file
    bool carriage_control = false;  // formatted: first character of each line is a control
    std::int64_t recl = 0;          // direct access: bytes per record
    // The file is flushed to disk when complete (a new file renamed over an
    // old one): its bytes are sent on to the disk as they are written.
    bool write_through = false;
    // Seconds to wait for the file's lock (the one a save file is written
    // under, kit::WorkLock), held for as long as the unit is open, so that
    // two runs appending to one file take turns and each part arrives
    // whole; -1 takes none. A file whose lock cannot be made at all (a
    // directory the run may not write) is opened without it; one still
    // held by another program when the time is up is refused (EBUSY).
    int lock_wait = -1;
    // Told once, as soon as the open must wait for that lock: the whole
    // line to put on the console at once, with its line end (" NAME is in
    // use by another program (PROGRAM, process N): waiting for it at most S seconds
    // ...", kit::wait_for_lock).
    std::function<void(const std::string& message)> on_wait;
    // What the unit holds the file as, said in its lock's record (a run's
    // listing): another program's writer of another kind refuses it at
    // once, before a byte is written, rather than waiting for it.
    kit::FileKind holds = kit::FileKind::none;
};
// How long a run waits for another run appending to the same file.
inline constexpr int kAppendLockWait = 300;

inline constexpr int kMaxUnit = 999;
inline constexpr int kInputUnit = 5;
inline constexpr int kConsoleUnit = 6;
// Longest formatted line read or written, and longest framed record read.
inline constexpr std::size_t kMaxLine = 1 << 20;

struct Unit;
class LineWork;

// What a line read through read_prepared_line was prepared by on the
// reading thread (nullptr: it was read the ordinary way) and its results.
struct PreparedLine {
    const LineWork* work = nullptr;
    const std::byte* extra = nullptr;
};

class Units {
public:
    Units();
    ~Units();
    Units(const Units&) = delete;
    Units& operator=(const Units&) = delete;

    // Connects a file to the unit (a unit already open is closed first).
    int open(int unit, const OpenSpec& spec);
    // Closes the unit; a scratch file is removed.  Closing a unit that is
    // not open does nothing.  err, when given, receives the errno of a
    // failed close (the unit is gone by then). A marked addition that lost
    // bytes, up to the close's own last write, is taken back
    // (take_back_addition); taken_back, when given, says so.
    int close(int unit, int* err = nullptr, bool* taken_back = nullptr);
    // Whether a file (or the console) is connected to the unit.
    bool is_open(int unit) const;
    // The file name the unit is open on ("" for the console, the generated
    // name for a scratch file).
    std::string file_name(int unit) const;
    // The last errno of the unit after IOS_SYSTEM.
    int system_error(int unit) const;
    // The errno of the last open that the system refused (IOS_SYSTEM), 0
    // after one that it did not: the unit is not open to ask.
    int open_error() const { return open_error_; }

    // Positions at the first record.
    int rewind(int unit);
    // Steps back over one record (a text line or a framed record); after an
    // end of file, steps back over the end of file only.
    int backspace(int unit);
    // Ends the file at the position; later reads give end of file.
    int endfile(int unit);
    // Writes out buffered bytes.
    int flush(int unit);
    // A file written in order and read only after it is written: its full
    // buffers are written on a thread of its own (ByteFile::write_behind),
    // where the process has a second core.
    int write_behind(int unit);
    // For a follower of what a sequential unit writes: a descriptor of its
    // own on the unit's file, for positioned reads (the caller closes it;
    // -1 when there is none), and the bytes of each write shown to watch
    // once the file holds them, from the position now (null: no longer; a
    // unit not open is left alone).
    int reading_descriptor(int unit) const;
    int report_writes(int unit, std::shared_ptr<WriteWatch> watch);
    // Ends a carriage-control line now (its line end otherwise waits for
    // the next line) and writes it out: a line that must stand alone.
    int end_line(int unit);
    // Sequential, on a file that can be positioned: the byte position, and
    // a return to a position taken so (the next write ends the file
    // there), for a writer that takes back records after a failed write.
    int position(int unit, std::int64_t& pos);
    int reposition(int unit, std::int64_t pos);
    // Sequential, on a file that can be positioned: a writer that adds to
    // an existing file marks where its addition starts (the position), and
    // the bytes from there to the file's end it will write over are kept
    // (IOS_TOO_LONG for more than kMaxLine of them: nothing is marked).
    // take_back_addition returns the file to how it stood at the mark, for
    // an addition that failed part way: what was not written yet is
    // dropped, the file is cut at the mark and the kept bytes are put back
    // (the space the addition took makes room for them); IOS_WRONG_ACCESS
    // when nothing is marked. A mark lasts until the next one or the close.
    int mark_addition(int unit);
    int take_back_addition(int unit);
    // Whether a write of the addition marked on the unit was lost: closing
    // the unit then takes the addition back as take_back_addition does.
    bool addition_lost(int unit) const;

    // Formatted sequential: one line without its line end (LF or CR LF; a
    // byte-order mark at the start of the file is skipped).  A line longer
    // than kMaxLine gives IOS_TOO_LONG; reading stops at the limit, so a
    // file that never ends its line is not read on for ever, and further
    // reads give IOS_TOO_LONG until the unit is rewound or backspaced.
    int read_line(int unit, std::string& line);
    // Formatted sequential on a regular file: from now on the lines are
    // read ahead on a thread of their own and prepared there by work (see
    // read_ahead.h), when at least `least` bytes follow the position; on
    // threads threads (0: as many as pay for the bytes left,
    // read_ahead_threads). Where the process has a single core to run on
    // (usable_cores), or threads is negative, no thread is started: the
    // reader reads the lines a block at a time and prepares them itself.
    // True when it started. Every other call on the unit (read_line too) first stops
    // it, the unit left just after the last line taken, as if read the
    // ordinary way.
    bool start_read_ahead(int unit, std::shared_ptr<const LineWork> work, std::int64_t least, int threads = 0);
    // Ends a reading ahead started on the unit (nothing when none runs).
    void stop_read_ahead(int unit);
    // read_line, for a unit that may read ahead, the line in text: a line
    // read ahead comes prepared (prepared.work set) and stays where it was
    // read (valid until the next call on the unit); after the lines read
    // ahead, and on a unit that does not read ahead, lines are read into
    // line as read_line reads them (prepared.work nullptr).
    int read_prepared_line(int unit, std::string& line, std::string_view& text, PreparedLine& prepared);
    // What the last line read_prepared_line gave was prepared by (empty
    // after any other call on the unit).
    PreparedLine last_prepared(int unit) const;
    // The line read_prepared_line would give next when it is one read
    // ahead, left for it: false when there is none (the unit does not
    // read ahead, or its reading ahead is over). take_prepared then takes
    // it as read_prepared_line would have; any other call leaves it.
    bool peek_prepared(int unit, std::string_view& text, PreparedLine& prepared) const;
    void take_prepared(int unit);
    // Formatted sequential: one line.  With carriage control the first
    // character is the control: "1" starts a new page (form feed), "+"
    // overprints the previous line, "0" leaves an empty line, anything else
    // starts a new line; it is not written itself.
    int write_line(int unit, std::string_view line);

    // Unformatted sequential: one framed record.
    int read_record(int unit, std::vector<std::uint8_t>& data);
    // Unformatted sequential: one framed record; open_marker writes the
    // 4-byte leading marker.
    int write_record(int unit, std::span<const std::uint8_t> data, bool open_marker = false);
    // A record written in pieces: a 4-byte leading marker patched by end_record.
    int begin_record(int unit);
    int write_part(int unit, std::span<const std::uint8_t> data);
    int end_record(int unit);

    // Direct access: record number rec (1..).  A shorter record written is
    // padded (zero bytes, or blanks in a formatted file).
    int read_direct(int unit, std::int64_t rec, std::vector<std::uint8_t>& data);
    int write_direct(int unit, std::int64_t rec, std::span<const std::uint8_t> data);

    // Formatted sequential through an edit-descriptor format.
    int write_formatted(int unit, const Format& format, std::span<const OutItem> items);
    int read_formatted(int unit, const Format& format, std::span<const InItem> items);

private:
    friend class RecordPort;
    // The unit, its reading ahead stopped (peek leaves it running).
    Unit* find(int unit, int& status) const;
    Unit* peek(int unit, int& status) const;
    std::vector<std::unique_ptr<Unit>> units_;
    std::uint64_t generation_ = 0;  // counts opens and closes
    int open_error_ = 0;            // errno of the last refused open
};

// One unit's framed records read or written in a run of calls (a data set
// copied case by case): the unit is looked up and checked once, and while
// no unit is opened or closed, a record that lies in the file buffer (or
// fits into it) is read or written there without the checks of each call.
// Every other state goes through Units, with the same results and status.
class RecordPort {
public:
    RecordPort(Units& units, int unit) : units_(units), unit_(unit) {}
    // One framed record: view holds its data bytes until the next call on
    // the port or the unit.
    int read(std::span<const std::uint8_t>& view);
    int write(std::span<const std::uint8_t> data, bool open_marker = false);
    // One framed record of the bytes of data followed by those of more, as
    // if joined first: both go straight into the file buffer.
    int write(std::span<const std::uint8_t> data, std::span<const std::uint8_t> more, bool open_marker = false);
    // Room in the file buffer for one framed record of n data bytes, its
    // markers written around it: the caller puts the data bytes there
    // before any other call on the port or the unit. Null where the record
    // cannot go there so (write() then writes it).
    std::uint8_t* reserve(std::size_t n);
    int unit() const { return unit_; }
    Units& units() const { return units_; }

private:
    // The unit while it is open for unformatted sequential transfer.
    Unit* current();
    Units& units_;
    int unit_;
    Unit* u_ = nullptr;
    std::uint64_t generation_ = ~std::uint64_t{0};
    std::vector<std::uint8_t> spill_;  // a record read the ordinary way
};

// Reads items from a text (an internal file of one record per element).
int read_internal(std::span<const std::string_view> records, const Format& format, std::span<const InItem> items);
int read_internal(std::string_view text, const Format& format, std::span<const InItem> items);

}  // namespace zolm::units
