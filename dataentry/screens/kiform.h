// The standard-form view: one case at a time, one line per variable (a
// label and the value field), up to 21 lines a page in the data window.
#pragma once

#include <string>

#include "dataentry/screens/kidraw.h"
#include "dataentry/screens/kitable.h"

namespace zolm::ki {

inline constexpr int kFormLabel = 5, kFormValue = 25, kFormMaxField = 45;

// The text of a form line from column 0: the label at 5..24 and the value
// field from 25 (its width is the column width less one, at most 45).
std::string formline(const Variable& v, const std::string& rec);
// Width of a variable's value field.
int fieldwidth(const Variable& v);

// Moves the current field one line down or up; at the end of the list the
// form goes to its first page and the next case (Ctrl-PgDn pushed), at its
// start to its last page and the previous case (Ctrl-PgUp pushed).
void fielddown(Session& s);
void fieldup(Session& s);
// Next and previous page of fields (two lines of the old page stay): 0
// when the page changed, 1 when the form goes on to another case (its key
// pushed), -1 when refused with the bell.
int formpage(Session& s, int direction);
// Leaves the shown case (storing it when changed; refused with the bell
// while a required value is empty) and shows case n: the next case (a new
// one after the last), or the previous one. False when refused.
bool nextcase(Session& s, std::int64_t n);
// Stores the shown case when it was changed (appended while it is new):
// false when a required value is empty (the bell) or the store failed.
bool storeform(Session& s);
bool prevcase(Session& s, std::int64_t n);

// F6 in the table view: the form on the table's current case and variable.
void formopen(Session& s, const KiWindows& w);
// Esc or F6 in the form view: the table again, from the form's case.
void formclose(Session& s);
// The form page with the current field highlighted, and the status line.
void drawform(Session& s, const KiWindows& w, bool autosave);

}  // namespace zolm::ki
