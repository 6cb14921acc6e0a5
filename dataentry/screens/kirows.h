// The case rows of the table view: moving the current row up and down,
// paging, going past the last case to key a new one, committing an edited
// row to the case store, going to a case by number and deleting a value.
// All moves honour the case selection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dataentry/screens/kitable.h"

namespace zolm::ki {

// 1 when a variable that allows no missing value is empty in the record.
int reqmiss(const std::string& rec, const std::vector<Variable>& vars);
// The first such variable, if any.
std::optional<std::size_t> missing_required(const std::string& rec, const std::vector<Variable>& vars);
// What the user is shown when a row or a form may not be left for it.
std::string required_message(const Variable& v);

// Stores a changed row before the cursor leaves it: the cross checks run
// on it, then it is appended (a new case) or rewritten (storecase). 1 when the row may
// be left, 0 when it must stay (a required value is empty, or the store
// could not be written: its message is shown). A row that holds no stored
// case is stored as a new one. The flags are the caller's.
int commitrow(Session& s);
// The keyed record appended (append) or written over case caseno. When the
// work file refuses it (a full disk), its message is shown and, once the
// user has dismissed it, the write is tried again: a case keyed while there
// was no room is stored as soon as there is room, and is otherwise left
// unstored with the row or form that shows it. 1, or 0 when not stored.
int storecase(Session& s, bool append, std::int64_t caseno);
// commitrow, then the row counts as stored: the changed and append flags
// are cleared, so that a later move does not append the new case again. A
// row with nothing keyed is left as it is (a new row stays a new row).
int commitkeep(Session& s);
// What a save says of the row the case store refused (TableState::unstored)
// in the view shown: the file was saved without the case being keyed there,
// or without the changes to the stored case, named by its number.
std::string unstored_note(const Session& s);

// Up and Down: 1 when the row moved, 0 when refused (the bell sounds where
// the move is not possible; a row that may not be left stays silently);
// rowdown gives -1 for a row map entry that is not a case.
int rowup(Session& s);
int rowdown(Session& s);

// The row map shifted by one entry: up (entry 20 keeps its value for the
// caller to replace) or down (entry 0 one less, for the caller to replace).
void scrollup(RowMap& rows);
void scrolldown(RowMap& rows);

// Next and previous page: the row map rebuilt, four rows kept; the
// current row moves up onto the last case when it became empty.
void pagedown(Session& s);
void pageup(Session& s);

// Shows case n: the current row becomes its row, on the screen as it is or
// on a new page from n - 5. 1 when shown, 0 when no case meets the
// selection (Ctrl-End is pushed).
int gocase(Session& s, std::int64_t n);

// Del: asks, then empties the current variable's value. 1 when deleted.
int delpoint(Session& s);

}  // namespace zolm::ki
