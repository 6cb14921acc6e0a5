// The case selection: a condition in the expression language that limits
// the cases the views step through and the reports and exports write. Its
// text is the data file record's selection (saved in the definition file,
// all blanks for none); the compiled condition in force is held by the
// session as an optional Code, which the case searches, the listings and
// the port file take (none: every case).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dataentry/logic/kiexpr.h"
#include "dataentry/store/kiport.h"
#include "dataentry/store/kistore.h"
#include "dataentry/store/kivars.h"

namespace zolm::ki {

// The typed condition as the 240-character text of the record: cut or
// padded with blanks.
std::string seltext(std::string_view typed);
// Whether the record's selection text is all blanks.
bool selblank(const DataFile& f);

// Drops the selection: the compiled condition is released and the stored
// text blanked; the definitions are marked changed.
void selclear(DataFile& f, std::optional<Code>& compiled);

// The selection dialog's answer in the table view. 0: the condition is the
// stored one, nothing changes. 1: the condition was put in force (rows is
// the first page of cases that meet it, from case 1) or, for a blank one,
// cleared (rows is the page from case row0 on, every case). -1: the dialog
// is shown again, with its message in env ("Illegal selection condition"
// unless the compiler gave its own, or "No data found for this
// selection."); the selection in force stays.
int selcond_table(DataFile& f, std::optional<Code>& compiled, CaseStore* store, std::string_view typed,
                  std::array<std::int64_t, 21>& rows, std::int64_t row0, ExprEnv& env);

// The selection dialog's answer in the form view, whose case is caseno.
// 0: nothing changed (also after "No data found for this selection.": the
// selection in force and the stored text stay). 1: the condition was put
// in force and caseno is the first case at or after it that meets it, else
// the first from case 1; or a blank condition cleared the selection.
// -1: "Incorrect syntax in this selection.", the dialog is shown again.
int selcond_form(DataFile& f, std::optional<Code>& compiled, CaseStore* store, std::string_view typed,
                 std::int64_t& caseno, ExprEnv& env);

// The cases a selection leaves, as the port file's filter takes them (no
// filter without a selection). The code and env must outlive the filter.
CaseFilter selfilter(const Code* selection, const std::vector<Variable>& vars, ExprEnv& env);

}  // namespace zolm::ki
