#include "plot/program/menus/pxfmenu.h"

#include <algorithm>
#include <string>

#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/flunit.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/names.h"
#include "plot/editor/menus/pxfname.h"
#include "plot/editor/menus/pxsavcur.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxkeep.h"
#include "plot/editor/work/pxload.h"
#include "plot/program/menus/pxopntyp.h"
#include "plot/program/menus/pxraw.h"
#include "plot/program/sources/ptport.h"
#include "plot/program/sources/ptrecords.h"
#include "plot/program/sources/ptsave.h"
#include "plot/program/sources/ptsource.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

enum : int { kOpen = 56, kInclude = 57, kSave = 58, kSaveAs = 59, kSaveSelected = 60, kRevert = 61 };

// Status-line kinds of the plot program.
enum : std::int16_t { kStatusPlot = 5, kStatusSave = 6, kStatusRaw = 7, kStatusPort = 8 };

void set_plotfile(const std::string& name) {
    if (!put_text(pxglobal().Plotfile, name)) pxglobal().Plotfile.fill(' ');
}

// Reads the plot file open on LunGG, named name (PXLOAD), after the plots
// there when include: a file that gave no plot (only its end record, or
// damaged before its first plot was whole) says so on the message line.
PlotLoad load_plots(const std::string& name, bool include) {
    const std::int32_t before = include ? pxglobal().Maxplt : 0;
    const PlotLoad outcome = PXLOAD(include);
    if ((outcome == PlotLoad::loaded || outcome == PlotLoad::damaged) && pxglobal().Maxplt == before)
        SXERR(name + " holds no plots");
    return outcome;
}

// The kind of file and its name, then the file read: true when a file was
// opened (function 2), false when the user cancelled (function 1).
bool choose_file(bool include, int& function) {
    PCSTUFF& pc = pcstuff();
    SXSCREEN& s = sxscreen();
    PTFLAGS& f = ptflags();
    // What is open now: a choice given up, or a file refused, leaves it
    // open. A data source replaces the chart scratch files only once it has
    // read its file whole, and a plot file refused leaves the work files as
    // they were.
    struct Before {
        bool chartmode, fileopen;
        std::int16_t jcontext;
        std::int16_t psource;
        decltype(sxviewc().Fname) fname;
        decltype(pxglobal().Plotfile) plotfile;
    };
    const Before before{f.Chartmode, f.Fileopen, s.Jcontext, ptvars().Psource, sxviewc().Fname, pxglobal().Plotfile};
    const auto restore = [&] {
        f.Chartmode = before.chartmode;
        f.Fileopen = before.fileopen;
        s.Jcontext = before.jcontext;
        ptvars().Psource = before.psource;
        sxviewc().Fname = before.fname;
        pxglobal().Plotfile = before.plotfile;
    };
    const auto give_up = [&] {
        restore();
        function = 1;
        return false;
    };
    for (;;) {
        // The file-type choice starts on the plot file, whatever is open.
        f.Chartmode = false;
        std::string pattern;
        std::int16_t kind = 1;
        PXOPNTYP(pattern, kind, function);
        if (function == 1) return give_up();
        // A data source included over plots not saved puts them out of
        // reach (the charts take the screen, and Quit no longer asks): the
        // question comes first, as at Open and Quit.
        if (include && kind != 1 && s.Qchanged) {
            std::string current = trimmed(pxglobal().Plotfile);
            std::int16_t answer = 2;
            f.Chartmode = false;  // the plots are asked about
            PXSAVCUR(current, answer);
            f.Chartmode = true;
            if (answer == 1) return give_up();
        }
        std::string name;
        const std::string mask = trimmed(pc.PLTPATH) + pattern;
        std::int16_t result = 1;
        static constexpr const char* kPrompts[] = {
            "Name of Plot File:", "Name of Port File:", "Name of Save File:", "Name of Raw Data File:"};
        PXFNINP(kPrompts[kind - 1], name, mask, result);
        if (result == 1) return give_up();
        if (kind == 1) {
            // The messages of the load name the file read. The file is
            // noted as it is before it is read, so that a later Save sees
            // any change another program makes from now on.
            set_plotfile(name);
            if (!include) note_plot_file_read(name);
            const PlotLoad loaded = load_plots(name, include);
            if (loaded == PlotLoad::refused || loaded == PlotLoad::failed) {
                restore();
                // An Open whose plots could not be stored left the work
                // files empty: the plots shown before are gone with them.
                if (loaded == PlotLoad::failed && !include && !(before.chartmode && before.fileopen)) {
                    f.Fileopen = false;
                    pxglobal().Plotfile.fill(' ');
                    s.Qchanged = false;
                }
                continue;
            }
            s.Jcontext = kStatusPlot;
            f.Fileopen = true;
            forget_chart_choice();
            // Included plots no longer come from one file: a later Save asks
            // for a name, and the status line names none.
            set_plotfile(include ? std::string() : name);
            s.Qchanged = include;
            function = 2;
            return true;
        }
        bool ok = false;
        std::string refusal;
        if (kind == 4) {
            s.Jcontext = kStatusRaw;
            put_text(ptchar().Rawfile, name);
            std::string format;
            std::int16_t length = 0;
            int accepted = 1;
            PXRAW(format, length, accepted, ok);
            if (accepted == 1) return give_up();
            refusal = " is not a RAW DATA file";
        } else if (kind == 2) {
            s.Jcontext = kStatusPort;
            PXPORT(name, ok);
            refusal = " is not a ZOLM PORT file";
        } else {
            s.Jcontext = kStatusSave;
            PXZOLM(name, ok);
            refusal = " is not a ZOLM SAVE file";
        }
        if (ok) {
            // The chart chosen for the file before names its variables by
            // position: the new file's charts are chosen afresh.
            forget_chart_choice();
            set_plotfile(name);
            f.Chartmode = true;
            f.Fileopen = true;
            function = 2;
            return true;
        }
        // A source that named what is wrong with the file (cut inside a
        // case, no usable case) keeps its words in view; the refusal is for
        // a file that is not of the kind at all.
        const std::string& said = last_source_message();
        if (said.empty() || said == kBadHeader || said.find(" is not a ZOLM ") != std::string::npos)
            SXERR(std::string(kit::trim_right(name)) + refusal);
        restore();
    }
}

// Writes the plots (count 0: all) into name.
PlotKeep keep_plots(const std::string& name, std::span<const std::int16_t> list, std::int16_t count,
                    std::int16_t minkeep) {
    SXSCREEN& s = sxscreen();
    s.Qfatal = false;
    const PlotKeep kept = PXKEEP(name, list, count, minkeep, false);
    return s.Qfatal && kept != PlotKeep::changed_on_disk ? PlotKeep::failed : kept;
}

}  // namespace

bool open_plot_file_named(const std::string& given, std::int16_t& count, std::int16_t& line) {
    const std::string mask = trimmed(pcstuff().PLTPATH) + "*" + trimmed(pcstuff().PLTTYPE);
    std::string name;
    if (!FNEXPAND(given, mask, name) || name.empty()) name = given;
    // A name that is no file is missing; a file that is there is read as a
    // plot file only when its first record says it is one, with the words
    // the file-name dialog uses for any other file.
    const auto found = kit::resolve_name(name);
    if (!found) {
        SXERR(name + " cannot be found");
        return false;
    }
    if (!open_plot_file(*found, ggluns().LunGG)) {
        SXERR(name + " is NOT a ZOLM Plot File");
        return false;
    }
    // The file is named as it is found ("p" finds "p.plt", not "p.PLT").
    name = *found;
    set_plotfile(name);
    note_plot_file_read(name);
    if (const PlotLoad loaded = load_plots(name, false); loaded == PlotLoad::refused || loaded == PlotLoad::failed) {
        pxglobal().Plotfile.fill(' ');
        return false;
    }
    ptvars().Psource = kSourcePlotFile;
    forget_chart_choice();
    sxscreen().Jcontext = kStatusPlot;
    ptflags().Chartmode = false;
    ptflags().Fileopen = true;
    sxscreen().Qchanged = false;
    count = 0;
    line = 1;
    return true;
}

void PXFMENU(std::span<std::int16_t> selection, std::int16_t capacity, std::int16_t& count, std::int16_t& line,
             int& function) {
    PCSTUFF& pc = pcstuff();
    SXSCREEN& s = sxscreen();
    PXGLOBAL& g = pxglobal();
    const std::string mask = trimmed(pc.PLTPATH) + "*" + trimmed(pc.PLTTYPE);
    const std::int16_t entry_line = line;
    const std::span<const std::int16_t> list = selection.first(std::min<std::size_t>(selection.size(), capacity));
    std::string name;
    std::int16_t result = 1;
    switch (function) {
        case kInclude:
            line = static_cast<std::int16_t>(g.Maxplt + 1);
            if (!choose_file(true, function)) function = 1;
            break;
        case kSave:
        case kSaveAs:
            // An empty plot list has nothing to write: no name is asked for,
            // and the current file stays as it is.
            if (g.Maxplt <= 0) {
                SXERR("NO PLOT TO SAVE/PRINT");
                function = 1;
                break;
            }
            // A chart's data file is never written over: Save then asks for a name.
            name = function == kSave && !ptflags().Chartmode ? trimmed(g.Plotfile) : std::string();
            // Without a current file (after Include) Save is Save As: every
            // plot is written, the included ones too.
            if (name.empty()) {
                function = kSaveAs;
                PXFNOUT("Save Plots as File:", name, mask, true, result, kit::FileKind::plot_file);
                if (result == 1) {
                    function = 1;
                    break;
                }
            }
            for (;;) {
                const PlotKeep kept = keep_plots(name, list, 0, function == kSave ? 1 : 0);
                if (kept == PlotKeep::written || kept == PlotKeep::nothing) {
                    s.Qchanged = false;
                    set_plotfile(name);
                    note_plot_file_read(name);
                    break;
                }
                function = 1;
                // The file changed on disk since it was read: the plots go
                // under another name, or nowhere. The name not written is
                // offered, to be changed into another.
                if (kept != PlotKeep::changed_on_disk) break;
                PXFNOUT("Save Plots as File:", name, mask, true, result, kit::FileKind::plot_file);
                if (result == 1) break;
                function = kSaveAs;
            }
            break;
        case kSaveSelected:
            if (count == 0) {
                SXERR("No Plots Marked");
                function = 1;
                break;
            }
            PXFNOUT("Save Marked Plots as File:", name, mask, true, result, kit::FileKind::plot_file);
            if (result == 1 || keep_plots(name, list, count, 0) != PlotKeep::written) {
                function = 1;
                break;
            }
            // Written over the open file, the marked plots are all it holds:
            // the plots shown are no longer saved, and Save or Quit's
            // question puts them back.
            if (const std::string open = trimmed(g.Plotfile); !open.empty() && kit::same_file(name, open))
                s.Qchanged = true;
            break;
        case kRevert: {
            const std::string file = trimmed(g.Plotfile);
            const std::string missing = "Can't REVERT -- Can't find " + file;
            function = 1;
            if (file.empty()) {
                SXERR("Can't REVERT -- No Current File.");
                break;
            }
            if (!kit::file_exists(file)) {
                SXERR(missing);
                break;
            }
            std::string none;
            PXSAVCUR(none, result);
            if (result == 1) break;
            const auto found = kit::resolve_name(file);
            units::OpenSpec spec;
            spec.file = found ? *found : file;
            spec.status = units::Status::Old;
            spec.action = units::Action::Read;
            spec.form = units::Form::Unformatted;
            if (run_units().open(ggluns().LunGG, spec) != 0) {
                SXERR(missing);
                break;
            }
            note_plot_file_read(file);
            load_plots(spec.file, false);
            s.Qchanged = false;
            break;
        }
        default: {  // Open
            std::string current = trimmed(g.Plotfile);
            PXSAVCUR(current, result);
            if (result == 1) {
                function = 1;
                break;
            }
            if (choose_file(false, function)) {
                line = 1;
                count = 0;
            } else {
                function = 1;
            }
            break;
        }
    }
    s.Qfixit = true;
    if (function == 1) line = entry_line;
}

}  // namespace zolm
