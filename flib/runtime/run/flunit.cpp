// The unit and file table: set-up, queries, closing, positioning, the
// scratch pool and the skip of an instruction file. FLOPEN is in flopen.cpp.
#include "flib/runtime/run/flunit.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit_detail.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/services.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "platform/units/iostat.h"

namespace zolm {

using namespace flunit_detail;

namespace {

std::unique_ptr<units::Units>& units_slot() {
    static std::unique_ptr<units::Units> u = std::make_unique<units::Units>();
    return u;
}

bool valid_kind(std::int32_t k) { return k >= 1 && k <= flunit().count; }

// Data kinds: input data, output save file, second input data file.
bool data_kind(std::int32_t k) { return k == 4 || k == 5 || k == 8; }

// Closes entry k: the table first, then the unit when no other open entry
// shares it. A close that fails (data not written) is reported, and kept as
// lost output unless the file is a scratch file of the pool.
void close_entry(std::int32_t k) {
    FLUNIT& t = flunit();
    const std::size_t i = t.at(k);
    const std::int32_t u = t.unit[i];
    t.open[i] = 0;
    t.path[i].clear();
    if (pcunits().ndebug() >= 3) direct_lines({" FLCLOS - CLOSING UNIT " + int_field(u, 8)});
    if (data_kind(k)) t.unit[i] = t.defunit[i];
    if (unit_shared(u, k)) return;
    // A write that already failed (on a thread of its own, the bytes it
    // held are still unwritten) was its writer's to report: the close's
    // failure of the same cause is no second one.
    const int failed_before = run_units().system_error(u);
    int err = 0;
    if (run_units().close(u, &err) != 0) {
        if (failed_before == 0 || err != failed_before) {
            GETSEM(3, "/ THE FILE//");
            // With the system's reason, as a write that fails gives it.
            if (err != 0)
                direct_lines({indented(shown_name(t.name[i])), indented("COULD NOT BE CLOSED COMPLETELY."),
                              indented(std::strerror(err))});
            else direct_lines({indented(shown_name(t.name[i])), indented("COULD NOT BE CLOSED COMPLETELY.")});
        }
        if (t.defunit[i] != -1) note_write_failure(t.name[i], err);
    }
}

}  // namespace

namespace flunit_detail {

std::string int_field(std::int32_t v, int w) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

void direct_lines(std::initializer_list<std::string> lines) {
    LINUP(static_cast<std::int32_t>(lines.size()), 0);
    for (const std::string& l : lines) listing_line(l);
}

std::string indented(std::string_view text) { return std::string(17, ' ') + std::string(text); }

std::string file_key(std::string_view name) {
    if (kit::is_device_name(name) || !kit::usable_name(name)) return {};
    if (auto p = kit::resolve_name(name)) {
        std::error_code ec;
        auto c = std::filesystem::weakly_canonical(*p, ec);
        return ec ? *p : c.string();
    }
    return kit::dos_to_local(name);
}

std::int32_t open_entry_on_unit(std::int32_t unit) {
    const FLUNIT& t = flunit();
    for (std::int32_t k = 1; k <= t.count; ++k)
        if (t.open[t.at(k)] == 1 && t.unit[t.at(k)] == unit) return k;
    return 0;
}

bool unit_shared(std::int32_t unit, std::int32_t k) {
    const FLUNIT& t = flunit();
    for (std::int32_t j = 1; j <= t.count; ++j)
        if (j != k && t.open[t.at(j)] == 1 && t.unit[t.at(j)] == unit) return true;
    return false;
}

}  // namespace flunit_detail

FLUNIT& flunit() {
    static FLUNIT t;
    return t;
}

units::Units& run_units() { return *units_slot(); }

// Every program that uses the run's unit table gets its standard services.
const StandardServices run_services_joins{standard_run_services};

static void reset_flunit() {
    flunit() = FLUNIT{};
    units_slot() = std::make_unique<units::Units>();
}
const LibraryReset flunit_joins{reset_flunit};

void FLINIT(std::span<const std::int32_t> units, std::int32_t count) {
    FLUNIT& t = flunit();
    const bool fits = count >= 0 && count <= kMaxKinds && static_cast<std::size_t>(count) <= units.size();
    const bool in_range = fits && std::all_of(units.begin(), units.begin() + std::max(count, 0),
                                              [](std::int32_t u) { return u >= 0 && u <= units::kMaxUnit; });
    if (!in_range) {
        t.count = 0;
        GETSEM(3, "/ UNIT NUMBER(S) ARE OUT OF RANGE.//");
        return;
    }
    t.count = count;
    for (std::int32_t k = 1; k <= kMaxKinds; ++k) {
        const std::size_t i = t.at(k);
        t.unit[i] = k <= count ? units[i] : 0;
        t.defunit[i] = t.unit[i];
        t.open[i] = 0;
        t.name[i].clear();
        t.path[i].clear();
        t.form[i] = k <= 13 ? 2 : 1;
    }
}

void FLSOPN(std::int32_t form, std::int32_t& unit) {
    if (form != 1 && form != 2) return;
    FLUNIT& t = flunit();
    std::int32_t k = kFirstPoolKind;
    while (k <= t.count && t.open[t.at(k)] == 1) ++k;
    if (k > t.count) {
        unit = -1;
        GETSEM(3, "/ NO UNITS AVAILABLE.//");
        direct_lines({indented(" LIMIT THE NUMBER OF FILES USED IN EACH PROBLEM TO: " + int_field(t.count, 3))});
        return;
    }
    const std::size_t i = t.at(k);
    // Pool files are scratch files of the unit layer: unique names in the
    // temporary directory, created exclusively and gone at close. The table
    // keeps the package's name for them.
    std::string digits = std::to_string(t.unit[i] + 100);
    digits[0] = 'P';
    units::OpenSpec spec;
    spec.status = units::Status::Scratch;
    spec.form = form == 1 ? units::Form::Unformatted : units::Form::Formatted;
    if (pcunits().ndebug() >= 3) direct_lines({" ** FLSOPN - OPENING UNIT " + int_field(t.unit[i], 8)});
    if (run_units().open(t.unit[i], spec) != 0) {
        unit = -1;
        direct_lines({"", " *** ERROR   *** IN OPENING FILE TYPE " + int_field(k, 3)});
        GETSER(3);
        return;
    }
    unit = t.unit[i];
    t.form[i] = form;
    t.defunit[i] = -1;
    t.open[i] = 1;
    t.name[i] = std::string(kit::trim_right(t.scrpath)) + "ZOLTM" + digits + std::string(kit::trim_right(t.scrtype));
    t.path[i].clear();
}

void FLCLOS(std::int32_t& unit) {
    FLUNIT& t = flunit();
    std::int32_t k = open_entry_on_unit(unit);
    if (k == 0) {
        if (pcunits().ndebug() >= 3) direct_lines({" ERROR - FILE ON UNIT " + int_field(unit, 8) + " IS NOT OPEN"});
        return;
    }
    if ((k == 4 || k == 5) && valid_kind(8) && t.open[t.at(8)] == 1 && t.unit[t.at(8)] == unit) k = 8;
    close_entry(k);
    unit += 1000;
}

void FLCLSA() {
    FLUNIT& t = flunit();
    for (std::int32_t k = 2; k <= t.count; ++k) {
        if (k == 3 || k == 9 || k == 10 || k == 13 || k == 14) continue;
        if (t.open[t.at(k)] == 1) close_entry(k);
    }
}

void close_all_units() {
    FLUNIT& t = flunit();
    for (std::int32_t k = 1; k <= t.count; ++k)
        if (t.open[t.at(k)] == 1) close_entry(k);
}

void close_every_unit() {
    close_all_units();
    units::Units& u = run_units();
    for (int unit = 0; unit <= units::kMaxUnit; ++unit) {
        if (u.is_open(unit)) close_unit_checked(u, unit);
    }
}

std::string long_line_text(std::string_view file) {
    const std::string where = file.empty() ? std::string("THE STANDARD INPUT") : "FILE " + shown_name(file);
    return "A LINE OF " + where + " IS LONGER THAN " + std::to_string(units::kMaxLine) + " CHARACTERS.";
}

namespace {

// An addition to a file that lost lines is taken back when its unit
// closes, however it is closed: said once, after why.
void note_taken_back(const units::Units& table, int unit) {
    if (table.addition_lost(unit))
        note_lost_output("Nothing of this run is added to " + table.file_name(unit) + ": it is left as it was.");
}

}  // namespace

bool check_unit_write(units::Units& table, int unit, int st) {
    if (st != units::IOS_SYSTEM) return true;
    note_write_failure(table.file_name(unit), table.system_error(unit));
    note_taken_back(table, unit);
    return false;
}

bool close_unit_checked(units::Units& table, int unit) {
    const std::string name = table.file_name(unit);
    bool taken_back = false;
    int err = 0;
    const int st = table.close(unit, &err, &taken_back);
    if (st == units::IOS_SYSTEM) note_write_failure(name, err);
    if (taken_back) note_lost_output("Nothing of this run is added to " + name + ": it is left as it was.");
    return st != units::IOS_SYSTEM && !taken_back;
}

bool FLSKIP(std::int32_t unit_or_kind) {
    std::int32_t unit = -unit_or_kind;
    if (unit_or_kind >= 0) {
        if (!valid_kind(unit_or_kind) || flunit().open[flunit().at(unit_or_kind)] != 1) return false;
        unit = flunit().unit[flunit().at(unit_or_kind)];
    }
    // The keyboard is never drained: only a file is read to its end.
    units::Units& u = run_units();
    if (!u.is_open(unit) || u.file_name(unit).empty()) return false;
    std::string line;
    while (u.read_line(unit, line) == 0) {
    }
    // The rest of the problem is skipped quietly: no error decision asks
    // or reports, and no page heading is started, until the next load.
    ctlerr().highest = -3;
    ctlerr().stop = true;
    return true;
}

bool skip_rest_of_run() {
    constexpr std::int32_t kEditorWorkFile = 10;
    const bool skipped = (QINTER() && FLSKIP(kEditorWorkFile)) || FLSKIP(-pcunits().instruction_unit());
    // Instructions that come from no file of the table (the editor's run
    // file, an expansion, the keyboard) are the loader's to drop: the
    // stop flag tells it so at the next load.
    ctlerr().highest = -3;
    ctlerr().stop = true;
    return skipped;
}

void FLQXST(std::string_view name, bool& exists) { exists = kit::file_exists(kit::trim_right(name)); }

void FLQOPN(std::string_view name, bool& open, std::int32_t& unit) {
    open = false;
    unit = -1;
    const std::string key = file_key(kit::trim_right(name));
    if (key.empty()) return;
    const FLUNIT& t = flunit();
    for (std::int32_t k = 1; k <= t.count; ++k) {
        const std::size_t i = t.at(k);
        if (t.open[i] == 1 && t.path[i] == key) {
            open = true;
            unit = t.unit[i];
            return;
        }
    }
}

void FLQUFR(std::int32_t unit, std::int32_t& form) {
    const std::int32_t k = open_entry_on_unit(unit);
    form = k == 0 ? 0 : flunit().form[flunit().at(k)];
}

void FLQTOP(std::int32_t kind, bool& open, std::int32_t& unit) {
    open = false;
    unit = -1;
    if (!valid_kind(kind)) return;
    open = flunit().open[flunit().at(kind)] == 1;
    unit = flunit().unit[flunit().at(kind)];
}

void FLQUOP(std::int32_t unit, bool& open) { open = open_entry_on_unit(unit) != 0; }

void FLQISO(std::string_view name, std::int32_t mode, std::int32_t kind, std::int32_t& status, std::int32_t& unit) {
    status = -1;
    if (!data_kind(kind) || !valid_kind(kind)) return;
    const std::string key = file_key(kit::trim_right(name));
    if (key.empty()) return;
    FLUNIT& t = flunit();
    for (std::int32_t k : {4, 5, 8}) {
        if (!valid_kind(k)) continue;
        const std::size_t i = t.at(k);
        if (t.open[i] != 1 || t.path[i] != key) continue;
        if (k == kind) {
            status = 1;
            unit = t.unit[i];
            return;
        }
        status = 2;
        unit = t.unit[i];
        t.unit[t.at(kind)] = unit;
        return;
    }
}

void FLGNAM(std::int32_t unit, std::string& name) {
    const std::int32_t k = open_entry_on_unit(unit);
    name = k == 0 ? std::string() : flunit().name[flunit().at(k)];
}

void FLTNAM(std::int32_t kind, std::string& name) {
    name = valid_kind(kind) ? flunit().name[flunit().at(kind)] : std::string();
}

void IPCLUN(std::int32_t& unit, std::int32_t kind) { unit = valid_kind(kind) ? flunit().unit[flunit().at(kind)] : -1; }

void FLPRNT(std::string_view name) {
    direct_lines({" FILE NAME IS     " + std::string(kit::trim_right(shown_name(name)))});
}

void FLTPRT(std::int32_t kind) {
    std::string name;
    FLTNAM(kind, name);
    FLPRNT(name);
}

void FLINCK(std::int32_t code, std::int32_t& status) {
    status = -1;
    if (code == 0) return;
    const bool formatted = !valid_kind(4) || flunit().form[flunit().at(4)] != 1;
    const bool ok = formatted ? (code == 2 || code >= 4) : (code == 1 || code == 3);
    if (ok) return;
    status = 1;
    direct_lines(
        {"", std::string(" *** ERROR   *** THE FILE YOU ENTERED IS ") + (formatted ? "  " : "UN") + "FORMATTED AND IS",
         std::string(16, ' ') + " NOT COMPATIBLE WITH THE FORMAT YOU SPECIFIED IN INSTRUCTIONS."});
}

void REWINE(std::int32_t unit) {
    if (open_entry_on_unit(unit) != 0) {
        run_units().rewind(unit);
        return;
    }
    GETSEM(4, "/ IN SUBROUTINE REWINE, THE FILE ASSOCIATED WITH UNIT//");
    direct_lines({std::string(17, ' ') + int_field(unit, 5) + " IS NOT OPEN."});
}

void ENDFIL(std::int32_t unit) { run_units().endfile(unit); }

void BACKSP(std::int32_t unit) { run_units().backspace(unit); }

}  // namespace zolm
