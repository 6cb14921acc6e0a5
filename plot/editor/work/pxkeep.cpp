/*
 * Writes plots from the work files to a plot file, either as a new file under a lock or appended
 * to the open save unit. PXKEEP takes the listed plots or all of them and loads each into
 * /PXHEADER/ with PXGETBUF. It skips any plot whose Keepflag is below minkeep, marks the rest kept
 * and writes them back. Each kept plot then goes to a PlotBatchWriter, which reads point records
 * below Maxdata. Before a new file is written, it is checked against the stamp note_plot_file_read
 * recorded, so a file changed on disk since it was read is left alone. Each return path runs done,
 * which sets Nkept and restores Qusedef.
 */
#include "plot/editor/work/pxkeep.h"

#include <cstdio>
#include <string>
#include <vector>

#include "flib/outplots/plotfile_batch.h"
#include "flib/outplots/plotfile_output.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "platform/kit/base/clock.h"
#include "platform/kit/files/names.h"
#include "plot/editor/work/pxmsgbox.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggrecords.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxedit.h"

namespace zolm {

namespace {

// A LastPlot at or above this makes the next append or empty keep clear the work files. The
// remainder below it is the base handed to the append.
constexpr std::int32_t kLastPlotFlush = 100000;
constexpr const char* kWriteError = "I/O Error Writing Plot File -- Disk Full?";

std::string i3(std::int32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d", n);
    return buf;
}

void console(std::string_view line) { run_units().write_line(units::kConsoleUnit, line); }

// Compares resolved names, falling back to the text as given when a name does not resolve.
bool same_name(std::string_view a, std::string_view b) {
    return kit::resolve_name(a).value_or(std::string(a)) == kit::resolve_name(b).value_or(std::string(b));
}

// How long a save waits for another program to finish with the plot file.
constexpr int kLockWaitSeconds = 10;

// The plot file as this program last read it.
struct PlotFileSeen {
    std::string name;
    kit::FileStamp stamp;
};
// A single static instance; the library reset empties it.
PlotFileSeen& plot_file_seen() {
    static PlotFileSeen seen;
    return seen;
}
const LibraryReset kPlotFileSeenReset{[] { plot_file_seen() = PlotFileSeen{}; }};

}  // namespace

PlotStamp plot_stamp_now() {
    const auto t = kit::now();
    char date[16], time[16];
    // Each field is taken modulo 100 so that it fits two digits, and the date is month/day/year.
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", t.month % 100, t.day % 100, t.year % 100);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
    PlotStamp s;
    put_text(s.date, date);
    put_text(s.time, time);
    return s;
}

PlotBatchWriter work_file_writer(std::int32_t base, PlotFileOutput& out) {
    const std::int32_t maxdata = pxglobal().Maxdata;
    return PlotBatchWriter(
        base, plot_stamp_now(),
        [maxdata](std::int32_t rec, PXPOINT& p) { return rec < maxdata && read_point_record(rec, p); },
        [&out](std::span<const std::uint8_t> r, bool open_marker) { return out.write(r, open_marker); });
}

void note_plot_file_read(std::string_view name) {
    plot_file_seen() = PlotFileSeen{std::string(name), kit::stamp_file(name)};
}

PlotKeep PXKEEP(std::string_view file, std::span<const std::int16_t> list, std::int16_t count, std::int16_t minkeep,
                bool append) {
    auto& g = pxglobal();
    auto& sx = sxscreen();
    const bool usedef = g.Qusedef;
    // Qusedef stays off while plots are loaded here, and done puts it back.
    g.Qusedef = false;
    const bool quiet = pcstuff().VIEWMODE == 3;
    const std::int32_t lunsav = ggluns().LUNSAV;

    auto done = [&] {
        g.Nkept = g.Maxplt;
        g.Qusedef = usedef;
    };
    // Whether the message line shows this keep's "Copying plot" or
    // "Skipping plot" line.
    bool copying_shown = false;
    // A failure is said in a box that stays in view until a key: the
    // screen redrawn after the command would take a message line away.
    // Once the box goes the status line comes back in place of the
    // copying line, which no longer tells what happened.
    auto say_failure = [&](const std::vector<std::string>& paragraphs) {
        if (quiet) {
            SXERR(paragraphs.front());
            return;
        }
        message_box(paragraphs);
        if (copying_shown) {
            SXMSGCLR();
            SXSTAT();
        }
    };
    auto write_failed = [&](const std::string& message) {
        say_failure({message});
        sx.Qfatal = true;
        done();
        return PlotKeep::failed;
    };
    // There is nothing to write when no plots or point records exist, or when an append has no
    // save unit or nothing new since the last save.
    if (g.Maxplt <= 0 || g.Maxdata <= 1 || (append && (lunsav == 0 || g.Nkept == g.Maxplt))) {
        if (g.LastPlot >= kLastPlotFlush) {
            g.LastPlot = 0;
            g.Maxplt = 0;
            g.Maxdata = 1;
        }
        done();
        return PlotKeep::nothing;
    }

    // The whole name, without trailing blanks.
    Name<64> whole;
    put_text(whole, file);
    const std::string name = trimmed(whole);
    PlotFileOutput out;
    std::int32_t base = 0;
    kit::WorkLock lock;
    bool was_seen = false;
    if (!append) {
        if (const kit::Status held = hold_plot_file(lock, name, kLockWaitSeconds); !held)
            return write_failed(held.message + ": nothing was saved");
        // The file this program read (under its name or another: a save by
        // another program puts a new file in its place): another program
        // may have added plots since, which this write would drop. A file
        // since removed loses nothing.
        const PlotFileSeen& seen = plot_file_seen();
        // Matches when the file is the same as the one read, or when its resolved name is.
        was_seen = !seen.name.empty() && (kit::same_file(name, seen.name) || same_name(name, seen.name));
        if (was_seen && kit::file_exists(name)) {
            kit::KeepRule rule;
            rule.when_exists = kit::WhenExists::replace;
            rule.read_as = seen.stamp;
            rule.what = "plot file";
            rule.writes = kit::FileKind::plot_file;
            // A failed check returns changed_on_disk before any output is begun.
            if (const kit::WriteCheck check = kit::check_write(name, rule); !check) {
                if (quiet) SXERR(check.message);
                else
                    say_failure({check.message + ".",
                                 "Nothing was saved. Open the file again to see what was added, or save the plots "
                                 "under another name."});
                sx.Qfatal = true;
                done();
                return PlotKeep::changed_on_disk;
            }
        }
        if (const kit::Status begun = out.begin_new(kPlotKeepUnit, name); !begun) return write_failed(begun.message);
    } else {
        base = g.LastPlot % kLastPlotFlush;
        if (!out.begin_append(lunsav, base)) return write_failed(kWriteError);
        console("");
        console(" Copying Plots from workfile to " + trimmed(g.Plotfile) + " ...");
        console("");
    }

    // With a list, count is capped at the list's size: count 5 with 3 entries writes 3. Without a
    // list, every plot is written.
    const std::int32_t n = count > 0 ? std::min<std::int32_t>(count, static_cast<std::int32_t>(list.size())) : g.Maxplt;
    const std::int16_t current = pxheader().Nplot;
    PlotBatchWriter writer = work_file_writer(base, out);
    bool ok = true;
    for (std::int32_t i = 1; i <= n && ok; ++i) {
        const std::int32_t p = count > 0 ? list[static_cast<std::size_t>(i - 1)] : i;
        // Out-of-range entries are reported and skipped without ending the keep.
        if (p < 1 || p > g.Maxplt) {
            PXBADREC("GET", p);
            continue;
        }
        PXGETBUF(p);
        auto& h = pxheader();
        if (ggstate().Keepflag < minkeep) {
            if (!append && !quiet) {
                SXERR("Skipping plot" + i3(h.Nplot));
                copying_shown = true;
            }
            continue;
        }
        const std::string line = "Copying plot" + i3(h.Nplot) + " to " + name;
        if (!quiet) {
            if (append) console(line);
            else SXERR(line);
            copying_shown = !append;
        }
        // The keep flag is set and written back to the work file before the plot is passed on.
        ggstate().Keepflag = 1;
        PXPUTBUF(p);
        const bool group = h.Nptype > 0 && PXSAVCHK(list, count, h.Nplot, h.Npmini);
        // A failed add ends the loop, and the writer's finish is then skipped.
        ok = writer.add(h, group);
    }
    if (ok) ok = writer.finish();
    // Reloads the plot that was current, because each PXGETBUF replaced /PXHEADER/.
    if (current >= 1 && current <= g.Maxplt) PXGETBUF(current);

    const kit::Status finished = out.finish(ok);
    const bool written = finished.ok;
    // The stamp is renewed only after a successful write of a file that had been read, so the next
    // save compares against this write.
    if (written && was_seen) note_plot_file_read(name);
    if (!written) {
        say_failure({!finished.message.empty() ? finished.message : kWriteError});
        sx.Qfatal = true;
    }
    if (append) {
        // The flush test comes before LastPlot is overwritten; LastPlot then becomes the writer's
        // base on success, or the old base on failure.
        if (g.LastPlot >= kLastPlotFlush) {
            g.Maxplt = 0;
            g.Maxdata = 1;
        }
        g.LastPlot = written ? writer.base() : base;
    }
    done();
    return written ? PlotKeep::written : PlotKeep::failed;
}

}  // namespace zolm
