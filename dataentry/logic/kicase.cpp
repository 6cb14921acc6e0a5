/*
 * Deletes or inserts cases and keeps the view's case numbers in step with the store. After a
 * delete, findcase walks the store under the selection's compiled condition to refill the table
 * rows from the deleted number. The same walk moves the form to the next or previous case. A null
 * condition is passed when no selection is in force.
 */
#include "dataentry/logic/kicase.h"

#include <algorithm>

#include "dataentry/logic/kiselect.h"

namespace zolm::ki {

int delcase_table(DataFile& f, CaseStore& store, std::optional<Code>& selection, std::array<std::int64_t, 21>& rows,
                  int& row, ExprEnv& env) {
    // A row outside the 21 table rows is refused before the store is touched.
    if (row < 0 || row >= static_cast<int>(rows.size())) return -1;
    const std::int64_t c = rows[static_cast<std::size_t>(row)];
    if (store.isdel(c) != 1) {
        env.msgbox(store.message().empty() ? "There is no case on this row." : store.message());
        return -1;
    }
    const Code* cond = selection ? &*selection : nullptr;
    if (store.count() == 0) {
        f.no_cases = 1;
        rows.fill(0);
        row = 0;
        if (selection) selclear(f, selection);
        return 2;
    }
    // The walk starts at the deleted number c; once a search finds nothing, from is set past the
    // last case so later searches start beyond the end.
    std::int64_t from = c;
    for (auto i = static_cast<std::size_t>(row); i < rows.size(); ++i) {
        const std::int64_t n = findcase(store, from, 1, cond, f.vars, env);
        rows[i] = n;
        from = n == 0 ? store.count() + 1 : n + 1;
    }
    if (row > 0 && rows[static_cast<std::size_t>(row)] == 0) --row;
    if (rows[0] == 0) {
        rows[0] = findcase(store, store.count(), -1, cond, f.vars, env);
        row = 0;
    }
    if (rows[0] == 0) {
        env.msgbox("No data found for this selection.");
        selclear(f, selection);
        rows[0] = store.count();
    }
    return 1;
}

int delcase_form(DataFile& f, CaseStore& store, std::optional<Code>& selection, std::int64_t& caseno, ExprEnv& env) {
    if (store.isdel(caseno) != 1) return -1;
    const Code* cond = selection ? &*selection : nullptr;
    std::int64_t found = 0;
    if (caseno <= store.count()) found = findcase(store, caseno, 1, cond, f.vars, env);
    // The backward search starts one case before, cut to the new count, for a form left past the
    // end.
    if (found == 0 && caseno > 1) found = findcase(store, std::min(caseno - 1, store.count()), -1, cond, f.vars, env);
    if (found > 0) {
        caseno = found;
        return 1;
    }
    if (selection) {
        env.msgbox("No case found with this selection.");
        selclear(f, selection);
    }
    // Example: caseno 5 in a store now holding 4 cases becomes 4 and gives 1.
    caseno = std::min(caseno, store.count());
    if (caseno > 0) return 1;
    f.no_cases = 1;
    caseno = 0;
    return 2;
}

int inscase(const DataFile& f, CaseStore& store, const std::optional<Code>& selection, std::int64_t before,
            std::array<std::int64_t, 21>* rows, int row, ExprEnv& env) {
    if (selection) {
        env.msgbox("Must clear selection first (use F4 and Alt C).");
        return 0;
    }
    // The inserted case is reclen bytes, each of value 1.
    if (store.isins(std::string(static_cast<std::size_t>(f.reclen), '\1'), before) != 1) {
        env.msgbox(store.message().empty() ? "There is no case to insert before." : store.message());
        return -1;
    }
    if (rows)
        for (int i = std::max(row, 0); i < static_cast<int>(rows->size()); ++i) {
            // Example: before 7 on row 2 gives rows 2, 3 and 4 the numbers 7, 8 and 9, each past
            // the case count set to 0; rows above row keep their numbers.
            const std::int64_t n = before - row + i;
            (*rows)[static_cast<std::size_t>(i)] = n <= store.count() ? n : 0;
        }
    return 1;
}

}  // namespace zolm::ki
