/*
 * Keeps the run's single shared state (SXSCREEN, the message record, /SXVIEW/, the editor's texts
 * and a bound test screen) in one function-local static, and converts each saved record to and
 * from a fixed-size little-endian byte block. Pack and unpack walk the same field lists
 * (each_flag, each_word, each_text), so both read and write the bytes in the same order. Every
 * drawing call goes through sx_kit. A library reset sets the state back to the values it has on
 * first use.
 */
#include "sx/core/sxscreen.h"

#include <algorithm>

#include "flib/runtime/base/reset.h"

namespace zolm {
namespace {

std::array<std::int16_t, 82> make_standard_fkeys() {
    std::array<std::int16_t, 82> k{};
    k.fill(-1);
    // Functions 1..80 and their standard keys; -1 where none.
    constexpr std::array<std::int16_t, 80> kStd = {427, 413, 471, 472, 473, 475, 477, 479, 480, 481,  // 1-10
                                                   482, 483, 408, 610, 519, 532, 515, 516, 517, 518,  // 11-20
                                                   409, -1,  -1,  313, 415, 294, 284, 259, 832, -1,   // 21-30
                                                   -1,  -1,  -1,  -1,  837, -1,  834, 819, 849, 833,  // 31-40
                                                   825, -1,  821, -1,  846, -1,  850, -1,  268, -1,   // 41-50
                                                   -1,  267, -1,  -1,  -1,  817, 824, 831, 830, 847,  // 51-60
                                                   820, 823, 848, 260, 261, 262, 263, 264, 265, 266,  // 61-70
                                                   -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1};  // 71-80
    // The offset of 1 leaves index 0 unused and keeps entry 81 (the search sentinel) at -1: k[1] =
    // 427, k[80] = -1.
    std::copy(kStd.begin(), kStd.end(), k.begin() + 1);
    return k;
}

// bound stays null unless a test binds a screen; sx_kit then falls back to the program's screen.
struct SxState {
    SXSCREEN screen;
    SXSCRC scrc;
    SXVIEW view;
    SXVIEWC viewc;
    kit::Screen* bound = nullptr;
};

SxState& state() {
    static SxState s;
    // Runs once, on the first call. The key map and the -1 macro entries are not given by the
    // default member initialisers, which leave FKEY and Macros zero.
    static bool fresh = [] {
        s.screen.FKEY = standard_fkeys();
        s.screen.Macros.fill(-1);
        return true;
    }();
    (void)fresh;
    return s;
}

void default_status_line() {
    kit::Screen& scr = sx_kit();
    // The status window is cleared only if it has been defined; window() gives nothing otherwise.
    if (scr.window(wunit::kStatus)) scr.clear_window(wunit::kStatus);
}

}  // namespace

namespace {

// Byte-by-byte access to the block, one field after the other.
struct BlockWriter {
    std::array<std::uint8_t, kSxscreenBytes> b{};
    std::size_t at = 0;
    // Writes the n low bytes of v, least significant first: v = 0x1234 with n = 2 gives 0x34 then
    // 0x12.
    void put(std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at++] = static_cast<std::uint8_t>(v >> (8 * i));
    }
};

struct BlockReader {
    std::span<const std::uint8_t, kSxscreenBytes> b;
    std::size_t at = 0;
    std::uint32_t get(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(b[at++]) << (8 * i);
        return v;
    }
    // Going through uint16_t makes the top bit the sign: bytes FF FF read back as -1.
    std::int16_t i16() { return static_cast<std::int16_t>(static_cast<std::uint16_t>(get(2))); }
    std::int32_t i32() { return static_cast<std::int32_t>(get(4)); }
};

template <typename F>
void each_flag(SXSCREEN& s, F f) {
    // The nine flags in block order; pack and unpack both use this list, so the flag bytes line
    // up.
    for (bool* q :
         {&s.Qinsert, &s.Qwarn, &s.Qfixit, &s.Qrecord, &s.Qmacro, &s.Qfatal, &s.Qfilmod, &s.Qshokey, &s.Qmacmod})
        f(*q);
}

}  // namespace

// Writes 10 + 12 + 28 + 162 + 20 + 82 + 9 = 323 bytes; the block's last byte stays 0. The plot
// status fields after the flags are not stored.
std::array<std::uint8_t, kSxscreenBytes> pack_sxscreen(const SXSCREEN& s) {
    BlockWriter w;
    for (std::int16_t v : {s.Maxrow, s.Maxcol, s.ULrow, s.ULcol, s.Jcontext}) w.put(static_cast<std::uint16_t>(v), 2);
    for (std::int32_t v : {s.JALun, s.JBLun, s.Jvmode}) w.put(static_cast<std::uint32_t>(v), 4);
    for (std::int32_t v : s.WXattr) w.put(static_cast<std::uint32_t>(v), 4);
    // FKEY and Macbuf are stored from index 1, so the unused index 0 is left out; FKEY's entry 81
    // is included.
    for (std::size_t i = 1; i <= 81; ++i) w.put(static_cast<std::uint16_t>(s.FKEY[i]), 2);
    for (std::int16_t v : s.Macros) w.put(static_cast<std::uint16_t>(v), 2);
    for (std::size_t i = 1; i <= 41; ++i) w.put(static_cast<std::uint16_t>(s.Macbuf[i]), 2);
    // each_flag takes a non-const record, so it is given a copy of the const one.
    SXSCREEN copy = s;
    each_flag(copy, [&](bool& q) { w.put(q ? 1 : 0, 1); });
    return w.b;
}

// Fields that are not in the block (Stlist through Qchanged) keep whatever s already held.
void unpack_sxscreen(std::span<const std::uint8_t, kSxscreenBytes> bytes, SXSCREEN& s) {
    BlockReader r{bytes};
    for (std::int16_t* v : {&s.Maxrow, &s.Maxcol, &s.ULrow, &s.ULcol, &s.Jcontext}) *v = r.i16();
    for (std::int32_t* v : {&s.JALun, &s.JBLun, &s.Jvmode}) *v = r.i32();
    for (std::int32_t& v : s.WXattr) v = r.i32();
    for (std::size_t i = 1; i <= 81; ++i) s.FKEY[i] = r.i16();
    for (std::int16_t& v : s.Macros) v = r.i16();
    for (std::size_t i = 1; i <= 41; ++i) s.Macbuf[i] = r.i16();
    each_flag(s, [&](bool& q) { q = r.get(1) != 0; });
}

namespace {

// The word fields of /SXVIEW/ in their order in the record.
template <typename V, typename F>
void each_word(V& v, F f) {
    // 24 words, each stored as 16 bits. With RLEN (50 bytes), Macname (150) and the two flags, the
    // record fills exactly 250 bytes.
    for (auto* w : {&v.Row,    &v.Col,   &v.Oldline, &v.Oldcol, &v.Bufrow,   &v.Lastc,  &v.Offset, &v.Filsiz,
                    &v.Nexrec, &v.Nrbuf, &v.Ndword,  &v.Ndline, &v.Nfs,      &v.Nrs,    &v.Fdir,   &v.Line1,
                    &v.Col1,   &v.Line2, &v.Col2,    &v.Rcut,   &v.Lastmrec, &v.Macrec, &v.Macptr, &v.Ippend})
        f(*w);
}

}  // namespace

std::array<std::uint8_t, kSxviewBytes> pack_sxview(const SXVIEW& v) {
    std::array<std::uint8_t, kSxviewBytes> b{};
    std::size_t at = 0;
    auto put16 = [&](std::int32_t x) {
        // Only the low 16 bits are kept: 70000 is stored as 4464. On unpack, values above 32767
        // come back negative (40000 becomes -25536).
        const auto u = static_cast<std::uint16_t>(x);
        b[at++] = static_cast<std::uint8_t>(u & 0xFF);
        b[at++] = static_cast<std::uint8_t>(u >> 8);
    };
    each_word(v, put16);
    for (std::int16_t x : v.RLEN) put16(x);
    for (char c : v.Macname) b[at++] = static_cast<std::uint8_t>(c);
    b[at++] = v.Qselect ? 1 : 0;
    b[at++] = v.Qrok ? 1 : 0;
    return b;
}

void unpack_sxview(std::span<const std::uint8_t, kSxviewBytes> bytes, SXVIEW& v) {
    std::size_t at = 0;
    auto get16 = [&] {
        const auto u = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return static_cast<std::int16_t>(u);
    };
    // The fields marked as not part of the record (Macreads through Damage) are left untouched.
    each_word(v, [&](std::int32_t& w) { w = get16(); });
    for (std::int16_t& x : v.RLEN) x = get16();
    for (char& c : v.Macname) c = static_cast<char>(bytes[at++]);
    v.Qselect = bytes[at++] != 0;
    v.Qrok = bytes[at++] != 0;
}

namespace {

// The block order (RBUF, Dline, Dword, Doscmd, Fname, Insname, Savname, Fstr, Rstr) adds up to
// 4×80 + 3×64 + 2×32 = 576 bytes.
template <typename C, typename F>
void each_text(C& c, F f) {
    f(c.RBUF);
    f(c.Dline);
    f(c.Dword);
    f(c.Doscmd);
    f(c.Fname);
    f(c.Insname);
    f(c.Savname);
    f(c.Fstr);
    f(c.Rstr);
}

}  // namespace

std::array<std::uint8_t, kCharBlockBytes> pack_charblock(const SXVIEWC& c) {
    std::array<std::uint8_t, kCharBlockBytes> b{};
    std::size_t at = 0;
    each_text(c, [&](const auto& t) {
        // Fields with a text member are the Name fields. A name whose fits() is false is written
        // as width blanks, so the next field still starts at the right offset.
        if constexpr (requires { t.text; }) {
            const std::string field = t.fits() ? full_text(t) : std::string(t.width, ' ');
            for (char ch : field) b[at++] = static_cast<std::uint8_t>(ch);
        } else {
            for (char ch : t) b[at++] = static_cast<std::uint8_t>(ch);
        }
    });
    return b;
}

void unpack_charblock(std::span<const std::uint8_t, kCharBlockBytes> bytes, SXVIEWC& c) {
    std::size_t at = 0;
    each_text(c, [&](auto& t) {
        if constexpr (requires { t.text; }) {
            // Exactly width bytes go to put_text, blanks included; at then moves past the whole
            // field.
            put_text(t, std::string_view(reinterpret_cast<const char*>(&bytes[at]), t.width));
            at += t.width;
        } else {
            for (char& ch : t) ch = static_cast<char>(bytes[at++]);
        }
    });
}

const std::array<std::int16_t, 82>& standard_fkeys() {
    static const auto k = make_standard_fkeys();
    return k;
}

SXSCREEN& sxscreen() { return state().screen; }

// Gives the same values as the first call of state(), and also empties the message record,
// /SXVIEW/ and the texts. A screen bound by a test stays bound.
static void reset_sxscreen() {
    SxState& s = state();
    s.screen = SXSCREEN{};
    s.screen.FKEY = standard_fkeys();
    s.screen.Macros.fill(-1);
    s.scrc = SXSCRC{};
    s.view = SXVIEW{};
    s.viewc = SXVIEWC{};
}
const LibraryReset sxscreen_joins{reset_sxscreen};

SXSCRC& sxscrc() { return state().scrc; }
SXVIEW& sxview() { return state().view; }
SXVIEWC& sxviewc() { return state().viewc; }

void sx_status_line() {
    // The editor's own status line, when the services supply one, replaces the default clearing.
    if (const auto& f = services().editor.status_line) return f();
    default_status_line();
}

void sx_key_legend(int highlighted) {
    if (const auto& f = services().editor.key_legend) f(highlighted);
}

kit::Screen& sx_kit() {
    kit::Screen* b = state().bound;
    return b != nullptr ? *b : kit::screen();
}

void sx_bind_screen(kit::Screen* screen) { state().bound = screen; }

void sx_define_windows() {
    kit::Screen& scr = sx_kit();
    const SXSCREEN& s = sxscreen();
    const auto text = static_cast<std::uint8_t>(s.attr(kText));
    const auto titl = static_cast<std::uint8_t>(s.attr(kTitl));
    // Window units 1..24 each cover one screen row across columns 0..79, and the unit number is
    // the row. With the default geometry (ULrow 1, ULcol 0, Maxrow 22, Maxcol 80), the edit window
    // covers rows 1..22 and columns 0..79.
    for (int r = 1; r <= 24; ++r) scr.define_window(r, r, 0, r, 79, text);
    scr.define_window(wunit::kWhole, 0, 0, 24, 79, text);
    scr.define_window(wunit::kEdit, s.ULrow, s.ULcol, s.ULrow + s.Maxrow - 1, s.ULcol + s.Maxcol - 1, text);
    scr.define_window(wunit::kScrollArea, 1, 0, 24, 79, text);
    scr.define_window(wunit::kLegend, 23, 0, 24, 79, titl);
    // The message and status windows share screen row 0 and differ only in colour.
    scr.define_window(wunit::kMessage, 0, 0, 0, 79, static_cast<std::uint8_t>(s.attr(kErr)));
    scr.define_window(wunit::kStatus, 0, 0, 0, 79, titl);
}

void sx_put(int row, int col, std::string_view text, int attr) {
    kit::Screen& scr = sx_kit();
    // Window 0's colour is changed just for this write, then set back. If window 0 is not defined,
    // it is set to the colour of a default WindowDef.
    const kit::WindowDef old = scr.window(0).value_or(kit::WindowDef{});
    scr.set_window_attr(0, static_cast<std::uint8_t>(attr));
    scr.write_at(0, row, col, text);
    scr.set_window_attr(0, old.attr);
}

void sx_clear_rows(int top, int bottom, int attr) {
    // The rows are clamped to the screen: top -2, bottom 30 become 0 and kRows - 1. When nothing
    // is left, nothing is drawn. Scrolling by the whole height blanks every row in the range.
    top = std::max(top, 0);
    bottom = std::min(bottom, kit::kRows - 1);
    if (top > bottom) return;
    sx_kit().scroll(top, 0, bottom, 79, bottom - top + 1, static_cast<std::uint8_t>(attr));
}

}  // namespace zolm
