// Values of the data-entry program: what the user types turned into slot
// values (the number check, the category lookup, storing a typed value),
// and slot values turned into the text of a table row.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataentry/store/kivars.h"

namespace zolm::ki {

// A decimal number: a sign, digits with at most one point, blanks around
// it, and with exponent an exponent (E or D) as port-file writers write it.
std::optional<double> entry_number(std::string_view text, bool exponent);

// The typed number checked against the variable's bounds: nothing when it
// is acceptable, else the message for the bottom line.
std::optional<std::string> numcheck(std::string_view text, const Variable& v);

// The pieces of a category item text cut at every ":" and "=", each
// without its leading and trailing blanks.
std::vector<std::string_view> item_pieces(std::string_view item);

// The index of the first category item with a piece (cut at ":" and "=",
// without outer blanks) equal to the typed text, case ignored; -1 for none.
int catfind(std::string_view typed, const Variable& v);

// Stores the typed text into the variable's slot of the case record:
// 1 when stored; 0 when refused: a refused number with *message saying
// why (the bottom line's message), an invalid date or an unknown category
// value without one (the caller sounds the bell only). A blank text stores
// nothing.
int storeval(const Variable& v, std::string& rec, std::string_view typed, std::string* message);

// Whether the variable's slot lies inside the case record and holds a
// value (its status byte is 2).
bool slot_present(const Variable& v, const std::string& rec);
// The bytes of the variable's slot after its status byte.
std::string slot_body(const Variable& v, const std::string& rec);
// The category item's name, or its code when the display choice is not 0
// (empty when the item has no code piece).
std::string catshow(const Variable& v, std::string_view item);

// The date of a date slot in the variable's style at the column position,
// blank-padded to the column width less one; an empty slot gives blanks.
void datecell(const Variable& v, const std::string& rec, std::string& line);
// The chosen item's name (its code when the display choice is not 0) one
// position right of the column position, padded to the width less one.
void catcell(const Variable& v, const std::string& rec, std::string& line);
// The display line of a case: every variable at its column position.
std::string rowline(const std::vector<Variable>& vars, std::size_t length, const std::string& rec);

}  // namespace zolm::ki
