// The windows, dialogs and line editors every data-entry screen is built
// from: framed window pairs in the settings' colours, text in a colour
// style, the text, number and name editors, the prompt, number and
// message boxes, the all-numeric notice, the "New File Information"
// dialog, the file list, the expression box, the pop-up chooser of the
// opening menu and the pull-down menus, and the key list. Keys are the
// curses kit's numbers; "feeding a key back" pushes it in front of the
// keyboard.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataentry/logic/kiexpr.h"
#include "dataentry/store/kiset.h"
#include "dataentry/store/kivars.h"
#include "platform/curses/curses.h"

namespace zolm::ki {

// Editor results.
enum EditResult : int { kEditCancelled = 0, kEditConfirmed = 1, kEditUpDown = 2, kEditAltC = 3 };

// A framed window: the inner window and its frame one row and column
// larger on every side. Removing it puts back what it covered.
struct WinPair {
    curses::Window* win = nullptr;
    curses::Window* frame = nullptr;
    kit::ScreenImage under{};
    explicit operator bool() const { return win != nullptr; }
};

// A window pair of rows x cols at row, col (the frame one up and one left),
// cleared in the window style's colours and shown. When it does not fit on
// the screen the console line "malloc failed" and an empty pair.
WinPair mkbox(int rows, int cols, int row, int col, int wstyle, const Settings& s);
void rmbox(WinPair& p);

// What a dialog makes of a key: read the next one, close the dialog, or ring
// the bell at a key it does not take.
enum class DialogKey { kNext, kClose, kBell };

// The key loop of a dialog in the box p. Before each key place() puts the
// cursor (and draws what changed); on_key(key, result) carries the key out
// and may set the result. <Esc> closes the dialog with the result cancelled.
// The box goes when the loop ends; returns the result (0 unless set).
int dialog_keys(WinPair& p, const Settings& s, int cancelled, const std::function<void()>& place,
                const std::function<DialogKey(int key, int& result)>& on_key);

// Writes text at row, col in text style tstyle, cut or padded to width
// (cut so that col + width stays within 80 and the window); the cursor is
// left at row, col.
void puttext(curses::Window* w, int row, int col, std::string_view text, int width, int tstyle, const Settings& s);

// Text line editor on dest (n characters, shown vis wide, scrolling
// sideways): 0 Esc (dest unchanged), 1 confirmed, 2 left with Up or Down
// (fed back), 3 Alt-C (fed back, dest unchanged). dest ends n characters
// long, blank-padded. typing, when given, holds the text as typed so far
// after every key (what the field shows if the program ends meanwhile).
int editfld(curses::Window* w, int row, int col, std::string& dest, int n, int vis, int tstyle, const Settings& s,
            std::string* typing = nullptr);
// Numeric line editor: the field starts blank and takes ".", "-", "+" and
// digits; dest receives the text without trailing blanks. 0 for Esc or a
// blank entry, 1 confirmed, 2 left with Up or Down (fed back). typing as
// for editfld.
int editnum(curses::Window* w, int row, int col, std::string& dest, int n, int vis, int tstyle, const Settings& s,
            std::string* typing = nullptr);
// Name editor: editfld until the name (without trailing blanks) holds none
// of "+- =*()&%/;|><"; 1 with a valid name, 0 when the editor was left
// otherwise.
int editname(curses::Window* w, int row, int col, std::string& dest, int n, int vis, int tstyle, const Settings& s);

// Prompt box: the message and an answer field of up to length characters;
// 1 confirmed, 0 cancelled. answer receives the text typed. With shown
// above 0 the field is that many columns wide (a longer answer scrolls).
int askline(int row, int col, int width, std::string_view message, std::string& answer, int length, const Settings& s,
            int shown = 0);
// Number box: the prompt and a 20-column number field; confirmed receives
// the editor's result; the whole number typed (0 when not confirmed).
long asknum(std::string_view prompt, int& confirmed, const Settings& s);
// Message box: the message, the bell, one key.
void msgbox(std::string_view message, const Settings& s);
// The notice that all variables are numeric; 1 when left with Alt-A (fed
// back).
int numnote(const Settings& s);
// The "New File Information" dialog: on Alt-S with a free file name (no
// file of its family, .DCH, .KIA, .DAK or .BAK, standing under the name
// without its type) and 1..250 variables, f gets the name and that many
// variables (still to be made) and the result is 1; 0 when cancelled.
int newfile(curses::Window* main, DataFile& f, const Settings& s);
// A list window of 14 rows: title, a rule with the directory, the items
// at rows 2 to 9 and three help texts; the item chosen with Enter, or
// nothing after Esc.
std::optional<std::string> filelist(const std::vector<std::string>& items, int row, int col, std::string_view title,
                                    std::string_view help1, std::string_view help2, std::string_view help3, int width,
                                    std::string_view dir, const Settings& s);
// Expression box: text (length characters) edited under two titles; 1
// when the text was changed (Alt-C blanks it), otherwise 0, 2 or 3.
int askexpr(std::string& text, int length, std::string_view title1, std::string_view title2, const Settings& s);

// One menu of the chooser: place, widths, items with their key numbers
// (0 for a separator) and the neighbouring menus' keys (0 for none).
struct Menu {
    int col = 0, row = 0;
    int narrow = 0, wide = 0;
    std::vector<std::string> items;
    std::vector<int> keys;
    int left = 0, right = 0;
};

// Pop-up chooser: a choice feeds back its key, Left/Shift-Tab the left
// neighbour's and Right/Tab the right neighbour's; 1 when closed so, 0
// after Esc.
int chooser(const Menu& m, const Settings& s);

// The key list: the texts on a window over the data rows until a key.
void keylist(const std::vector<std::string>& texts, const Settings& s);

// Shows the messages collected by the logic routines in message boxes,
// sounds their bells, and empties the lists.
void showenv(ExprEnv& env, const Settings& s);

}  // namespace zolm::ki
