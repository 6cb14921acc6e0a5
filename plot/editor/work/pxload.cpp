#include "plot/editor/work/pxload.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "flib/outplots/plotfile_reader.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/flunit.h"
#include "platform/kit/files/files.h"
#include "platform/kit/widgets/textrows.h"
#include "plot/editor/work/pltdmp.h"
#include "plot/editor/work/pxmsgbox.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/pltset.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

// The load box: rows 6-18, columns 2-77, wide enough for every line of the
// damage message; a longer line (a long file name) is broken between words
// over the rows it needs, never cut.
constexpr int kBox = 111;
constexpr std::size_t kBoxText = 72;

// A plot kept by a run that had no graphics configuration carries no pens
// (every pen 0): it would be drawn in the background colour and its curves
// would have no colour to be known by. It takes the configuration's pens.
void take_configured_pens(PXHEADER& h) {
    GGSIZES sizes = unpack_ggsizes(h.PLOTSET);
    const auto none = [](const GGSIZES& s) {
        return std::all_of(s.Pencode.begin(), s.Pencode.end(), [](std::int16_t p) { return p == 0; });
    };
    if (!none(sizes) || none(ggsizes())) return;
    sizes.Pencode = ggsizes().Pencode;
    h.PLOTSET = pack_ggsizes(sizes);
}

std::string i_w(std::int32_t n, int w) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%*d", w, n);
    return buf;
}

// Largest plot file read: the file and its points are held in memory.
constexpr std::uint64_t kMaxPlotFileBytes = std::uint64_t{256} << 20;

class LoadBox {
public:
    LoadBox() : scr_(sx_kit()) {
        scr_.define_window(kBox, 6, 2, 18, 77, static_cast<std::uint8_t>(sxscreen().attr(kMenu)), kit::kFrameDouble);
        scr_.clear_window(kBox);
    }
    // Writes text from row on; returns the rows it took.
    int line(int row, std::string_view text) {
        const std::vector<std::string> rows = kit::break_rows(text, kBoxText);
        for (std::size_t k = 0; k < rows.size(); ++k)
            scr_.write_at(kBox, row + static_cast<int>(k), 1, rows[k] + std::string(kBoxText - rows[k].size(), ' '));
        scr_.flush();
        return static_cast<int>(rows.size());
    }
    kit::Key key() { return scr_.wait_key(); }
    void beep() { scr_.beep(); }

private:
    kit::Screen& scr_;
};

void damaged_dialog(LoadBox& box, int row, const PlotFileRead& read) {
    row += box.line(row, read.error);
    row += box.line(row, "Either the file has been corrupted, or the program creating");
    row += box.line(row, "the file did not terminate correctly.");
    box.line(row, "Press ENTER for Debugging Dump, or any other key to continue.");
    const kit::Key k = box.key();
    if (k.scan != kit::scan::kEnter && k.character != '\r') return;
    auto& u = run_units();
    const int con = units::kConsoleUnit;
    u.write_line(con, "  For debugging use LUN = LUNGG =" + i_w(ggluns().LunGG, 3) + " in the following dump.");
    u.write_line(con, "");
    const auto& r = read.last_record;
    PlotRecordKey key;
    if (r.size() >= kPlotKeyBytes) key = plot_record_key(r);
    u.write_line(con, "  JHEADER =" + i_w(key.PLOT, 5) + ". Last record read is:");
    u.write_line(con, "  JPLOT JCURVE  JCODE          Xval/Yval/Psymb/PTag");
    char line[160];
    std::string psymb(4, ' '), ptag(8, ' ');
    if (r.size() >= 32) {
        psymb.assign(reinterpret_cast<const char*>(&r[20]), 4);
        ptag.assign(reinterpret_cast<const char*>(&r[24]), 8);
    }
    std::snprintf(line, sizeof line, "%7d%7d%7d%13.5E%13.5E%s  %s", key.PLOT, key.KURV, key.KODE,
                  static_cast<double>(key.XVALUE), static_cast<double>(key.YVALUE), psymb.c_str(), ptag.c_str());
    u.write_line(con, line);
    u.write_line(con, " Any key to continue ...");
    box.key();
    const PXHEADER& h = read.plots.empty() ? pxheader() : read.plots.back();
    PLTDMP(h.Nplot, h, 1);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> named_file_bytes(const std::string& name, bool& too_large) {
    too_large = false;
    if (name.empty()) return std::nullopt;
    kit::File f;
    if (!f.open(name, kit::Access::read)) return std::nullopt;
    const auto size = f.size();
    if (!size) return std::nullopt;
    if (*size > kMaxPlotFileBytes) {
        too_large = true;
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
    const auto got = f.read_at(0, std::as_writable_bytes(std::span(bytes)));
    if (!got) return std::nullopt;
    bytes.resize(*got);
    return bytes;
}

std::string scratch_error_text(std::int32_t nrec, std::int32_t nplot, std::int32_t k) {
    return "Scratch File error. NREC, NPLOT, K =" + i_w(nrec, 6) + i_w(nplot, 6) + i_w(k, 6);
}

PlotLoad load_plot_file(const std::string& name, bool append) {
    auto& g = pxglobal();
    auto& sx = sxscreen();
    auto& scr = sx_kit();
    kit::ScreenImage saved;
    scr.save(saved);
    sx.Qfatal = false;
    if (pcunits().ndebug() == 4) {
        scr.set_cursor(24, 0);
        run_units().write_line(pcunits()[6], std::string(" In PXLOAD: qappend = ") + (append ? "T" : "F"));
        PLTDMP(pxheader().Nplot, pxheader(), -1);
        scr.restore(saved);
    }
    bool too_large = false;
    const auto bytes = named_file_bytes(name, too_large);

    PlotFileReadOptions opt;
    opt.append = append;
    opt.Maxplt = append ? g.Maxplt : 0;
    opt.Maxdata = append ? g.Maxdata : 1;
    opt.defaults = pack_ggsizes(ggsizes());
    opt.pencode5 = ggstate().pencode(5);
    PlotFileRead read;
    if (bytes) read = read_plot_file(*bytes, opt);
    else read.outcome = PlotFileRead::Outcome::not_plot_file;
    if (read.outcome == PlotFileRead::Outcome::not_plot_file) {
        SXERR(trimmed(g.Plotfile) + (too_large ? " is too large to load." : " is not a ZOLM PLOTFILE."));
        return PlotLoad::refused;
    }

    LoadBox box;
    int row = box.line(0, "Plot File: " + trimmed(g.Plotfile));
    row += box.line(row, "Created on " + full_text(read.date) + " at " + full_text(read.time));
    const int loading_row = row, warning_row = row + 1, damage_row = row + 3;
    // What the work files held before: a failed write puts them back, so
    // that no plot shows that was not stored whole.
    const std::int32_t plots_before = g.Maxplt, points_before = g.Maxdata;
    const std::int16_t current_before = pxheader().Nplot;
    PXPOINT end_before;
    const bool had_end = append && read_point_record(points_before, end_before);
    g.Maxplt = opt.Maxplt;
    g.Maxdata = opt.Maxdata;
    pxheader().Nplot = 0;  // the header in memory is no longer a work-file plot
    bool stored = true;
    std::size_t next_axes = 0;
    for (std::size_t i = 0; i < read.plots.size() && stored; ++i) {
        PXHEADER h = read.plots[i];
        take_configured_pens(h);
        const std::int32_t file_plot = h.Nplot - opt.Maxplt;
        if (h.Npdata == -1) {
            box.line(warning_row, "WARNING: No Plot #" + i_w(file_plot, 3) + " on PLOTFILE.  Continuing ...");
            box.beep();
        } else {
            box.line(loading_row, std::string(append ? "Appending Plot" : "Loading Plot") + i_w(file_plot, 3));
        }
        if (next_axes < read.recompute_axes.size() && read.recompute_axes[next_axes] == i) {
            ++next_axes;
            const auto keepflag = h.PLOTSET[kPlotSetKeepflag];
            plotset_to_state(h.PLOTSET);
            if (!PLTSET(h.Axis, h.TICLAB)) SXANYKEY("Program Bug in PLTSET: AXSIZ(1,*)=0");
            h.PLOTSET[kPlotSetKeepflag] = keepflag;
        }
        stored = write_header_record(h.Nplot, h);
        if (stored) g.Maxplt = h.Nplot;
    }
    if (stored) {
        stored = write_point_records(g.Maxdata, read.points);
        if (stored) g.Maxdata += static_cast<std::int32_t>(read.points.size());
    }
    if (!stored) {
        // The file is not shown as loaded: the plots added are taken back
        // (the end record of the points rewritten where they started), or,
        // for a file that was to replace the plots, the work files start
        // empty, their space given back.
        std::string failed;
        if (append) {
            g.Maxplt = plots_before;
            g.Maxdata = points_before;
            if (had_end) write_point_record(points_before, end_before);
            if (current_before >= 1 && current_before <= g.Maxplt) PXGETBUF(current_before);
        } else {
            open_plot_work_files(failed);
            g.Maxplt = 0;
            g.Maxdata = 1;
            pxheader() = PXHEADER{};
        }
        scr.restore(saved);
        message_box(
            {plot_work_file_failure(), trimmed(g.Plotfile) + (append ? " was not included." : " was not opened.")});
        return PlotLoad::failed;
    }
    PlotLoad outcome = PlotLoad::loaded;
    if (read.outcome == PlotFileRead::Outcome::damaged) {
        damaged_dialog(box, damage_row, read);
        sx.Qfatal = true;
        outcome = PlotLoad::damaged;
    } else {
        --g.Maxdata;  // the end record stays as the terminator of the points
    }
    scr.restore(saved);
    return outcome;
}

PlotLoad PXLOAD(bool append) {
    const int lun = ggluns().LunGG;
    const std::int32_t first = append ? pxglobal().Maxplt + 1 : 1;
    const PlotLoad outcome = load_plot_file(run_units().file_name(lun), append);
    run_units().close(lun);
    // A file of no plots adds none: there is no first plot to make current.
    if (outcome == PlotLoad::loaded && first <= pxglobal().Maxplt) PXGETBUF(first);
    return outcome;
}

}  // namespace zolm
