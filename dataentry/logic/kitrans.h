// The transformation command: SET statements checked once and then run on
// every case of the data file, each case written back to the case store.
#pragma once

#include <string_view>

#include "dataentry/logic/kiexpr.h"
#include "dataentry/store/kistore.h"
#include "dataentry/store/kivars.h"

namespace zolm::ki {

// Checks the typed SET list in the expression wording: true when it can be
// run; otherwise its message has been shown and the user corrects it.
bool transform_check(std::string_view text, const std::vector<Variable>& vars, ExprEnv& env);
// Runs the SET list on every case in order, KASE being the case number,
// whatever the selection: 1, or -1 with store.message() when a case cannot
// be read or written back. A number outside its variable's range is not
// stored: the case keeps its value, and one message counts them.
int transform_run(std::string_view text, const DataFile& f, CaseStore& store, ExprEnv& env);

}  // namespace zolm::ki
