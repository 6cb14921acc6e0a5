// The "VARIABLE ATTRIBUTES" form: shows and changes one variable's name,
// type, type properties, column width, missing-data rules, id flag, long
// name and comment on a working copy that replaces the variable only when
// saved. Also the pop-up editor of the long name and comment and the
// comment line of the table view.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataentry/screens/kiwin.h"
#include "dataentry/store/kiset.h"
#include "dataentry/store/kivars.h"

namespace zolm::ki {

// Change flags of the form's result.
inline constexpr int kAttrName = 1, kAttrWidth = 2, kAttrType = 4, kAttrProps = 8, kAttrId = 16;

// The form on the variable f.vars[index]: 0 when cancelled, else the
// change flags (at least 1). may_retype allows changing the type (the table
// view gives the file's no-cases flag, the add and insert commands 1).
// After a save with PgDn the keys Right and Alt-A are fed back, so that the
// session moves on and opens the form on the next variable; *next_variable
// (when given) then becomes true.
int attrform(DataFile& f, std::size_t index, int may_retype, const Settings& s, bool* next_variable = nullptr);

// The form's window with its texts and v's fields, field 0 current.
WinPair attrwin(const Variable& v, const Settings& s);
// Draws one field's value; field 9 or more only sounds the bell.
void attrfld(curses::Window* w, const Variable& v, int field, bool current, const Settings& s);

// The other variable (not vars[self]) whose name equals the typed name,
// case and outer blanks ignored; those after self are looked at first.
std::optional<std::size_t> findname(std::string_view typed, const std::vector<Variable>& vars, std::size_t self);

// Pop-up line editor on text (n characters, kept blank-padded) at row:
// Alt-S keeps the edit, Esc puts the text back.
void popedit(std::string& text, int n, int row, const Settings& s);

// The variable's comment on the bottom row until a key; nothing for a
// blank comment.
void commline(const Variable& v, const Settings& s);

}  // namespace zolm::ki
