#include "plot/hostplot/pykeep.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/plinfg.h"
#include "flib/outplots/plotfile_batch.h"
#include "flib/outplots/plotfile_output.h"
#include "flib/outplots/plotfile_reader.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/pcconsole.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/names.h"
#include "platform/units/iostat.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxkeep.h"
#include "plot/editor/work/pxload.h"
#include "plot/editor/work/pxmsgbox.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggrecords.h"
#include "sx/core/sxtext.h"

namespace zolm::hostplot {

namespace {

constexpr std::int32_t kLastPlotFlush = 100000;
constexpr std::int32_t kPlotFileKode = 1;  // the file record
constexpr const char* kWriteError = "I/O Error Writing Plot File -- Disk Full?";
// The viewer's save waits a little only: a person waits at the screen.
constexpr int kViewerLockWaitSeconds = 10;

// The run's hold on its plot file: taken for the append of a problem's
// plots and let go once they are written.
kit::WorkLock& run_plot_lock() {
    static kit::WorkLock lock;
    return lock;
}
const LibraryReset kRunPlotLockReset{[] { run_plot_lock().release(); }};

// The listing's lines on plots of the problem that go to the run's plot
// file, written once the keep has put them there (or has failed to):
// plot `first` of the work files alone, or the matrix first..last.
struct Claim {
    std::int32_t first = 0, last = 0;
    bool matrix = false;
};
std::vector<Claim>& claims() {
    static std::vector<Claim> c;
    return c;
}
const LibraryReset kClaimsReset{[] { claims().clear(); }};

// The problem's plots went into the run's plot file by a save from the
// viewer: the end of the problem has none left to add, yet the problem made
// them.
bool& saved_by_viewer() {
    static bool saved = false;
    return saved;
}
const LibraryReset kSavedByViewerReset{[] { saved_by_viewer() = false; }};

// A plot number right-aligned in at least three places.
std::string i3(std::int32_t n) {
    std::string s = std::to_string(n);
    if (s.size() < 3) s.insert(0, 3 - s.size(), ' ');
    return s;
}

// A message of the keep. A batch run shows no screen (with or without a
// terminal): the message of its end-of-problem keep goes to the console.
// A save from the viewer that fails says why in a box that stays until a
// key typed after it shows: the plot drawn again after the save covers the
// message line.
void keep_message(bool end_of_problem, const std::string& text) {
    if (end_of_problem && pcstuff().RUNMODE == 2) console_line(" " + text);
    else if (end_of_problem || pcstuff().VIEWMODE == 3) SXERR(text);
    else message_box({text});
}

// A name for plots the run's plot file could not take: NAME-notkept.EXT
// beside it (NAME-notkept-2.EXT, ... while one is taken), else the same in
// the current directory; empty when none is free.
std::string spare_name(const std::string& name) {
    const std::filesystem::path target(kit::resolve_name(name).value_or(name));
    const std::string stem = target.stem().string() + "-notkept", ext = target.extension().string();
    for (const std::filesystem::path& dir : {target.parent_path(), std::filesystem::path()}) {
        std::error_code ec;
        if (!dir.empty() && !std::filesystem::is_directory(dir, ec)) continue;
        for (int k = 1; k <= 99; ++k) {
            const std::filesystem::path p = dir / (stem + (k > 1 ? "-" + std::to_string(k) : "") + ext);
            if (std::filesystem::symlink_status(p, ec).type() == std::filesystem::file_type::not_found)
                return p.string();
        }
    }
    return {};
}

// Where the plots of the work files have their copies: for each plot file
// they went into (by the end-of-problem keep or a save from the viewer),
// the file's number of each work-file plot. A purge renumbers the work
// files' plots, and the copies are theirs no longer.
using PlacedPlots = std::map<std::int32_t, std::int32_t>;
struct Copies {
    std::string file;
    PlacedPlots at;
};
std::vector<Copies>& copies() {
    static std::vector<Copies> c;
    return c;
}
const LibraryReset kCopiesReset{[] { copies().clear(); }};

PlacedPlots* copies_in(const std::string& name) {
    for (Copies& c : copies())
        if (kit::same_file(c.file, name)) return &c.at;
    return nullptr;
}

void note_copies(const std::string& name, const PlacedPlots& placed, bool replace) {
    PlacedPlots* known = copies_in(name);
    if (known == nullptr) {
        copies().push_back({kit::resolve_name(name).value_or(name), {}});
        known = &copies().back().at;
    }
    if (replace) known->clear();
    for (const auto& [plot, number] : placed) (*known)[plot] = number;
}

// The plots of an existing plot file that a save from the viewer keeps,
// read into memory after the work files' records: the file's plots as
// header blocks numbered Maxplt + 1, ..., their points from record Maxdata
// on.
struct FilePlots {
    PlotFileRead read;
    std::int32_t maxdata = 1;
};

// Reads the existing plot file `name` for a save into it; nullopt with why
// when it cannot be read or is damaged (it is then left as it was: its
// plots would be lost with it). A file that is not there, or empty, holds
// no plots.
std::optional<FilePlots> read_kept_plots(const std::string& name, std::string& why) {
    FilePlots f;
    f.maxdata = pxglobal().Maxdata;
    const auto local = kit::resolve_name(name);
    std::error_code ec;
    if (!local || !std::filesystem::is_regular_file(*local, ec) || std::filesystem::file_size(*local, ec) == 0)
        return f;
    bool too_large = false;
    const auto bytes = named_file_bytes(*local, too_large);
    if (!bytes) {
        why = too_large ? name + " is larger than a plot file can be: left as it was"
                        : "Can't read " + name + ": its plots were left as they were";
        return std::nullopt;
    }
    PlotFileReadOptions opt;
    opt.Maxplt = pxglobal().Maxplt;
    opt.Maxdata = f.maxdata;
    opt.defaults = pack_ggsizes(ggsizes());
    opt.pencode5 = ggstate().pencode(5);
    f.read = read_plot_file(*bytes, opt);
    if (f.read.outcome != PlotFileRead::Outcome::ok) {
        why = name + " is damaged (" + (f.read.error.empty() ? "no end record" : f.read.error) +
              "): its plots were left as they were";
        return std::nullopt;
    }
    return f;
}

// Copies plots of the work files into `out` as the file's plots base + 1,
// ...: plots[0..n) when given, else first..Maxplt; a plot whose keep flag is
// below minkeep is passed over. A file's own plots (kept) come first, in
// their places, each replaced by the work-file plot whose copy it is when
// that plot is saved too; copies of saved plots that end the file make way,
// so that the plots saved follow the file's others in their own order. The
// file number of the last plot written goes to
// last, and where each work-file plot went to placed. False on a failed
// read or write.
bool copy_plots(PlotFileOutput& out, std::int32_t base, std::span<const std::int16_t> plots, std::int32_t first,
                std::int16_t minkeep, bool end_of_problem, const std::string& name, std::int32_t& last,
                PlacedPlots& placed, const FilePlots* kept = nullptr, const PlacedPlots* own = nullptr) {
    const auto& g = pxglobal();
    const bool quiet = pcstuff().VIEWMODE == 3;
    const std::int32_t n = !plots.empty() ? static_cast<std::int32_t>(plots.size()) : g.Maxplt - first + 1;
    const std::int32_t maxdata = g.Maxdata;
    PlotBatchWriter writer(
        base, plot_stamp_now(),
        [maxdata, kept](std::int32_t rec, PXPOINT& p) {
            if (rec < maxdata) return read_point_record(rec, p);
            if (kept == nullptr || rec - kept->maxdata >= static_cast<std::int32_t>(kept->read.points.size()))
                return false;
            p = kept->read.points[static_cast<std::size_t>(rec - kept->maxdata)];
            return true;
        },
        [&out](std::span<const std::uint8_t> r, bool open_marker) { return out.write(r, open_marker); });
    std::int32_t number = base;
    bool ok = true;
    // The work-file plot to write: false when it is passed over.
    const auto work_plot = [&](std::int32_t p, PXHEADER& h) {
        if (p < 1 || p > g.Maxplt || !read_header_record(p, h)) {
            ok = false;
            return false;
        }
        const std::int16_t keep = pxbytes::get_i16(&h.PLOTSET[kPlotSetKeepflag]);
        if (keep < minkeep) {
            if (!end_of_problem && !quiet) SXERR("Skipping plot" + i3(p));
            return false;
        }
        const std::string line = "Copying plot" + i3(p) + " to " + name;
        if (!quiet) {
            if (end_of_problem) console_line(line);
            else SXERR(line);
        }
        return true;
    };
    const auto saved = [&](std::int32_t p) {
        return plots.empty() ? p >= first && p <= g.Maxplt : std::find(plots.begin(), plots.end(), p) != plots.end();
    };
    // The work-file plot saved now whose copy is the file's plot `at`; 0
    // when none.
    const auto copy_at = [&](std::int32_t at) {
        std::int32_t mine = 0;
        if (own != nullptr)
            for (const auto& [p, where] : *own)
                if (where == at && saved(p)) mine = p;
        return mine;
    };
    std::size_t staying = kept != nullptr ? kept->read.plots.size() : 0;
    while (staying > 0 && copy_at(static_cast<std::int32_t>(staying) + base) > 0) --staying;
    std::vector<std::int32_t> written;
    if (kept != nullptr) {
        for (std::size_t i = 0; i < staying && ok; ++i) {
            const auto at = static_cast<std::int32_t>(i) + 1 + base;
            PXHEADER h = kept->read.plots[i];
            const std::int32_t mine = copy_at(at);
            if (mine > 0) {
                PXHEADER w;
                if (work_plot(mine, w)) {
                    h = w;
                    written.push_back(mine);
                    placed[mine] = at;
                } else if (!ok) {
                    break;
                }
            }
            ok = writer.add(h, h.Nptype > 0);
            ++number;
        }
    }
    for (std::int32_t i = 0; i < n && ok; ++i) {
        const std::int32_t p = !plots.empty() ? plots[static_cast<std::size_t>(i)] : first + i;
        if (std::find(written.begin(), written.end(), p) != written.end()) continue;
        PXHEADER h;
        if (!work_plot(p, h)) {
            if (!ok) break;
            continue;
        }
        const bool group = h.Nptype > 0 && PXSAVCHK(plots, static_cast<std::int16_t>(plots.size()), h.Nplot, h.Npmini);
        ok = writer.add(h, group);
        placed[p] = ++number;
    }
    if (ok) ok = writer.finish();
    last = writer.base();
    return ok;
}

// The plots first..Maxplt that the run's plot file could not take, written
// into a new file of their own; its name, empty when that failed too (why
// goes to why).
std::string keep_elsewhere(const std::string& name, std::int32_t first, std::string& why) {
    const std::string spare = spare_name(name);
    if (first > pxglobal().Maxplt) return {};
    if (spare.empty()) {
        why = "no free name for a file of their own beside it";
        return {};
    }
    PlotFileOutput out;
    if (const kit::Status begun = out.begin_new(kPlotKeepUnit, spare); !begun) {
        why = begun.message;
        return {};
    }
    std::int32_t last = 0;
    PlacedPlots placed;
    const bool ok = copy_plots(out, 0, {}, first, kKeepAll, true, spare, last, placed);
    const kit::Status done = out.finish(ok);
    if (!done) why = done.message.empty() ? "cannot write " + shown_name(spare) : done.message;
    return done ? spare : std::string();
}

// The listing's lines on the claimed plots from work-file plot first on,
// each under the number it has in the plot file.
void write_added_lines(const std::vector<Claim>& mine, std::int32_t first,
                       const std::function<std::int32_t(std::int32_t)>& number) {
    for (const Claim& c : mine) {
        if (c.first < first || c.last > pxglobal().Maxplt) continue;
        if (c.matrix) {
            LINUP(2, 0);
            listing_line("");
            listing_line(" Plots above added to Plot File as plot numbers" + fmt_i(number(c.first), 4) + " to" +
                         fmt_i(number(c.last), 4));
        } else {
            LINUP(1, 0);
            listing_line(" --- Plot" + fmt_i(number(c.first), 4) + " has been added to PLOTFILE.");
        }
    }
}

// The listing's lines on the problem's plots once the keep is over: the
// numbers they have in the run's plot file (placed, from the problem's
// first plot `first` of the work files on), or that they were not added,
// why, and where they are instead.
void settle_claims(bool written, const PlacedPlots& placed, std::int32_t first, const std::string& name,
                   const std::string& reason, const std::string& spare, const std::string& spare_why) {
    std::vector<Claim> mine;
    std::swap(mine, claims());
    if (!written) {
        const std::string where = spare.empty() ? " THEY COULD NOT BE KEPT IN ANY FILE" +
                                                      (spare_why.empty() ? std::string() : ": " + spare_why) + "."
                                                : " THEY ARE KEPT IN PLOT FILE " + shown_name(spare) + " INSTEAD.";
        LINUP(4, 0);
        listing_line("");
        listing_line(" *** THE PLOTS OF THIS PROBLEM WERE NOT ADDED TO PLOTFILE " + shown_name(name) + ":");
        listing_line(" " + reason);
        listing_line(where);
        return;
    }
    write_added_lines(mine, first, [&](std::int32_t n) {
        const auto at = placed.find(n);
        return at != placed.end() ? at->second : n;
    });
}

// Opens the run's plot file on its unit and places it on its end record;
// the number of the last plot in it, or -1 when the file has no end
// record (the message shown) or cannot be read.
std::int32_t open_at_end_record(int unit, const std::string& name, std::string& reason) {
    auto& u = run_units();
    units::OpenSpec spec;
    // The file the name stands for, found as every program finds one.
    spec.file = kit::resolve_name(name).value_or(name);
    spec.status = units::Status::Old;
    // The plots kept go in over its end record.
    spec.action = units::Action::Write;
    spec.form = units::Form::Unformatted;
    if (u.is_open(unit)) u.close(unit);
    if (u.open(unit, spec) != units::IOS_OK) {
        reason = kWriteError;
        keep_message(true, reason);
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
    reason = "Plot file has no end-of-file record.";
    keep_message(true, reason);
    return -1;
}

// A save from the viewer comes after its name dialog asked "Overwrite
// NAME?" for an existing file: a plot file is then replaced (renamed over
// once complete); a file of another kind is never written.
kit::KeepRule viewer_rule() { return plot_file_rule(); }

}  // namespace

std::optional<std::string> viewer_save_refusal(const std::string& name) {
    std::string why;
    if (read_kept_plots(name, why)) return std::nullopt;
    return why;
}

void claim_added(std::int32_t first, std::int32_t last, bool matrix) {
    if (ggluns().LUNSAV <= 0 || first < 1 || last < first) return;
    claims().push_back({first, last, matrix});
}

bool PYKEEP(std::string_view file, std::span<const std::int16_t> list, std::int16_t count, std::int16_t minkeep,
            bool end_of_problem) {
    auto& g = pxglobal();
    const bool usedef = g.Qusedef;
    g.Qusedef = false;
    const auto& lun = ggluns();

    bool written = false;
    const bool nothing =
        g.Maxplt <= 0 || g.Maxdata <= 1 || (end_of_problem && (lun.LUNSAV == 0 || g.Nkept == g.Maxplt));
    // The listing said where the problem's plots are kept: a problem that
    // made none says that nothing went there (a plot file this run made
    // and kept nothing in is not left behind).
    if (nothing && end_of_problem && lun.LUNSAV > 0 && lun.LunGG > 0) {
        LINUP(2, 0);
        listing_line("");
        if (saved_by_viewer() && g.Maxplt > 0)
            listing_line(" THE PLOTS OF THIS PROBLEM ARE IN PLOT FILE " + shown_name(trimmed(lun.plotfile)) +
                         ": THE PLOT VIEWER SAVED THEM THERE.");
        else
            listing_line(" THIS PROBLEM MADE NO PLOTS: NONE WERE ADDED TO PLOT FILE " +
                         shown_name(trimmed(lun.plotfile)) + ".");
    }
    if (!nothing) {
        // The whole name, without trailing blanks.
        Name<64> whole;
        put_text(whole, file);
        const std::string name = trimmed(whole);
        PlotFileOutput out;
        // A save from the viewer into a plot file keeps the file's plots.
        std::optional<FilePlots> kept;
        // Where each plot written went in the file.
        PlacedPlots placed;
        std::int32_t base = -1;
        std::string reason;
        int unit = kPlotKeepUnit;
        // Every writer holds the file's lock only while it writes: the
        // run's end-of-problem keep, a save from the viewer (onto the run's
        // own plot file too), another program.
        kit::WorkLock viewer_lock;
        const auto waiting = [](const std::string& line) { console_line(line); };
        const std::int32_t first = end_of_problem ? std::max(g.Nkept, 0) + 1 : 1;
        // Plots of the problem that a save from the viewer put into the
        // run's plot file already are in it once: the keep writes the file
        // anew as that save did, each of them replacing its copy there.
        bool saved_before = false;
        if (const PlacedPlots* own = end_of_problem ? copies_in(name) : nullptr)
            for (const auto& [p, at] : *own) saved_before = saved_before || (p >= first && p <= g.Maxplt);
        if (end_of_problem) {
            listing_line("");
            listing_line("  Copying Plots from workfile to " + shown_name(name) + " ...");
            listing_line("");
            listing_line("");
            unit = lun.LUNSAV;
            if (const kit::Status held = hold_plot_file(run_plot_lock(), name, kRunPlotLockWaitSeconds, waiting);
                !held) {
                reason = held.message;
                keep_message(true, reason);
            } else if (saved_before) {
                unit = kPlotKeepUnit;
                if (const kit::WriteCheck check = kit::check_write(name, viewer_rule()); !check)
                    reason = check.message.empty() ? "Plot file can no longer be written." : check.message;
                else if (kept = read_kept_plots(name, reason); kept) {
                    if (const kit::Status begun = out.begin_new(unit, name); !begun) reason = begun.message;
                    else base = 0;
                }
                if (base < 0) keep_message(true, reason);
            } else {
                base = open_at_end_record(unit, name, reason);
            }
            if (base >= 0 && !saved_before && !out.begin_append(unit, base)) {
                reason = kWriteError;
                keep_message(true, reason);
                run_units().close(unit);
                base = -1;
            }
        } else if (const kit::Status held = hold_plot_file(viewer_lock, name, kViewerLockWaitSeconds); !held) {
            keep_message(false, held.message);
        } else if (const kit::WriteCheck check = kit::check_write(name, viewer_rule()); !check) {
            keep_message(false, check.existed ? "File already exists: " + name + " (not a plot file: left as it was)"
                                              : check.message);
        } else if (std::string why; (kept = read_kept_plots(name, why)), !kept) {
            // The file stays as it was.
            keep_message(false, why);
        } else if (const kit::Status begun = out.begin_new(unit, name); !begun) {
            keep_message(false, begun.message);
        } else {
            base = 0;
        }

        if (base >= 0) {
            const std::span<const std::int16_t> chosen =
                !end_of_problem && count > 0
                    ? list.first(std::min<std::size_t>(static_cast<std::size_t>(count), list.size()))
                    : std::span<const std::int16_t>{};
            std::int32_t last = 0;
            const bool ok = copy_plots(out, base, chosen, first, minkeep, end_of_problem, name, last, placed,
                                       kept ? &*kept : nullptr, kept ? copies_in(name) : nullptr);
            const kit::Status finished = out.finish(ok);
            written = finished.ok;
            // The file's own plots stay where they were: the numbers of
            // the copies known before hold, and the new ones are added.
            if (written) note_copies(name, placed, false);
            if (end_of_problem) run_units().close(unit);
            if (!written) {
                reason = !finished.message.empty() ? finished.message : kWriteError;
                keep_message(end_of_problem, reason);
            }
            if (end_of_problem && written) g.LastPlot = g.LastPlot / kLastPlotFlush * kLastPlotFlush + last;
            // Plots saved from the viewer onto the run's own plot file are
            // in it: when they are all the plots still to be kept, the end
            // of the problem does not add them again.
            const auto saved = [&](std::int32_t p) {
                return chosen.empty() || std::find(chosen.begin(), chosen.end(), p) != chosen.end();
            };
            bool all_saved = true;
            for (std::int32_t p = std::max(g.Nkept, 0) + 1; p <= g.Maxplt; ++p) all_saved = all_saved && saved(p);
            if (!end_of_problem && written && all_saved && lun.LUNSAV > 0 &&
                kit::same_file(name, trimmed(lun.plotfile))) {
                // The listing names the problem's plots under the numbers
                // they have in the file just written, as the keep would.
                std::vector<Claim> mine;
                std::swap(mine, claims());
                write_added_lines(mine, std::max(g.Nkept, 0) + 1, [&](std::int32_t p) {
                    const auto at = placed.find(p);
                    return at != placed.end() ? at->second : p;
                });
                if (g.Maxplt > std::max(g.Nkept, 0)) saved_by_viewer() = true;
                g.Nkept = g.Maxplt;
                g.LastPlot = g.LastPlot / kLastPlotFlush * kLastPlotFlush + last;
            }
        }
        if (end_of_problem) {
            run_plot_lock().release();
            // Plots the run's plot file did not take are kept in a file of
            // their own, and the listing says where.
            std::string spare_why;
            const std::string spare = written ? std::string() : keep_elsewhere(name, first, spare_why);
            // Plots not kept where they were to go make the run end as a
            // failure.
            if (!written) {
                note_lost_output("The plots of this problem were not kept in " + shown_name(name) + ": " + reason +
                                 (spare.empty() ? " (nor in any other file" +
                                                      (spare_why.empty() ? std::string() : ": " + spare_why) + ")"
                                                : " (they are in " + shown_name(spare) + ")"));
                if (pcstuff().RUNMODE == 2)
                    console_line(spare.empty() ? " The plots could not be kept in any file" +
                                                     (spare_why.empty() ? std::string() : ": " + spare_why) + "."
                                               : " The plots are kept in " + shown_name(spare) + " instead.");
            }
            settle_claims(written, placed, first, name, reason, spare, spare_why);
        }
    }

    // The run's plot file gets every plot once: a save from the viewer
    // onto another file neither counts as that keep nor purges plots still
    // to be appended.
    // A purge asked for by "Overwrite List" is carried out at the end of
    // the problem: the next problem's plots start from plot 1 again; the
    // plots already kept stay in the plot file.
    if (end_of_problem) {
        if (g.LastPlot >= kLastPlotFlush) {
            copies().clear();
            g.Maxplt = 0;
            g.Maxdata = 1;
            g.LastPlot %= kLastPlotFlush;
        }
        g.Nkept = g.Maxplt;
        claims().clear();
        saved_by_viewer() = false;
    }
    g.Qusedef = usedef;
    return written;
}

void keep_problem_plots() { PYKEEP(trimmed(ggluns().plotfile), {}, 0, kKeepAll, true); }

}  // namespace zolm::hostplot
