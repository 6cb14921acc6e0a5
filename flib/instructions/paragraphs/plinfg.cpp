#include "flib/instructions/paragraphs/plinfg.h"

#include <sys/stat.h>

#include <algorithm>

#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/runfiles.h"
#include "flib/instructions/reader/paragraph_commands.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/pcfiles.h"
#include "flib/runtime/run/pcsetups.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/trace.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/writepath.h"
#include "platform/units/framing.h"

namespace zolm {

namespace {

void put32(std::uint8_t* at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<std::uint8_t>((v >> (8 * k)) & 0xFFu);
}

// The end record framed as the unit layer writes it.
std::vector<std::uint8_t> framed_end_record() {
    const auto data = plot_file_end_record();
    std::vector<std::uint8_t> out(8 + data.size());
    const int lead = units::put_leading_marker(data.size(), false, out);
    std::memcpy(out.data() + lead, data.data(), data.size());
    const int trail = units::put_trailing_marker(data.size(), lead, std::span(out).subspan(lead + data.size()));
    out.resize(static_cast<std::size_t>(lead) + data.size() + static_cast<std::size_t>(trail));
    return out;
}

// Whether the file already ends with an end record, whatever plot number
// it names (that of the last plot kept, which the next plots follow).
bool ends_with_end_record(const std::string& path) {
    const std::vector<std::uint8_t> tail = framed_end_record();
    const auto in = kit::open_read_source(path);
    if (!in) return false;
    const std::int64_t size = in->size();
    if (size < static_cast<std::int64_t>(tail.size())) return false;
    in->seek(size - static_cast<std::int64_t>(tail.size()));
    std::vector<std::uint8_t> got(tail.size());
    if (in->read(reinterpret_cast<char*>(got.data()), got.size()) != got.size()) return false;
    // The plot and curve numbers (the record's first 8 bytes) may differ.
    const std::size_t lead = tail.size() - plot_file_end_record().size() - 1;
    for (std::size_t k = lead; k < lead + 8; ++k) got[k] = tail[k];
    return got == tail;
}

// The refusal of a plot file the run reads or writes itself.
bool run_file_refused(const std::string& name) {
    LINUP(3, 0);
    GETSEM(kError, "/ THE PLOT FILE IS A FILE THIS RUN READS OR WRITES.  THE PLOTS OF THIS PROBLEM ARE NOT KEPT.//");
    FLPRNT(name);
    return false;
}

// The listing's words for a file named by FILE that cannot take plots.
bool not_a_plot_file(const std::string& name, const std::string& why) {
    LINUP(5, 0);
    GETSEM(kError,
           "/ THE FILE NAMED BY FILE IS NOT A PLOT FILE: IT IS LEFT AS IT WAS, AND THE PLOTS/"
           " OF THIS PROBLEM ARE NOT KEPT.//");
    FLPRNT(name);
    listing_line(" " + why);
    return false;
}

// Whether the file named is of a kind that may take plots (none there
// yet, an empty file, or a plot file), whoever holds it.
bool plot_file_of_kind(const std::string& name) {
    const auto local = kit::resolve_name(name);
    // A link that leads to nothing gives no file either.
    struct stat there {};
    if (!local || ::stat(local->c_str(), &there) != 0) return true;
    if (const auto refusal = kit::kind_refusal(name, *local, kit::FileKind::plot_file))
        return not_a_plot_file(name, *refusal);
    if (!plot_file_kind(*local))
        return not_a_plot_file(name, name + " was not written: it is not a plot file of this program's");
    return true;
}

// The refusal of a plot file another program holds: the listing names the
// holder, and the problem is not run.
bool in_use(const std::string& name, const std::optional<kit::Holder>& holder, const std::string& why) {
    LINUP(5, 0);
    GETSEM(kError, "/ THE PLOT FILE IS IN USE BY " +
                       kit::holder_words_in_capitals(holder ? holder->process : 0, holder ? holder->program : "") +
                       ", SO THIS PROBLEM IS NOT RUN.//");
    FLPRNT(name);
    listing_line(" " + why);
    return false;
}

// Whether another program holds the name as something no plot file goes
// into (a data file data entry has open, under any name of its family,
// made yet or not, or another run's listing): refused at once, the holder
// named, for data entry keeps its data file as long as the person works,
// and no wait would see it let go in time.
bool held_as_no_plot_file(const std::string& name) {
    const std::string path = kit::hold_target(kit::resolve_name(name).value_or(name));
    const auto refusal = kit::held_refusal(name, path, kit::FileKind::plot_file);
    if (!refusal) return false;
    std::optional<kit::Holder> holder = kit::find_holder(path);
    if (const auto head = holder ? std::nullopt : kit::family_head(path)) holder = kit::find_holder(*head);
    in_use(name, holder, *refusal);
    return true;
}

// Whether the file named may take plots, under its hold.
bool plot_file_may_be_written(const std::string& name) {
    const kit::WriteCheck check = kit::check_write(name, plot_file_rule());
    return check ? true : not_a_plot_file(name, check.message);
}

bool starts_with(const Name8& w, std::string_view s) { return std::string_view(w.data(), s.size()) == s; }

void blank_line() { listing_line(""); }

// The plot file named by FILE, looked at and written under its hold (a run
// adding its plots to it meanwhile is waited for): a new file gets the end
// record, as does an empty file; a plot file is never emptied: the plots
// are added to the plots already saved. A file of another kind, or a plot
// file without its end record (cut short), is left as it was, with an
// error in the listing. Returns whether the file can take the plots.
bool create_plot_file(std::string& name) {
    GGLUNS& g = ggluns();
    // The package's own files (its configuration, run log and lock, work
    // and settings files) take no plots, there or not.
    if (const auto local = kit::local_name(name)) {
        if (const auto refusal = kit::own_refusal(name, *local, kit::FileKind::plot_file)) {
            LINUP(5, 0);
            GETSEM(kError,
                   "/ THE FILE NAMED BY FILE IS A FILE OF THE PACKAGE ITSELF: NO PLOT FILE IS MADE, AND THE PLOTS/"
                   " OF THIS PROBLEM ARE NOT KEPT.//");
            FLPRNT(name);
            listing_line(" " + *refusal);
            return false;
        }
    }
    // The plots never go into a file the run reads or writes itself (its
    // listing is held by the run, and would be waited for in vain).
    if (run_reads_or_writes(name)) return run_file_refused(name);
    // A file another program holds as something no plot file goes into is
    // refused at once, its holder named first, whether it is there yet or
    // not; a file of another kind is refused at once too, whoever holds it:
    // no wait is worth it for a file that would be refused anyway.
    if (held_as_no_plot_file(name) || !plot_file_of_kind(name)) return false;
    // Another run may be adding its plots to the file this moment: what the
    // file ends with is looked at, and the end record added, only once it
    // is done, as SAVE waits for a save file another run writes.
    kit::WorkLock lock;
    if (const kit::WriteHold held =
            hold_plot_file(lock, name, kRunPlotLockWaitSeconds, [](const std::string& line) { pc_say_at_once(line); });
        !held) {
        if (held.own) return run_file_refused(name);
        return in_use(name, held.holder, held.message);
    }
    // Looked at again under the hold: the other run may have replaced it.
    if (!plot_file_may_be_written(name)) return false;
    // A plot file always ends with its end record: one that does not was
    // cut short or damaged, and is refused as it is (an end record added
    // after a cut record would make it no file at all).
    if (const auto there = kit::resolve_name(name)) {
        const auto in = kit::open_read_source(*there);
        if (in && in->size() > 0 && !ends_with_end_record(*there)) {
            LINUP(5, 0);
            GETSEM(kError,
                   "/ THE PLOT FILE NAMED BY FILE IS DAMAGED: IT IS LEFT AS IT WAS, AND THE PLOTS/"
                   " OF THIS PROBLEM ARE NOT KEPT.//");
            FLPRNT(name);
            listing_line(" Plot file has no end-of-file record: it was cut short or damaged.");
            return false;
        }
    }
    // A file made here holds only the end record until plots are kept in
    // it: a run that keeps none leaves no empty plot file behind.
    const bool made = !kit::resolve_name(name).has_value();
    std::int32_t unit = -1;
    if (!FLOPEN(name, 14, 1, unit)) return false;
    g.LUNSAV = unit;
    units::Units& t = run_units();
    const std::string path = t.file_name(unit);
    const bool ok = ends_with_end_record(path);
    if (!ok) {
        units::OpenSpec s;
        s.file = path;
        s.status = units::Status::Unknown;
        s.action = units::Action::Write;
        s.form = units::Form::Unformatted;
        s.append = true;
        const auto data = plot_file_end_record();
        int st = t.open(unit, s);
        if (st == 0) st = t.write_record(unit, data);
        check_unit_write(t, unit, st);
    }
    std::int32_t u = unit;
    FLCLOS(u);
    // A file made here that could not take its end record (the close said
    // why) is no plot file: it goes again, and the plots are not kept.
    if (made && !ends_with_end_record(path)) {
        (void)kit::remove_held(lock, path);
        g.LUNSAV = 0;
        return false;
    }
    if (made) kit::remove_at_exit_unless_changed(path);
    return true;
}

void error_a() {
    LINUP(7, 0);
    GETSEM(3,
           "/ Valid forms of \"GRAPH =\" are/ GRAPH = CHAR.  (default)/ GRAPH = HIRES./ GRAPH = CHAR, HIRES./"
           " CHAR PRODUCES STANDARD CHARACTER PLLOTS./ HIRES PRODUCES PLOTS USING PC GRAPHICS.//");
}

// The note of the fall-back to character plots; nothing is shown on the
// screen.
void character_plots() {
    GGLUNS& g = ggluns();
    LINUP(2, 0);
    GETSEM(-1, "/ Because of an error, GRAPH=CHAR. will be assumed.//");
    g.Qttplt = true;
    g.Kpdev = 0;
}

void error_b() {
    character_plots();
    ggluns().LunGG = 0;
    ggluns().LUNSAV = 0;
}

// Starts the plot work files and graphics; whether the plots can be kept.
// Graphics that cannot start give the fall-back's note, and the plots still
// go to the work files and the plot file, without being shown.
bool start_plots() {
    switch (services().plinfo.pyinit(1)) {
        case PlotStart::started:
            return true;
        case PlotStart::not_shown:
            character_plots();
            return true;
        case PlotStart::failed:
            break;
    }
    error_b();
    return false;
}

std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// Reads the commands; returns early where the reading ends.
void read_commands(const Name8& para) {
    GGLUNS& g = ggluns();
    PCUNITS& u = pcunits();
    std::string pword(name_view(para));
    pword.resize(kit::trim_right(pword).size());
    const auto code = u.program_code();
    const bool xa = code[0] == 'X' && code[1] == 'A';
    const std::string cmd = xa ? "SFILE" : "FILE";
    if (g.LunGG == 0 && !xa) {
        g.Qttplt = true;
        g.LUNSAV = 0;
    }
    const std::string kept = trimmed(g.plotfile);
    // Each command locates the paragraph itself, so nothing is read from
    // another paragraph when PLOT is absent.
    const std::int32_t type = -3;
    const bool absent = !para_present(pword);

    if (QINTER()) {
        std::vector<Name8> words;
        if (absent) {
            if (u.problem_count() > 1 && !xa) return;
        } else {
            const Command c = read_command(pword, "GRAPH", 8, 2, type, 2);
            if (c.status > 0) return;
            for (std::int32_t i = 0; i < c.count && i < 2; ++i)
                if (c.has(static_cast<std::size_t>(i))) words.push_back(c.tv[static_cast<std::size_t>(i)]);
        }
        if (words.empty() && g.LunGG == 0) words.push_back(name8("HIRES"));
        if (!words.empty()) {
            g.Qttplt = false;
            for (const Name8& w : words) {
                if (starts_with(w, "CHA") && !g.Qttplt) {
                    g.Qttplt = true;
                    if (u.ndebug() > 2) listing_line(" -- GRAPH=CHAR   found, QTTPLT=.TRUE.");
                } else if (starts_with(w, "HIR")) {
                    if (u.ndebug() > 2) listing_line(" -- GRAPH=HIRES  found, Lungg " + fmt_i(g.LunGG, 3));
                    if (g.LunGG == 0) {
                        if (!start_plots()) return;
                        g.LunGG = 32;
                    } else if (g.LunGG == g.LUNSAV) {
                        LINUP(3, 0);
                        blank_line();
                        listing_line(" *** WARNING *** You cannot state GRAPH=HIRES after stating " + padded(cmd, 5) +
                                     " = ...");
                        listing_line(std::string(17, ' ') +
                                     "in a previous plotting paragraph.  Command will be ignored.");
                    }
                } else {
                    error_a();
                    error_b();
                    return;
                }
            }
        }
    }
    if (absent) return;

    const Command f = read_command(pword, cmd, whole_text_width(), 1, type);
    if (f.status > 0 || !f.given()) return;
    const std::string typed = f.text(static_cast<std::size_t>(whole_text_width()));
    if (typed.empty()) return;
    std::string full;
    const std::string defaults = trimmed(pcstuff().PLTPATH) + "*" + trimmed(pcstuff().PLTTYPE);
    if (!FNEXPAND(typed, defaults, full) || full.empty()) {
        GETSEM(3, kFileSpecTooLong);
        return;
    }
    // The file the name stands for, found as every program finds one (the
    // exact name, else without regard to case): the run keeps its plots in
    // that file and names it so, and the same file named again is known.
    if (const auto found = kit::local_name(full)) full = *found;
    if (g.LUNSAV > 0) {
        if (full == kept) {
            LINUP(5, 0);
            blank_line();
            listing_line(" *** WARNING *** Filename given in the " + padded(cmd, 5) + " command of the " +
                         padded(pword, 8) + " paragraph");
            const std::string indent(17, ' ');
            listing_line(indent + "is the same as that from a previous paragraph.  Plots from");
            listing_line(indent + "this paragraph will be added to those already saved.");
            // The name whole: a longer one than its 64 columns is never cut.
            listing_line(indent + "File:" + padded(kept, std::max<std::size_t>(kept.size(), 64)));
            return;
        }
        std::int32_t old = g.LUNSAV;
        FLCLOS(old);
        g.LUNSAV = 0;
    }
    std::string name = full;
    if (!create_plot_file(name)) {
        error_b();
        return;
    }
    g.plotfile.fill(' ');
    put_text(g.plotfile, full);
    if (g.LunGG == 0) {
        if (!start_plots()) return;
        g.LunGG = g.LUNSAV;
    }
}

}  // namespace

bool plot_file_kind(const std::string& path) {
    const auto in = kit::open_read_source(path);
    if (!in) return false;
    if (in->size() == 0) return true;
    std::uint8_t head[8 + 32] = {};
    const std::size_t got = in->read(reinterpret_cast<char*>(head), sizeof head);
    std::uint64_t length = 0;
    const int lead = units::get_leading_marker(std::span<const std::uint8_t>(head, got), length);
    if (lead == 0 || length < 24 || static_cast<std::size_t>(lead) + 24 > got) return false;
    const std::uint8_t* r = head + lead;
    const auto i32 = [&](int at) {
        std::uint32_t v = 0;
        for (int k = 3; k >= 0; --k) v = (v << 8) | r[at + k];
        return static_cast<std::int32_t>(v);
    };
    const std::string_view word(reinterpret_cast<const char*>(r + 20), 4);
    if (i32(8) == 9999) return word == "$EOF";
    return i32(8) == 1 && i32(0) == i32(4) && (word == "V2.0" || word == "$..$");
}

kit::WriteHold hold_plot_file(kit::WorkLock& lock, const std::string& name, int seconds,
                              const std::function<void(const std::string&)>& waiting) {
    // The lock is on the file a link names: a rewrite of the file follows
    // the link, never replacing it.
    const std::string path = kit::hold_target(kit::resolve_name(name).value_or(name));
    if (lock.holds(path)) return {};
    return kit::wait_for_lock(lock, path, seconds, waiting);
}

kit::KeepRule plot_file_rule() {
    kit::KeepRule rule;
    rule.when_exists = kit::WhenExists::replace;
    rule.what = "plot file";
    rule.writes = kit::FileKind::plot_file;
    rule.own_kind = [](std::string_view shown) {
        return plot_file_kind(kit::resolve_name(shown).value_or(std::string(shown)));
    };
    return rule;
}

std::array<std::uint8_t, 32> plot_file_end_record() {
    std::array<std::uint8_t, 32> r{};
    put32(r.data(), 1);
    put32(r.data() + 4, 1);
    put32(r.data() + 8, 9999);
    std::uint32_t bits = 0;
    const float f = 9999.0f;
    std::memcpy(&bits, &f, 4);
    put32(r.data() + 12, bits);
    put32(r.data() + 16, bits);
    for (int k = 0; k < 3; ++k) std::memcpy(r.data() + 20 + 4 * k, "$EOF", 4);
    return r;
}

// Without a graphics configuration (none named, or the file named is gone)
// plots can be neither shown nor kept. The paragraph's commands are still
// read, so that none is listed as text not read, and a note says why they
// do nothing.
void without_configuration(const Name8& para) {
    std::string pword(name_view(para));
    pword.resize(kit::trim_right(pword).size());
    if (!para_present(pword)) return;
    const auto code = pcunits().program_code();
    const bool xa = code[0] == 'X' && code[1] == 'A';
    bool given = false;
    if (QINTER()) {
        const Command c = read_command(pword, "GRAPH", 8, 2, -3, 2);
        given = c.status == 0 && c.count > 0;
    }
    const Command f = read_command(pword, xa ? "SFILE" : "FILE", whole_text_width(), 1, -3);
    if (f.status <= 0 && f.given()) given = true;
    if (!given) return;
    LINUP(2, 0);
    GETSEM(-1, "/ No graphics configuration was found, so plots are neither shown nor kept.//");
}

void PLINFG(const Name8& para) {
    STRACE("PLINFG", 0);
    GGLUNS& g = ggluns();
    if (g.LunGG >= 0) read_commands(para);
    else if (g.LunGG == kNoGraphicsConfiguration) without_configuration(para);
    if (pcstuff().RUNMODE == 2) g.Kpdev = 0;
    if (g.Kpdev == 0) g.Qttplt = true;
    STRACE("PLINFG", 1);
}

}  // namespace zolm
