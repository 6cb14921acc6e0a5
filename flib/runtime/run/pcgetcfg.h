// The configuration-file reader PCGETCFG: standard settings, the search for
// "ZOLM90.CFG" (or the file named by ZOLMCFG), its tagged lines over the
// standard settings, the derived work names and the screen colours.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zolm {

inline constexpr std::string_view kStandardColors = " 31Text  48Mark  48Menu  63Brit  12Flip  63Titl  12Err  ";

// Fills /PCSTUFF/ and PCSTUFX from the configuration and COUNT colour
// attributes (at most colors.size()) from its COLORS setting.
void PCGETCFG(std::span<std::int32_t> colors, std::int32_t count);

// The standard settings, with DIR as the directory of EDITINI and PLOTINI.
void pc_standard_settings(std::string_view dir);

// A line the reader refused: its number (from 1) and its 8-character tag.
struct CfgFormatError {
    int line = 0;
    std::string tag;
};

// Reads configuration text line by line over the current settings; stops at
// the first malformed line and returns it. Pure text work, no files.
std::optional<CfgFormatError> pc_read_config(std::string_view text);

// The editor's and the graphics configuration files (EDITINI, PLOTINI) lie
// by the configuration file that names them: a relative name in it is taken
// in that file's directory (CFGFILE; "CWD:" keeps it in the current one),
// and a name in that directory is written relative, so a program directory
// copied elsewhere reads and writes its own settings files.
std::string pc_file_setting_read(std::string_view value);
std::string pc_file_setting_written(std::string_view name);

// Reads COUNT attributes of the COLORS layout (3-digit field, 5 skipped
// characters); false when a field is not a number.
bool pc_read_colors(std::string_view text, std::span<std::int32_t> colors, std::int32_t count);

// Xoutfile and Runfile from the paths and types; Initfile.
void pc_derive_work_names();

// The last PCGETCFG's format error as two lines for the run's listing
// (the file; the line, the tag and that the standard settings are used),
// or with CfgErrorTold::warnings_by_caller its warning of a ZOLMCFG that
// names no usable file; nothing when the file was read whole or not found.
std::optional<std::array<std::string, 2>> pc_config_note();
// The same note in one line (empty without one), for a message line: the
// file's own name and the line refused, or the variable ZOLMCFG and the
// file it names with what is wrong with it.
std::string pc_config_note_line();

// How a format error is told: its lines on the console and a wait for a key
// (where a screen can give one; the standard), the lines without the wait,
// or by the program itself from pc_config_note() (the menu on its screen,
// the launcher on its message line, a host in its listing), so that a
// person meets the note once along the driver's road. With
// warnings_by_caller the warning of a ZOLMCFG that names no file the run
// can use is the program's to tell too (the launcher and a host, which a
// batch run starts with nobody to press a key); otherwise that warning
// goes to the console, with a wait for a key where a screen can give one.
enum class CfgErrorTold { wait, no_wait, by_caller, warnings_by_caller };
void pc_config_error_told(CfgErrorTold told);

// The console dump of the record (debug level above 2).
void pc_dump_pcstuff();

}  // namespace zolm
