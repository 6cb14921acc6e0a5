// SET statements and cross checks. A SET list is statements "name =
// expression" separated by ";"; a cross check runs its SET list and shows
// its message when its IF condition is true, and its unknown SET list and
// unknown message when the condition is unknown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataentry/logic/kiexpr.h"
#include "dataentry/store/kivars.h"

namespace zolm::ki {

// Checks a SET list as entered: 1 when every statement is valid; -1 when
// one is malformed (its message shown); 0 when a right side failed to
// compile or its type is not the variable's (env.probed is then 100). The
// wording follows env.transform.
int checkset(std::string_view text, const std::vector<Variable>& vars, ExprEnv& env);
// Runs a SET list on the case record: 1 after all statements; -2 when the
// list or a left side is blank; 0 at a statement without "=" or with an
// unknown variable (the statements before it have been run).
int runset(std::int64_t caseno, std::string_view text, std::string& rec, const std::vector<Variable>& vars,
           ExprEnv& env);
// Stores the value of a compiled right side into the variable's slot: 1, or
// 0 when the right side gave no value or a number outside the variable's
// range (the bell; env.refused counts the latter).
int assignval(std::int64_t caseno, std::string& rec, const Variable& v, const Code& rhs,
              const std::vector<Variable>& vars, ExprEnv& env);
// Runs every cross check of the file on the case record in list order:
// 0 when the file has none, else 1.
int runchecks(std::int64_t caseno, std::string& rec, const DataFile& f, ExprEnv& env);

}  // namespace zolm::ki
