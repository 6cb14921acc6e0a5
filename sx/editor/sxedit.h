// The full-screen instruction editor: the command loop SX with its edit
// window, status line and key legend, its start from the work file's
// saved state or the editor configuration file (SXINIT), the
// configuration file itself (SXCONFIG) and the saved state at the end
// (SXFINISH).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sx/core/sxlines.h"
#include "sx/core/sxscreen.h"

namespace zolm {

// Runs the editor on the caller's line index until QUIT or RUN. After
// "Run Analysis" with MENUMODE 0, pgmcode (two characters) and group are
// the chosen program's; otherwise they come back unchanged. quitvalue is
// -1 after QUIT or a second fatal work-file error, the number of lines
// written to the run file after RUN. unit is the logical unit for text
// files.
void SX(LineIndex rx, std::int32_t& quitvalue, std::string& pgmcode, std::int16_t& group, std::int32_t unit);

// Defines the edit window (unit 101) from SXSCREEN's geometry.
void SXEDWIN();
// Rebuilds and updates the status line.
void SXSTAT();
// Draws the key legend; cell highlight (1..8) in the flipped title colour.
void SXSTAT2(int highlight);

// Starts the editor: the work file, its saved state or a fresh start from
// the configuration file or the standard settings, the windows. toobig
// tells that the saved text had more lines than the index holds.
void SXINIT(LineIndex rx, std::int32_t unit, bool& toobig);
// Mode 0 reads the configuration file named by EDITINI (its macros are
// copied into the work file), mode 1 writes it. status 0, or 8000 + the
// step that failed.
void SXCONFIG(int mode, std::int16_t& status);
// The package's standard keys and settings, without macros, as a start
// without a configuration file takes them.
void sx_standard_settings();
// Replaces the configuration file named by EDITINI by the file defaults
// (checked first, copied beside the target and renamed over it) and reads
// it as the configuration. false when defaults is missing or damaged,
// when the file EDITINI names is no settings at all (kit::not_settings), or
// the copy or the reading fails; the old file is then left as it was.
bool sx_reset_config(const std::string& defaults);
// Whether the editor's start-up choice is Bypass Editor: the choice the
// work file's saved state holds, else the configuration file's. A run
// whose text another editor wrote (the menu's) reads its instructions as
// the editor's own would.
bool sx_start_up_bypassed();

// After settings read back from the configuration: what belongs to the text
// being edited (window, file mode, insert state, context) is kept as it was.
void sx_keep_text_state(SXSCREEN& s, const SXSCREEN& kept);
// Saves the editor's state into the work file (step 0 on entry); any
// other step marks the run as failed. On return step is the last save
// step attempted (1 after a complete save).
void SXFINISH(LineIndex rx, std::int16_t& step);
// Saves the state as SXFINISH does, the work file staying open: whatever
// way the program ends from here on, the next start resumes this text. A
// failure is shown on the message line.
void sx_keep_state(LineIndex rx);

// The configuration file's bytes checked and taken apart: the screen
// record, the macro names, the start-up choice and each macro's records in
// chain order. status as SXCONFIG's; 0 when the bytes are sound.
struct SxConfigImage {
    std::array<std::uint8_t, 324> screen{};
    std::array<char, 150> macname{};
    std::int32_t ippend = 5;
    std::array<std::vector<std::array<std::uint8_t, 82>>, 10> macros;  // records, links not yet renumbered
};
int sx_parse_config(std::span<const std::uint8_t> bytes, SxConfigImage& out, int& slot);

// The configuration file's bytes for the current settings, macros read
// from the work file; status as SXCONFIG's.
int sx_build_config(std::vector<std::uint8_t>& out, int& slot);

// Whether SXSCREEN's window geometry can be used (the edit window on the
// 80 x 25 screen below the status line, at least 20 columns and 5 rows).
bool sx_geometry_ok(const SXSCREEN& s);

}  // namespace zolm
