/*
 * Carries out the variable-list commands on a DataFile. addvar, insvar and delvar pass the
 * case-record work to add_variable and delete_variable, then call setcolpos to lay the column
 * positions out again from the widths. chgattr takes an edited variable either in place or through
 * change_variable. gotovar and firstid only read the list.
 */
#include "dataentry/logic/kivarcmd.h"

#include <algorithm>

#include "dataentry/logic/kirebuild.h"

namespace zolm::ki {

namespace {

bool has_cases(const CaseStore* store) { return store && store->count() > 0; }

}  // namespace

Variable newvar(const DataFile& f) { return mkvar(kNewVarName, f.reclen); }

int setcolpos(DataFile& f) {
    int at = 0;
    for (auto& v : f.vars) {
        v.colpos = at;
        at += v.width;
    }
    return at;
}

kit::Status addvar(DataFile& f, CaseStore* store, Variable v) {
    // f.current is saved and put back after the add, so the current variable stays the same
    // whatever add_variable does with it.
    const std::size_t current = f.current;
    kit::Status s = add_variable(f, store, f.vars.size(), std::move(v));
    if (!s) return s;
    f.current = current;
    setcolpos(f);
    return s;
}

kit::Status insvar(DataFile& f, CaseStore* store, Variable v) {
    // A current index past the end is clamped to the list size, so the new variable then goes
    // last.
    const std::size_t at = std::min(f.current, f.vars.size());
    kit::Status s = add_variable(f, store, at, std::move(v));
    if (!s) return s;
    f.current = at;
    setcolpos(f);
    return s;
}

kit::Status delvar(DataFile& f, CaseStore* store) {
    kit::Status s = delete_variable(f, store, f.current);
    if (!s) return s;
    setcolpos(f);
    return s;
}

std::size_t gotovar(const DataFile& f, long n) {
    // Numbering is one-based and clamped: with 3 variables, n=5 gives index 2 and n=0 gives 0.
    if (f.vars.empty() || n < 2) return 0;
    return static_cast<std::size_t>(std::min<long>(n, static_cast<long>(f.vars.size())) - 1);
}

kit::Status chgattr(DataFile& f, CaseStore* store, std::size_t at, Variable v, int bits) {
    if (at >= f.vars.size()) return kit::Status::failure("There is no such variable.");
    if (v.type != f.vars[at].type && has_cases(store))
        return kit::Status::failure("The type cannot be changed while the data file has cases.");
    // Equal slot sizes leave the case records untouched; only a size change goes through
    // change_variable.
    if (slot_size(v) == slot_size(f.vars[at])) {
        // The slot keeps its place and size: the case records stay as they are.
        v.slot = f.vars[at].slot;
        f.vars[at] = std::move(v);
        f.changed = 1;
    } else if (kit::Status s = change_variable(f, store, at, std::move(v)); !s) {
        return s;
    }
    if (bits & kChWidth) setcolpos(f);
    return {};
}

std::optional<std::size_t> firstid(const DataFile& f) {
    for (std::size_t i = 0; i < f.vars.size(); ++i)
        if (f.vars[i].id == 1) return i;
    return std::nullopt;
}

}  // namespace zolm::ki
