/*
 * Applies adding, deleting or changing a variable to the list and then to the case records. Each
 * public function keeps a copy of the old list, edits f.vars and builds a map from each new
 * position to its old index, with -1 for an inserted variable. rebuild then recomputes the slot
 * offsets, checks the new record length and, when a store is open, rewrites every record through
 * store->relayout. On any failure f.vars goes back to the old list and the record length stays as
 * it was.
 */
#include "dataentry/logic/kirebuild.h"

#include <algorithm>

namespace zolm::ki {

namespace {

// Rebuilds the cases after the list changed from old_vars to f.vars; mapped
// gives, for each new variable, the index of its old variable or -1 for a
// new slot. Fills in the slot offsets and the record length.
kit::Status rebuild(DataFile& f, CaseStore* store, const std::vector<Variable>& old_vars,
                    const std::vector<int>& mapped) {
    int old_sum = 0;
    for (const auto& v : old_vars) old_sum += slot_size(v);
    const int new_sum = setslots(f);
    // Only the slot bytes change; the rest of the record keeps its size. With reclen 100, old
    // slots summing to 30 and new to 34, newlen is 104.
    const int newlen = f.reclen + new_sum - old_sum;
    if (newlen > kMaxRecord) {
        // Restoring the copy also undoes the offsets setslots wrote.
        f.vars = old_vars;
        return kit::Status::failure("The case record would be longer than " + std::to_string(kMaxRecord) + " bytes.");
    }
    // An open store takes the new record length even without cases.
    if (store) {
        auto make = [&](const std::string& old, std::string& out) {
            for (std::size_t i = 0; i < f.vars.size(); ++i) {
                const int size = slot_size(f.vars[i]);
                // A new variable's slot, or one whose old bytes lie outside the old record, stays
                // filled with byte 1.
                std::string slot(static_cast<std::size_t>(size), '\1');
                if (mapped[i] >= 0) {
                    const Variable& was = old_vars[static_cast<std::size_t>(mapped[i])];
                    const auto at = static_cast<std::size_t>(was.slot);
                    const auto was_size = static_cast<std::size_t>(slot_size(was));
                    if (at + was_size <= old.size()) {
                        if (static_cast<std::size_t>(size) == was_size) slot = old.substr(at, was_size);
                        else if (static_cast<std::uint8_t>(old[at]) == kSlotPresent) {
                            slot.assign(static_cast<std::size_t>(size), ' ');
                            slot[0] = static_cast<char>(kSlotPresent);
                            const auto keep = std::min(was_size, slot.size()) - 1;
                            slot.replace(1, keep, old, at + 1, keep);
                        }
                    }
                }
                out += slot;
            }
        };
        if (store->relayout(newlen, make) < 0) {
            f.vars = old_vars;
            return kit::Status::failure(store->message());
        }
    }
    // The length and the changed flag are set only once the store has taken the new layout.
    f.reclen = newlen;
    f.changed = 1;
    // After a delete, the current variable is clamped to the last one.
    if (f.current >= f.vars.size()) f.current = f.vars.empty() ? 0 : f.vars.size() - 1;
    return {};
}

std::vector<int> identity(std::size_t n) {
    std::vector<int> m(n);
    for (std::size_t i = 0; i < n; ++i) m[i] = static_cast<int>(i);
    return m;
}

}  // namespace

kit::Status add_variable(DataFile& f, CaseStore* store, std::size_t at, Variable v) {
    if (f.vars.size() >= static_cast<std::size_t>(kMaxVariables))
        return kit::Status::failure("The maximum number of variables is 250.");
    at = std::min(at, f.vars.size());
    const auto old_vars = f.vars;
    auto mapped = identity(f.vars.size());
    f.vars.insert(f.vars.begin() + static_cast<std::ptrdiff_t>(at), std::move(v));
    mapped.insert(mapped.begin() + static_cast<std::ptrdiff_t>(at), -1);
    return rebuild(f, store, old_vars, mapped);
}

kit::Status delete_variable(DataFile& f, CaseStore* store, std::size_t at) {
    if (at >= f.vars.size() || f.vars.size() < 2) return kit::Status::failure("The last variable cannot be deleted.");
    const auto old_vars = f.vars;
    auto mapped = identity(f.vars.size());
    f.vars.erase(f.vars.begin() + static_cast<std::ptrdiff_t>(at));
    // Erasing the entry shifts later variables down so that they map to their old index plus one.
    mapped.erase(mapped.begin() + static_cast<std::ptrdiff_t>(at));
    return rebuild(f, store, old_vars, mapped);
}

kit::Status change_variable(DataFile& f, CaseStore* store, std::size_t at, Variable v) {
    if (at >= f.vars.size()) return kit::Status::failure("There is no such variable.");
    const auto old_vars = f.vars;
    f.vars[at] = std::move(v);
    return rebuild(f, store, old_vars, identity(f.vars.size()));
}

}  // namespace zolm::ki
