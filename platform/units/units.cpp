// The unit table: opening, closing and positioning files on unit numbers,
// and formatted (text line) and unformatted (framed record) sequential
// transfer.  Direct access and formatted transfer are in units_direct.cpp.
#include "platform/units/units.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/kit/files/scratch.h"
#include "platform/kit/files/writepath.h"
#include "platform/units/framing.h"
#include "platform/units/iostat.h"
#include "platform/units/unit_state.h"

namespace zolm::units {

namespace {

// Units 5 and 6 when no file is open on them.
std::unique_ptr<Unit> make_console(int number) {
    auto u = std::make_unique<Unit>();
    u->console = true;
    u->spec.form = Form::Formatted;
    u->spec.carriage_control = number == kConsoleUnit;
    u->readonly = number == kInputUnit;
    u->file.attach(number == kInputUnit ? 0 : 1, false);
    return u;
}

}  // namespace

int sys_fail(Unit& u, int err) {
    u.err = err;
    return IOS_SYSTEM;
}

// Ends what a write left pending: the line end of a carriage-control line
// and a record written in pieces.
int settle(Unit& u) {
    int st = IOS_OK;
    if (u.in_record) st = finish_open_record(u);
    if (u.line_open) {
        u.line_open = false;
        const std::uint8_t nl = '\n';
        if (int e = u.file.write({&nl, 1})) return sys_fail(u, e);
    }
    return st;
}

namespace {

// Whether the process may not write a file of size bytes (ulimit -f): past
// the limit no write goes through, not even one in place.
bool past_size_limit(std::int64_t size) {
    struct rlimit limit {};
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace

// Before a sequential write: a write ends the file after the new record.
// An addition marked on a file that already ends past the file-size limit
// is refused before the cut: the bytes it would write over could never be
// put back.
int prepare_write(Unit& u) {
    if (u.readonly) return sys_fail(u, u.readonly_err);
    u.eof = false;
    if (!u.last_write && u.file.seekable() && u.file.tell() < u.file.size()) {
        if (u.addition_at >= 0 && u.file.tell() >= u.addition_at && past_size_limit(u.file.size()))
            return sys_fail(u, EFBIG);
        if (int e = u.file.truncate()) return sys_fail(u, e);
    }
    u.last_write = true;
    return IOS_OK;
}

namespace {

// A framed record of data and then more at the position, the unit ready
// for it.
int put_framed(Unit& u, std::span<const std::uint8_t> data, bool open_marker, std::span<const std::uint8_t> more = {}) {
    std::array<std::uint8_t, 4> lead{}, trail{};
    const std::size_t length = data.size() + more.size();
    const int n = put_leading_marker(length, open_marker, lead);
    const int m = put_trailing_marker(length, n, trail);
    if (int e = u.file.write_framed(lead, static_cast<std::size_t>(n), data, trail, static_cast<std::size_t>(m), more))
        return sys_fail(u, e);
    return IOS_OK;
}

}  // namespace

int finish_open_record(Unit& u) {
    u.in_record = false;
    std::array<std::uint8_t, 4> lead{};
    put_leading_marker(u.record_len, true, lead);
    if (int e = u.file.patch(u.record_start, lead)) return sys_fail(u, e);
    std::array<std::uint8_t, 4> trail{};
    int m = put_trailing_marker(u.record_len, 4, trail);
    if (int e = u.file.write({trail.data(), static_cast<std::size_t>(m)})) return sys_fail(u, e);
    return IOS_OK;
}

namespace {
int take_back(Unit& u);
}  // namespace

Units::Units() : units_(kMaxUnit + 1) {
    for (int n : {kInputUnit, kConsoleUnit}) units_[static_cast<std::size_t>(n)] = make_console(n);
}

Units::~Units() {
    for (auto& slot : units_) {
        if (!slot) continue;
        slot->ahead.reset();
        settle(*slot);
        slot->file.close();
    }
}

Unit* Units::peek(int unit, int& status) const {
    if (unit < 0 || unit > kMaxUnit) {
        status = IOS_BAD_UNIT;
        return nullptr;
    }
    Unit* u = units_[static_cast<std::size_t>(unit)].get();
    status = u ? IOS_OK : IOS_NOT_OPEN;
    return u;
}

Unit* Units::find(int unit, int& status) const {
    Unit* u = peek(unit, status);
    if (u) {
        u->prepared = {};
        if (u->ahead) stop_ahead(*u);
    }
    return u;
}

void stop_ahead(Unit& u) {
    const std::int64_t end = u.ahead->end();
    u.ahead.reset();
    u.prepared = {};
    // The unit's own buffer still holds what was there when the reading
    // ahead began: a seek inside it only moves the read cursor.
    if (int e = u.file.seek(end)) sys_fail(u, e);
}

bool Units::is_open(int unit) const {
    int st = 0;
    return peek(unit, st) != nullptr;
}

std::string Units::file_name(int unit) const {
    int st = 0;
    Unit* u = peek(unit, st);
    return u ? u->name : std::string();
}

int Units::system_error(int unit) const {
    int st = 0;
    Unit* u = peek(unit, st);
    return u ? u->err : 0;
}

namespace {

// Takes the lock on file (its links followed, so that runs reaching one
// file by different names take turns), waiting up to wait seconds while
// another program holds it. True when held, or when it cannot be made at
// all, or when file is not a regular file (it is then used as before,
// unlocked). on_wait is told once, as soon as it must wait.
bool take_lock(kit::WorkLock& lock, const std::string& file, int wait,
               const std::function<void(const std::string&)>& on_wait) {
    const std::string target = kit::hold_target(file);
    // Only a file's writers take turns: a device (the null device, the
    // terminal) or a FIFO is written straight through by each.
    struct stat kind {};
    if (::stat(target.c_str(), &kind) == 0 && !S_ISREG(kind.st_mode)) return true;
    // The one lock wait of the package: the line is said at once, with its
    // line end, through the caller's console.
    return static_cast<bool>(kit::wait_for_lock(lock, target, wait, on_wait));
}

}  // namespace

int Units::open(int unit, const OpenSpec& spec) {
    if (unit < 0 || unit > kMaxUnit) return IOS_BAD_UNIT;
    if (spec.access == Access::Direct && (spec.recl <= 0 || spec.append)) return IOS_BAD_SPEC;
    if (spec.status != Status::Scratch && spec.file.empty()) return IOS_BAD_SPEC;
    if (units_[static_cast<std::size_t>(unit)]) close(unit);
    ++generation_;

    auto u = std::make_unique<Unit>();
    open_error_ = 0;
    const auto refused = [this](Unit& unit_record, int err) {
        open_error_ = err;
        return sys_fail(unit_record, err);
    };
    u->spec = spec;
    int fd = -1;
    if (spec.status == Status::Scratch) {
        // In the kit's temporary directory, without a name once made.
        std::string path;
        if (!kit::make_unnamed_scratch("zolm", fd, path)) return refused(*u, errno != 0 ? errno : EIO);
        u->name = path;
    } else {
        u->lock.hold_as(spec.holds);
        if (spec.lock_wait >= 0 && !take_lock(u->lock, spec.file, spec.lock_wait, spec.on_wait))
            return refused(*u, EBUSY);
        const char* name = spec.file.c_str();
        // The open never waits (O_NONBLOCK, cleared once open). A FIFO is
        // opened for the one way it is used, so that its end is seen: read,
        // or written when appended to (refused while nothing reads it).
        int flags = (spec.action == Action::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
        struct stat kind {};
        const bool found = ::stat(name, &kind) == 0;
        const bool fifo = found && S_ISFIFO(kind.st_mode);
        if (fifo) {
            flags = (spec.append ? O_WRONLY : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
            u->readonly = !spec.append;
            u->readonly_err = EBADF;
        } else if (spec.action == Action::Read) {
            u->readonly = true;
            u->readonly_err = EBADF;
        }
        // A file its owner made read-only is no writer's, whoever runs.
        if (spec.action == Action::Write && found && S_ISREG(kind.st_mode) && (kind.st_mode & 0222u) == 0)
            return refused(*u, EACCES);
        if (spec.status == Status::New) flags |= O_CREAT | O_EXCL;
        if (spec.status == Status::Unknown && !fifo) flags |= O_CREAT;
        fd = ::open(name, flags, 0666);
        if (fd < 0 && spec.action == Action::ReadWrite && spec.status != Status::New &&
            (errno == EACCES || errno == EROFS || errno == EISDIR)) {
            // A file it may only read (a shared data file).
            int keep = errno;
            fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) errno = keep;
            u->readonly = fd >= 0;
            u->readonly_err = keep;
        }
        if (fd < 0) {
            if (errno == ENOENT && spec.status == Status::Old) return IOS_NOT_FOUND;
            if (errno == EEXIST) return IOS_EXISTS;
            return refused(*u, errno);
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            ::close(fd);
            return refused(*u, EISDIR);
        }
        // Only the open was not to wait; a FIFO stays so: read, its end is
        // read at once when it has no writer, and a writer that holds it
        // open without writing is waited for beside the ending signals;
        // written, a reader that does not read is waited for so too
        // (bytefile.h).
        if (!fifo)
            if (const int fl = ::fcntl(fd, F_GETFL); fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
        // A file made by this open is held from now on under any name.
        if (u->lock.held()) u->lock.renew();
        u->name = spec.file;
    }
    if (int e = u->file.attach(fd, true)) return refused(*u, e);
    u->file.write_through(spec.write_through);
    if (spec.append && u->file.seekable()) {
        if (int e = u->file.seek(u->file.size())) return refused(*u, e);
    }
    units_[static_cast<std::size_t>(unit)] = std::move(u);
    return IOS_OK;
}

int Units::close(int unit, int* err, bool* taken_back) {
    if (unit < 0 || unit > kMaxUnit) return IOS_BAD_UNIT;
    auto& slot = units_[static_cast<std::size_t>(unit)];
    if (!slot) return IOS_OK;
    ++generation_;
    slot->ahead.reset();
    int st = settle(*slot);
    // An addition that lost bytes on the way is taken back whole.
    if (slot->addition_at >= 0 && slot->file.seekable()) {
        if (int e = slot->file.flush(); e && st == IOS_OK) st = sys_fail(*slot, e);
        if (slot->file.lost() && take_back(*slot) == IOS_OK && taken_back != nullptr) *taken_back = true;
    }
    if (int e = slot->file.close(); e && st == IOS_OK) st = sys_fail(*slot, e);
    if (err != nullptr) *err = st == IOS_SYSTEM ? slot->err : 0;
    slot.reset();
    // Units 5 and 6 go back to the standard input and the console.
    if (unit == kInputUnit || unit == kConsoleUnit) slot = make_console(unit);
    return st;
}

int Units::flush(int unit) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (u->in_record) return IOS_OK;
    if (int e = u->file.flush()) return sys_fail(*u, e);
    return IOS_OK;
}

int Units::write_behind(int unit) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    // On a single core the thread would only take turns with the writer.
    if (usable_cores() < 2) return IOS_OK;
    if (int e = u->file.write_behind(true)) return sys_fail(*u, e);
    return IOS_OK;
}

int Units::reading_descriptor(int unit) const {
    int st = 0;
    const Unit* u = peek(unit, st);
    if (!u || !u->file.seekable() || u->file.descriptor() < 0) return -1;
    return ::fcntl(u->file.descriptor(), F_DUPFD_CLOEXEC, 0);
}

int Units::report_writes(int unit, std::shared_ptr<WriteWatch> watch) {
    int st = 0;
    if (!watch) {
        // Stopping touches nothing else of the unit (a read ahead goes on).
        if (Unit* u = peek(unit, st)) u->file.report_writes(nullptr);
        return IOS_OK;
    }
    Unit* u = find(unit, st);
    if (!u) return st;
    if (u->spec.access != Access::Sequential || !u->file.seekable()) return IOS_WRONG_ACCESS;
    if ((st = settle(*u)) != IOS_OK) return st;
    if (int e = u->file.report_writes(std::move(watch))) return sys_fail(*u, e);
    return IOS_OK;
}

int Units::end_line(int unit) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (!u->line_open) return IOS_OK;
    if ((st = settle(*u)) != IOS_OK) return st;
    if (int e = u->file.flush()) return sys_fail(*u, e);
    return IOS_OK;
}

int Units::rewind(int unit) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    st = settle(*u);
    u->eof = false;
    u->last_write = false;
    u->cut_line = false;
    if (!u->file.seekable()) return st;
    if (int e = u->file.seek(0)) return sys_fail(*u, e);
    return st;
}

int Units::endfile(int unit) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (u->spec.access == Access::Direct) return IOS_WRONG_ACCESS;
    if ((st = settle(*u)) != IOS_OK) return st;
    if (u->file.seekable() && !u->readonly) {
        if (int e = u->file.truncate()) return sys_fail(*u, e);
    } else if (int e = u->file.flush()) {
        return sys_fail(*u, e);
    }
    u->eof = true;
    u->last_write = false;
    return IOS_OK;
}

int Units::position(int unit, std::int64_t& pos) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (u->spec.access == Access::Direct || !u->file.seekable()) return IOS_WRONG_ACCESS;
    if ((st = settle(*u)) != IOS_OK) return st;
    pos = u->file.tell();
    return IOS_OK;
}

int Units::reposition(int unit, std::int64_t pos) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (u->spec.access == Access::Direct || !u->file.seekable()) return IOS_WRONG_ACCESS;
    settle(*u);
    if (int e = u->file.flush()) sys_fail(*u, e);  // what was not written is dropped
    if (int e = u->file.seek(pos)) return sys_fail(*u, e);
    u->eof = false;
    u->last_write = false;
    u->cut_line = false;
    return IOS_OK;
}

int Units::mark_addition(int unit) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (u->spec.access == Access::Direct || !u->file.seekable()) return IOS_WRONG_ACCESS;
    u->addition_at = -1;
    u->addition_over.clear();
    if ((st = settle(*u)) != IOS_OK) return st;
    if (int e = u->file.flush()) return sys_fail(*u, e);
    u->file.forget_lost();
    const std::int64_t at = u->file.tell();
    const std::int64_t over = u->file.size() - at;
    if (over > static_cast<std::int64_t>(kMaxLine)) return IOS_TOO_LONG;
    std::vector<std::uint8_t> kept(static_cast<std::size_t>(std::max<std::int64_t>(over, 0)));
    // Read where it lies, leaving the buffer and the position alone.
    for (std::size_t got = 0; got < kept.size();) {
        const ssize_t n = ::pread(u->file.descriptor(), kept.data() + got, kept.size() - got,
                                  static_cast<off_t>(at + static_cast<std::int64_t>(got)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return sys_fail(*u, errno);
        if (n == 0) return IOS_DAMAGED;  // cut meanwhile
        got += static_cast<std::size_t>(n);
    }
    u->addition_at = at;
    u->addition_over = std::move(kept);
    return IOS_OK;
}

namespace {

// Whether the file holds bytes at at (read where they lie, the buffer and
// the position left alone).
bool holds_at(Unit& u, std::int64_t at, std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> there(bytes.size());
    for (std::size_t got = 0; got < there.size();) {
        const ssize_t n = ::pread(u.file.descriptor(), there.data() + got, there.size() - got,
                                  static_cast<off_t>(at + static_cast<std::int64_t>(got)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return std::equal(there.begin(), there.end(), bytes.begin());
}

}  // namespace

namespace {

// Returns the file to how it stood at the addition's mark (take_back_addition).
int take_back(Unit& u) {
    const std::int64_t at = u.addition_at;
    const std::vector<std::uint8_t> kept = std::move(u.addition_over);
    u.addition_at = -1;
    u.addition_over.clear();
    // A record or line left open is given up with the rest of the addition.
    u.in_record = false;
    u.line_open = false;
    // What is not written by now is dropped (a full disk keeps it out).
    [[maybe_unused]] const int unwritten = u.file.flush();
    // Kept bytes the addition never reached stay where they are (past a
    // file-size limit they could not be written again); others are put
    // back after the cut, which makes room for them on a full disk.
    if (!holds_at(u, at, kept)) {
        if (int e = u.file.seek(at)) return sys_fail(u, e);
        if (int e = u.file.truncate()) return sys_fail(u, e);
        if (int e = u.file.write(kept)) return sys_fail(u, e);
        if (int e = u.file.flush()) return sys_fail(u, e);
    } else {
        if (int e = u.file.seek(at + static_cast<std::int64_t>(kept.size()))) return sys_fail(u, e);
        if (int e = u.file.truncate()) return sys_fail(u, e);
    }
    u.eof = false;
    u.last_write = false;
    return IOS_OK;
}

}  // namespace

int Units::take_back_addition(int unit) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (u->addition_at < 0 || !u->file.seekable()) return IOS_WRONG_ACCESS;
    return take_back(*u);
}

bool Units::addition_lost(int unit) const {
    int st = 0;
    const Unit* u = peek(unit, st);
    return u && u->addition_at >= 0 && u->file.lost();
}

namespace {

int read_at(Unit& u, std::int64_t at, std::span<std::uint8_t> out) {
    if (int e = u.file.seek(at)) return sys_fail(u, e);
    std::size_t got = 0;
    if (int e = u.file.read(out, got)) return sys_fail(u, e);
    return got == out.size() ? IOS_OK : IOS_DAMAGED;
}

// Start of the text line that ends just before pos.
int back_line(Unit& u, std::int64_t pos, std::int64_t& start) {
    std::uint8_t last = 0;
    std::int64_t q = pos;
    if (int st = read_at(u, q - 1, {&last, 1})) return st;
    if (last == '\n') --q;
    std::array<std::uint8_t, 4096> chunk{};
    while (q > 0) {
        const std::int64_t from =
            q > static_cast<std::int64_t>(chunk.size()) ? q - static_cast<std::int64_t>(chunk.size()) : 0;
        const auto n = static_cast<std::size_t>(q - from);
        if (int st = read_at(u, from, {chunk.data(), n})) return st;
        for (std::size_t i = n; i-- > 0;) {
            if (chunk[i] == '\n') {
                start = from + static_cast<std::int64_t>(i) + 1;
                return IOS_OK;
            }
        }
        q = from;
    }
    start = 0;
    return IOS_OK;
}

// Start of the framed record that ends just before pos.
int back_record(Unit& u, std::int64_t pos, std::int64_t& start) {
    std::uint8_t last = 0;
    if (int st = read_at(u, pos - 1, {&last, 1})) return st;
    const int m = (last & 3) + 1;
    if (pos < m) return IOS_DAMAGED;
    std::array<std::uint8_t, 4> tb{};
    if (int st = read_at(u, pos - m, {tb.data(), static_cast<std::size_t>(m)})) return st;
    std::uint64_t distance = 0;
    get_trailing_marker({tb.data(), static_cast<std::size_t>(m)}, distance);
    if (distance > static_cast<std::uint64_t>(pos - m)) return IOS_DAMAGED;
    start = pos - m - static_cast<std::int64_t>(distance);
    std::array<std::uint8_t, 4> lb{};
    const std::size_t avail = static_cast<std::size_t>(std::min<std::uint64_t>(4, distance));
    if (int st = read_at(u, start, {lb.data(), avail})) return st;
    std::uint64_t length = 0;
    int n = get_leading_marker({lb.data(), avail}, length);
    if (n == 0 || length + static_cast<std::uint64_t>(n) != distance) return IOS_DAMAGED;
    if (marker_size(length + static_cast<std::uint64_t>(n)) != m) return IOS_DAMAGED;
    return IOS_OK;
}

}  // namespace

int Units::backspace(int unit) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (u->spec.access == Access::Direct) return IOS_WRONG_ACCESS;
    if ((st = settle(*u)) != IOS_OK) return st;
    u->last_write = false;
    u->cut_line = false;
    if (u->eof) {
        u->eof = false;  // steps back over the end of file only
        return IOS_OK;
    }
    if (!u->file.seekable()) return IOS_WRONG_ACCESS;
    if (int e = u->file.flush()) return sys_fail(*u, e);
    const std::int64_t pos = u->file.tell();
    if (pos == 0) return IOS_OK;
    std::int64_t start = 0;
    st = u->spec.form == Form::Formatted ? back_line(*u, pos, start) : back_record(*u, pos, start);
    if (st != IOS_OK) {
        u->file.seek(pos);
        return st;
    }
    if (int e = u->file.seek(start)) return sys_fail(*u, e);
    return IOS_OK;
}

int Units::read_line(int unit, std::string& line) {
    line.clear();
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (u->spec.form != Form::Formatted || u->spec.access != Access::Sequential) return IOS_WRONG_ACCESS;
    if ((st = settle(*u)) != IOS_OK) return st;
    if (u->eof) return IOS_END;
    // The rest of a line past the limit is no line of its own.
    if (u->cut_line) return IOS_TOO_LONG;
    u->last_write = false;
    const bool at_start = u->file.seekable() && u->file.tell() == 0;
    int err = 0;
    int r = u->file.read_line(line, kMaxLine, err);
    if (r < 0) return sys_fail(*u, err);
    if (r == 0) {
        u->eof = true;
        return IOS_END;
    }
    if (r == 2) {
        line.clear();
        u->cut_line = true;
        return IOS_TOO_LONG;
    }
    const std::string_view body = text_line_body(line, at_start);
    const auto skip = static_cast<std::size_t>(body.data() - line.data());
    line.resize(skip + body.size());
    line.erase(0, skip);
    return IOS_OK;
}

bool Units::start_read_ahead(int unit, std::shared_ptr<const LineWork> work, std::int64_t least, int threads) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u || u->console || !u->file.seekable() || u->spec.form != Form::Formatted ||
        u->spec.access != Access::Sequential || u->eof || u->cut_line || u->in_record || u->line_open)
        return false;
    if (u->file.flush() != 0) return false;
    const std::int64_t from = u->file.tell();
    if (u->file.size() - from < least) return false;
    struct stat kind {};
    if (::fstat(u->file.descriptor(), &kind) != 0 || !S_ISREG(kind.st_mode)) return false;
    try {
        // On a single core a thread would only take turns with the
        // reader: it reads the blocks itself (no thread).
        if (threads < 0 || usable_cores() < 2) threads = 0;
        else if (threads == 0) threads = read_ahead_threads(u->file.size() - from);
        u->ahead = std::make_unique<ReadAhead>(u->file.descriptor(), from, std::move(work), threads);
    } catch (...) {
        return false;  // no thread to be had: read the ordinary way
    }
    u->last_write = false;
    return true;
}

PreparedLine Units::last_prepared(int unit) const {
    int st = 0;
    const Unit* u = peek(unit, st);
    return u ? u->prepared : PreparedLine{};
}

bool Units::peek_prepared(int unit, std::string_view& text, PreparedLine& prepared) const {
    int st = 0;
    const Unit* u = peek(unit, st);
    const std::byte* extra = nullptr;
    if (!u || !u->ahead || !u->ahead->peek(text, extra)) return false;
    prepared = {u->ahead->work(), extra};
    return true;
}

void Units::take_prepared(int unit) {
    int st = 0;
    Unit* u = peek(unit, st);
    std::string_view text;
    const std::byte* extra = nullptr;
    if (!u || !u->ahead || !u->ahead->peek(text, extra)) return;
    u->ahead->take();
    u->prepared = {u->ahead->work(), extra};
}

void Units::stop_read_ahead(int unit) {
    int st = 0;
    find(unit, st);
}

int Units::read_prepared_line(int unit, std::string& line, std::string_view& text, PreparedLine& prepared) {
    int st = 0;
    Unit* u = peek(unit, st);
    if (u && u->ahead) {
        const std::byte* extra = nullptr;
        if (u->ahead->next(text, extra)) {
            u->prepared = prepared = {u->ahead->work(), extra};
            return IOS_OK;
        }
    }
    prepared = {};
    st = read_line(unit, line);  // stops the reading ahead
    text = line;
    return st;
}

int Units::write_line(int unit, std::string_view line) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (u->spec.form != Form::Formatted || u->spec.access != Access::Sequential) return IOS_WRONG_ACCESS;
    if (line.size() > kMaxLine) return IOS_TOO_LONG;
    if (!u->line_open && (st = prepare_write(*u)) != IOS_OK) return st;
    std::string& out = u->scratch;
    out.clear();
    if (u->spec.carriage_control) {
        const char ctl = line.empty() ? ' ' : line[0];
        if (u->line_open) out += ctl == '+' ? '\r' : '\n';
        if (ctl == '1') out += '\f';
        if (ctl == '0') out += '\n';
        if (!line.empty()) out.append(line.substr(1));
        u->line_open = true;
    } else {
        out.append(line);
        out += '\n';
    }
    u->line_open = u->spec.carriage_control;
    if (int e = u->file.write({reinterpret_cast<const std::uint8_t*>(out.data()), out.size()})) return sys_fail(*u, e);
    if (!u->file.seekable()) {
        if (int e = u->file.flush()) return sys_fail(*u, e);
    }
    return IOS_OK;
}

int Units::read_record(int unit, std::vector<std::uint8_t>& data) {
    data.clear();
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (u->spec.form != Form::Unformatted || u->spec.access != Access::Sequential) return IOS_WRONG_ACCESS;
    if ((st = settle(*u)) != IOS_OK) return st;
    if (u->eof) return IOS_END;
    u->last_write = false;
    std::array<std::uint8_t, 4> lb{};
    std::size_t got = 0;
    if (int e = u->file.read({lb.data(), 1}, got)) return sys_fail(*u, e);
    if (got == 0) {
        u->eof = true;
        return IOS_END;
    }
    const std::size_t n = (lb[0] & 3u) + 1;
    if (n > 1) {
        if (int e = u->file.read({lb.data() + 1, n - 1}, got)) return sys_fail(*u, e);
        if (got != n - 1) return IOS_DAMAGED;
    }
    std::uint64_t length = 0;
    get_leading_marker({lb.data(), n}, length);
    if (u->file.seekable() && length > static_cast<std::uint64_t>(u->file.size() - u->file.tell())) return IOS_DAMAGED;
    // Grow by what arrives, so a false length cannot make us allocate it all.
    constexpr std::size_t kStep = 1 << 20;
    while (data.size() < length) {
        const std::size_t old = data.size();
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kStep, length - old));
        data.resize(old + want);
        if (int e = u->file.read({data.data() + old, want}, got)) return sys_fail(*u, e);
        if (got != want) {
            data.clear();
            return IOS_DAMAGED;
        }
    }
    std::array<std::uint8_t, 4> expect{}, tb{};
    const int m = put_trailing_marker(length, static_cast<int>(n), expect);
    if (int e = u->file.read({tb.data(), static_cast<std::size_t>(m)}, got)) return sys_fail(*u, e);
    if (got != static_cast<std::size_t>(m) || tb != expect) {
        data.clear();
        return IOS_DAMAGED;
    }
    return IOS_OK;
}

int Units::write_record(int unit, std::span<const std::uint8_t> data, bool open_marker) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (u->spec.form != Form::Unformatted || u->spec.access != Access::Sequential) return IOS_WRONG_ACCESS;
    if (data.size() > kMaxFramedLength) return IOS_TOO_LONG;
    if ((st = settle(*u)) != IOS_OK) return st;
    if ((st = prepare_write(*u)) != IOS_OK) return st;
    return put_framed(*u, data, open_marker);
}

int Units::begin_record(int unit) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (u->spec.form != Form::Unformatted || u->spec.access != Access::Sequential) return IOS_WRONG_ACCESS;
    if (!u->file.seekable()) return IOS_WRONG_ACCESS;
    if ((st = settle(*u)) != IOS_OK) return st;
    if ((st = prepare_write(*u)) != IOS_OK) return st;
    u->record_start = u->file.tell();
    u->record_len = 0;
    const std::array<std::uint8_t, 4> open{3, 0, 0, 0};
    if (int e = u->file.write(open)) return sys_fail(*u, e);
    u->in_record = true;
    return IOS_OK;
}

int Units::write_part(int unit, std::span<const std::uint8_t> data) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (!u->in_record) return IOS_WRONG_ACCESS;
    if (u->record_len + data.size() > kMaxFramedLength) return IOS_TOO_LONG;
    if (int e = u->file.write(data)) return sys_fail(*u, e);
    u->record_len += data.size();
    return IOS_OK;
}

int Units::end_record(int unit) {
    int st = 0;
    Unit* u = find(unit, st);
    if (!u) return st;
    if (!u->in_record) return IOS_WRONG_ACCESS;
    return finish_open_record(*u);
}

namespace {

// The trailing marker of a record (m of its 1-4 bytes) as expected: a
// compare of a few bytes in line, cheaper than a call for each record.
bool same_marker(const std::uint8_t* at, const std::array<std::uint8_t, 4>& expect, int m) {
    for (int i = 0; i < m; ++i)
        if (at[i] != expect[static_cast<std::size_t>(i)]) return false;
    return true;
}

}  // namespace

Unit* RecordPort::current() {
    if (generation_ != units_.generation_) {
        generation_ = units_.generation_;
        int st = 0;
        u_ = units_.find(unit_, st);
        if (u_ && (u_->spec.form != Form::Unformatted || u_->spec.access != Access::Sequential)) u_ = nullptr;
    }
    return u_;
}

int RecordPort::read(std::span<const std::uint8_t>& view) {
    // The usual record: whole in the read buffer, nothing pending.
    if (Unit* u = current(); u && !u->eof && !u->in_record && !u->line_open) {
        ByteFile& f = u->file;
        if (const std::uint8_t* p = f.buffered(1)) {
            const std::size_t n = (p[0] & 3u) + 1;
            if ((p = f.buffered(n)) != nullptr) {
                std::uint64_t v = 0;
                for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{p[i]} << (8 * i);
                const std::uint64_t length = v >> 2;
                std::array<std::uint8_t, 4> expect{};
                const int m = put_trailing_marker(length, static_cast<int>(n), expect);
                const std::size_t total = n + static_cast<std::size_t>(length) + static_cast<std::size_t>(m);
                if ((p = f.buffered(total)) != nullptr && same_marker(p + n + length, expect, m)) {
                    u->last_write = false;
                    view = {p + n, static_cast<std::size_t>(length)};
                    f.pass(total);
                    return IOS_OK;
                }
            }
        }
    }
    const int st = units_.read_record(unit_, spill_);
    view = spill_;
    return st;
}

int RecordPort::write(std::span<const std::uint8_t> data, bool open_marker) {
    // The usual record: after a write, nothing pending. (A unit whose last
    // transfer was a write is writable and not at an end of file.)
    if (Unit* u = current(); u && u->last_write && !u->in_record && !u->line_open && data.size() <= kMaxFramedLength)
        return put_framed(*u, data, open_marker);
    return units_.write_record(unit_, data, open_marker);
}

std::uint8_t* RecordPort::reserve(std::size_t n) {
    Unit* u = current();
    if (!u || !u->last_write || u->in_record || u->line_open || n > kMaxFramedLength) return nullptr;
    std::array<std::uint8_t, 4> lead{}, trail{};
    const auto a = static_cast<std::size_t>(put_leading_marker(n, false, lead));
    const auto b = static_cast<std::size_t>(put_trailing_marker(n, static_cast<int>(a), trail));
    std::uint8_t* p = u->file.reserve(a + n + b);
    if (p == nullptr) return nullptr;
    std::memcpy(p, lead.data(), a);
    std::memcpy(p + a + n, trail.data(), b);
    return p + a;
}

int RecordPort::write(std::span<const std::uint8_t> data, std::span<const std::uint8_t> more, bool open_marker) {
    if (Unit* u = current();
        u && u->last_write && !u->in_record && !u->line_open && data.size() + more.size() <= kMaxFramedLength)
        return put_framed(*u, data, open_marker, more);
    spill_.assign(data.begin(), data.end());
    spill_.insert(spill_.end(), more.begin(), more.end());
    return units_.write_record(unit_, spill_, open_marker);
}

}  // namespace zolm::units
