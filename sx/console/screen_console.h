// The console of an interactive run shown on the screen: listing records
// written as a console shows them, the prompt text, and lines typed with
// echo at the cursor.
#pragma once

#include <string>
#include <string_view>

#include "flib/runtime/run/services.h"

namespace zolm {

// Writes one listing record at the cursor as the console does: cc ' '
// starts a new line, '0' leaves an empty line first, '1' starts a new page
// (a new line on the screen), '+' writes over the current line. The line
// stays open for the next record or for the answer to a prompt.
void screen_console_record(char cc, std::string_view text);
// Writes text on a new console line that stays open for the answer.
void screen_console_prompt(std::string_view text);
// Reads a line of up to max characters typed at the cursor, with echo;
// Backspace takes back the last character.
std::string screen_read_line(std::size_t max = 80);

// The console of a program that draws its own screens (the menu shell,
// the launcher, the plot program): console lines go to the screen while it
// is open, else to the standard output; key waits read the screen's
// keyboard.
void use_screen_console(Services& s);

}  // namespace zolm
