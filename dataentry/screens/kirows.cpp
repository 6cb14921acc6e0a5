/*
 * Keeps the table view's rows in step with the case store. t.rows holds the case number shown on
 * each row, with 0 for a row that has none, and t.row is the row being keyed. Moving off a row
 * goes through commitrow, which checks required values, runs the checks and appends or rewrites
 * the case through storecase. The moves then shift or refill t.rows with findcase and findpage
 * under the session's selection and read the new row.
 */
#include "dataentry/screens/kirows.h"

#include <algorithm>

#include "dataentry/logic/kicheck.h"
#include "dataentry/logic/kivalue.h"
#include "dataentry/screens/kikeys.h"
#include "dataentry/screens/kiwin.h"
#include "platform/kit/base/trim.h"

namespace zolm::ki {

namespace {

// Returns a reference, so callers can record the case number stored on the current row.
std::int64_t& current_entry(TableState& t) { return t.rows[static_cast<std::size_t>(t.row)]; }

void rebuild_line(Session& s) { s.t.line = rowline(s.f.vars, static_cast<std::size_t>(s.t.length), s.t.rec); }

// A new case after the last one on the current row.
void start_new_case(Session& s) {
    s.t.append = true;
    s.t.rec = s.blank_record();
    s.t.copy = s.t.rec;
}

// The current row moves up onto the last row that holds a case.
void onto_last_case(TableState& t) {
    while (t.row > 0 && t.rows[static_cast<std::size_t>(t.row)] == 0) --t.row;
}

}  // namespace

// Gives the index of the first variable that does not allow missing values and whose slot holds
// kSlotEmpty; slots past the record's end are passed by.
std::optional<std::size_t> missing_required(const std::string& rec, const std::vector<Variable>& vars) {
    for (std::size_t i = 0; i < vars.size(); ++i) {
        const auto at = static_cast<std::size_t>(vars[i].slot);
        if (vars[i].missing_ok == 0 && at < rec.size() && static_cast<std::uint8_t>(rec[at]) == kSlotEmpty) return i;
    }
    return std::nullopt;
}

std::string required_message(const Variable& v) {
    const std::string name(kit::trim_left(v.name));
    return "A value of " + name + " is required before this case can be left.";
}

int reqmiss(const std::string& rec, const std::vector<Variable>& vars) { return missing_required(rec, vars) ? 1 : 0; }

int storecase(Session& s, bool append, std::int64_t caseno) {
    const auto put = [&] {
        // A row the store refused stays the row being keyed, its values
        // kept for another try, and the status line says it is not stored.
        s.t.refused = (append ? s.store.isapp(s.t.rec) : s.store.isrewr(s.t.rec, caseno)) != 1;
        return s.t.refused ? 0 : 1;
    };
    if (put() == 1) return 1;
    // A failed store shows the store's message, or a general one when the store gives none.
    s.msgbox(s.store.message().empty() ? "The case could not be stored." : s.store.message());
    // A program that is ending tries once: the message is left for the
    // ending to say, and no box waits for a key no one will type.
    if (s.ending) return 0;
    // Shown now, not after the command: the write is tried again only once
    // the user has read why it failed (and may have made room meanwhile).
    showenv(s.env, s.settings);
    return put();
}

int commitrow(Session& s) {
    TableState& t = s.t;
    if (!t.changed) return 1;
    if (const auto v = missing_required(t.rec, s.f.vars)) {
        s.msgbox(required_message(s.f.vars[*v]));
        return 0;
    }
    // A row that holds no stored case can only be a new one.
    if (current_entry(t) < 1 || current_entry(t) > s.store.count()) t.append = true;
    // A new case is numbered one past the store's count: with 12 cases stored it becomes case 13.
    const std::int64_t caseno = t.append ? s.store.count() + 1 : current_entry(t);
    if (!s.f.checks.empty()) runchecks(caseno, t.rec, s.f, s.env);
    if (t.append) {
        // The first append to a store with no file creates the case file first; a failure there
        // stops the commit with the store's message.
        if (s.store.file().empty() &&
            s.store.isnew(case_path(s.f), s.f.reclen, s.settings.workdir, s.settings.workext) < 0) {
            s.msgbox(s.store.message());
            return 0;
        }
        if (storecase(s, true, caseno) != 1) return 0;
        current_entry(t) = s.store.count();
        s.f.changed = 1;
        s.f.no_cases = 0;
    } else {
        s.store.isgoto(caseno);
        if (storecase(s, false, caseno) != 1) return 0;
    }
    return 1;
}

int commitkeep(Session& s) {
    // A new row with nothing keyed stays a new row: there is nothing to store.
    if (!s.t.changed) return 1;
    if (commitrow(s) != 1) return 0;
    s.t.changed = false;
    s.t.append = false;
    return 1;
}

std::string unstored_note(const Session& s) {
    const TableState& t = s.t;
    const std::int64_t row_case = t.rows[static_cast<std::size_t>(t.row)];
    // The table view (view 0) judges by the row's case number, the form view by its own; with 10
    // cases stored and a row entry of 0, for example, the note names case 11.
    const bool fresh = s.view == 0 ? t.append || row_case < 1 || row_case > s.store.count()
                                   : t.append || s.form.caseno > s.store.count();
    const std::int64_t caseno = fresh ? s.store.count() + 1 : s.view == 0 ? row_case : s.form.caseno;
    const std::string n = std::to_string(caseno);
    return fresh ? "The data file is saved without case " + n + ": it could not be stored."
                 : "The data file is saved without the changes to case " + n + ": they could not be stored.";
}

// Each entry moves up one row; the last row keeps its old number until the caller sets it.
void scrollup(RowMap& rows) { std::copy(rows.begin() + 1, rows.end(), rows.begin()); }

void scrolldown(RowMap& rows) {
    std::copy_backward(rows.begin(), rows.end() - 1, rows.end());
    rows[0] -= 1;
}

int rowup(Session& s) {
    TableState& t = s.t;
    const std::int64_t here = current_entry(t);
    // The nearest earlier case that meets the selection; there is none from case 1, or from a new
    // row whose entry is 0.
    const std::int64_t before = here <= 1 ? 0 : findcase(s.store, here - 1, -1, s.cond(), s.f.vars, s.env);
    // The bell rings when there is nothing above: a stored row with no earlier case, or a new row
    // in an empty store.
    if ((!t.append && before == 0) || (t.append && s.store.count() == 0)) {
        s.bell();
        return 0;
    }
    if (!s.f.verify && commitrow(s) != 1) return 0;
    if (t.changed) rebuild_line(s);
    if (t.row > 0) {
        --t.row;
    } else {
        const std::int64_t top = t.rows[0];
        // Without a selection, the case above the top row is simply top - 1; with one, it is
        // searched for backwards.
        const std::int64_t c = top <= 1        ? 0
                               : s.t.selection ? findcase(s.store, top - 1, -1, s.cond(), s.f.vars, s.env)
                                               : top - 1;
        if (c <= 0) {
            // With no case above, F4 is pushed back as the next key instead of moving.
            s.push(key::kF4);
            return 0;
        }
        scrolldown(t.rows);
        t.rows[0] = c;
    }
    readrow(s);
    return 1;
}

int rowdown(Session& s) {
    TableState& t = s.t;
    if (t.append && !t.changed) {
        s.bell();
        return 0;
    }
    // Whether a case follows: the next row's entry when the current row is not the last, otherwise
    // a forward search past the bottom row's case.
    const bool next = t.row < kTableRows - 1
                          ? t.rows[static_cast<std::size_t>(t.row) + 1] != 0
                          : findcase(s.store, t.rows[kTableRows - 1] + 1, 1, s.cond(), s.f.vars, s.env) != 0;
    // Down is refused unless the row is new, a case follows, or no selection is set and
    // verification is off, in which case a new case can be started below.
    if (!(t.append || next || (!t.selection && !s.f.verify))) {
        s.bell();
        return 0;
    }
    if (!s.f.verify && commitrow(s) != 1) return 0;
    rebuild_line(s);
    if (t.row < kTableRows - 1) {
        ++t.row;
        const std::int64_t n = current_entry(t);
        if (n < 0) {
            s.msgbox("coding error 32*53**");
            return -1;
        }
        if (n == 0) {
            start_new_case(s);
        } else {
            t.append = false;
            readrow(s);
        }
    } else {
        const std::int64_t bottom = t.rows[kTableRows - 1];
        const std::int64_t found = findcase(s.store, bottom + 1, 1, s.cond(), s.f.vars, s.env);
        scrollup(t.rows);
        if (found > 0) {
            t.rows[kTableRows - 1] = found;
            t.append = false;
            readrow(s);
        } else {
            // Past the last case the page restarts: with 40 cases stored, for example, row 0 shows
            // case 40 and row 1 becomes the new case.
            t.rows.fill(0);
            t.rows[0] = s.store.count();
            t.row = 1;
            start_new_case(s);
        }
    }
    rebuild_line(s);
    return 1;
}

void pagedown(Session& s) {
    TableState& t = s.t;
    // Entries from index 17 on move to the top so they stay in view; entries after index 3 are
    // then found forward from it, and once a search finds nothing, each later entry is 0.
    std::copy(t.rows.begin() + 17, t.rows.end(), t.rows.begin());
    std::int64_t from = t.rows[3];
    for (std::size_t i = 4; i < t.rows.size(); ++i) {
        const std::int64_t n = from > 0 ? findcase(s.store, from + 1, 1, s.cond(), s.f.vars, s.env) : 0;
        t.rows[i] = n;
        from = n;
    }
    onto_last_case(t);
}

void pageup(Session& s) {
    TableState& t = s.t;
    // The first four entries move to indices 17 to 20, and the rows above them are filled
    // backwards from there.
    std::copy(t.rows.begin(), t.rows.begin() + 4, t.rows.begin() + 17);
    int filled = 0;
    for (int i = 16; i >= 0; --i) {
        const std::int64_t below = t.rows[static_cast<std::size_t>(i) + 1];
        const std::int64_t n = below > 1 ? findcase(s.store, below - 1, -1, s.cond(), s.f.vars, s.env) : 0;
        // The first gap stops the fill; with fewer than 17 rows filled, findpage builds the page
        // afresh from case 1.
        if (n == 0) break;
        t.rows[static_cast<std::size_t>(i)] = n;
        ++filled;
    }
    if (filled < 17) findpage(s.cond(), s.store, s.f.vars, t.rows, 1, s.env);
    onto_last_case(t);
}

int gocase(Session& s, std::int64_t n) {
    TableState& t = s.t;
    int at = -1;
    // n's row is the one holding n, or the first row holding a larger case right after a smaller
    // one: with rows holding 3 and 7 and n = 5, it is the row of 7.
    for (int i = 0; i < kTableRows && at < 0; ++i) {
        const std::int64_t c = t.rows[static_cast<std::size_t>(i)];
        if (c == n || (i > 0 && c > n && t.rows[static_cast<std::size_t>(i) - 1] > 0 &&
                       t.rows[static_cast<std::size_t>(i) - 1] < n))
            at = i;
    }
    if (at < 0) {
        const std::int64_t count = s.store.count();
        // The new page starts up to five cases before n: n = 20 starts at 15; with 30 cases, n =
        // 40 starts at 25, and with 4 cases it starts at 1.
        std::int64_t a = std::max<std::int64_t>(n - 5, 1);
        if (a > count) a = count < 6 ? 1 : count - 5;
        // The page is made aside: when no case meets the selection from
        // there, the view keeps its rows and its current case, so that
        // what is keyed next still goes to that case.
        RowMap page{};
        findpage(s.cond(), s.store, s.f.vars, page, a, s.env);
        if (page[0] == 0) {
            s.msgbox("No case found with this selection.");
            s.push(key::kCtrlEnd);
            return 0;
        }
        t.rows = page;
        at = 0;
        // Within the first six rows, the current row becomes the first with a case at or past n,
        // or else the last filled row before an empty one.
        for (int i = 0; i <= 5; ++i) {
            const std::int64_t c = t.rows[static_cast<std::size_t>(i)];
            if (c == 0) {
                at = std::max(i - 1, 0);
                break;
            }
            at = i;
            if (c >= n) break;
        }
    }
    t.row = at;
    t.changed = false;
    t.append = false;
    readrow(s);
    return 1;
}

int delpoint(Session& s) {
    TableState& t = s.t;
    const Variable& v = s.var();
    const auto slot = static_cast<std::size_t>(v.slot);
    if (slot >= t.rec.size() || static_cast<std::uint8_t>(t.rec[slot]) == kSlotEmpty) {
        s.bell();
        return 0;
    }
    const std::string answer = s.ask ? s.ask("Delete this data point? (y/n) ") : std::string();
    if (answer.empty() || (answer[0] != 'y' && answer[0] != 'Y')) return 0;
    t.rec[slot] = static_cast<char>(kSlotEmpty);
    t.mark_changed();
    // Only the variable's column changes: it shows the missing code.
    const std::string fresh = rowline(s.f.vars, static_cast<std::size_t>(t.length), t.rec);
    const auto from = static_cast<std::size_t>(v.colpos);
    // The width is cut to what the line holds from colpos: a 50-character line with colpos 45 and
    // width 10 replaces 5 characters.
    const auto width = std::min(static_cast<std::size_t>(v.width), t.line.size() - std::min(from, t.line.size()));
    t.line.replace(from, width, fresh, from, width);
    return 1;
}

}  // namespace zolm::ki
