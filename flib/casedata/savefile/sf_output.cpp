#include "flib/casedata/savefile/sf_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "flib/casedata/files/file_kind.h"
#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sfwrite.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/flunit_detail.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/pcfiles.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/tee.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/writepath.h"
#include "platform/units/iostat.h"

namespace zolm::sf {

namespace {

constexpr std::int32_t kSaveKind = 5;

// The console's line at the end of the run for a save file not written.
void note_unwritten(const std::string& name, std::string_view how, const std::string& reason) {
    note_lost_output("The save file " + std::string(kit::trim_right(name)) + " was not written" + std::string(how) +
                     ": " + reason);
}

// The file the lock is taken on: the save file found without regard to
// case, with its links followed, so that runs reaching one file by
// different names or spellings wait for each other.
std::string lock_target(const std::string& file) { return kit::hold_target(kit::resolve_name(file).value_or(file)); }

void cannot_create(const std::string& name, const std::string& reason) {
    LINUP(0, 4);
    GETSEM(kError, "/ THE OUTPUT FILE CANNOT BE CREATED.//");
    FLPRNT(name);
    if (!reason.empty()) listing_line(" " + reason);
    note_unwritten(name, "", reason.empty() ? "it cannot be created" : reason);
}

// A save replaces or extends only a file of its own kind (or an empty
// one): a person's file of another kind named by mistake is left as it
// is, the listing says why, and the run ends as a failure. A device or
// FIFO is written straight through, as ever.
// The rule of kinds of the package's files comes first: a save never goes
// onto a listing, a plot file, a data file of data entry or the like, even
// where the person was asked. A person's file is left to the caller's own
// check when person_too is false.
kit::FileKind kind_written(std::int32_t kind) {
    return kind == 1 ? kit::FileKind::save_file : kind == 6 ? kit::FileKind::portable_file : kit::FileKind::person;
}

std::optional<std::string> package_kind_refusal(const std::string& file, std::int32_t kind, bool person_too) {
    const auto local = kit::resolve_name(file);
    if (!local) return std::nullopt;
    // A person's file the person was asked about (and said yes) is the
    // save's to replace.
    if ((!person_too || sfwork().replace_asked) && kit::file_kind(*local) == kit::FileKind::person) return std::nullopt;
    return kit::kind_refusal(*local, *local, kind_written(kind));
}

bool package_kind(const std::string& file, std::int32_t kind, bool person_too = true) {
    const auto refusal = package_kind_refusal(file, kind, person_too);
    if (!refusal) return true;
    LINUP(0, 5);
    GETSEM(kError, "/ THE FILE NAMED IN THE SAVE PARAGRAPH IS NOT A " + std::string(cases::kind_words(kind)) +
                       ".  IT IS LEFT AS IT IS AND NOTHING IS SAVED INTO IT.//");
    FLPRNT(file);
    listing_line(" " + *refusal);
    note_unwritten(file, "", *refusal);
    return false;
}

// The package's own files (its configuration, its run log and lock, its
// work files, the settings files) are no save's output, there or not: the
// listing says so and nothing is made.
std::optional<std::string> own_file_refusal(const std::string& file, std::int32_t kind) {
    const auto local = kit::local_name(file);
    return local ? kit::own_refusal(file, *local, kind_written(kind)) : std::nullopt;
}

bool own_file_refused(const std::string& file, std::int32_t kind) {
    const auto refusal = own_file_refusal(file, kind);
    if (!refusal) return false;
    LINUP(0, 5);
    GETSEM(kError,
           "/ THE FILE NAMED IN THE SAVE PARAGRAPH IS A FILE OF THE PACKAGE ITSELF.  NOTHING IS SAVED INTO IT.//");
    FLPRNT(file);
    listing_line(" " + *refusal);
    note_unwritten(file, "", *refusal);
    return true;
}

// A file another program holds as something no save writes (a data file
// data entry has open, under any name of its family, made yet or not, or
// another run's listing) is refused at once, before what it holds is
// looked at: the listing names the holder, and no wait would see it let
// go in time.
std::optional<std::string> held_refusal(const std::string& file) {
    if (sfwork().save_lock.holds(lock_target(file))) return std::nullopt;
    return kit::held_refusal(file, lock_target(file), kind_written(sfstat().save_form));
}

bool held_as_another_kind(const std::string& file) {
    const auto held = held_refusal(file);
    if (!held) return false;
    // The holder is named first, whether the file is there yet or not: the
    // name is another program's all the same.
    const std::string path = lock_target(file);
    std::optional<kit::Holder> holder = kit::find_holder(path);
    if (const auto head = holder ? std::nullopt : kit::family_head(path)) holder = kit::find_holder(*head);
    LINUP(0, 5);
    GETSEM(kError, "/ THE SAVE FILE IS IN USE BY " +
                       kit::holder_words_in_capitals(holder ? holder->process : 0, holder ? holder->program : "") +
                       ", SO NOTHING IS SAVED.//");
    FLPRNT(file);
    listing_line(" " + *held);
    note_unwritten(file, "", *held);
    return true;
}

// Whether the file holds what the save writes (or nothing yet).
bool holds_its_kind(const std::string& file, std::int32_t kind) {
    if (sfwork().replace_asked) return true;
    const auto local = kit::resolve_name(file);
    if (!local) return true;  // nothing there yet
    const auto src = kit::open_read_source(*local);
    if (!src) return true;  // not a regular file, or one the open reports itself
    return cases::holds_kind(*src, kind);
}

bool own_kind(const std::string& file, std::int32_t kind) {
    if (!package_kind(file, kind)) return false;
    if (holds_its_kind(file, kind)) return true;
    LINUP(0, 5);
    GETSEM(kError, "/ THE FILE NAMED IN THE SAVE PARAGRAPH IS NOT A " + std::string(cases::kind_words(kind)) +
                       ".  IT IS LEFT AS IT IS AND NOTHING IS SAVED INTO IT.//");
    FLPRNT(file);
    note_unwritten(file, "", "it holds something else than this save writes, so it is left as it is");
    return false;
}

// Whether an existing save file to add to is one (or empty), as SFTEND
// finds it.
bool save_file_or_empty(const std::string& file) {
    const auto local = kit::resolve_name(file);
    if (!local) return true;
    const auto src = kit::open_read_source(*local);
    return !src || cases::holds_kind(*src, 1);
}

// A new binary save file holds the records -1 and -2. When they cannot be
// written (no room at all), the file is given up with the message of a
// data set that could not be written, and the result is false.
bool start_save_file(std::int32_t unit) {
    UnitChannel channel(unit);
    note_status(sfwork().writer.start(channel));
    if (sfwork().io_status == 0) return true;
    std::string name;
    FLGNAM(unit, name);
    report_unwritten(name, finish_output(unit).message);
    return false;
}

// SAVE ... NEW: the data set goes to a new file beside the old one, which
// stays as it is until the new file is complete.
bool open_new(std::int32_t form) {
    auto& pr = problm();
    auto& w = sfwork();
    FLUNIT& t = flunit();
    const std::size_t i = t.at(kSaveKind);
    w.rewrite.abandon();
    w.rewriting = false;
    w.taken_back = false;
    // The file is rewound and read back while it is written: a device or
    // FIFO cannot hold it (reading one back could wait for ever).
    if (kit::Status s = kit::regular_target(pr.save_file); !s) {
        cannot_create(pr.save_file, s.message);
        return false;
    }
    // The new file replaces the old one when it is complete: no other run
    // may write the old one meanwhile. The file is held before anything is
    // made beside it.
    // A file the save would refuse anyway is refused at once, whoever holds
    // it; once held it is looked at again (it may have been replaced).
    if (own_file_refused(pr.save_file, sfstat().save_form) || held_as_another_kind(pr.save_file)) return false;
    if (!own_kind(pr.save_file, sfstat().save_form) || !hold_output(pr.save_file) ||
        !own_kind(pr.save_file, sfstat().save_form))
        return false;
    const auto local = kit::resolve_name(pr.save_file);
    const bool asked_person = w.replace_asked && local && kit::file_kind(*local) == kit::FileKind::person;
    const kit::FileKind writes = asked_person                           ? kit::FileKind::person
                                 : form == 1 && sfstat().save_form == 1 ? kit::FileKind::save_file
                                 : sfstat().save_form == 6              ? kit::FileKind::portable_file
                                                                        : kit::FileKind::person;
    if (kit::Status s = w.rewrite.begin(pr.save_file, writes); !s || w.rewrite.write_name().empty()) {
        w.rewrite.abandon();
        cannot_create(pr.save_file, s.message);
        return false;
    }
    // The save holds its file against other runs; it is no work file, so a
    // file with a second name keeps it.
    w.rewrite.keep_links();
    const std::int32_t unit = t.defunit[i];
    units::OpenSpec spec;
    spec.file = w.rewrite.write_name();
    spec.status = units::Status::Old;
    spec.action = units::Action::Write;
    spec.form = form == 1 ? units::Form::Unformatted : units::Form::Formatted;
    spec.write_through = true;  // the commit flushes it to disk
    if (flunit_detail::unit_shared(unit, kSaveKind) || run_units().open(unit, spec) != units::IOS_OK) {
        w.rewrite.abandon();
        cannot_create(pr.save_file, "");
        return false;
    }
    t.unit[i] = unit;
    t.open[i] = 1;
    t.form[i] = form;
    t.name[i] = w.shown_name.empty() ? pr.save_file : w.shown_name;
    t.path[i] = flunit_detail::file_key(spec.file);
    pr.save_unit = unit;
    w.rewriting = true;
    w.target = pr.save_file;
    return sfstat().save_form != 1 || start_save_file(unit);
}

}  // namespace

namespace {

// Takes lock on the save file, waiting for another program's hold; false,
// the listing saying why, when the file cannot be had.
bool hold_with(kit::WorkLock& lock, const std::string& file) {
    if (held_as_another_kind(file)) return false;
    // Another run writes the file: the console says at once whom the save
    // waits for, and how long, and the save waits until it is done. A lock
    // that cannot be made at all (a directory the run may not write) leaves
    // the file as the run found it: it is written as before, unlocked.
    const kit::WriteHold s = kit::wait_for_lock(lock, lock_target(file), kLockWaitSeconds,
                                                [](const std::string& line) { pc_say_at_once(line); });
    if (s) return true;
    if (s.own) {
        // Held by this run itself (its listing, its plot file): no wait
        // would ever see it let go.
        LINUP(0, 3);
        GETSEM(kError, "/ THE SAVE FILE IS A FILE THIS RUN READS OR WRITES.  NOTHING IS SAVED INTO IT.//");
        FLPRNT(file);
        note_unwritten(file, "", s.message);
        return false;
    }
    LINUP(0, s.left ? 5 : 4);
    GETSEM(kError,
           "/ THE SAVE FILE IS IN USE BY " +
               kit::holder_words_in_capitals(s.holder ? s.holder->process : 0, s.holder ? s.holder->program : "") +
               ", SO NOTHING IS SAVED.//");
    FLPRNT(file);
    // The person left the wait: the listing says so, and by which key.
    if (s.left) listing_line(" " + s.message);
    note_unwritten(file, "", s.message);
    return false;
}

// A name not made yet that another program holds is waited for on a lock
// of its own, let go at once: the save's own hold (one an earlier
// problem's data set keeps) is not touched, and the writer takes the file
// when it writes, as for any file there.
}  // namespace

MadeElsewhere wait_for_maker(const std::string& file) {
    if (kit::is_device_name(file) || !kit::find_holder(lock_target(file))) return MadeElsewhere::free;
    kit::WorkLock lock;
    return hold_with(lock, file) ? MadeElsewhere::waited : MadeElsewhere::refused;
}

bool hold_output(const std::string& file) {
    auto& w = sfwork();
    if (w.save_lock.holds(lock_target(file))) return true;
    return hold_with(w.save_lock, file);
}

void release_output() { sfwork().save_lock.release(); }

namespace {

// Whether the save of the paragraph writes its file anew: NEW (or a name
// not made yet), or a form other than the package's own onto a file.
bool writes_anew() {
    const auto& pr = problm();
    if (pr.save_file.empty() || kit::is_device_name(pr.save_file)) return false;
    return pr.save_new || (sfstat().save_form != 1 && kit::regular_target(pr.save_file));
}

}  // namespace

// The hold the SAVE paragraph takes on a file its save writes anew. A
// file the writer refuses anyway (a device or FIFO, a file of the package,
// one of another kind) is not held: the writer says why when it comes to
// it, as ever. A data set being written keeps its hold.
bool hold_set_up(bool saves) {
    auto& w = sfwork();
    if (w.rewriting || sfstat().write_unit > 0) return true;
    const auto& pr = problm();
    const std::int32_t form = sfstat().save_form;
    if (!saves || !writes_anew() || !kit::regular_target(pr.save_file) || own_file_refusal(pr.save_file, form) ||
        held_refusal(pr.save_file) || package_kind_refusal(pr.save_file, form, true) ||
        !holds_its_kind(pr.save_file, form)) {
        w.save_lock.release();
        return true;
    }
    // A folder that cannot take the new file (a read-only file system, a
    // folder the user may not write) is found now, not once the data are
    // read: the writer's own words, and nothing is saved.
    if (const kit::Status room = kit::new_file_room(pr.save_file); !room) {
        w.save_lock.release();
        cannot_create(pr.save_file, room.message);
        return false;
    }
    return hold_output(pr.save_file);
}

namespace {

// A stop before the save is finished: a data set added in part is taken
// back, a new file beside the old one goes, and the listing and the
// console say what became of the file (of a device, only that the data
// set was not written).
void settle_on_stop(SaveStopLine line) {
    auto& st = sfstat();
    if (!std::exchange(st.pending, false)) return;
    auto& w = sfwork();
    bool as_it_was = true;
    if (std::exchange(w.adding, false) && st.write_unit > 0 && run_units().is_open(st.write_unit))
        as_it_was = run_units().take_back_addition(st.write_unit) == units::IOS_OK;
    if (std::exchange(w.rewriting, false)) w.rewrite.abandon();
    const std::string name(kit::trim_right(w.shown_name.empty() ? problm().save_file : w.shown_name));
    const bool device = kit::is_device_name(name);
    const bool there = !device && kit::resolve_name(name).has_value();
    const std::string what = !as_it_was ? "WAS NOT WRITTEN COMPLETELY."
                             : device   ? "WAS NOT WRITTEN."
                             : there    ? "WAS NOT WRITTEN.  THE FILE ON DISK IS LEFT AS IT WAS."
                                        : "WAS NOT WRITTEN.  NO FILE OF THAT NAME IS MADE.";
    const std::string said = "THE SAVE FILE " + name + " " + what;
    if (line == SaveStopLine::listing) {
        LINUP(1, 0);
        listing_line(" " + said);
    } else if (const std::int32_t unit = pcunits().listing_unit();
               run_units().is_open(unit) && !run_units().file_name(unit).empty()) {
        write_listing_record(run_units(), unit, ' ', said);
    } else if (pc_tee_on()) {
        console_tee().copy(' ', said);
    }
    note_unwritten(name, as_it_was ? "" : " completely",
                   std::string("the run ended before it was finished") +
                       (as_it_was && there ? "; the file on disk is left as it was" : ""));
}

[[maybe_unused]] const bool settles_on_stop = (set_unfinished_save(&settle_on_stop), true);

}  // namespace

void note_unsaved(const std::string& name, const std::string& reason) { note_unwritten(name, "", reason); }

bool open_output(std::int32_t form) {
    auto& pr = problm();
    bool open = false;
    std::int32_t unit = -1;
    FLQTOP(kSaveKind, open, unit);
    // A data set under way on its unit goes on there; the unit the paragraph
    // opened on a file the save writes anew (held since the paragraph) is
    // never written in place.
    if (open && pr.save_unit > 0 && sfwork().save_lock.holds(lock_target(pr.save_file)) &&
        (sfwork().rewriting || !writes_anew()))
        return true;
    // Every form but the package's own is written from the file's start,
    // NEW or not: on a regular file (or a new name) it goes to a new file
    // beside the old one as NEW does, so that a save that fails leaves the
    // old file whole.
    if (!kit::is_device_name(pr.save_file) &&
        (pr.save_new || (sfstat().save_form != 1 && kit::regular_target(pr.save_file))))
        return open_new(form);
    if (!kit::is_device_name(pr.save_file)) {
        // As a NEW one, a save file is a file: a data set is added after
        // those it holds, found by reading it, and the file is positioned
        // in; a device or FIFO named by its path is refused before a byte
        // goes to it (the device names take their own way).
        if (kit::Status s = kit::regular_target(pr.save_file); !s) {
            cannot_create(pr.save_file, s.message);
            return false;
        }
        if (own_file_refused(pr.save_file, sfstat().save_form) || held_as_another_kind(pr.save_file)) return false;
        // A save file that is not NEW is looked at by SFTEND, with its own
        // messages; every other kind is looked at here, before a line of
        // it is written. A file the save would refuse anyway is refused at
        // once, whoever holds it; once held it is looked at again.
        const auto of_kind = [&pr] {
            if (sfstat().save_form != 1) return own_kind(pr.save_file, sfstat().save_form);
            return package_kind(pr.save_file, 1, false);
        };
        if (!of_kind()) return false;
        if (sfstat().save_form == 1 && !save_file_or_empty(pr.save_file)) {
            // SFTEND refuses it (it only reads it): taken at once when no
            // one holds it, and refused here at once when someone does.
            if (!kit::wait_for_lock(sfwork().save_lock, lock_target(pr.save_file), 0)) {
                report_not_a_save_file();
                note_unwritten(pr.save_file, "", "see the listing");
                return false;
            }
        } else if (!hold_output(pr.save_file) || !of_kind()) {
            return false;
        }
        // The paragraph opened the file before this run held it: another
        // run may have replaced it since, so it is opened afresh.
        if (open && pr.save_unit > 0) {
            std::string was;
            FLGNAM(pr.save_unit, was);
            std::int32_t status = -1, other = -1;
            FLQISO(was, form, kSaveKind, status, other);
            if (status < 2) {
                std::int32_t u = pr.save_unit;
                FLCLOS(u);
                pr.save_unit = 0;
                open = false;
            }
        }
    }
    if (open && pr.save_unit > 0) return true;
    std::string name;
    FLTNAM(kSaveKind, name);
    if (name.empty()) name = pr.save_file;
    if (!FLOPEN(name, kSaveKind, form, unit)) {
        note_unwritten(name, "", "it cannot be opened");
        return false;
    }
    pr.save_unit = unit;
    const bool start = pr.save_new && sfstat().save_form == 1;
    pr.save_new = false;
    return !start || start_save_file(unit);
}

void note_status(std::int32_t st) {
    auto& w = sfwork();
    if (st != units::IOS_OK && w.io_status == 0) w.io_status = st;
}

void mark_addition(std::int32_t unit) {
    sfwork().taken_back = false;
    sfwork().adding = run_units().mark_addition(unit) == units::IOS_OK;
}

void report_unwritten(const std::string& name, const std::string& reason) {
    const bool kept = problm().save_new || std::exchange(sfwork().taken_back, false);
    // A file written anew where none was leaves none.
    const bool there = kit::is_device_name(name) || kit::resolve_name(name).has_value();
    LINUP(0, 5);
    GETSEM(kError, !kept   ? "/ THE OUTPUT FILE COULD NOT BE WRITTEN COMPLETELY.//"
                   : there ? "/ THE OUTPUT FILE COULD NOT BE WRITTEN.  THE FILE ON DISK IS LEFT AS IT WAS.//"
                           : "/ THE OUTPUT FILE COULD NOT BE WRITTEN.  NO FILE OF THAT NAME IS MADE.//");
    FLPRNT(name);
    listing_line(" " + reason);
    note_unwritten(name, kept ? "" : " completely", reason);
}

bool problem_skipped() { return ctlerr().highest < 0; }

void give_up_save(bool begun) {
    auto& st = sfstat();
    auto& pr = problm();
    auto& w = sfwork();
    const std::int32_t unit = st.write_unit > 0 ? st.write_unit : pr.save_unit;
    const bool open = unit > 0 && run_units().is_open(unit);
    std::string name = w.shown_name.empty() ? pr.save_file : w.shown_name;
    if (open) FLGNAM(unit, name);
    // Nothing of the data set stays: an addition begun is cut off where it
    // began, a new file beside the old one goes.
    w.taken_back = true;
    if (std::exchange(w.adding, false) && begun && open)
        w.taken_back = run_units().take_back_addition(unit) == units::IOS_OK;
    const bool rewriting = std::exchange(w.rewriting, false);
    if (open) {
        std::int32_t status = -1, other = -1;
        FLQISO(name, 2, kSaveKind, status, other);
        if (status < 2 || rewriting) {
            std::int32_t u = unit;
            FLCLOS(u);
        }
    }
    if (rewriting) w.rewrite.abandon();
    release_output();
    w.io_status = 0;
    st.write_unit = 0;
    st.per_record = 0;
    st.pending = false;
    pr.save_unit = 0;
    report_unwritten(name, "the problem was ended before its data set was finished");
}

namespace {

int (*g_data_sync)(int fd) = &::fdatasync;

// Puts the bytes of the file the unit writes on the disk: 0, or the errno
// of the open or of the sync that failed. A file system that cannot sync
// (EINVAL) keeps what it has.
int sync_to_disk(std::int32_t unit) {
    const std::string name = run_units().file_name(unit);
    kit::File file;
    if (!file.open_path(name, kit::Access::read)) return file.error();
    const int fd = file.descriptor();
    int err = 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        err = errno;
    } else if (S_ISREG(st.st_mode)) {
        int r;
        do r = g_data_sync(fd);
        while (r != 0 && errno == EINTR);
        if (r != 0 && errno != EINVAL) err = errno;
    }
    return err;
}

}  // namespace

void set_data_sync(int (*sync)(int fd)) { g_data_sync = sync ? sync : &::fdatasync; }

kit::Status finish_output(std::int32_t unit) {
    auto& w = sfwork();
    note_status(run_units().flush(unit));
    kit::Status result;
    if (w.io_status != 0) {
        const int e = run_units().system_error(unit);
        result = kit::Status::failure(e != 0 ? kit::system_message("writing", "", e)
                                             : std::string(units::iostat_text(w.io_status)));
    }
    // A data set added in place is on the disk before it is told complete
    // (a NEW file is, by its commit): a sync that fails is a failed write,
    // and the addition is taken back below.
    if (result && w.adding && !w.rewriting) {
        if (const int e = sync_to_disk(unit); e != 0)
            result = kit::Status::failure(kit::system_message("writing", "", e));
    }
    // A data set added to an existing file that failed part way is taken
    // back before the file is closed or let go: the file's old data sets
    // stay readable and later saves may add to it again.
    if (std::exchange(w.adding, false) && !result && !w.rewriting)
        w.taken_back = run_units().take_back_addition(unit) == units::IOS_OK;
    std::string name;
    FLGNAM(unit, name);
    std::int32_t status = -1, other = -1;
    FLQISO(name, 2, kSaveKind, status, other);
    const bool closes = status < 2 || w.rewriting;
    if (closes) {
        std::int32_t u = unit;
        FLCLOS(u);
    }
    if (w.rewriting) {
        w.rewriting = false;
        if (!result) {
            w.rewrite.abandon();
            w.taken_back = true;  // the old file (or none) is left as it was
        } else if (kit::Status s = w.rewrite.commit(); !s) {
            result = s;
        } else {
            problm().save_new = false;
        }
    }
    w.io_status = 0;
    // The data set is complete (or given up): another run may write the file.
    if (closes) w.save_lock.release();
    return result;
}

}  // namespace zolm::sf
