/*
 * Moves plot headers and points between memory and the two direct-access scratch work files,
 * GGLUN1 for headers and GGLUN2 for points. Every read goes through read_record, which refuses
 * short records. Every write goes through written, which flushes the unit and keeps a message
 * naming the file in one static string that plot_work_file_failure returns. PXGETBUF and PXPUTBUF
 * tie the header in /PXHEADER/ to GGSTATE's settings: GET unpacks the record's settings block into
 * GGSTATE, and PUT packs GGSTATE back before writing. PXDEFINI puts the factory settings into the
 * screen and graphics records.
 */
#include "plot/editor/work/pxwork.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "flib/runtime/run/flunit.h"
#include "platform/units/iostat.h"
#include "plot/graphics/ggrecords.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

bool read_record(int unit, std::int32_t rec, std::size_t size, std::vector<std::uint8_t>& data) {
    // Records are numbered from 1, so a lower number fails without any I/O. The size check lets
    // callers build a fixed-extent span over the data without reading past it.
    if (rec < 1) return false;
    return run_units().read_direct(unit, rec, data) == units::IOS_OK && data.size() >= size;
}

std::string& work_failure() {
    // A single message is shared by both units; each failed write replaces it, and it stays empty
    // until a write fails.
    static std::string text;
    return text;
}

// The write just made on unit handed to the system: a failure there, or
// the write's own status, named with the file and the reason.
bool written(int unit, int status) {
    auto& u = run_units();
    // The flush runs only after a successful write, so a failed write keeps its own status; the
    // flush makes a full disk fail here rather than on a later read.
    if (status == units::IOS_OK) status = u.flush(unit);
    if (status == units::IOS_OK) return true;
    // The system's error text is used only for IOS_SYSTEM with a nonzero error; otherwise the
    // unit's status text names the reason.
    const int err = status == units::IOS_SYSTEM ? u.system_error(unit) : 0;
    const std::string reason = err != 0 ? std::strerror(err) : std::string(units::iostat_text(status));
    work_failure() = "Cannot write the plot work file " + u.file_name(unit) + ": " + reason;
    return false;
}

units::OpenSpec scratch_spec(std::int64_t recl) {
    units::OpenSpec s;
    s.status = units::Status::Scratch;
    s.access = units::Access::Direct;
    s.form = units::Form::Unformatted;
    s.recl = recl;
    return s;
}

}  // namespace

std::string plot_work_file_name(char which) {
    const auto& pc = pcstuff();
    return trimmed(pc.SCRPATH) + "ZOLMPLOT" + which + full_text(pc.SCRTYPE);
}

int open_plot_work_files(std::string& failed) {
    auto& u = run_units();
    // The point file is opened only after the header file opens; `failed` then names the file
    // whose open failed, '@' for headers and '#' for points.
    if (int st = u.open(GGLUN1, scratch_spec(static_cast<std::int64_t>(kPxHeaderBytes))); st != units::IOS_OK) {
        failed = plot_work_file_name('@');
        return st;
    }
    if (int st = u.open(GGLUN2, scratch_spec(static_cast<std::int64_t>(kPxPointBytes))); st != units::IOS_OK) {
        failed = plot_work_file_name('#');
        return st;
    }
    return units::IOS_OK;
}

bool read_header_record(std::int32_t rec, PXHEADER& h) {
    std::vector<std::uint8_t> data;
    if (!read_record(GGLUN1, rec, kPxHeaderBytes, data)) return false;
    h = unpack_pxheader(std::span<const std::uint8_t, kPxHeaderBytes>(data.data(), kPxHeaderBytes));
    return true;
}

bool write_header_record(std::int32_t rec, const PXHEADER& h) {
    if (rec < 1) return false;
    return written(GGLUN1, run_units().write_direct(GGLUN1, rec, pack_pxheader(h)));
}

bool read_point_record(std::int32_t rec, PXPOINT& p) {
    std::vector<std::uint8_t> data;
    if (!read_record(GGLUN2, rec, kPxPointBytes, data)) return false;
    p = unpack_pxpoint(std::span<const std::uint8_t, kPxPointBytes>(data.data(), kPxPointBytes));
    return true;
}

bool write_point_record(std::int32_t rec, const PXPOINT& p) {
    if (rec < 1) return false;
    return written(GGLUN2, run_units().write_direct(GGLUN2, rec, pack_pxpoint(p)));
}

bool write_point_records(std::int32_t first, std::span<const PXPOINT> points) {
    if (first < 1) return false;
    int st = units::IOS_OK;
    // Writing stops at the first failed record, whose status reaches written; the later points are
    // not written. An empty span only flushes.
    for (std::size_t i = 0; i < points.size() && st == units::IOS_OK; ++i)
        st = run_units().write_direct(GGLUN2, first + static_cast<std::int64_t>(i), pack_pxpoint(points[i]));
    return written(GGLUN2, st);
}

const std::string& plot_work_file_failure() { return work_failure(); }

std::array<std::uint8_t, kPlotSetBytes> plotset_from_state() { return pack_ggsizes(ggstate()); }

void plotset_to_state(const std::array<std::uint8_t, kPlotSetBytes>& set) {
    // Only the GGSIZES part of GGSTATE is replaced; its other members, such as Qgraph, stay as
    // they are.
    static_cast<GGSIZES&>(ggstate()) = unpack_ggsizes(set);
}

std::string pxbadrec_text(std::string_view op, std::int32_t n) {
    char nums[32];
    std::snprintf(nums, sizeof nums, "%7d%7d", n, pxglobal().Maxplt);
    std::string text = "Bad NREC in PX" + std::string(op) + "BUF: NREC,MAXPLT=" + nums;
    // With op "GET", 34 characters of text plus two 7-column numbers make 48, which fits; a longer
    // op is cut at 50.
    if (text.size() > 50) text.resize(50);
    return text;
}

void PXBADREC(std::string_view op, std::int32_t n) {
    const std::string text = pxbadrec_text(op, n);
    // In graphics mode the message goes to the message line without a
    // wait; on the text screen the user confirms it with a key.
    if (ggstate().Qgraph) SXERR(text);
    else SXANYKEY(text);
}

void PXGETBUF(std::int32_t n) {
    auto& h = pxheader();
    // A bad n leaves /PXHEADER/ as it is, and the settings below are still applied from it.
    if (n < 1 || n > pxglobal().Maxplt) {
        PXBADREC("GET", n);
    } else if (n != h.Nplot) {
        PXHEADER read;
        // A failed read returns before any settings are applied, leaving the header and GGSTATE
        // unchanged.
        if (!read_header_record(n, read)) {
            SXERR("Fatal Error Reading Header Work File");
            return;
        }
        h = read;
    }
    if (pxglobal().Qusedef) h.PLOTSET = pack_ggsizes(ggsizes());
    plotset_to_state(h.PLOTSET);
    // Background colour and palette always follow the defaults.
    auto& st = ggstate();
    if (st.Palette != ggsizes().Palette || st.Bcolor != ggsizes().Bcolor) {
        st.Palette = ggsizes().Palette;
        st.Bcolor = ggsizes().Bcolor;
    }
}

void PXPUTBUF(std::int32_t n) {
    if (n < 1 || n > pxglobal().Maxplt) {
        PXBADREC("PUT", n);
        return;
    }
    auto& h = pxheader();
    // The header's settings block is taken from GGSTATE first, so changes made to GGSTATE are what
    // get stored.
    h.PLOTSET = plotset_from_state();
    if (!write_header_record(n, h)) SXERR(plot_work_file_failure());
}

const std::array<std::int16_t, 82>& plot_default_fkeys() {
    // The table is built once, on the first call. Entry 0 and every command not listed stay -1.
    static const std::array<std::int16_t, 82> keys = [] {
        std::array<std::int16_t, 82> k{};
        k.fill(-1);
        // The screen library's standard keys (Esc .. Tab, Shift-Tab), then
        // the plot program's command keys: F1 help, Ctrl-F1 help, Alt-F10
        // the state dump, the Alt letters of the menu items, F2..F8 the bar
        // menus, F9/Ctrl-F9/Alt-F9 the modes and F10 the matrix zoom.
        constexpr std::pair<int, std::int16_t> kTable[] = {
            {1, 427},  {2, 413},  {3, 471},  {4, 472},  {5, 473},  {6, 475},  {7, 477},  {8, 479},  {9, 480},
            {10, 481}, {11, 482}, {12, 483}, {13, 408}, {14, 610}, {15, 519}, {16, 532}, {17, 515}, {18, 516},
            {19, 517}, {20, 518}, {21, 409}, {24, 313}, {25, 415}, {26, 294}, {28, 259}, {29, 832}, {30, 819},
            {35, 837}, {38, 835}, {40, 308}, {41, 830}, {42, 820}, {43, 838}, {44, 846}, {45, 267}, {46, 302},
            {47, 312}, {48, 268}, {56, 824}, {57, 823}, {58, 831}, {61, 847}, {62, 825}, {64, 260}, {65, 261},
            {66, 262}, {67, 263}, {68, 264}, {69, 265}, {70, 266}};
        for (const auto& [f, code] : kTable) k[static_cast<std::size_t>(f)] = code;
        return k;
    }();
    return keys;
}

GGSIZES plot_factory_sizes() {
    GGSIZES s{};
    s.Xfactor = 0.8f;
    s.Hchar.fill(0.18285714f);
    // hchar(1) is halved before Vspace and the axis sizes are derived, so those use the halved
    // value: 0.18285714 becomes 0.09142857.
    s.hchar(1) = s.hchar(1) * 0.5f;
    s.Vspace = s.hchar(4) * 0.5f;
    s.axsiz(3, 2) = 0.1f;
    // Worked through: axsiz(1,2) = 0.0914 + 0.1829 + 0.1829 + 3 × 0.0914 ≈ 0.7314. axsiz(2,2) =
    // 7.98 − 0.2 − 0.7314 − 0.1829 − 0.0914 − 0.2743 ≈ 6.5.
    s.axsiz(1, 2) = s.hchar(1) + s.hchar(2) + s.hchar(3) + 3 * s.Vspace;
    s.axsiz(2, 2) = 7.98f - 2 * s.axsiz(3, 2) - s.axsiz(1, 2) - s.hchar(4) - s.hchar(1) - 3 * s.Vspace;
    // With these heights, axsiz(1,1) = 0.875. Then axsiz(2,1) = 9.98 − 2 × (0.0625 + 0.1) − 0.875
    // = 8.78.
    s.axsiz(1, 1) = 7 * s.hchar(2) * 0.68359375f;
    s.axsiz(3, 1) = 0.1f;
    s.axsiz(2, 1) = 9.98f - 2 * (s.hchar(1) * 0.68359375f + s.axsiz(3, 1)) - s.axsiz(1, 1);
    s.Titloc = 1;
    s.FontID = font_id(Text<2>{'S', 'R'});
    s.Keepflag = 2;
    s.HCflag = 0;
    s.Sizeflag = 2;
    return s;
}

void PXDEFINI() {
    auto& sx = sxscreen();
    sx.FKEY = plot_default_fkeys();
    sx.Macros.fill(-1);  // key-code words 82..91: no key
    sx.Maxrow = 22;
    sx.Maxcol = 80;
    sx.ULrow = 1;
    sx.ULcol = 0;
    sx.JALun = 1;
    sx.JBLun = 2;
    sx.Qinsert = true;
    sx.Qwarn = false;
    sx.Qfixit = true;
    sx.Qrecord = sx.Qmacro = sx.Qfatal = sx.Qfilmod = false;
    sx.Qmacmod = true;

    auto& names = ggnames();
    for (auto& d : names.GGdriver) d.fill(' ');
    for (auto& d : names.GGdevcode) d.fill(' ');
    for (auto& f : names.Fonts) f = {'S', 'R'};

    // The same settings become both the defaults in ggsizes and the GGSIZES part of GGSTATE, so
    // the current state starts at the defaults.
    const GGSIZES s = plot_factory_sizes();
    ggsizes() = s;
    static_cast<GGSIZES&>(ggstate()) = s;
}

}  // namespace zolm
