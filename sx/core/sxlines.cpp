#include "sx/core/sxlines.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/workfile.h"
#include "sx/core/sxprim.h"
#include "sx/core/sxrecover.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {
namespace {

constexpr int kNoWorkFile = 6;  // record access without a work file

struct WorkFile {
    kit::WorkLock lock;  // the work file is this editor's while it runs
    kit::File file;
    bool failed = false;        // a read or write of the file failed since last asked
    std::int64_t reserved = 0;  // bytes of the file whose room is taken
    // Line records the file could not take (a full disk, a size limit): the
    // text holds them here, and the file is left as it was, until it takes
    // them all again. held_error says why; records taken meanwhile over a
    // saved state the file still names start at held_from.
    std::map<std::int32_t, std::array<std::uint8_t, kWorkRecord>> held;
    int held_error = 0;
    std::int32_t held_from = 0;
};

WorkFile& work() {
    static WorkFile w;
    return w;
}

void reset_work() {
    work().file = kit::File{};
    work().lock.release();
    work().failed = false;
    work().held.clear();
    work().held_error = 0;
    work().held_from = 0;
}
const LibraryReset work_joins{reset_work};

void work_error(int code, const char* where) {
    // A failure is said once: what the editor reads or writes after it
    // (the lines the failed write left behind) fails for the same reason.
    if (work().failed) {
        sxscreen().Qfatal = true;
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, " Work file error (%d) in %s", code, where);
    // What the system said (a full disk, an I/O error), or what was wrong.
    const std::string reason = code == kEofError     ? "the work file is shorter than its index"
                               : code == kNoWorkFile ? "no work file is open"
                                                     : std::strerror(code);
    SXANYKEY(buf + (": " + reason));
    work().failed = true;
    sxscreen().Qfatal = true;
}

bool holding() { return work().held_error != 0; }

// The work file failed to take a line of the text: the line stays in the
// editor, and so does every line after it until the file takes them all.
// Said once, with the reason; the editing goes on.
void start_holding(int code, const char* where) {
    WorkFile& w = work();
    if (w.held_error != 0) return;
    w.held_error = code;
    SXERR(sx_held_message(std::string("in ") + where));
}

// The saved state the header names is left for a new text from record
// first on: the room for the new records and state is taken, the header
// stops naming the state as valid, and when records are taken again from
// the first on, the text kept goes from the file. 0, or the system's error
// code.
int leave_saved_state(std::int32_t first) {
    SXVIEW& v = sxview();
    if (const int err = sx_reserve_work(1); err != 0) return err;
    std::array<std::uint8_t, kWorkRecord> head{};
    const std::int32_t at = sx_read_work(0, head) == 0 ? static_cast<std::int16_t>(head[0] | (head[1] << 8)) : 0;
    const bool named = at == first;
    std::fill(head.begin() + (named ? 4 : 0), head.end(), std::uint8_t{0});
    if (const int err = sx_write_work(0, head); err != 0) return err;
    v.Kept = false;
    if (at > first) {
        if (::ftruncate(work().file.descriptor(), static_cast<off_t>(std::int64_t{first} * kWorkRecord)) != 0)
            return errno;
        work().reserved = 0;
        if (const int err = sx_reserve_work(1); err != 0) return err;
    }
    return 0;
}

std::int16_t& entry(LineIndex rx, int line) { return rx[static_cast<std::size_t>(line - 1)]; }

std::string edit_row_text(int row, int length) {
    const SXSCREEN& s = sxscreen();
    std::array<kit::Cell, kit::kCols> cells{};
    const int screen_row = s.ULrow + row - 1;
    const int n = sx_kit().read_row(screen_row, s.ULcol, std::span(cells).first(s.Maxcol));
    // A message too long for the message line takes rows of the window:
    // where a cell still shows the message, the row's own cell is the one
    // the message covered. A message never becomes text.
    const SXSCRC& m = sxscrc();
    if (m.below_cols > 0 && !m.covered.empty() && m.shown.size() == m.covered.size()) {
        const auto cols = static_cast<std::size_t>(m.below_cols);
        const int r = screen_row - m.below_top;
        if (r >= 0 && static_cast<std::size_t>(r) < m.covered.size() / cols) {
            for (int i = 0; i < n; ++i) {
                const int at = s.ULcol + i - m.below_left;
                if (at < 0 || static_cast<std::size_t>(at) >= cols) continue;
                const std::size_t k = static_cast<std::size_t>(r) * cols + static_cast<std::size_t>(at);
                auto& cell = cells[static_cast<std::size_t>(i)];
                if (cell == m.shown[k]) cell = m.covered[k];
            }
        }
    }
    std::string t;
    for (int i = 0; i < std::min(length, n); ++i) t += static_cast<char>(cells[static_cast<std::size_t>(i)].ch);
    return t;
}

}  // namespace

std::string sx_work_name() {
    const PCSTUFF& p = pcstuff();
    return trimmed(p.SCRPATH) + "ZOLMEDIT" + trimmed(p.SCRTYPE);
}

kit::Status sx_open_work() {
    // The work file is this editor's while it is open: another editor on it
    // would write over this one's lines, and is refused with a message
    // naming the file. A link under the name is never written through.
    const auto path = kit::local_name(sx_work_name());
    if (!path) return kit::Status::failure("cannot open a work file without a name");
    kit::WorkLock& lock = work().lock;
    if (kit::Status st = lock.take(*path); !st) return st;
    kit::File f;
    if (kit::Status st = kit::open_work_file(*path, f); !st) {
        lock.release();
        return st;
    }
    work().file = std::move(f);
    work().reserved = 0;
    // Lines held at the last call belong to a text the file never named:
    // the text is the one the file holds now.
    work().held.clear();
    work().held_error = 0;
    work().held_from = 0;
    sxscreen().JALun = 1;
    return kit::Status::success();
}

int sx_read_work_record(std::int64_t pos, std::span<std::uint8_t, kWorkRecord> rec) {
    return sx_work_open() ? sx_read_work(pos, rec) : kNoWorkFile;
}

int sx_write_work_record(std::int64_t pos, std::span<const std::uint8_t, kWorkRecord> rec) {
    return sx_work_open() ? sx_write_work(pos, rec) : kNoWorkFile;
}

int sx_read_work_all(std::size_t limit, std::vector<std::uint8_t>& out) {
    kit::File& f = work().file;
    if (!f.is_open()) return EBADF;
    out.clear();
    std::array<std::byte, 8192> buf{};
    for (std::uint64_t pos = 0;;) {
        const auto n = f.read_at(pos, buf);
        if (!n) return f.error() != 0 ? f.error() : EIO;
        if (*n == 0) return 0;
        if (out.size() + *n > limit) return EFBIG;
        for (std::size_t i = 0; i < *n; ++i) out.push_back(static_cast<std::uint8_t>(buf[i]));
        pos += *n;
    }
}

kit::Status sx_keep_aside(const std::string& name, std::string& kept_as) {
    kit::File in;
    if (kit::Status st = in.open(name, kit::Access::read); !st) return st;
    for (int n = 1; n <= 999; ++n) {
        const std::string bad = n == 1 ? name + ".BAD" : name + "-" + std::to_string(n) + ".BAD";
        if (kit::file_exists(bad)) continue;
        kit::File out;
        if (kit::Status st = out.open(bad, kit::Access::create_new); !st) {
            if (out.error() == EEXIST) continue;
            return st;
        }
        std::array<std::byte, 8192> buf{};
        bool copied = in.seek(0);
        for (;;) {
            const auto got = copied ? in.read(buf) : std::nullopt;
            if (!got) {
                copied = false;
                break;
            }
            if (*got == 0) break;
            if (!out.write(std::span(buf).first(*got))) {
                copied = false;
                break;
            }
        }
        const std::string why = copied ? std::string() : (in.error() != 0 ? in : out).error_text();
        if (!out.close() || !copied) {
            const std::string reason = why.empty() ? out.error_text() : why;
            (void)kit::delete_file(bad);
            return kit::Status::failure("cannot copy " + name + " to " + bad + ": " + reason);
        }
        kept_as = bad;
        in = kit::File{};
        return kit::delete_file(name);
    }
    return kit::Status::failure("cannot keep " + name + " aside: its .BAD names are all taken");
}

kit::Status sx_set_work_aside(std::string& kept_as) {
    const auto path = kit::local_name(sx_work_name());
    if (!path || !work().file.is_open()) return kit::Status::failure("no work file is open");
    // The lock stays: the file under the name is this editor's throughout.
    work().file = kit::File{};
    const kit::Status kept = sx_keep_aside(*path, kept_as);
    kit::File f;
    if (kit::Status st = kit::open_work_file(*path, f); !st) return st;
    work().file = std::move(f);
    work().reserved = 0;
    return kept;
}

void sx_close_work() {
    work().file = kit::File{};
    work().lock.release();
}
bool sx_work_open() { return work().file.is_open(); }

bool sx_work_holds_text() {
    std::vector<std::uint8_t> bytes;
    const std::size_t most = 2;
    const int err = sx_read_work_all((std::size_t{kMaxRecord} + 1) * kWorkRecord, bytes);
    return (err == 0 || err == EFBIG) && !sx_recover_lines(bytes, most).empty();
}

bool sx_take_work_failure() { return std::exchange(work().failed, false); }

int sx_read_work(std::int64_t pos, std::span<std::uint8_t> bytes) {
    kit::File& f = work().file;
    if (!f.is_open()) return EBADF;
    if (pos < 0) return EINVAL;
    const auto n = f.read_at(static_cast<std::uint64_t>(pos), std::as_writable_bytes(bytes));
    if (!n) return f.error() != 0 ? f.error() : EIO;
    return *n == bytes.size() ? 0 : kEofError;
}

int sx_write_work(std::int64_t pos, std::span<const std::uint8_t> bytes) {
    kit::File& f = work().file;
    if (!f.is_open()) return EBADF;
    if (pos < 0) return EINVAL;
    if (!f.write_at(static_cast<std::uint64_t>(pos), std::as_bytes(bytes))) return f.error() != 0 ? f.error() : EIO;
    return 0;
}

int sx_reserve_work(std::int32_t records) {
    kit::File& f = work().file;
    if (!f.is_open()) return EBADF;
    const SXVIEW& v = sxview();
    // The new records and a window's worth more (what one key may add
    // before the next command wait: a line wrapped, rows pushed out of the
    // window), then the state the editor writes after them (its fixed part,
    // the index of every line and the file names' block).
    const std::int64_t more = std::int64_t{records} + kSpareRecords;
    const std::int64_t last = std::min<std::int64_t>(std::int64_t{v.Nexrec} + more, kMaxRecord + 1);
    const std::int64_t state = 1150 + 2 * (std::int64_t{std::max<std::int16_t>(v.Filsiz, 0)} + more) + 4200;
    const std::int64_t end = last * kWorkRecord + state;
    if (end <= work().reserved) return 0;
    // Past the file-size limit no write goes through, whatever room the
    // disk has.
    struct rlimit limit {};
    if (v.Kept && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<std::uint64_t>(end) > static_cast<std::uint64_t>(limit.rlim_cur))
        return EFBIG;
    if (::fallocate(f.descriptor(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(end)) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        return errno;
    work().reserved = end;
    return 0;
}

bool sx_text_held() { return holding(); }

void sx_hold_work(int code, const char* where) { start_holding(code, where); }

std::string sx_held_message(std::string_view where) {
    const int code = work().held_error;
    const std::string work_name = sx_work_name();
    const std::string name = work_name.substr(work_name.find_last_of('/') + 1);
    return " Work file error (" + std::to_string(code) + ") " + std::string(where) + ": " + std::strerror(code) +
           ". The text is here, not in " + name + ": save it elsewhere or make room.";
}

int sx_write_held() {
    WorkFile& w = work();
    if (!holding()) return 0;
    if (const int err = sx_reserve_work(0); err != 0) return err;
    if (sxview().Kept && w.held_from != 0) {
        if (const int err = leave_saved_state(w.held_from); err != 0) return err;
    }
    while (!w.held.empty()) {
        const auto& [rec, bytes] = *w.held.begin();
        if (const int err = sx_write_work(std::int64_t{rec} * kWorkRecord, bytes); err != 0) return err;
        w.held.erase(w.held.begin());
    }
    w.held_error = 0;
    w.held_from = 0;
    return 0;
}

bool sx_take_record(std::int32_t& record) {
    SXVIEW& v = sxview();
    if (v.Nexrec < 1 || v.Nexrec >= kMaxRecord) {
        SXERR("Work file full: no more lines or macro keys can be stored.");
        return false;
    }
    // The saved state lies at the record about to be taken: the header
    // stops naming it as valid first, so that a start never takes over a
    // state that a line has half overwritten. It still says where that
    // state lies and how long its text is, so that the lines of a work file
    // left so come back in the order of the state's line index, as far as
    // the lines written since leave it whole. Nor is it written over
    // without room for the line and the state that replaces it at the end:
    // a full disk leaves the text kept, and the new lines stay in the
    // editor.
    if (v.Kept && !holding()) {
        if (const int err = leave_saved_state(v.Nexrec); err != 0) start_holding(err, "SXPUTLIN");
    }
    if (v.Kept && holding() && work().held_from == 0) work().held_from = v.Nexrec;
    record = v.Nexrec++;
    return true;
}

bool sx_room_for_lines(LineIndex rx, int n) {
    const SXVIEW& v = sxview();
    const int limit = std::min<int>(v.Rcut, static_cast<int>(rx.size()) + 1);
    if (v.Filsiz + n < limit) return true;
    SXERR("Edit buffer full: no room for another line.");
    return false;
}

std::string SXGETLIN(LineIndex rx, int line) {
    if (line < 1 || line > static_cast<int>(rx.size())) return {};
    const int rec = entry(rx, line);
    if (rec <= 0) return {};
    std::array<std::uint8_t, kWorkRecord> b{};
    if (const auto h = work().held.find(rec); h != work().held.end()) b = h->second;
    else if (const int err = sx_read_work(static_cast<std::int64_t>(rec) * kWorkRecord, b); err != 0) {
        work_error(err, "SXGETLIN");
        return {};
    }
    const int n = std::clamp(b[0] | (b[1] << 8), 0, kMaxLineChars);
    return std::string(reinterpret_cast<const char*>(b.data() + 2), static_cast<std::size_t>(n));
}

bool SXPUTLIN(LineIndex rx, int line, std::string_view text, int first, int length) {
    const SXVIEW& v = sxview();
    if (line < 1 || (line > v.Filsiz && line < v.Rcut) || line > static_cast<int>(rx.size())) {
        std::string ten;
        for (int i = first; i < first + 10; ++i)
            ten += i >= 1 && i <= static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i - 1)] : ' ';
        char buf[96];
        std::snprintf(buf, sizeof buf, "!PUTLIN Error: LINE, Filsiz, TEXT=%6d%6d %s", line, v.Filsiz, ten.c_str());
        SXANYKEY(buf);
        return false;
    }
    std::int16_t& e = entry(rx, line);
    // A line record of the text kept is written over only with room for the
    // state that names the new text: a full disk or a file-size limit
    // leaves the text kept whole.
    if (e > 0 && v.Kept && !holding()) {
        if (const int err = sx_reserve_work(0); err != 0) start_holding(err, "SXPUTLIN");
    }
    if (e <= 0) {
        std::int32_t rec = 0;
        if (!sx_take_record(rec)) return false;
        e = static_cast<std::int16_t>(rec);
    }
    std::array<std::uint8_t, kWorkRecord> b{};
    std::fill(b.begin() + 2, b.end(), static_cast<std::uint8_t>(' '));
    const int n = std::min(length - first + 1, kMaxLineChars);
    if (n >= 1) {
        b[0] = static_cast<std::uint8_t>(n);
        for (int i = 0; i < n; ++i) {
            const auto at = static_cast<std::size_t>(first - 1 + i);
            b[static_cast<std::size_t>(2 + i)] = static_cast<std::uint8_t>(at < text.size() ? text[at] : ' ');
        }
    }
    if (!holding()) {
        const int err = sx_write_work(static_cast<std::int64_t>(e) * kWorkRecord, b);
        if (err == 0) return true;
        start_holding(err, "SXPUTLIN");
    }
    work().held[e] = b;
    return true;
}

std::string SXGETROW(LineIndex rx, int row) {
    const SXVIEW& v = sxview();
    const int maxrow = sxscreen().Maxrow;
    if (row >= 1 && row <= maxrow) return edit_row_text(row, sxview().RLEN[static_cast<std::size_t>(row - 1)]);
    const int line = row + v.Offset;
    if (line < 1 || line > v.Filsiz) return {};
    return SXGETLIN(rx, line);
}

bool SXPUTROW(LineIndex rx, int row, int first, std::string_view text, int length) {
    SXVIEW& v = sxview();
    const SXSCREEN& s = sxscreen();
    length = std::clamp(length, 0, static_cast<int>(s.Maxcol));
    const int line = row + v.Offset;
    if (line == v.Filsiz + 1) {
        if (!sx_room_for_lines(rx, 1)) return false;
        v.Filsiz += 1;
    }
    if (row < 1 || row > s.Maxrow) return SXPUTLIN(rx, line, text, 1, length);
    first = std::max(first, 1);
    const int upto = std::min(length + 1, static_cast<int>(s.Maxcol));
    if (first <= upto) {
        std::string piece;
        for (int i = first; i <= upto; ++i)
            piece += i <= static_cast<int>(text.size()) && i <= length ? text[static_cast<std::size_t>(i - 1)] : ' ';
        SXECHO(first, piece, row);
    }
    v.rlen(row) = static_cast<std::int16_t>(length);
    if (upto < s.Maxcol) SXCLR(-2, upto + 1, row);
    v.Qrok = false;
    return true;
}

void SXUPDATR(LineIndex rx, int first, int last) {
    SXVIEW& v = sxview();
    if (v.Qrok) return;
    const int upto = std::min({last, v.Filsiz - v.Offset, static_cast<int>(sxscreen().Maxrow)});
    for (int row = std::max(first, 1); row <= upto; ++row) {
        const int len = v.RLEN[static_cast<std::size_t>(row - 1)];
        if (!SXPUTLIN(rx, row + v.Offset, edit_row_text(row, len), 1, len)) return;
        if (sxscreen().Qfatal) return;
    }
    v.Qrok = true;
}

void SXRBUF(LineIndex) {
    SXVIEW& v = sxview();
    if (v.Row < 1 || v.Row > sxscreen().Maxrow) {
        std::string num;
        int len = 0;
        WXITOA(v.Row, num, len);
        SXANYKEY("  SXRBUF BUG: ROW = " + num.substr(0, static_cast<std::size_t>(len)));
        return;
    }
    if (v.Bufrow != v.Row) sx_set_rbuf(edit_row_text(v.Row, v.rlen(v.Row)));
    v.Bufrow = v.Row;
    v.Nrbuf = v.rlen(v.Row);
}

void SXCLRBUF(LineIndex rx) {
    SXVIEW& v = sxview();
    SXSCREEN& s = sxscreen();
    std::fill(rx.begin(), rx.end(), std::int16_t{0});
    // Lines held for the file belong to no text now; the file is still
    // not taking new ones.
    work().held.clear();
    work().held_from = 0;
    v.RLEN.fill(0);
    v.Row = v.Col = 1;
    v.Oldline = v.Oldcol = 0;
    v.Bufrow = 1;
    v.Lastc = 1;
    v.Offset = 0;
    v.Filsiz = 1;
    v.Nexrec = v.Lastmrec + 1;
    v.Nrbuf = 0;
    sxviewc().RBUF.fill(' ');
    sxviewc().Fname.fill(' ');
    v.Fseen.reset();
    v.Cutfrom.clear();
    v.Cutlines = 0;
    v.Notext = false;
    v.Line1 = v.Col1 = v.Line2 = v.Col2 = 0;
    v.Rcut = static_cast<std::int32_t>(rx.size()) + 1;
    v.Qselect = false;
    s.Qfilmod = false;
    // The status line names the file and shows the changed mark: both went.
    s.Qfixit = true;
    kit::Screen& scr = sx_kit();
    if (scr.window(wunit::kEdit)) scr.clear_window(wunit::kEdit);
    if (s.Qwarn) SXMSGCLR();
    v.Qrok = true;
}

std::string sx_rbuf() {
    const SXVIEW& v = sxview();
    const int n = std::clamp<int>(v.Nrbuf, 0, kMaxLineChars);
    return std::string(sxviewc().RBUF.data(), static_cast<std::size_t>(n));
}

void sx_set_rbuf(std::string_view text) {
    auto& r = sxviewc().RBUF;
    r.fill(' ');
    const std::size_t n = std::min(text.size(), r.size());
    std::copy_n(text.begin(), n, r.begin());
    sxview().Nrbuf = static_cast<std::int32_t>(n);
}

}  // namespace zolm
