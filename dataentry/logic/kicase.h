// Commands that change the set of cases of an open data file: deleting a
// case in the table view or the form view, and inserting an empty case.
// They work on the case store, the rows of the table view (the case number
// shown on each of its 21 rows, 0 for an empty row) or the form's case,
// and the selection in force, which is cleared when no case is left that
// meets it. Messages go to env.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "dataentry/logic/kiexpr.h"
#include "dataentry/store/kistore.h"
#include "dataentry/store/kivars.h"

namespace zolm::ki {

// Deletes the case on row row of the table. The rows from row down are
// filled again from the case that followed it; an empty current row moves
// up one; an empty table shows the last case that meets the selection on
// row 0, and when none does, "No data found for this selection." clears the
// selection and the last case is shown. 1, or 2 when the file has no case
// left (no-cases flag set, rows empty, selection cleared); -1 when the row
// holds no case or the store fails (its message in env).
int delcase_table(DataFile& f, CaseStore& store, std::optional<Code>& selection, std::array<std::int64_t, 21>& rows,
                  int& row, ExprEnv& env);

// Deletes the form's case caseno. The form goes to the next case that
// meets the selection, else the previous one; when there is none, "No case
// found with this selection." clears a selection in force and caseno is cut
// to the number of cases. 1, or 2 when no case is left (a new case starts:
// caseno 0, no-cases flag set); -1 when caseno is no case.
int delcase_form(DataFile& f, CaseStore& store, std::optional<Code>& selection, std::int64_t& caseno, ExprEnv& env);

// Inserts an empty case (every byte 1) before case before, which becomes
// the new case's number; the rows of the table from row down are numbered
// on from it (rows past the last case empty). Refused with "Must clear
// selection first (use F4 and Alt C)." while a selection is in force.
// 1, 0 when refused, -1 when the store fails (its message in env).
int inscase(const DataFile& f, CaseStore& store, const std::optional<Code>& selection, std::int64_t before,
            std::array<std::int64_t, 21>* rows, int row, ExprEnv& env);

}  // namespace zolm::ki
