// The screen pager of the paged listing: the pause at a page break with
// scroll-back through the output written so far, the help box and DOS
// commands. PRTPAG reaches it through the run's service hooks, which an
// interactive program's set-up points at the screen routines below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zolm {

// What the pager needs beyond the listing's service hooks: the current
// directory after a DOS command goes to CWD of the run's settings. The
// output file name is OUTFILE of the run's settings; the console tee is the
// run's.
struct PagerHost {
    std::function<void(const std::string&)> set_cwd;
    // Whether the prompt shows its key line on the bottom row; without it
    // (the reduced data-manager host) the prompt stays on the cursor's row.
    bool key_line = true;
};
// The pager's connection to the run's settings; the default drops CWD.
PagerHost& pager_host();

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
