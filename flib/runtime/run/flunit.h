// The unit and file table FLUNIT: every file of the statistical side is
// opened through it by kind (instruction, control and macro files, data and
// save files, the log, the news file, the plot file, scratch files). The
// table maps a kind to a logical unit, remembers the file's name, whether it
// is open and its form, and detects a file that is opened twice.
//
// Forms: 1 unformatted, 2 formatted. Names are kept as the user typed them
// (no upper-casing); they are looked up DOS-style through the kit.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/units/units.h"

namespace zolm {

inline constexpr std::int32_t kMaxKinds = 21;       // entries of the table
inline constexpr std::int32_t kFirstPoolKind = 15;  // first scratch pool entry
inline constexpr std::size_t kFileNameWidth = 64;   // width of a name in the printed table

// Standard units of kinds 1 to 21 as the host gives them to FLINIT.
inline constexpr std::array<std::int32_t, kMaxKinds> kStandardUnits = {2,  3,  4,  7,  8,  9,  10, 11, 12, 13, 14,
                                                                       15, 16, 17, 18, 19, 20, 21, 22, 23, 24};

struct FLUNIT {
    std::array<std::string, kMaxKinds> name{};      // name last opened, "" at start
    std::array<std::int32_t, kMaxKinds> unit{};     // logical unit of the kind
    std::int32_t count = 0;                         // entries in use
    std::array<std::int32_t, kMaxKinds> open{};     // 1 open, 0 not
    std::array<std::int32_t, kMaxKinds> defunit{};  // unit given at set-up, -1 for a pool unit
    std::array<std::int32_t, kMaxKinds> form{};     // 1 unformatted, 2 formatted
    // The file each open entry stands for (canonical local path), used to
    // tell whether two names are the same file.
    std::array<std::string, kMaxKinds> path{};
    // Scratch directory and file type that name the pool files (SCRPATH and
    // SCRTYPE of the configuration, set by the host at set-up).
    std::string scrpath;
    std::string scrtype = ".TMP";

    // Entry of kind k (1-based).
    std::size_t at(std::int32_t k) const { return static_cast<std::size_t>(k - 1); }
};

// The run's table; reset_library() closes every unit and empties it.
FLUNIT& flunit();

// The run's record I/O on numbered units, where the table's files live.
units::Units& run_units();

// The reason given when a line of a text file is longer than the line
// readers take (units::kMaxLine): names the file ("" is the standard input)
// and the limit.
std::string long_line_text(std::string_view file);

// Opens a named file on a unit as a new-or-existing printable file with
// carriage control, never over a file of the table open on that unit; NUL
// is the null device. False when it cannot be opened.
bool open_print_unit(std::int32_t unit, std::string_view name);

// Builds the table: unit and default unit from units[0..count-1], nothing
// open, blank names, form 2 for kinds 1 to 13 and 1 above. A unit outside
// 0..999 (or more than 21 entries) gives "UNIT NUMBER(S) ARE OUT OF RANGE."
// and leaves the table empty.
void FLINIT(std::span<const std::int32_t> units, std::int32_t count);

// Opens the named file for a kind; unit receives its unit (-1 when nothing
// was opened). name may be replaced by the user in an interactive run.
// A kind of 0 or less prints the table. Returns whether the file is open.
bool FLOPEN(std::string& name, std::int32_t kind, std::int32_t form, std::int32_t& unit);

// Takes the first free scratch pool unit (kinds 15 and above); unit -1 when
// none is free.
void FLSOPN(std::int32_t form, std::int32_t& unit);

// Closes the file on the unit; the caller's variable is raised by 1000.
void FLCLOS(std::int32_t& unit);
// Closes every open entry from kind 2 on except the control file, the log,
// the instruction work file, the nameless scratch file and the plot file.
void FLCLSA();
// Closes every open entry of the table.
void close_all_units();
// The orderly stop's last act: closes every open entry of the table
// (scratch files removed), then whatever else was opened on a unit of the
// run's units outside the table.
void close_every_unit();

// Output lost on a unit of a table: after a write that gave status st, or
// in closing the unit (its data written out), a failure of the system is
// kept for the end of the run (note_lost_output) with the file's name and
// the system's reason. Both return whether all went well.
bool check_unit_write(units::Units& table, int unit, int st);
bool close_unit_checked(units::Units& table, int unit);

// Reads an instruction file to its end: a negative argument is the negated
// unit, a positive one a kind. Returns whether anything was skipped; when
// it was, the rest of the problem is marked for a quiet skip (the highest
// level of CTLERR -3 and its stop flag set).
bool FLSKIP(std::int32_t unit_or_kind);
// The user quit the run (the pager's Q, the Q at an offer of the plot
// viewer): the rest of its instructions is skipped, so the run ends in
// order after the problem in hand. In an interactive run that is the
// editor's instruction work file (kind 10) when it is open, else, and in a
// batch run, the instruction file the run reads. The rest of the problem
// is skipped quietly and the stop flag is set in any case: the loader
// drops the instructions it holds elsewhere (the editor's text comes to
// an end and the editor comes back). Returns whether a file was skipped.
bool skip_rest_of_run();

// Queries.
void FLQXST(std::string_view name, bool& exists);
void FLQOPN(std::string_view name, bool& open, std::int32_t& unit);
void FLQUFR(std::int32_t unit, std::int32_t& form);
void FLQTOP(std::int32_t kind, bool& open, std::int32_t& unit);
void FLQUOP(std::int32_t unit, bool& open);
// For the data kinds 4, 5 and 8: status 1 when the file is open for this
// kind, 2 when it is open for another data kind (whose unit is returned and
// taken for this kind), -1 when it is open nowhere. mode is the caller's form.
void FLQISO(std::string_view name, std::int32_t mode, std::int32_t kind, std::int32_t& status, std::int32_t& unit);
void FLGNAM(std::int32_t unit, std::string& name);
void FLTNAM(std::int32_t kind, std::string& name);
void IPCLUN(std::int32_t& unit, std::int32_t kind);

// Listing line "FILE NAME IS     " + name, and the same for a kind's name.
void FLPRNT(std::string_view name);
void FLTPRT(std::int32_t kind);

// Checks the input data file's form against the instructions' input form
// code: status -1 accepted, 1 not compatible (with the listing lines).
void FLINCK(std::int32_t code, std::int32_t& status);

// Rewinds, ends and steps back the file on a unit.
void REWINE(std::int32_t unit);
void ENDFIL(std::int32_t unit);
void BACKSP(std::int32_t unit);

}  // namespace zolm
