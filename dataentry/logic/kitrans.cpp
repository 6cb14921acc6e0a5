/*
 * Checks a SET list once with env.transform set to 1 for that check. It then applies the list case
 * by case: each record is read, the statements run on it, and it is written back.
 */
#include "dataentry/logic/kitrans.h"

#include <string>

#include "dataentry/logic/kicheck.h"

namespace zolm::ki {

bool transform_check(std::string_view text, const std::vector<Variable>& vars, ExprEnv& env) {
    if (text.size() > kExprTransform) {
        env.msgbox("The expression is longer than 80 characters.");
        return false;
    }
    // The previous transform flag is restored whatever checkset returns.
    const int saved = env.transform;
    env.transform = 1;
    const int r = checkset(text, vars, env);
    env.transform = saved;
    if (r == 1) return true;
    env.probed = 0;
    // A result of -1 adds no message here; any other failing result gets the generic one.
    if (r != -1) env.msgbox("  Error in the expression");
    return false;
}

int transform_run(std::string_view text, const DataFile& f, CaseStore& store, ExprEnv& env) {
    std::string rec;
    // refused is reset so that the closing count covers this run only.
    env.refused = 0;
    for (std::int64_t n = 1; n <= store.count(); ++n) {
        if (store.isread(n, rec) != 1) return -1;
        runset(n, text, rec, f.vars, env);
        store.isgoto(n);
        if (store.isrewr(rec, n) != 1) return -1;
    }
    if (env.refused > 0)
        env.msgbox(std::to_string(env.refused) +
                   " value(s) outside their variable's range were not stored; those cases keep their old values.");
    return 1;
}

}  // namespace zolm::ki
