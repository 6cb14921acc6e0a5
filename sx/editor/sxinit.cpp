// The editor's start (SXINIT), its configuration file (SXCONFIG) and its
// saved state at the end (SXFINISH). The configuration file and the saved
// state are outside input: every field is checked before it is used, and
// a damaged file is renamed aside (".BAD"), never erased.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include <unistd.h>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/settingslock.h"
#include "platform/kit/widgets/textfit.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxrecover.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxcfgmerge.h"
#include "sx/editor/sxedit.h"

namespace zolm {
namespace {

// The state dump: its key is always Alt-F10.
constexpr int kStateDumpFunction = 24;

constexpr std::uint16_t kValidMark = 21845;
constexpr std::size_t kCfgHead = 478;  // bytes before the first macro record
constexpr std::size_t kMaxCfgBytes = kCfgHead + std::size_t{kWorkRecord} * kMaxRecord;
constexpr std::size_t kStateFixed = kSxscreenBytes + kSxviewBytes + kCharBlockBytes;  // 1150

std::int16_t i16_at(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)));
}
void put16(std::uint8_t* p, std::int32_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<std::uint8_t>(u & 0xFF);
    p[1] = static_cast<std::uint8_t>(u >> 8);
}

// A line on the screen as a console writes it (the whole-screen window),
// the rest of its last row blanked: what the screen showed there (a
// message of the editor's) never reads as part of it.
void console(std::string_view line) {
    constexpr std::size_t kWidth = kit::kCols;
    std::string row(line);
    if (row.empty() || row.size() % kWidth != 0) row.resize((row.size() / kWidth + 1) * kWidth, ' ');
    sx_kit().write_console(wunit::kWhole, row + "\r\n");
}

void wait_any_key() {
    console("Press any key to continue...");
    sx_kit().wait_answer_key();
}

void clear_screen() {
    kit::Screen& scr = sx_kit();
    if (scr.window(wunit::kWhole)) scr.clear_window(wunit::kWhole);
}

// Keeps a damaged file aside; the line to show says where it went.
std::string rename_aside(const std::string& name) {
    std::string bad;
    if (kit::Status st = sx_keep_aside(name, bad); !st) return " *** Could not keep the file aside: " + st.message;
    return " *** File renamed to " + bad + " ***";
}

void read_colors() {
    SXSCREEN& s = sxscreen();
    pc_read_colors(full_text(pcstuff().COLORS), s.WXattr, 7);
}

// Flags that only a running editor may set.
void clear_run_flags(SXSCREEN& s) { s.Qwarn = s.Qrecord = s.Qmacro = s.Qfatal = false; }

bool ippend_ok(std::int32_t p) { return p != 0 && p >= -5 && p <= 5; }

// A key word of the key map: -1 (no key), or a key the keyboard gives
// (a macro key carries its slot 1..10 in the thousands), one with a name.
void config_error(int status, int slot, int err, bool writing, const std::string& reason) {
    const SXVIEW& v = sxview();
    const std::string name = trimmed(pcstuff().EDITINI);
    console("ZOLM Editor Configuration file Error (" + std::to_string(err) + ")");
    console("File: " + name);
    if (writing) {
        console(" -- Cannot write file: " + reason);
        console("");
        wait_any_key();
        clear_screen();
        return;
    }
    if (status == 8000) {
        console(" -- Cannot open file ");
    } else if (const auto words = kit::not_settings(name, kit::SettingsOf::editor)) {
        // No editor settings at all, and no damage of the editor's: not
        // called corrupt, and not kept aside.
        console(" -- Not the editor's settings.");
        console(" *** File left as it is: " + name + " is " + *words);
    } else {
        console(" -- File corrupt or possible program bug.");
        char buf[96];
        std::snprintf(buf, sizeof buf, "    K, Macbuf(1), Nexrec, Lastmrec, ioerr = %6d%6d%6d%6d%6d", slot,
                      sxscreen().macbuf(1), v.Nexrec, v.Lastmrec, status);
        console(buf);
        console(rename_aside(name));
    }
    console("");
    console("Program will continue using standard settings.");
    wait_any_key();
    clear_screen();
}

// Reads a whole file of at most limit bytes; errno-style code on failure.
int read_file(const std::string& name, std::size_t limit, std::vector<std::uint8_t>& out, std::string& reason) {
    kit::File f;
    if (kit::Status st = f.open(name, kit::Access::read); !st) {
        reason = st.message;
        return f.error() != 0 ? f.error() : ENOENT;
    }
    out.clear();
    std::array<std::byte, 8192> buf{};
    for (;;) {
        const auto n = f.read(buf);
        if (!n) return f.error() != 0 ? f.error() : EIO;
        if (*n == 0) return 0;
        if (out.size() + *n > limit) return EFBIG;
        for (std::size_t i = 0; i < *n; ++i) out.push_back(static_cast<std::uint8_t>(buf[i]));
    }
}

}  // namespace

void sx_standard_settings() {
    SXSCREEN& s = sxscreen();
    SXVIEW& v = sxview();
    s.Maxrow = 22;
    s.Maxcol = 80;
    s.ULrow = 1;
    s.ULcol = 0;
    v.Ippend = 5;
    s.Qinsert = true;
    s.Qshokey = false;
    s.Qmacmod = true;
    s.FKEY = standard_fkeys();
    s.Macros.fill(-1);
    v.Macname.fill(' ');
    v.Lastmrec = 0;
    v.Nexrec = 1;
}

namespace {

// Behind the saved state's line index: how the current file was when the
// editor last read or wrote it, and the file a cut text came from, so
// that a later call still tells a file changed since (the block is left
// out of the layout's count: a reader that does not know it ignores it).
constexpr std::array<std::uint8_t, 4> kFileMark = {'F', 'S', 'E', 'E'};
constexpr std::size_t kFileFixed = 4 + 1 + 4 * 8 + 4 + 2;  // mark, flag, stamp, cut lines, name length
constexpr std::size_t kMaxCutName = 4096;
// Behind the name, a mark and a byte of flags: the current file is not
// text.
constexpr std::uint8_t kFlagsMark = 'Q';
constexpr std::uint8_t kNotextFlag = 1;

void put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint64_t get64(std::span<const std::uint8_t> b, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

std::vector<std::uint8_t> file_block(const SXVIEW& v) {
    std::vector<std::uint8_t> out(kFileMark.begin(), kFileMark.end());
    const kit::FileStamp seen = v.Fseen.value_or(kit::FileStamp{});
    out.push_back(v.Fseen ? (seen.exists ? 2 : 1) : 0);
    put64(out, seen.device);
    put64(out, seen.inode);
    put64(out, seen.size);
    put64(out, static_cast<std::uint64_t>(seen.mtime_ns));
    const std::string cut = v.Cutfrom.size() <= kMaxCutName ? v.Cutfrom : std::string();
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v.Cutlines) >> (8 * i)));
    out.push_back(static_cast<std::uint8_t>(cut.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(cut.size() >> 8));
    out.insert(out.end(), cut.begin(), cut.end());
    out.push_back(kFlagsMark);
    out.push_back(v.Notext ? kNotextFlag : 0);
    return out;
}

// Reads the block at pos, when there is one, into v.
void take_file_block(std::int64_t pos, SXVIEW& v) {
    std::array<std::uint8_t, kFileFixed> fixed{};
    if (sx_read_work(pos, fixed) != 0 || !std::equal(kFileMark.begin(), kFileMark.end(), fixed.begin())) return;
    const std::uint8_t flag = fixed[4];
    if (flag > 2) return;
    if (flag != 0) {
        kit::FileStamp seen;
        seen.exists = flag == 2;
        seen.device = get64(fixed, 5);
        seen.inode = get64(fixed, 13);
        seen.size = get64(fixed, 21);
        seen.mtime_ns = static_cast<std::int64_t>(get64(fixed, 29));
        v.Fseen = seen;
    }
    const auto lines = static_cast<std::int32_t>(fixed[37] | (std::uint32_t{fixed[38]} << 8) |
                                                 (std::uint32_t{fixed[39]} << 16) | (std::uint32_t{fixed[40]} << 24));
    const std::size_t n = fixed[41] | (std::size_t{fixed[42]} << 8);
    if (n > kMaxCutName) return;
    std::vector<std::uint8_t> name(n);
    if (sx_read_work(pos + static_cast<std::int64_t>(kFileFixed), name) != 0) return;
    if (n > 0 && lines >= 1) {
        v.Cutfrom.assign(name.begin(), name.end());
        v.Cutlines = lines;
    }
    // A block written before the flags were kept ends at the name.
    std::array<std::uint8_t, 2> flags{};
    if (sx_read_work(pos + static_cast<std::int64_t>(kFileFixed + n), flags) != 0 || flags[0] != kFlagsMark) return;
    v.Notext = (flags[1] & kNotextFlag) != 0;
}

// The saved state the header names, checked and taken over; false when it
// is not sound.
bool take_over_checked(LineIndex rx, std::span<const std::uint8_t, kWorkRecord> head, bool& toobig) {
    const std::int32_t start = i16_at(head, 0), filsiz = i16_at(head, 2);
    if (start < 1 || filsiz < 1) return false;
    const std::int64_t pos = std::int64_t{start} * kWorkRecord;
    std::array<std::uint8_t, kStateFixed> fixed{};
    if (sx_read_work(pos, fixed) != 0) return false;
    SXSCREEN s = sxscreen();
    SXVIEW v;
    unpack_sxscreen(std::span(fixed).first<kSxscreenBytes>(), s);
    unpack_sxview(std::span(fixed).subspan<kSxscreenBytes, kSxviewBytes>(), v);
    if (v.Nexrec != start || v.Filsiz != filsiz) return false;
    if (v.Filsiz > static_cast<int>(rx.size())) {
        toobig = true;
        return false;
    }
    const auto in = [](std::int32_t x, std::int32_t lo, std::int32_t hi) { return x >= lo && x <= hi; };
    bool ok = sx_geometry_ok(s) && in(v.Row, 1, s.Maxrow) && in(v.Col, 1, s.Maxcol) && in(v.Offset, 0, v.Filsiz - 1) &&
              in(v.Bufrow, 0, s.Maxrow) && in(v.Lastc, 1, s.Maxcol) && in(v.Nrbuf, 0, kMaxLineChars) &&
              in(v.Ndword, -kMaxLineChars, kMaxLineChars) && in(v.Ndline, -kMaxLineChars, kMaxLineChars) &&
              in(v.Nfs, 0, 32) && in(v.Nrs, 0, 32) && in(v.Line1, 0, v.Filsiz) && in(v.Line2, 0, v.Filsiz) &&
              in(v.Col1, 0, kMaxLineChars + 1) && in(v.Col2, 0, kMaxLineChars + 1) && in(v.Lastmrec, 0, start - 1) &&
              in(v.Macrec, 0, start) && in(v.Macptr, 0, 41) && ippend_ok(v.Ippend);
    for (std::int16_t r : v.RLEN) ok = ok && in(r, 0, s.Maxcol);
    for (std::int16_t m : s.Macros) ok = ok && (m == -1 || in(m, 1, v.Lastmrec));
    if (!ok) return false;
    std::vector<std::uint8_t> idx(static_cast<std::size_t>(2 * v.Filsiz));
    if (sx_read_work(pos + static_cast<std::int64_t>(kStateFixed), idx) != 0) return false;
    // Every line the index names is a line record whole and its own: a
    // damaged one would show as text that was never typed, and a record
    // named twice as one line's text in place of another's.
    std::vector<bool> named(static_cast<std::size_t>(v.Nexrec), false);
    for (std::size_t i = 0; i < idx.size(); i += 2) {
        const std::int16_t e = i16_at(idx, i);
        if (e < 1 || e >= v.Nexrec || named[static_cast<std::size_t>(e)]) return false;
        named[static_cast<std::size_t>(e)] = true;
        std::array<std::uint8_t, kWorkRecord> rec{};
        if (sx_read_work(std::int64_t{e} * kWorkRecord, rec) != 0 || !sx_line_record_sound(rec)) return false;
    }
    // Sound: take it over.
    const SXSCREEN& cur = sxscreen();
    s.JALun = cur.JALun;
    s.JBLun = cur.JBLun;
    clear_run_flags(s);
    sxscreen() = s;
    v.Rcut = static_cast<std::int32_t>(rx.size()) + 1;
    sxview() = v;
    unpack_charblock(std::span(fixed).subspan<kSxscreenBytes + kSxviewBytes, kCharBlockBytes>(), sxviewc());
    std::fill(rx.begin(), rx.end(), std::int16_t{0});
    for (std::size_t i = 0; i < idx.size(); i += 2) rx[i / 2] = i16_at(idx, i);
    take_file_block(pos + static_cast<std::int64_t>(kStateFixed + idx.size()), sxview());
    return true;
}

enum class Found { state, empty, damaged };

// The saved state of the last editor call, checked and taken over; an
// empty work file (a new one) starts fresh, and so does a sound state
// whose text is too long for the index; any other file cannot be read
// whole. A state taken over stays named by the header until a record is
// taken over it (sx_take_record), so that a call that ends without its
// finish leaves it for the next one.
Found take_over_state(LineIndex rx, bool& toobig) {
    std::array<std::uint8_t, kWorkRecord> head{};
    std::array<std::uint8_t, 1> first{};
    // Only a file with no byte is new; one that cannot be read is kept.
    if (const int read = sx_read_work(0, first); read != 0) return read == kEofError ? Found::empty : Found::damaged;
    if (sx_read_work(0, head) != 0) return Found::damaged;
    if (static_cast<std::uint16_t>(i16_at(head, 4)) != kValidMark) return Found::damaged;
    if (take_over_checked(rx, head, toobig)) {
        sxview().Kept = true;
        return Found::state;
    }
    if (!toobig) return Found::damaged;
    put16(&head[4], 0);
    (void)sx_write_work(0, head);
    return Found::empty;
}

// A work file that cannot be read whole: the lines it still holds are
// read, the file is kept aside (never over a copy kept before) and a new
// one made in its place. False, with the reason, when the file could not
// be kept aside: it is then left as it was.
bool keep_damaged(std::size_t most, std::vector<std::string>& lines, std::string& note, std::string& why) {
    std::vector<std::uint8_t> bytes;
    const std::size_t limit =
        (std::size_t{kMaxRecord} + 1) * kWorkRecord + kStateFixed + 2 * most + kFileFixed + kMaxCutName + 2;
    const int err = sx_read_work_all(limit, bytes);
    if (err != 0 && err != EFBIG) {
        why = std::strerror(err);
        return false;
    }
    SxRecovered found = sx_recover_text(bytes, most);
    lines = std::move(found.lines);
    std::string kept;
    if (kit::Status st = sx_set_work_aside(kept); !st) {
        why = st.message;
        lines.clear();
        return false;
    }
    // The copy lies beside the work file: its own name says which it is.
    const std::size_t base = kept.find_last_of('/');
    const std::string shown = base == std::string::npos ? kept : kept.substr(base + 1);
    // Lines whose place in the text is not known are said so: at the end of
    // the text, or, with no index to go by, in the order they were written.
    const std::size_t unplaced = lines.size() - found.placed;
    const std::string how = unplaced == 0 || (!found.ordered && lines.size() == 1) ? ""
                            : !found.ordered                                       ? " in written order"
                                             : ", " + std::to_string(unplaced) + " put at the end";
    // The lines whose record was damaged are named: one or two by their
    // numbers, more by how many and the first.
    const std::vector<std::size_t>& bad = found.damaged;
    const std::string damaged =
        bad.empty()       ? ""
        : bad.size() == 1 ? ", line " + std::to_string(bad[0]) + " damaged"
        : bad.size() == 2 ? ", lines " + std::to_string(bad[0]) + " and " + std::to_string(bad[1]) + " damaged"
                          : ", " + std::to_string(bad.size()) + " damaged from line " + std::to_string(bad[0]);
    const std::string said =
        "Work file damaged: " + (lines.empty() ? std::string("no line") : std::to_string(lines.size())) +
        (lines.size() == 1 ? " line"
         : lines.empty()   ? ""
                           : " lines") +
        " recovered" + how + damaged;
    // The name of the copy kept follows whole: a note longer than the
    // message line takes the rows below it, its words whole.
    note = said + (how.empty() && damaged.empty() ? "; old file kept as " : "; kept as ") + shown;
    return true;
}

}  // namespace

bool sx_geometry_ok(const SXSCREEN& s) {
    return s.ULrow >= 1 && s.Maxrow >= 5 && s.ULrow + s.Maxrow <= 25 && s.ULcol >= 0 && s.Maxcol >= 20 &&
           s.ULcol + s.Maxcol <= 80;
}

int sx_parse_config(std::span<const std::uint8_t> bytes, SxConfigImage& out, int& slot) {
    slot = 0;
    if (bytes.size() < kSxscreenBytes) return 8001;
    std::copy_n(bytes.begin(), kSxscreenBytes, out.screen.begin());
    SXSCREEN s;
    unpack_sxscreen(std::span<const std::uint8_t, kSxscreenBytes>(bytes.first<kSxscreenBytes>()), s);
    if (!sx_geometry_ok(s)) return 8001;
    // A key word that names no key would leave its function (QUIT among
    // them) without a key; a key given to two functions would reach only
    // one of them (QUIT may be the one lost): the key definition never
    // makes such a file.
    if (!sx_key_table_ok(s, kStateDumpFunction)) return 8001;
    if (bytes.size() < kCfgHead) return 8009;
    std::copy_n(bytes.begin() + kSxscreenBytes, 150, out.macname.begin());
    out.ippend = i16_at(bytes, 474);
    const std::int32_t count = i16_at(bytes, 476);  // records + 1
    if (!ippend_ok(out.ippend) || count < 1) return 8009;
    std::int32_t taken = 0;
    for (int k = 1; k <= 10; ++k) {
        slot = k;
        auto& recs = out.macros[static_cast<std::size_t>(k - 1)];
        recs.clear();
        std::int32_t r = s.Macros[static_cast<std::size_t>(k - 1)];
        if (r <= 0) continue;
        if (r >= count) return 8008;
        while (r > 0) {
            if (++taken > count - 1) return 8008;  // a chain that loops
            const std::size_t at = 396 + std::size_t{kWorkRecord} * static_cast<std::size_t>(r);
            if (at + kWorkRecord > bytes.size()) return 8002;
            std::array<std::uint8_t, kWorkRecord> rec{};
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kWorkRecord, rec.begin());
            const std::int32_t link = i16_at(rec, 0);
            if (link < -1 || link >= count) return 8008;
            recs.push_back(rec);
            r = link;
        }
    }
    slot = 0;
    return 0;
}

int sx_build_config(std::vector<std::uint8_t>& out, int& slot) {
    const SXVIEW& v = sxview();
    SXSCREEN s = sxscreen();
    std::vector<std::array<std::uint8_t, kWorkRecord>> recs;
    for (int k = 1; k <= 10; ++k) {
        slot = k;
        std::int16_t& first = s.Macros[static_cast<std::size_t>(k - 1)];
        std::int32_t w = first;
        if (w <= 0) {
            first = -1;
            continue;
        }
        first = static_cast<std::int16_t>(recs.size() + 1);
        while (w > 0) {
            if (recs.size() >= static_cast<std::size_t>(kMaxRecord - 1)) return 8004;  // a chain that loops
            std::array<std::uint8_t, kWorkRecord> rec{};
            if (sx_read_work(std::int64_t{w} * kWorkRecord, rec) != 0) return 8004;
            w = i16_at(rec, 0);
            if (w > 0) put16(rec.data(), static_cast<std::int32_t>(recs.size()) + 2);
            else put16(rec.data(), -1);
            recs.push_back(rec);
        }
    }
    slot = 0;
    s.Macbuf.fill(0);
    s.Qmacmod = false;
    clear_run_flags(s);
    s.Qfilmod = false;
    s.FKEY[81] = -1;  // the key lookup's stop mark: the last key read, no setting
    out.assign(kCfgHead + recs.size() * kWorkRecord, 0);
    const auto screen = pack_sxscreen(s);
    std::copy(screen.begin(), screen.end(), out.begin());
    std::copy(v.Macname.begin(), v.Macname.end(), out.begin() + kSxscreenBytes);
    put16(&out[474], v.Ippend);
    put16(&out[476], static_cast<std::int32_t>(recs.size()) + 1);
    for (std::size_t i = 0; i < recs.size(); ++i)
        std::copy(recs[i].begin(), recs[i].end(),
                  out.begin() + static_cast<std::ptrdiff_t>(kCfgHead + i * kWorkRecord));
    return 0;
}

namespace {

using AsRead = kit::FileAsRead;
AsRead& config_as_read() {
    static AsRead as_read;
    return as_read;
}
const LibraryReset kEditorConfigAsReadReset{[] { config_as_read() = AsRead{}; }};

// What to write: the configuration held, or, when another editor wrote the
// file since this one read it, that file with this editor's changes.
std::vector<std::uint8_t> bytes_to_write(const std::string& name, const std::vector<std::uint8_t>& mine) {
    std::vector<std::uint8_t> now;
    std::string reason;
    const AsRead& base = config_as_read();
    if (base.name != name || read_file(name, kMaxCfgBytes, now, reason) != 0 || now == base.bytes) return mine;
    return sx_merge_config(base.bytes, mine, now);
}

// Whether the file under name holds settings this editor cannot read (a
// missing file, or one that is no settings at all, is not damaged).
bool config_damaged(const std::string& name) {
    std::vector<std::uint8_t> now;
    std::string reason;
    const int err = read_file(name, kMaxCfgBytes, now, reason);
    if (err == ENOENT) return false;
    if (err != 0) return err == EFBIG;
    SxConfigImage img;
    int slot = 0;
    return sx_parse_config(now, img, slot) != 0;
}

// The settings as the editor now shows them are what the person changes
// from: once a start has set what belongs to this run (colours, screen
// kind, the state dump's key, the units), the configuration it read is
// held in that form, so that a save writes over the file only what the
// person changed since.
void note_config_shown() {
    AsRead& base = config_as_read();
    if (base.name != trimmed(pcstuff().EDITINI)) return;
    std::vector<std::uint8_t> shown;
    int slot = 0;
    if (sx_build_config(shown, slot) == 0) base.bytes = std::move(shown);
}

}  // namespace

void SXCONFIG(int mode, std::int16_t& status) {
    SXSCREEN& s = sxscreen();
    SXVIEW& v = sxview();
    const std::string name = trimmed(pcstuff().EDITINI);
    int slot = 0;
    if (mode == 1) {
        // A file that is no settings at all (a person's text, another of
        // the package's files) was left as it is at the start: the settings
        // stay this session's, and the file stays as it is.
        if (const auto other = kit::not_settings(name, kit::SettingsOf::editor)) {
            status = 8006;
            config_error(status, slot, 0, true, name + " is " + *other);
            return;
        }
        std::vector<std::uint8_t> mine;
        status = static_cast<std::int16_t>(sx_build_config(mine, slot));
        if (status != 0) {
            config_error(status, slot, 0, true, "a macro could not be read from the work file");
            return;
        }
        // No other writer of the file comes between its reading and its
        // writing, so that the changes another editor saved meanwhile stay.
        const kit::SettingsLock lock(name);
        if (!lock.status().ok) {
            status = 8006;
            config_error(status, slot, 0, true, lock.status().message);
            return;
        }
        // A file damaged since this editor read it is kept aside (never
        // over a copy kept before) before the settings take its place;
        // when it cannot be kept, it is not written over. What became of
        // both is said once the new file is written (or could not be).
        std::string kept_as;
        if (config_damaged(name)) {
            const kit::Status kept = sx_keep_aside(name, kept_as);
            if (!kept) {
                console("ZOLM Editor Configuration file Error (0)");
                console("File: " + name);
                console(" -- File corrupt: it is not written over.");
                console(" *** Could not keep the file aside: " + kept.message);
                console(" *** Settings not saved.");
                status = 8006;
                wait_any_key();
                clear_screen();
                return;
            }
        }
        const std::vector<std::uint8_t> bytes = bytes_to_write(name, mine);
        // The code of the write that failed (a full disk's among them), not
        // of what the rewrite did after it.
        int write_error = 0;
        const kit::Status written = kit::rewrite_file(
            name,
            [&](kit::File& f) {
                if (f.write(std::as_bytes(std::span(bytes))) && f.sync()) return true;
                write_error = f.error();
                return false;
            },
            kit::FileKind::configuration);
        if (!written && write_error == 0) write_error = errno;
        if (!kept_as.empty()) {
            console("ZOLM Editor Configuration file Error (" + std::to_string(written ? 0 : write_error) + ")");
            console("File: " + name);
            console(" -- File corrupt: it is not written over.");
            console(" *** File renamed to " + kept_as + " ***");
            const std::string base = name.substr(name.find_last_of("/\\") + 1);
            if (written) console(" *** Settings saved in a new " + base + ".");
            else console(" *** Settings not saved: " + written.message);
            wait_any_key();
            clear_screen();
            if (!written) {
                status = 8006;
                return;
            }
        }
        if (!written) {
            status = 8006;
            config_error(status, slot, write_error, true, written.message);
            return;
        }
        s.Macbuf.fill(0);
        s.Qmacmod = false;
        config_as_read() = {name, mine};
        status = 0;
        return;
    }
    status = 8000;
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (const int err = read_file(name, kMaxCfgBytes, bytes, reason); err != 0) {
        // A missing file is the usual first start: no message for it.
        if (err != ENOENT) config_error(err == EFBIG ? 8001 : 8000, slot, err, false, reason);
        if (err == EFBIG) status = 8001;
        return;
    }
    SxConfigImage img;
    if (const int st = sx_parse_config(bytes, img, slot); st != 0) {
        status = static_cast<std::int16_t>(st);
        config_error(st, slot, 0, false, "");
        return;
    }
    // Copy the macros into the work file behind the records in use.
    std::array<std::int16_t, 10> firsts{};
    firsts.fill(-1);
    for (std::size_t k = 0; k < 10; ++k) {
        auto& recs = img.macros[k];
        for (std::size_t i = 0; i < recs.size(); ++i) {
            std::int32_t rec = 0;
            if (!sx_take_record(rec)) {
                status = 8003;
                return;
            }
            if (i == 0) firsts[k] = static_cast<std::int16_t>(rec);
            put16(recs[i].data(), i + 1 < recs.size() ? rec + 1 : -1);
            if (sx_write_work(std::int64_t{rec} * kWorkRecord, recs[i]) != 0) {
                status = 8003;
                config_error(status, static_cast<int>(k) + 1, errno, true, "the work file could not be written");
                return;
            }
        }
    }
    const std::int32_t jalun = s.JALun, jblun = s.JBLun;
    unpack_sxscreen(img.screen, s);
    s.JALun = jalun;
    s.JBLun = jblun;
    clear_run_flags(s);
    s.Qfilmod = false;
    s.Macros = firsts;
    std::copy(img.macname.begin(), img.macname.end(), v.Macname.begin());
    v.Ippend = img.ippend == 2 ? 5 : img.ippend;
    v.Lastmrec = v.Nexrec - 1;
    status = 0;
    // What this editor would write back now is the file as it read it.
    std::vector<std::uint8_t> held;
    int ignored = 0;
    const bool qmacmod = s.Qmacmod;
    if (sx_build_config(held, ignored) == 0) config_as_read() = {name, std::move(held)};
    s.Qmacmod = qmacmod;
}

bool sx_reset_config(const std::string& defaults) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    SxConfigImage img;
    int slot = 0;
    // A damaged defaults file never replaces the user's configuration.
    if (read_file(defaults, kMaxCfgBytes, bytes, reason) != 0 || sx_parse_config(bytes, img, slot) != 0) return false;
    // A file that is no settings at all is never replaced by them.
    if (kit::not_settings(trimmed(pcstuff().EDITINI), kit::SettingsOf::editor)) return false;
    {
        const kit::SettingsLock lock(trimmed(pcstuff().EDITINI));
        if (!lock.status().ok || !kit::copy_file(defaults, trimmed(pcstuff().EDITINI))) return false;
    }
    SXSCREEN& s = sxscreen();
    const std::int16_t context = s.Jcontext;
    const std::int32_t jvmode = s.Jvmode;
    const bool changed = s.Qfilmod;
    std::int16_t status = 0;
    SXCONFIG(0, status);
    if (status != 0) return false;
    // What belongs to this run rather than to the file: the screen kind,
    // the video mode, the colours of the package's configuration, and the
    // text with its changed mark. The start-up choice "keep the last
    // contents" is read as a first start's (5), which empties the text at
    // the next start: this run has started, so it is the plain choice.
    s.Jcontext = context;
    s.Jvmode = jvmode;
    s.Qfilmod = changed;
    if (sxview().Ippend == 5) sxview().Ippend = 2;
    read_colors();
    sx_kit().set_insert_state(s.Qinsert);
    s.Qfixit = true;
    note_config_shown();
    return true;
}

namespace {

// A call that takes over the last call's state takes the keys, macros and
// settings as the configuration file holds them now: the last call left
// them as the file held them then (QUIT writes them or reads them back),
// and another editor may have saved its own since. What belongs to the
// text taken over stays: the window, the start-up choice, the changed mark.
void take_up_config() {
    SXSCREEN& s = sxscreen();
    SXVIEW& v = sxview();
    const std::string name = trimmed(pcstuff().EDITINI);
    std::vector<std::uint8_t> held, now;
    std::string reason;
    int slot = 0;
    SxConfigImage file;
    if (read_file(name, kMaxCfgBytes, now, reason) != 0 || sx_parse_config(now, file, slot) != 0) return;
    // The insert state and the start-up choice change with the text, not
    // with the file: they are left out of the comparison.
    SXSCREEN in_file;
    unpack_sxscreen(file.screen, in_file);
    const bool insert = s.Qinsert;
    const std::int32_t start_up = v.Ippend;
    s.Qinsert = in_file.Qinsert;
    v.Ippend = file.ippend;
    const int built = sx_build_config(held, slot);
    s.Qinsert = insert;
    v.Ippend = start_up;
    if (built != 0) return;
    if (now == held) {
        // As the last call left it: nothing to read again.
        config_as_read() = {name, std::move(held)};
        return;
    }
    const SXSCREEN kept = s;
    const std::int32_t ippend = v.Ippend;
    const std::array<char, 150> names = v.Macname;
    std::int16_t status = 0;
    SXCONFIG(0, status);
    if (status != 0) {
        s = kept;
        v.Macname = names;
        return;
    }
    sx_keep_text_state(s, kept);
    v.Ippend = ippend;
}

}  // namespace

void sx_keep_text_state(SXSCREEN& s, const SXSCREEN& kept) {
    s.Maxrow = kept.Maxrow;
    s.Maxcol = kept.Maxcol;
    s.ULrow = kept.ULrow;
    s.ULcol = kept.ULcol;
    s.Qfilmod = kept.Qfilmod;
    s.Qinsert = kept.Qinsert;
    s.Jcontext = kept.Jcontext;
    s.Jvmode = kept.Jvmode;
}

bool sx_start_up_bypassed() {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    const std::size_t limit = (std::size_t{kMaxRecord} + 1) * kWorkRecord + kStateFixed;
    const int err = read_file(sx_work_name(), limit, bytes, reason);
    if ((err == 0 || err == EFBIG) && bytes.size() >= std::size_t{kWorkRecord} &&
        static_cast<std::uint16_t>(i16_at(bytes, 4)) == kValidMark) {
        const std::int32_t start = i16_at(bytes, 0);
        const std::size_t at = static_cast<std::size_t>(std::max(start, 0)) * kWorkRecord + kSxscreenBytes;
        if (start >= 1 && at + kSxviewBytes <= bytes.size()) {
            SXVIEW v;
            unpack_sxview(std::span(bytes).subspan(at).first<kSxviewBytes>(), v);
            if (ippend_ok(v.Ippend)) return v.Ippend < 0;
        }
    }
    std::vector<std::uint8_t> cfg;
    SxConfigImage img;
    int slot = 0;
    if (read_file(trimmed(pcstuff().EDITINI), kMaxCfgBytes, cfg, reason) != 0 || sx_parse_config(cfg, img, slot) != 0)
        return false;
    return img.ippend < 0;
}

void SXINIT(LineIndex rx, std::int32_t unit, bool& toobig) {
    SXSCREEN& s = sxscreen();
    SXVIEW& v = sxview();
    read_colors();
    toobig = false;
    const std::int32_t jvmode = s.Jvmode;
    sx_define_windows();
    const std::string work_name = sx_work_name();
    if (s.Qfatal) {
        sx_close_work();
        const std::string kept = kit::file_exists(work_name) ? rename_aside(work_name) : std::string{};
        clear_screen();
        console("Due to error, re-initializing editor.");
        if (!kept.empty()) console(kept);
        wait_any_key();
        s.Qfatal = false;
    }
    if (kit::Status st = sx_open_work(); !st) {
        const int err = errno;
        clear_screen();
        // A folder the editor may read but not write: it cannot keep its
        // text there, and says so before anything is typed.
        const std::size_t slash = work_name.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : work_name.substr(0, slash + 1);
        if (::access(folder.c_str(), W_OK) != 0 && errno != ENOENT) {
            const int why = errno;
            console("The editor cannot run in this folder: it cannot write its work file there.");
            console("Folder: " + folder);
            console("Reason: " + std::string(std::strerror(why)));
            console("Edit from a folder you may write to, or name a scratch folder you may write to");
            console("in the configuration.");
            wait_any_key();
            s.Qfatal = true;
            return;
        }
        console("Fatal Editor Initialization Error (" + std::to_string(err) + ")");
        console("Cannot create/access work file: " + work_name);
        console(st.message);
        wait_any_key();
        s.Qfatal = true;
        return;
    }
    std::vector<std::string> recovered;
    std::string damage;
    const Found found = take_over_state(rx, toobig);
    if (found == Found::damaged) {
        std::string note, why;
        if (!keep_damaged(rx.size(), recovered, note, why)) {
            clear_screen();
            console("The editor's work file " + work_name + " cannot be read whole,");
            console("and it could not be kept aside: " + why);
            console("The file is left as it is; move it away to start the editor.");
            wait_any_key();
            sx_close_work();
            s.Qfatal = true;
            return;
        }
        damage = note;
    }
    if (found == Found::state) {
        if (!s.Qmacmod) take_up_config();
    } else {
        s.JALun = 1;
        s.JBLun = unit;
        v = SXVIEW{};
        v.Nexrec = 1;
        v.Rcut = static_cast<std::int32_t>(rx.size()) + 1;
        std::int16_t status = 0;
        SXCONFIG(0, status);
        SXVIEWC& c = sxviewc();
        c.clear();
        v.Ndword = v.Ndline = v.Nfs = v.Nrs = 0;
        v.Fdir = 1;
        put_text(c.Savname, trimmed(pcstuff().INPPATH) + "*" + trimmed(pcstuff().INPTYPE));
        s.Qrecord = s.Qmacro = s.Qfilmod = s.Qfatal = false;
        if (status != 0) sx_standard_settings();
    }
    s.JALun = 1;
    s.JBLun = unit;
    read_colors();
    SXEDWIN();
    sx_define_windows();
    sx_kit().set_insert_state(s.Qinsert);
    sxscrc().text.clear();
    s.Qfixit = true;
    s.Qwarn = false;
    s.Jcontext = 2;
    s.fkey(kStateDumpFunction) = 313;  // Alt-F10, whatever the configuration says
    s.Jvmode = jvmode;
    note_config_shown();
    // The lines recovered from a damaged work file are the text, changed
    // since any file was saved.
    v.Recovered = false;
    v.Damage = damage;
    if (!recovered.empty()) {
        const SXVIEW kept_view = v;
        v.Filsiz = static_cast<std::int32_t>(recovered.size());
        for (std::size_t i = 0; i < recovered.size() && !s.Qfatal; ++i) {
            const std::string& line = recovered[i];
            if (!SXPUTLIN(rx, static_cast<int>(i) + 1, line, 1, static_cast<int>(line.size()))) {
                v.Filsiz = std::max<std::int32_t>(1, static_cast<std::int32_t>(i));
                break;
            }
        }
        v.Recovered = !s.Qfatal;
        if (!v.Recovered) v.Filsiz = kept_view.Filsiz;
        s.Qfilmod = v.Recovered;
    }
}

namespace {

// Writes the editor's state behind the last record taken and names it in
// the header. 0, or the error of the write that failed, step saying which.
int write_state(LineIndex rx, std::int16_t& step) {
    SXSCREEN& s = sxscreen();
    SXVIEW& v = sxview();
    int err = 0;
    {
        // Lines the file could not take go in first, once it has room.
        if (const int held = sx_write_held(); held != 0) {
            step = 1;
            return held;
        }
        // The text kept is written over (its lines in place, its state by
        // the new one) only once the room for the whole new state is taken:
        // when it cannot be, the file stays as it is.
        if (v.Kept) {
            std::int32_t unwritten = 0;
            for (int line = 1; line <= v.Filsiz; ++line) unwritten += rx[static_cast<std::size_t>(line - 1)] <= 0;
            if (const int room = sx_reserve_work(unwritten); room != 0) {
                step = 1;
                return room;
            }
        }
        SXUPDATR(rx, 1, s.Maxrow);
        // A line never written (an untouched empty text) gets an empty
        // record, so that every saved index entry names a record.
        for (int line = 1; line <= v.Filsiz && !s.Qfatal; ++line)
            if (rx[static_cast<std::size_t>(line - 1)] <= 0) SXPUTLIN(rx, line, "", 1, 0);
        const std::int64_t pos = std::int64_t{v.Nexrec} * kWorkRecord;
        std::vector<std::uint8_t> idx(static_cast<std::size_t>(2 * v.Filsiz));
        for (int i = 0; i < v.Filsiz; ++i)
            put16(&idx[static_cast<std::size_t>(2 * i)], rx[static_cast<std::size_t>(i)]);
        std::array<std::uint8_t, kWorkRecord> head{};
        put16(&head[0], v.Nexrec);
        put16(&head[2], v.Filsiz);
        put16(&head[4], kValidMark);
        const auto screen = pack_sxscreen(s);
        const auto view = pack_sxview(v);
        const auto chars = pack_charblock(sxviewc());
        const std::vector<std::uint8_t> file = file_block(v);
        const std::pair<std::int64_t, std::span<const std::uint8_t>> writes[] = {
            {pos, screen},
            {pos + 324, view},
            {pos + 574, chars},
            {pos + 1150, idx},
            {pos + 1150 + static_cast<std::int64_t>(idx.size()), file},
            {0, head}};
        if (!s.Qfatal) {
            // A state already named there is rewritten in place: the header
            // names it again only once the new one is whole.
            if (v.Kept) {
                step = 1;
                const std::array<std::uint8_t, kWorkRecord> none{};
                err = sx_write_work(0, none);
                v.Kept = err != 0;
            }
            for (std::size_t i = 0; i < std::size(writes) && err == 0; ++i) {
                step = static_cast<std::int16_t>(i + 1 == std::size(writes) ? 1 : std::min<std::size_t>(i + 2, 5));
                err = sx_write_work(writes[i].first, writes[i].second);
            }
            if (err == 0) v.Kept = true;
        }
    }
    return err;
}

}  // namespace

void sx_keep_state(LineIndex rx) {
    SXSCREEN& s = sxscreen();
    if (!sx_work_open() || s.Qfatal) return;
    std::int16_t step = 0;
    // The text itself is in the work file still: editing goes on, told
    // that the next start would not find it.
    // A message the last command left (its own failure among them) stays
    // until the next key: this one shows at the next wait.
    const bool held = sx_text_held();
    const int err = write_state(rx, step);
    if (err != 0 && !s.Qfatal && !s.Qwarn) {
        if (sx_text_held()) {
            SXERR(sx_held_message("keeping the text"));
        } else {
            char buf[80];
            std::snprintf(buf, sizeof buf, " Work file error (%d) keeping the text: ", err);
            SXERR(buf + std::string(std::strerror(err)));
        }
    } else if (err == 0 && held) {
        const std::string work = sx_work_name();
        SXERR(" The work file has room again: the text is kept in " + work.substr(work.find_last_of('/') + 1) + ".");
    }
}

void SXFINISH(LineIndex rx, std::int16_t& step) {
    SXSCREEN& s = sxscreen();
    s.Qfatal = step != 0;
    if (!s.Qfatal) {
        const int err = write_state(rx, step);
        if (err != 0 && sx_text_held()) {
            // The person was told the file does not hold this text, and
            // left only with it saved (or was ended by a signal).
            const std::string work = sx_work_name();
            SXANYKEY(" Work file error (" + std::to_string(err) + ") keeping the text: " + std::strerror(err) + ". " +
                     work.substr(work.find_last_of('/') + 1) + " does not hold this text.");
            s.Qfatal = true;
        } else if (err != 0 || s.Qfatal) {
            char buf[80];
            std::snprintf(buf, sizeof buf, "SXFINISH: Error(%5d,%5d) updating work file", step, err);
            SXANYKEY(buf + (err != 0 ? ": " + std::string(std::strerror(err)) : std::string(".")));
            s.Qfatal = true;
        }
    }
    sx_close_work();
    // A state that could not be written over is the last whole one: it
    // stays for the next start. Any other work file is this call's own,
    // holding no state to take over: it goes.
    if (s.Qfatal && !sxview().Kept) {
        const std::string name = sx_work_name();
        if (kit::file_exists(name))
            if (const kit::Status gone = kit::delete_file(name); !gone) SXANYKEY(" " + gone.message);
    }
}

}  // namespace zolm
