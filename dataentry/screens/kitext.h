// Small routines the data-entry screens share: a file name's type
// replaced, a typed file name tidied, the list of data files in a
// directory, the bell, and the two one-line field editors (text and
// digits) that prompts use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dataentry/store/kiset.h"
#include "platform/curses/curses.h"

namespace zolm::ki {

// The line editors' program-wide modes: the cross-check pages turn on
// cross-check mode (every edit then marks both pages changed), the
// attribute form PgDn mode (PgDn leaves a field like Alt-S).
struct EditModes {
    int crosscheck = 0;
    int pgdn = 0;
    int page_changed = 0, page2_changed = 0;  // marked by edits in cross-check mode
};
EditModes& edit_modes();

// The path cut at the first "." of the file's own name (unless that name
// begins with it; the folders before it are never cut) and the new
// extension appended.
std::string chext(std::string_view path, std::string_view ext);

// Tidies a typed file name: trailing blanks off; the directories before
// the last "\" or "/" kept as typed (absolute, relative, "." and ".."),
// doubled separators dropped; in the file's own name blanks and a ":"
// other than the second character dropped, its length as the system takes
// it (never cut), and from a "." on kept as typed. -1 an empty
// name, 0 unchanged (always when a "." ended it), 1 changed, 2 a trailing
// separator was removed.
int fncheck(std::string& name);

// The base names (without their type) of the files that match the DOS
// pattern, each once and as the screen shows it, padded with blanks to at
// least 10 characters, in name order. Empty when nothing matches.
std::vector<std::string> namelist(std::string_view pattern);

// Sounds the bell when the settings' bell is on.
void kibell(const Settings& s);

// Text field editor: reads up to maxlen printable characters at row, col
// of the window in text style kind, echoing them; the text typed goes to
// text. Enter gives 1; Alt-S, Down, Up (and PgDn in PgDn mode) are pushed
// back and give 1; Esc gives 0; Backspace and Left take back the last
// character; a character past maxlen sounds the bell; other keys are
// passed over. With shown above 0 the field is that many columns wide and
// a longer text shows its end. The characters taken are 32..126, and with
// letters also the screen's letters 128..255 ("é", "Ü"), which a name of
// the user's folders may hold.
int getstr(curses::Window* w, int row, int col, std::string& text, int maxlen, int kind, const Settings& s,
           int shown = 0, bool letters = false);

// Number field editor: as getstr with digits only, up to maxdigits; the
// result is the number typed (0 for none), accepted 1, or 0 after Esc.
long getnum(curses::Window* w, int row, int col, int maxdigits, int kind, const Settings& s, int& accepted);

}  // namespace zolm::ki
