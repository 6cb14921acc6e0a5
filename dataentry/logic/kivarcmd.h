// Commands that change the variable list of an open data file: add a
// variable at the end, insert one before the current one, delete the
// current one, go to a variable by number, and take a variable's changed
// attributes. The case records follow at once (kirebuild.h); slot offsets
// and column positions are recomputed, and the definitions are marked
// changed, so that the next save writes a definition file and a case file
// that agree.
#pragma once

#include <cstddef>
#include <optional>

#include "dataentry/store/kistore.h"
#include "dataentry/store/kivars.h"
#include "platform/kit/base/status.h"

namespace zolm::ki {

// The name of a variable made by the add and insert commands.
inline constexpr const char* kNewVarName = "newvar";

// Change bits of the attribute form: name; column width, date style or text
// length; type or text length; type properties, missing code or text style;
// id flag.
enum AttrChange : int { kChName = 1, kChWidth = 2, kChType = 4, kChProps = 8, kChId = 16 };

// A new variable "newvar" with its slot after the last one, for the
// attribute form to fill in before addvar or insvar takes it.
Variable newvar(const DataFile& f);

// Gives every variable its column position (the sum of the widths before
// it); the total width.
int setcolpos(DataFile& f);

// Adds v after the last variable; the current variable stays.
kit::Status addvar(DataFile& f, CaseStore* store, Variable v);
// Inserts v before the current variable; v becomes current.
kit::Status insvar(DataFile& f, CaseStore* store, Variable v);
// Deletes the current variable; the one after it becomes current (the one
// before it when it was the last). The only variable is refused (the
// caller sounds the bell).
kit::Status delvar(DataFile& f, CaseStore* store);
// The variable "go to variable" n selects: the first for n below 2, the
// last for n past the number of variables.
std::size_t gotovar(const DataFile& f, long n);
// Gives variable at the attributes of v that the attribute form returned
// with the change bits: a type or length change rebuilds the case records
// (a present value keeps its first characters), a width change moves the
// column positions. A type change is refused while the file has cases.
kit::Status chgattr(DataFile& f, CaseStore* store, std::size_t at, Variable v, int bits);
// The identification variable the status line shows: the first whose id
// flag is 1.
std::optional<std::size_t> firstid(const DataFile& f);

}  // namespace zolm::ki
