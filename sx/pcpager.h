// The screen pager of the paged listing: the pause at a page break with
// scroll-back through the output written so far, the help box and DOS
// commands. The listing side (page breaks, the console tee, /PCSTUFF/)
// plugs in through PagerHost.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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
  // Moves the listing from the output file to the screen: closes the
  // listing unit and starts the tee into the output file (appending).
  std::function<void()> listing_to_screen;
};
// The pager's connection to the listing side; the defaults have no output
// file and no tee.
PagerHost& pager_host();
void reset_pager_host();

// Answers of the pager.
inline constexpr std::int32_t kPageContinue = 1, kPageQuit = 2, kPageNoPause = 3;

// The screen side of a page break, called by the listing's page routine
// once it has numbered the new page and built its heading: a key typed
// during output turns page pauses back on (VIEWMODE 3 first moves the
// listing to the screen); with pauses on, pages after the first pause in
// PCPRTPAG; with output off, the heading replaces the last one on the
// cursor's row. viewmode is VIEWMODE of /PCSTUFF/; heading is the text
// shown for VIEWMODE 3. Returns the pager's answer, or 0 when it did not
// pause; the caller skips the problem's instructions on kPageQuit.
std::int32_t pager_page_break(std::int16_t& viewmode, std::int32_t page,
                              std::string_view heading, std::int32_t unit);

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
