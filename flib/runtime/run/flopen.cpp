// FLOPEN: opens a file of a kind through the unit and file table, and the
// table's printout.
#include <cerrno>
#include <cstring>
#include <optional>

#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/flunit_detail.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"

namespace zolm {

using namespace flunit_detail;

namespace {

bool data_kind(std::int32_t k) { return k == 4 || k == 5 || k == 8; }

// Kinds whose file may be created when it is missing. Input data files
// (kinds 4 and 8) must exist: a mistyped name is an error, not a new file.
bool may_be_new(std::int32_t k) { return k == 5 || k == 6 || k == 9 || k == 10 || k == 14; }

units::Form unit_form(std::int32_t form) { return form == 1 ? units::Form::Unformatted : units::Form::Formatted; }

// How a kind is opened; path is the local file, exists whether it is there.
units::OpenSpec open_spec(std::int32_t kind, std::int32_t form, const std::string& path, bool exists) {
    units::OpenSpec s;
    s.file = path;
    s.form = unit_form(form);
    switch (kind) {
        case 3:
            s.status = units::Status::Old;
            s.action = units::Action::Read;
            break;
        case 4:
        case 8:
            // An input data file may be the output save file too.
            s.status = units::Status::Old;
            break;
        case 5:
            s.status = exists ? units::Status::Old : units::Status::New;
            s.action = units::Action::Write;
            break;
        case 6:
            s.status = exists ? units::Status::Old : units::Status::New;
            s.form = units::Form::Formatted;
            break;
        case 7:
        case 11:
        case 12:
            s.status = units::Status::Old;
            s.action = units::Action::Read;
            s.form = units::Form::Formatted;
            break;
        case 9:
        case 10:
            s.status = units::Status::Unknown;
            s.action = units::Action::Write;
            s.append = true;
            s.form = units::Form::Formatted;
            break;
        case 14:
            s.status = units::Status::Unknown;
            s.action = units::Action::Write;
            s.form = units::Form::Unformatted;
            break;
        default:  // 13 and the pool: nameless scratch files
            s.status = units::Status::Scratch;
            s.file.clear();
            break;
    }
    return s;
}

// The user's name must start with a character and be one the system takes. An
// interactive run asks for a new name while the first character is a blank.
bool check_name(std::string& name) {
    RuntimeServices& h = services().runtime;
    while (name.empty() || name.front() == ' ') {
        const bool inter = QINTER();
        GETSEM(inter ? -1 : 3, "/ FILE NAME STARTS WITH A SPACE.//");
        FLPRNT(name);
        if (!inter) return false;
        GETSEM(-1, "/ ENTER A NEW FILE NAME THAT STARTS WITH A CHARACTER.//");
        h.screen_write(">");
        std::optional<std::string> line = h.keyboard_line();
        if (!line) return false;
        name = kit::trim_right(*line);
    }
    if (name.size() > kFileSpecWidth) {
        GETSEM(3, kFileSpecTooLong);
        FLPRNT(name);
        return false;
    }
    return true;
}

// The local file for a name: the existing file found DOS-style, or the
// name of one to be created. The null device is /dev/null; the console and
// the printers are not files of the table.
struct Target {
    std::string path;
    bool exists = false;
    bool usable = true;
};

Target find_target(const std::string& name) {
    Target t;
    const kit::DeviceName dev = kit::device_name(name);
    if (dev.kind == kit::DeviceKind::null) {
        t.path = kit::null_device_path;
        t.exists = true;
        return t;
    }
    if (dev.kind != kit::DeviceKind::none || !kit::usable_name(name)) {
        t.usable = false;
        return t;
    }
    if (auto p = kit::resolve_name(name)) {
        t.path = *p;
        t.exists = true;
    } else if (auto q = kit::local_name(name)) {
        t.path = *q;
    } else {
        t.usable = false;
    }
    return t;
}

void print_table() {
    const FLUNIT& t = flunit();
    direct_lines({""});
    GETSEM(0, "/ TYP OP? UNT FILE_NAME_________________________//");
    LINUP(t.count, 0);
    for (std::int32_t k = 1; k <= t.count; ++k) {
        const std::size_t i = t.at(k);
        std::string name = shown_name(t.name[i]);
        if (name.size() < kFileNameWidth) name.resize(kFileNameWidth, ' ');
        listing_line(" " + int_field(k >= kFirstPoolKind ? -1 : k, 4) + int_field(t.open[i], 4) +
                     int_field(t.unit[i], 4) + name);
    }
}

// err: the system's reason when it refused the open, 0 for a name that
// was never tried; a file its owner made read-only (path) is said so.
void open_failed(std::int32_t kind, const std::string& name, int err = 0, const std::string& path = {}) {
    direct_lines({"", " *** ERROR   *** IN OPENING FILE TYPE " + int_field(kind, 3)});
    FLPRNT(name);
    const auto read_only = err == EACCES && !path.empty() ? kit::read_only_refusal(name, path) : std::nullopt;
    if (read_only) direct_lines({indented(*read_only)});
    else if (err != 0) direct_lines({indented(std::strerror(err))});
    GETSER(3);
}

// Marks entry kind not open after a failed open; a file it had before on
// its unit is closed, unless another entry shares the unit.
void not_opened(std::int32_t kind) {
    FLUNIT& t = flunit();
    t.open[t.at(kind)] = 0;
    if (!unit_shared(t.unit[t.at(kind)], kind)) run_units().close(t.unit[t.at(kind)]);
}

// Opens the file of entry kind (already marked open); false on a failure,
// reported in the listing, after which the entry is not open.
bool open_file(std::int32_t kind, std::int32_t form) {
    FLUNIT& t = flunit();
    const std::size_t i = t.at(kind);
    units::Units& u = run_units();
    if (kind == 1 || kind == 2) return true;  // the standard input; a reserved kind

    Target target;
    if (kind != 13 && kind < kFirstPoolKind) {
        target = find_target(t.name[i]);
        if (target.usable && !target.exists && !may_be_new(kind)) {
            not_opened(kind);
            direct_lines({"", " *** ERROR   *** FILE OF TYPE " + int_field(kind, 3) + " DOES NOT EXIST."});
            FLPRNT(t.name[i]);
            GETSER(3);
            return false;
        }
        if (!target.usable) {
            not_opened(kind);
            open_failed(kind, t.name[i]);
            return false;
        }
    }
    int st = u.open(t.unit[i], open_spec(kind, form, target.path, target.exists));
    if (st != 0 && data_kind(kind) && kind != 5) {
        // An input data file is tried once more with the other form.
        const std::int32_t other = form == 1 ? 2 : 1;
        st = u.open(t.unit[i], open_spec(kind, other, target.path, target.exists));
        if (st == 0) t.form[i] = other;
    }
    if (st != 0) {
        const int err = u.open_error();
        not_opened(kind);
        open_failed(kind, t.name[i], err, target.path);
        return false;
    }
    // The null device never counts as a file that is open twice.
    if (target.path != kit::null_device_path) t.path[i] = file_key(target.path);
    if (kind == 3 || kind == 5 || kind == 6 || kind == 13 || kind == 14) u.rewind(t.unit[i]);
    return true;
}

// The rest of FLOPEN for a valid kind; unit is -1 unless a file is open.
bool open_kind(std::string& name, std::int32_t kind, std::int32_t form, std::int32_t& unit) {
    FLUNIT& t = flunit();
    const std::size_t i = t.at(kind);
    unit = -1;
    const bool was_open = t.open[i] == 1;
    const std::int32_t old_unit = t.unit[i];
    name.resize(kit::trim_right(name).size());
    if (kind >= 3 && kind != 13 && kind < kFirstPoolKind && !check_name(name)) return false;

    std::int32_t shared = 0;  // the data kind whose unit this kind shares
    if (data_kind(kind)) {
        std::int32_t status = -1, other_unit = -1;
        FLQISO(name, form, kind, status, other_unit);
        if (status == 2) {
            for (std::int32_t k : {4, 5, 8})
                if (k != kind && k <= t.count && t.open[t.at(k)] == 1 && t.unit[t.at(k)] == other_unit) shared = k;
            if (shared == 0 || t.form[t.at(shared)] != form) {
                t.unit[i] = old_unit;  // the shared unit is not taken after all
                GETSEM(3, "/ THE FILE//");
                direct_lines({indented(shown_name(name)),
                              indented("IS OPEN AS BOTH AN INPUT DATA FILE AND OUTPUT SAVE FILE."),
                              indented("IN ONE CASE IT IS FORMATTED, IN THE OTHER CASE UNFORMATTED.")});
                return false;
            }
        }
    } else if (kind != 13 && kind != 1 && kind != 2) {
        bool is_open = false;
        std::int32_t open_unit = -1;
        FLQOPN(name, is_open, open_unit);
        if (is_open) {
            std::int32_t j = 0;
            const std::string key = file_key(name);
            for (std::int32_t k = 1; k <= t.count && j == 0; ++k)
                if (t.open[t.at(k)] == 1 && t.path[t.at(k)] == key) j = k;
            if (open_unit == t.unit[i] && t.form[t.at(j)] == form) {
                GETSEM(1, "/ THE FILE//");
                direct_lines({indented(shown_name(name)), indented("IS ALREADY OPEN.  IT WILL BE REWOUND.")});
                run_units().rewind(open_unit);
                unit = open_unit;
                return true;
            }
            GETSEM(3, "/ THE FILE//");
            direct_lines({indented(shown_name(name)), indented("IS ALREADY OPEN ON UNIT " + int_field(open_unit, 4) +
                                                               " FILE TYPE IS " + int_field(j, 3))});
            return false;
        }
    }

    if (kind == 1) t.unit[i] = units::kInputUnit;
    if (shared == 0 && unit_shared(t.unit[i], kind)) {
        // Another data kind still uses the unit this kind shared: the new
        // file goes on the kind's own unit, never over the other's file.
        if (data_kind(kind) && !unit_shared(t.defunit[i], kind)) {
            t.unit[i] = t.defunit[i];
        } else {
            const std::int32_t j = [&] {
                for (std::int32_t k = 1; k <= t.count; ++k)
                    if (k != kind && t.open[t.at(k)] == 1 && t.unit[t.at(k)] == t.unit[i]) return k;
                return std::int32_t{0};
            }();
            GETSEM(3, "/ THE FILE//");
            direct_lines({indented(shown_name(name)), indented("CANNOT BE OPENED ON UNIT " + int_field(t.unit[i], 4) +
                                                               " WHILE FILE TYPE " + int_field(j, 3) + " USES IT.")});
            return false;
        }
    }
    // A kind opened again on another unit lets go of its old one.
    if (was_open && old_unit != t.unit[i] && !unit_shared(old_unit, kind)) run_units().close(old_unit);
    t.open[i] = 1;
    t.form[i] = form;
    t.name[i] = name;
    t.path[i].clear();
    if (shared != 0) {
        t.path[i] = t.path[t.at(shared)];
        unit = t.unit[i];
        return true;
    }
    if (!open_file(kind, form)) return false;
    unit = t.unit[i];
    return true;
}

}  // namespace

bool FLOPEN(std::string& name, std::int32_t kind, std::int32_t form, std::int32_t& unit) {
    bool opened = false;
    if (kind > flunit().count) {
        unit = -1;
        GETSEM(3, "/ IN SUBROUTINE FLOPEN, FILE TYPE" + int_field(kind, 4) + " IS NOT IN THE UNIT TABLE.//");
        return false;
    }
    if (kind > 0) opened = open_kind(name, kind, form, unit);
    const std::int32_t nd = pcunits().ndebug();
    if (kind <= 0 || nd > 2 || nd < -2) print_table();
    return opened;
}

}  // namespace zolm
