// The cross-check editor: the data file's cross checks one per page in a
// "CROSS CHECK" window, with the IF condition, the SET list and the
// message, and a sub-page for the unknown SET list and unknown message.
// A page is checked before it is stored; new cross checks are appended
// after the last one; a cross check can be deleted.
#pragma once

#include <string>
#include <vector>

#include "dataentry/store/kiset.h"
#include "dataentry/store/kivars.h"
#include "platform/curses/curses.h"

namespace zolm::ki {

// The editable copy of one cross check, every text blank-padded to its
// field.
struct CheckPage {
    std::string cond = std::string(kCondWidth, ' ');
    std::string set = std::string(kSetWidth, ' ');
    std::string message = std::string(kMessageWidth, ' ');
    std::string unknown_set = std::string(kSetWidth, ' ');
    std::string unknown_message = std::string(kMessageWidth, ' ');
};

// Results of validcheck.
inline constexpr int kCheckBadIf = 0, kCheckNoAction = 1, kCheckBadUnknown = 3, kCheckBlank = 4, kCheckValid = 5;

// The editor on f's cross checks: 1 when left with Alt-S or Esc. The
// caller marks the definitions changed.
int xcheck(DataFile& f, const Settings& s);

// Checks a page (its messages shown in message boxes): kCheckBlank for a
// wholly blank page, kCheckValid, or the failed check (kCheckBadIf also
// for a bad SET list).
int validcheck(curses::Window* w, const CheckPage& page, const std::vector<Variable>& vars, const Settings& s);
// Stores the page into the cross check: 1, or 0 (with the bell) when the
// IF text is blank or the page has no action. Blank texts are stored
// absent; the others without their trailing blanks.
int savecheck(CrossCheck& c, const CheckPage& page, const Settings& s);
// The page of a cross check.
CheckPage loadcheck(const CrossCheck& c);
// Whether the SET lists and messages are all blank.
bool noaction(const CheckPage& page);
// The page counter: "nnn out ofnnn".
std::string pagecount(int position, int count);
// The unknown sub-page: 0 after Esc, else 1 when a field was changed.
int unkpage(CheckPage& page, const std::vector<Variable>& vars, const Settings& s);

}  // namespace zolm::ki
