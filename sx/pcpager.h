// The screen pager of the paged listing: the pause at a page break with
// scroll-back through the output written so far, the help box and DOS
// commands. The listing side (page breaks, the console tee, /PCSTUFF/)
// plugs in through PagerHost.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zolm {

struct PagerHost {
  // The run's output file (OUTFILE); "NUL" or blank when there is none.
  std::function<std::string()> outfile;
  // Stops the console tee into the output file, and starts it again
  // (appending).
  std::function<void()> stop_tee;
  std::function<void()> start_tee;
  // Takes the current directory after a DOS command (CWD of /PCSTUFF/).
  std::function<void(const std::string&)> set_cwd;
};
// The pager's connection to the listing side; the defaults have no output
// file and no tee.
PagerHost& pager_host();
void reset_pager_host();

// Answers of the pager.
inline constexpr std::int32_t kPageContinue = 1, kPageQuit = 2, kPageNoPause = 3;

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
