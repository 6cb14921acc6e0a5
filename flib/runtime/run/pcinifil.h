// The start-up file "ZOLMINIT.INI": PCINIFIL reads it into /PCSTUFF/ (mode 0)
// or writes it from /PCSTUFF/ (any other mode); PCINIDMP shows its values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zolm {

// The start-up override: while Qnoedit is set, the writer makes the run
// interactive with its instructions read from the input file (RUNMODE 1,
// EDITMODE 0), whatever /PCSTUFF/ held. The launcher's /M sets it.
struct PCINIMOD {
    bool Qnoedit = false;
};
PCINIMOD& pcinimod();

// The start-up file of this run: the file the environment variable ZOLMINIT
// names, when it is set (a program that starts a host for itself gives it a
// start-up file of its own, so that it never takes the one of the working
// directory), else Initfile.
std::string pc_initfile_name();

// MODE 0 reads the start-up file (group out), any other mode writes it (group in).
// Writing applies PCINIMOD to /PCSTUFF/ first. UNIT is the caller's logical unit; the file is read and written whole.
// ERROR is true, after the message and a key wait, on any failure.
void PCINIFIL(std::int32_t mode, std::int32_t unit, std::int16_t& group, bool& error);

// Why the last PCINIFIL failed, in its words (the system's reason when it
// gave one); empty after a call that succeeded. A caller whose screen
// closes names it again there.
std::string pc_initfile_failure();

// The settings taken from the start-up file, headed by TITLE, then a key wait.
void PCINIDMP(std::string_view title);

// The three lines of a start-up file read into /PCSTUFF/ and NDEBUG; the
// group on success, nothing when the text is not a start-up file: a program
// code that is not two letters, a number of line 1 missing or outside its
// range (group 1..8, RUNMODE 1..2, VIEWMODE 1..3, MENUMODE 0..1, EDITMODE
// 0..2, debug level 1..4), or a name longer than its field or holding a
// control character (below 0x20, or 0x7F).
std::optional<std::int16_t> pc_parse_initfile(std::string_view text);

// The text PCINIFIL writes for GROUP; nothing when a number does not fit
// its two positions.
std::optional<std::string> pc_format_initfile(std::int16_t group);

}  // namespace zolm
