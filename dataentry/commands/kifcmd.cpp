// The form view's commands for the keys of its key table: moving between
// fields, pages and cases, keying values, saving, and back to the table.
#include "dataentry/commands/kisescmd.h"
#include "dataentry/commands/kisession.h"
#include "dataentry/screens/kicell.h"
#include "dataentry/screens/kiform.h"
#include "dataentry/screens/kikeys.h"
#include "dataentry/screens/kimenu.h"
#include "dataentry/screens/kirows.h"
#include "dataentry/screens/kiwin.h"
#include "dataentry/store/kisave.h"

namespace zolm::ki {

namespace {

void next_case(Session& s) {
    if (s.t.append && !s.t.changed) {
        s.bell();
        return;
    }
    const std::int64_t n = findcase(s.store, s.form.caseno + 1, 1, s.cond(), s.f.vars, s.env);
    if (!s.t.append && s.t.selection && n == 0) {
        s.store.isread(s.form.caseno, s.t.rec);
        s.bell();
        return;
    }
    nextcase(s, n);
}

void previous_case(Session& s) {
    if (s.form.caseno <= 1) {
        s.bell();
        return;
    }
    const std::int64_t n = findcase(s.store, s.form.caseno - 1, -1, s.cond(), s.f.vars, s.env);
    if (s.t.selection && n == 0) {
        s.store.isread(s.form.caseno, s.t.rec);
        s.bell();
        return;
    }
    prevcase(s, n);
}

// Ctrl-Home and Ctrl-End: the first or the last case.
void end_case(Session& s, bool last) {
    const std::int64_t target = last ? s.store.count() : 1;
    if (s.store.count() == 0 || (!s.t.append && s.form.caseno == target)) {
        s.bell();
        return;
    }
    if (s.t.changed && !storeform(s)) return;
    const std::int64_t n = findcase(s.store, target, -1, s.cond(), s.f.vars, s.env);
    if (n > 0 && s.store.isread(n, s.t.rec) == 1) {
        s.form.caseno = n;
        s.t.append = false;
    }
}

// Alt-G: the case of the number asked for (the last one for a larger
// number), or with a selection in force the nearest one before it that
// meets the selection; the shown case stored first when it was changed.
void go_to_case(Session& s) {
    int confirmed = 0;
    const std::int64_t n = asknum("Enter case number", confirmed, s.settings);
    const std::int64_t count = s.store.count();
    if (confirmed != kEditConfirmed || n < 1 || count == 0) return;
    const std::int64_t target = std::min(n, count);
    if (s.t.append || s.form.caseno != target) {
        if (s.t.changed && !storeform(s)) return;
        const std::int64_t found = findcase(s.store, target, -1, s.cond(), s.f.vars, s.env);
        if (found > 0 && s.store.isread(found, s.t.rec) == 1) {
            s.form.caseno = found;
            s.t.append = false;
        }
    }
    if (n > count) s.msgbox("The end of file is reached.");
}

// F2 and Alt-F: the table view's File menu; the chosen commands of the form
// view's own run here, the others in the table view, which then brings the
// form back.
void file_menu(Session& s, const KiWindows& w) {
    MenuContext menu;
    menu.keys = w.keys;
    menu.data = w.data;
    menu.view = kTableView;
    menu.verify = s.f.verify != 0;
    menu.direction = s.f.direction;
    menu.settings = &s.settings;
    menucmd(key::kF2, menu);
    if (curses::pushed_keys() == 0) return;
    const int code = curses::getch();
    s.push(code);
    if (code == key::kF1 || code == key::kF3 || code == key::kAltS || code == key::kAltP || code == key::kAltX ||
        code == key::kAltL)
        return;
    s.push(key::kF6);
    s.return_to_form = true;
}

void field_edit(Session& s, const KiWindows& w, int k) {
    if (s.refuse_keying()) return;
    const FormState& m = s.form;
    const Variable& v = s.var();
    const int r = typevalue(s, w, w.data, m.line, kFormValue, fieldwidth(v), kFormMaxField, k);
    if (r >= 1) {
        s.t.mark_changed();
        if (r == 1) s.push(key::kDown);
    }
}

}  // namespace

void formcmd(Session& s, const KiWindows& w, RunState& run, int k) {
    // The form's current variable is the record's current variable while the form is shown.
    s.f.current = s.form.current;
    switch (k) {
        case key::kDown:
        case key::kEnter:
        case key::kLineFeed:
            fielddown(s);
            break;
        case key::kUp:
            fieldup(s);
            break;
        case key::kPgDn:
            formpage(s, 0);
            break;
        case key::kPgUp:
            formpage(s, 1);
            break;
        case key::kCtrlPgDn:
            next_case(s);
            break;
        case key::kCtrlPgUp:
            previous_case(s);
            break;
        case key::kCtrlEnd:
            end_case(s, true);
            break;
        case key::kCtrlHome:
            end_case(s, false);
            break;
        case key::kDel:
            if (s.refuse_change()) break;
            delpoint(s);
            break;
        case key::kEsc:
        case key::kF6:
            formclose(s);
            break;
        case key::kF7:
        case key::kAltQ:
            s.push(key::kAltQ);
            s.push(key::kF6);
            break;
        case key::kAltS:
            // A file that cannot be saved says why, as the table view's save does.
            if (!s.store.read_only().empty()) {
                s.msgbox(s.store.read_only());
                break;
            }
            s.f.changed = 1;
            if (auto st = save_command(s.f, &s.store, s.settings); !st) {
                s.msgbox(st.message);
                break;
            }
            s.layout_unsaved = false;
            // The case shown is not saved with the others when the case
            // store refused it: said, as the table view's save says it.
            if (s.t.unstored()) s.msgbox(unstored_note(s));
            break;
        case key::kCtrlS:
        case key::kAltF2:
        case key::kAltF3:
        case key::kAltF4:
        case key::kAltO:
        case key::kAltJ:
        case key::kAltV:
        case key::kAltN:
        case key::kAltF9:
            // The table view runs these and then brings the form back.
            s.push(k);
            s.push(key::kF6);
            s.return_to_form = true;
            break;
        case key::kF2:
        case key::kAltF:
            file_menu(s, w);
            break;
        case key::kAltG:
            go_to_case(s);
            break;
        case key::kF4:
            hltitle(w.keys, key::kF4, kTitleSelect, s.settings);
            select_form(s);
            hltitle(w.keys, key::kF4, kTitleNormal, s.settings);
            break;
        case key::kAltI:
            if (s.f.verify) s.bell();
            else if (!s.refuse_change()) insert_case_form(s);
            break;
        case key::kAltW:
            if (s.f.verify) s.bell();
            else if (!s.refuse_change()) delete_case_form(s);
            break;
        case key::kAltP:
            report_command(s, run, k);
            break;
        case key::kAltD:
            option_command(s, w, run, k);
            break;
        case key::kAltC:
            if (s.t.append) {
                s.bell();
                break;
            }
            s.push(key::kPgDn);
            s.push(key::kCtrlEnd);
            break;
        default:
            field_edit(s, w, k);
    }
    s.f.current = s.form.current;
}

}  // namespace zolm::ki
