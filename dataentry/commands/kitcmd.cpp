// The table view's commands for the keys of its key table: moving between
// cells, rows and pages, keying values, saving and quitting.
#include "dataentry/commands/kisescmd.h"
#include "dataentry/commands/kisession.h"
#include "dataentry/commands/kiverflow.h"
#include "dataentry/screens/kiattr.h"
#include "dataentry/screens/kicell.h"
#include "dataentry/screens/kiform.h"
#include "dataentry/screens/kikeys.h"
#include "dataentry/screens/kimenu.h"
#include "dataentry/screens/kirows.h"
#include "dataentry/screens/kiwin.h"
#include "platform/kit/base/trim.h"

namespace zolm::ki {

namespace {

// The case number on the current row; a row with no case holds 0, which is how the page and append
// checks tell an empty row.
std::int64_t row_case(const Session& s) { return s.t.rows[static_cast<std::size_t>(s.t.row)]; }

// Before a move leaves the row: the row committed, or while verifying
// compared with its stored case.
bool may_leave(Session& s) { return s.f.verify ? verleave(s) : commitkeep(s) == 1; }

// Up and Down: the row is left once it may be.
void leave_row(Session& s, int k) {
    if (!verleave(s)) return;
    // rowup and rowdown return 1 only when the row really moved; otherwise the row keeps its state
    // and the store its position.
    const int moved = k == key::kUp ? rowup(s) : rowdown(s);
    if (moved != 1) return;
    // Up always lands on a stored case, so it ends appending; Down may reach the empty row after
    // the last case, which has no case to go to in the store.
    s.t.changed = false;
    if (k == key::kUp) s.t.append = false;
    if (!s.t.append) s.store.isgoto(row_case(s));
}

void page(Session& s, int k) {
    TableState& t = s.t;
    if (!may_leave(s)) return;
    // A bottom row of 0 means the page is not full, so nothing follows it; otherwise findcase
    // searches forward from the case after the bottom one, under the selection, and 0 means no
    // later case meets it.
    if (k == key::kPgDn) {
        const std::int64_t bottom = t.rows[kTableRows - 1];
        if (bottom == 0 || findcase(s.store, bottom + 1, 1, s.cond(), s.f.vars, s.env) == 0) {
            s.bell();
            return;
        }
        pagedown(s);
    } else {
        // A first row at case 1, or 0 on an empty page, has nothing above it; otherwise the search
        // runs backward from the case before it.
        if (t.rows[0] <= 1 || findcase(s.store, t.rows[0] - 1, -1, s.cond(), s.f.vars, s.env) == 0) {
            s.bell();
            return;
        }
        pageup(s);
    }
    t.changed = false;
    // After a page move the current row may land on an empty row, which is then keyed as a new
    // case.
    t.append = row_case(s) == 0;
    readrow(s);
}

void top_of_file(Session& s) {
    TableState& t = s.t;
    // An empty store bells before may_leave, so a row being keyed is not committed by a move that
    // cannot happen.
    if (s.store.count() == 0) {
        s.bell();
        return;
    }
    if (!may_leave(s)) return;
    // The page is refilled from case 1 under the selection only when it does not already start
    // there.
    if (t.rows[0] != 1) findpage(s.cond(), s.store, s.f.vars, t.rows, 1, s.env);
    t.row = 0;
    t.append = false;
    t.changed = false;
    readrow(s);
}

void end_of_file(Session& s) {
    TableState& t = s.t;
    if (t.append || s.store.count() == 0) {
        s.bell();
        return;
    }
    if (t.selection) {
        s.msgbox("Clear selection condition first (F4 then Alt C).");
        return;
    }
    if (!may_leave(s)) return;
    // The selection text is blanked and the page shows only the last case, with empty rows below
    // it: with 120 cases, the first row holds case 120 and every other row 0.
    s.f.selection.assign(kSelectionWidth, ' ');
    t.rows.fill(0);
    t.rows[0] = s.store.count();
    t.row = 0;
    t.changed = false;
    readrow(s);
}

void go_to_case(Session& s) {
    int confirmed = 0;
    const std::int64_t n = asknum("Enter case number", confirmed, s.settings);
    // Only a confirmed number of at least 1 goes on; the row is committed before the count is
    // read, so an empty store returns after that commit.
    if (confirmed != kEditConfirmed || n < 1) return;
    if (!may_leave(s)) return;
    const std::int64_t count = s.store.count();
    if (count == 0) return;
    // Past the end: the last case that meets the selection, the rows
    // leading up to it.
    const std::int64_t last = n > count ? findcase(s.store, count, -1, s.cond(), s.f.vars, s.env) : n;
    // With 50 cases and 80 asked, the backward search from case 50 gives the last case meeting the
    // selection, say 47; if none meets it (0), case 50 itself is shown.
    gocase(s, last > 0 ? last : count);
    if (n > count) s.msgbox("The end of file is reached.");
}

void right(Session& s) {
    // At the last variable the two pushed keys end on the first variable of the next row.
    if (s.f.current + 1 >= s.f.vars.size()) {
        s.push(key::kDown);
        s.push(key::kHome);
        return;
    }
    moveright(s);
}

void left(Session& s) {
    if (s.f.current == 0 && s.t.offset == 0) {
        // At the first cell there is no previous row on case 1, or on a new row of an empty store;
        // otherwise the pushed keys end on the previous row, at its last variable when there is
        // more than one.
        if ((!s.t.append && row_case(s) <= 1) || (s.t.append && s.store.count() == 0)) {
            s.bell();
            return;
        }
        s.push(key::kUp);
        if (s.f.vars.size() > 1) s.push(key::kEnd);
        return;
    }
    moveleft(s);
}

// Autosave counts the rows that values were keyed into; while verifying
// nothing keyed is stored, so there is nothing to save.
void count_move(Session& s, const RunState& run) {
    // Moves counts row changes, not values keyed.
    if (s.t.row != s.last_row) {
        s.last_row = s.t.row;
        ++s.moves;
    }
    // The mark is set again on the first call after an autosave. With the mark at 3, the Alt-S is
    // pushed once moves reach 13.
    if (!s.mark_set) {
        s.move_mark = s.moves;
        s.mark_set = true;
    }
    if (run.autosave.on && !s.f.verify && s.moves - s.move_mark > 9) {
        s.push(key::kAltS);
        s.mark_set = false;
    }
}

// Ctrl-Up: the variables' names are typed over the header line, one after
// the other (Right and Left move on, the editing starts again there).
void edit_header(Session& s, const KiWindows& w) {
    if (s.f.verify) {
        s.bell();
        return;
    }
    TableState& t = s.t;
    const Settings& st = s.settings;
    puttext(w.status, 0, 32, "", 7, kTitleNormal, st);
    for (;;) {
        Variable& v = s.f.vars[s.f.current];
        // The cell is cut at the screen's right edge, so a name is shown and edited only in the
        // part that fits.
        const int width = std::min(v.width, kScreenWidth - t.scol);
        const auto cell = [&] {
            return t.header.substr(static_cast<std::size_t>(v.colpos), static_cast<std::size_t>(width));
        };
        puttext(w.status, 1, t.scol, cell(), width, kTitleSelect, st);
        curses::wrefresh(w.status);
        const int k = curses::getch();
        if (k == key::kLeft || k == key::kRight) {
            // The arrow runs first, then the editing goes on at the new variable.
            curses::ungetch(key::kCtrlUp);
            curses::ungetch(k);
            return;
        }
        // These keys end the editing and are handed back to run as commands.
        if (k == key::kEsc || k == key::kF7 || k == key::kAltA) {
            curses::ungetch(k);
            return;
        }
        if (k == key::kDown || k == key::kCtrlDown) return;
        // Keys outside printable ASCII are ignored and the editing stays on this cell.
        if (k < 32 || k > 126) continue;
        // The buffer starts blank at the variable's width, and the typed key is pushed back so
        // that editname takes it as the first character.
        std::string name(static_cast<std::size_t>(v.width), ' ');
        curses::ungetch(k);
        curses::curs_set(1);
        const int r = editname(w.status, 1, t.scol, name, 20, width, kTitleSelect, st);
        curses::curs_set(0);
        if (r == 1) {
            // Padded to 20 and then trimmed, the name keeps no trailing blanks; an empty result
            // leaves the old name, though the header is built again.
            name.resize(20, ' ');
            name.resize(kit::trim_right(name).size());
            // Two variables of one name (case ignored) could not be told
            // apart by an expression: the name stays, and the editing goes
            // on at this variable, as the attribute form refuses it.
            if (!name.empty() && findname(name, s.f.vars, s.f.current)) {
                msgbox("The variable name is in use.", st);
            } else {
                if (!name.empty()) {
                    v.name = name;
                    s.f.changed = 1;
                }
                t.header = header_line(s.f.vars, t.length);
                // The Right pushed back is read by this loop on its next turn, which hands it over
                // with Ctrl-Up, so the editing goes on at the next variable.
                if (s.f.current + 1 < s.f.vars.size()) curses::ungetch(key::kRight);
            }
        }
        // The cell goes back to the normal style after each key, including a refused name.
        puttext(w.status, 1, t.scol, cell(), width, kTitleNormal, st);
    }
}

void cell_edit(Session& s, const KiWindows& w, const RunState& run, int k) {
    if (s.refuse_keying()) return;
    // Keyed again, a case keeps its identification values.
    if (s.f.verify && s.var().id == 1 && !s.pending) {
        s.bell();
        return;
    }
    const int r = cellentry(s, w, k);
    // A result of 1 or more means the value was taken; only 1 moves on in the keying direction,
    // and a result below 1 still counts toward autosave.
    if (r >= 1) {
        s.pending = false;
        s.t.mark_changed();
        if (r == 1) s.push(s.f.direction == 1 ? key::kRight : key::kDown);
    }
    count_move(s, run);
}

}  // namespace

void tablecmd(Session& s, const KiWindows& w, RunState& run, int k) {
    switch (k) {
        case key::kEsc:
        case key::kF7:
        case key::kAltQ:
        case key::kF11:
            quitsession(s);
            break;
        case key::kEnter:
        case key::kLineFeed:
            // Enter moves across the row when the direction is 1, down the column otherwise.
            s.push(s.f.direction == 1 ? key::kRight : key::kDown);
            break;
        case key::kF6:
            formopen(s, w);
            break;
        case key::kDown:
        case key::kUp:
            leave_row(s, k);
            // At debug level 1 each Down waits for a key after its heap-check printout.
            if (k == key::kDown && run.debug == 1) {
                debugout("line down", "heap check 1 in line down\n");
                curses::getch();
            }
            break;
        case key::kRight:
            right(s);
            break;
        case key::kLeft:
            left(s);
            break;
        case key::kHome:
            movehome(s);
            // Home and End keep the store on the row's case, except on a new row, which has none.
            if (!s.t.append) s.store.isgoto(row_case(s));
            break;
        case key::kEnd:
            moveend(s);
            if (!s.t.append) s.store.isgoto(row_case(s));
            break;
        case key::kPgDn:
        case key::kPgUp:
            page(s, k);
            break;
        case key::kCtrlHome:
            top_of_file(s);
            break;
        case key::kCtrlEnd:
            end_of_file(s);
            break;
        case key::kCtrlUp:
            if (s.refuse_change()) break;
            edit_header(s, w);
            break;
        case key::kAltC:
            if (s.f.verify) {
                s.bell();
                break;
            }
            // The two pushed keys lead to the last case and then to the empty row after it.
            s.push(key::kDown);
            s.push(key::kCtrlEnd);
            break;
        case key::kDel:
            if (s.refuse_change()) break;
            delpoint(s);
            break;
        case key::kAltG:
            go_to_case(s);
            break;
        case key::kAltS:
            savecontinue(s);
            break;
        case key::kAltW:
        case key::kAltI:
        case key::kAltR:
        case key::kAltM:
        case key::kAltY:
        case key::kAltA:
        case key::kAltT:
        case key::kAltK:
            // These commands change the cases or definitions, so they are refused while verifying
            // and wherever refuse_change refuses changes.
            if (s.f.verify) {
                s.bell();
                break;
            }
            if (s.refuse_change()) break;
            if (k == key::kAltW) delete_case_table(s);
            else if (k == key::kAltI) insert_case_table(s);
            else if (k == key::kAltA) change_attributes(s);
            else if (k == key::kAltT) transform(s);
            else if (k == key::kAltK) crosschecks(s);
            else variable_command(s, k);
            break;
        case key::kAltB:
            goto_variable(s);
            break;
        case key::kF4:
            // The F4 title stays highlighted for as long as the selection dialog runs.
            hltitle(w.keys, key::kF4, kTitleSelect, s.settings);
            select_table(s);
            hltitle(w.keys, key::kF4, kTitleNormal, s.settings);
            break;
        case key::kCtrlS:
            save_as(s, run.kept);
            break;
        case key::kAltF2:
        case key::kAltF3:
        case key::kAltF4:
        case key::kAltF5:
        case key::kAltF6:
            report_command(s, run, k);
            break;
        case key::kAltO:
        case key::kAltN:
        case key::kAltF9:
            switch_file(s, w, k);
            break;
        case key::kAltF8:
            read_definitions(s);
            break;
        case key::kAltJ:
            if (s.refuse_change()) break;
            import_cases(s, run);
            break;
        case key::kAltV:
            verify(s);
            break;
        case key::kAltZ:
        case key::kAltF7:
        case key::kAltU:
        case key::kAltD:
        case key::kAltMinus:
        case key::kAltF1:
            option_command(s, w, run, k);
            break;
        case key::kCtrlF1:
            debug_step(run.debug);
            break;
        default:
            // Any other key is taken as keying into the current cell.
            cell_edit(s, w, run, k);
    }
}

}  // namespace zolm::ki
