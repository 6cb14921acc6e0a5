// Commands the user types: a command line run through the shell with the
// terminal handed over and taken back (the pager's and the editor's "DOS
// Command"), and the editor's command item SXDOSCMD.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/kit/screen/screen.h"

namespace zolm {

// Clears the screen (in colour) and runs line through $SHELL with the
// terminal handed over; a blank line starts the shell itself after "Type
// EXIT to return to ZOLM". After a command, after_text is shown and a key
// awaited (keys typed ahead discarded first when discard_first is set).
// The screen is restored from saved.
void run_typed_command(std::string_view line, std::string_view after_text, bool discard_first, std::int32_t colour,
                       kit::ConstImageSpan saved);

// Asks "DOS Command>" with the last command offered (blank after the shell
// itself was opened) and runs the answer; ESCAPE returns at once. The last
// command is kept in Doscmd ("." after a blank answer); CWD of the run's
// settings follows the current directory afterwards. screen: the caller's
// screen image, brought up to date on return.
void SXDOSCMD(kit::ImageSpan screen);

}  // namespace zolm
