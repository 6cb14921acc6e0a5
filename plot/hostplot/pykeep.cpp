#include "plot/hostplot/pykeep.h"

#include <algorithm>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/plinfg.h"
#include "flib/outplots/plotfile_batch.h"
#include "flib/outplots/plotfile_output.h"
#include "flib/outplots/plotfile_reader.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/pcconsole.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/names.h"
#include "platform/units/iostat.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxkeep.h"
#include "plot/editor/work/pxwork.h"
#include "sx/core/sxtext.h"

namespace zolm::hostplot {

namespace {

constexpr std::int32_t kLastPlotFlush = 100000;
constexpr std::int32_t kPlotFileKode = 1;  // the file record
constexpr const char* kWriteError = "I/O Error Writing Plot File -- Disk Full?";
// How long a run waits for another program to finish with the plot file.
constexpr int kPlotLockWaitSeconds = 300;
// The viewer's save waits a little only: a person waits at the screen.
constexpr int kViewerLockWaitSeconds = 10;

// The run's hold on its plot file: taken when the problem's note names the
// number its first plot will have, so that no other program adds plots
// between the note and the keep, and let go once the plots are kept.
kit::WorkLock& run_plot_lock() {
    static kit::WorkLock lock;
    return lock;
}

// A plot number right-aligned in at least three places.
std::string i3(std::int32_t n) {
    std::string s = std::to_string(n);
    if (s.size() < 3) s.insert(0, 3 - s.size(), ' ');
    return s;
}

// A message of the keep. A batch run shows no screen (with or without a
// terminal): the message of its end-of-problem keep goes to the console.
// Plots a problem could not keep make the run end as a failure.
void keep_message(bool end_of_problem, const std::string& text, const std::string& name) {
    if (end_of_problem && pcstuff().RUNMODE == 2) console_line(" " + text);
    else SXERR(text);
    if (end_of_problem)
        note_lost_output("The plots of this problem were not kept in " + shown_name(name) + ": " + text);
}

// Opens the run's plot file on its unit and places it on its end record;
// the number of the last plot in it, or -1 when the file has no end
// record (the message shown) or cannot be read.
std::int32_t open_at_end_record(int unit, const std::string& name) {
    auto& u = run_units();
    units::OpenSpec spec;
    // The file the name stands for, found as every program finds one.
    spec.file = kit::resolve_name(name).value_or(name);
    spec.status = units::Status::Old;
    spec.form = units::Form::Unformatted;
    if (u.is_open(unit)) u.close(unit);
    if (u.open(unit, spec) != units::IOS_OK) {
        keep_message(true, kWriteError, name);
        return -1;
    }
    std::vector<std::uint8_t> record;
    bool plots = false;
    while (u.read_record(unit, record) == units::IOS_OK) {
        if (record.size() < kPlotKeyBytes) continue;
        const PlotRecordKey key = plot_record_key(record);
        if (key.KODE != kPlotEndKode) {
            plots = plots || key.KODE != kPlotFileKode;
            continue;
        }
        if (u.backspace(unit) != units::IOS_OK) break;
        // The end record of a file that holds no plot yet names plot 1.
        return plots ? std::clamp(key.PLOT, 0, kMaxPlotNumber) : 0;
    }
    u.close(unit);
    keep_message(true, "Plot file has no end-of-file record.", name);
    return -1;
}

// A save from the viewer comes after its name dialog asked "Overwrite
// NAME?" for an existing file: a plot file is then replaced (renamed over
// once complete); a file of another kind is never written.
kit::KeepRule viewer_rule() {
    kit::KeepRule rule;
    rule.when_exists = kit::WhenExists::replace;
    rule.what = "plot file";
    rule.own_kind = [](std::string_view shown) {
        return plot_file_kind(kit::resolve_name(shown).value_or(std::string(shown)));
    };
    return rule;
}

}  // namespace

kit::Status hold_run_plot_file() {
    const std::string name = trimmed(ggluns().plotfile);
    if (ggluns().LUNSAV <= 0 || name.empty()) return kit::Status::success();
    return hold_plot_file(run_plot_lock(), name, kPlotLockWaitSeconds);
}

bool PXKEEP(std::string_view file, std::span<const std::int16_t> list, std::int16_t count, std::int16_t minkeep,
            bool end_of_problem) {
    auto& g = pxglobal();
    const bool usedef = g.Qusedef;
    g.Qusedef = false;
    const auto& lun = ggluns();

    bool written = false;
    const bool nothing =
        g.Maxplt <= 0 || g.Maxdata <= 1 || (end_of_problem && (lun.LUNSAV == 0 || g.Nkept == g.Maxplt));
    if (!nothing) {
        // The whole name, without trailing blanks.
        Name<64> whole;
        put_text(whole, file);
        const std::string name = trimmed(whole);
        const bool quiet = pcstuff().VIEWMODE == 3;
        PlotFileOutput out;
        std::int32_t base = -1;
        int unit = kPlotKeepUnit;
        kit::WorkLock viewer_lock;
        if (end_of_problem) {
            listing_line("");
            listing_line("  Copying Plots from workfile to " + shown_name(name) + " ...");
            listing_line("");
            listing_line("");
            unit = lun.LUNSAV;
            if (const kit::Status held = hold_run_plot_file(); !held) keep_message(true, held.message, name);
            else base = open_at_end_record(unit, name);
            if (base >= 0 && !out.begin_append(unit, base)) {
                keep_message(true, kWriteError, name);
                run_units().close(unit);
                base = -1;
            }
        } else if (const kit::Status held = hold_plot_file(viewer_lock, name, kViewerLockWaitSeconds); !held) {
            SXERR(held.message);
        } else if (const kit::WriteCheck check = kit::check_write(name, viewer_rule()); !check) {
            SXERR(check.existed ? "File already exists: " + name + " (not a plot file: left as it was)"
                                : check.message);
        } else if (const kit::Status begun = out.begin_new(unit, name); !begun) {
            SXERR(begun.message);
        } else {
            base = 0;
        }

        if (base >= 0) {
            const std::int32_t first = end_of_problem ? std::max(g.Nkept, 0) + 1 : 1;
            const std::int32_t n = !end_of_problem && count > 0
                                       ? std::min<std::int32_t>(count, static_cast<std::int32_t>(list.size()))
                                       : g.Maxplt - first + 1;
            PlotBatchWriter writer = work_file_writer(base, out);
            bool ok = true;
            for (std::int32_t i = 0; i < n && ok; ++i) {
                const std::int32_t p = !end_of_problem && count > 0 ? list[static_cast<std::size_t>(i)] : first + i;
                PXHEADER h;
                if (p < 1 || p > g.Maxplt || !read_header_record(p, h)) {
                    ok = false;
                    break;
                }
                const std::int16_t keep = pxbytes::get_i16(&h.PLOTSET[kPlotSetKeepflag]);
                if (keep < minkeep) {
                    if (!end_of_problem && !quiet) SXERR("Skipping plot" + i3(p));
                    continue;
                }
                const std::string line = "Copying plot" + i3(p) + " to " + name;
                if (!quiet) {
                    if (end_of_problem) console_line(line);
                    else SXERR(line);
                }
                const bool group = h.Nptype > 0 && PXSAVCHK(list, count, h.Nplot, h.Npmini);
                ok = writer.add(h, group);
            }
            if (ok) ok = writer.finish();
            const kit::Status finished = out.finish(ok);
            written = finished.ok;
            if (end_of_problem) run_units().close(unit);
            if (!written)
                keep_message(end_of_problem, !finished.message.empty() ? finished.message : kWriteError, name);
            if (end_of_problem && written) g.LastPlot = g.LastPlot / kLastPlotFlush * kLastPlotFlush + writer.base();
        }
    }

    // The run's plot file gets every plot once: a save from the viewer
    // neither counts as that keep nor purges plots still to be appended.
    // A purge asked for by "Overwrite List" is carried out at the end of
    // the problem: the next problem's plots start from plot 1 again; the
    // plots already kept stay in the plot file.
    if (end_of_problem) {
        if (g.LastPlot >= kLastPlotFlush) {
            g.Maxplt = 0;
            g.Maxdata = 1;
            g.LastPlot %= kLastPlotFlush;
        }
        g.Nkept = g.Maxplt;
        run_plot_lock().release();
    }
    g.Qusedef = usedef;
    return written;
}

void keep_problem_plots() { PXKEEP(trimmed(ggluns().plotfile), {}, 0, kKeepAll, true); }

}  // namespace zolm::hostplot
