// The screen pager of the paged listing: the pause at a page break with
// scroll-back through the output written so far, the help box and DOS
// commands. PRTPAG reaches it through the program's services (listing),
// which an interactive program points at the screen routines below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "flib/runtime/run/services.h"

namespace zolm {

// Answers of the pager.
inline constexpr std::int32_t kPageContinue = 1, kPageQuit = 2, kPageNoPause = 3;

// The screen's side of the paged listing's page break: the pager (its
// answer, as PCPRTPAG gives it), the typed-ahead key test and discard, and
// the page heading shown on the cursor's row while the listing goes to its
// file only.
std::int32_t screen_pager(std::int32_t unit);
bool screen_key_waiting();
void screen_discard_keys();
void screen_show_heading(std::string_view text);

// Pauses at a page break on the bottom screen row until the user answers:
// 1 continue, 2 quit the current problem, 3 stop pausing. unit is the
// unit the caller set aside for reading the output file back.
void PCPRTPAG(std::int32_t unit, std::int32_t& answer);
// Draws the pager's help box above screen row row and waits for a key.
void PCPAGHLP(std::int32_t row, bool viewable);
// Asks for a command at "DOS Command> " and runs it through the shell with
// the terminal handed over; an empty line starts the shell itself.
void PCBSYSTM();

}  // namespace zolm
