// The session's commands that reach the case, variable, selection, report,
// export and option routines: each asks what it needs in the session's
// dialogs, calls the routine, and leaves the table state (columns, rows,
// record and case line) as the next redraw of the view expects it.
#pragma once

#include "dataentry/screens/kidraw.h"
#include "dataentry/screens/kitable.h"

namespace zolm::ki {

// The table state laid out again after the variables or cases changed: the
// columns and header, the current variable kept visible, the current row's
// case read again (a new row emptied to the new record length) and the
// shown identification variable.
void relayout(Session& s);

// Table view: Alt-W delete the current case after its question, Alt-I insert
// an empty case before it.
void delete_case_table(Session& s);
void insert_case_table(Session& s);
// Form view: Alt-W delete the shown case after its question, Alt-I insert an
// empty case before it.
void delete_case_form(Session& s);
void insert_case_form(Session& s);

// Alt-R add, Alt-M insert, Alt-Y delete a variable; Alt-A the current
// variable's attribute form; Alt-B go to a variable by number.
void variable_command(Session& s, int key);
void change_attributes(Session& s);
void goto_variable(Session& s);

// Alt-T the transformation; Alt-K the cross-check editor.
void transform(Session& s);
void crosschecks(Session& s);

// F4: the selection dialog of the table view or of the form view.
void select_table(Session& s);
void select_form(Session& s);

// Ctrl-S: a copy of the data file under a new name; the session goes on
// with the old one. The files it replaces are kept as the exports keep
// theirs, in kept (kireplace.h), and a message names the copies.
void save_as(Session& s, KeptCopies& kept);
// Alt-F2 description file, Alt-F3 text export, Alt-F4 port file, Alt-F5
// printed description, Alt-F6 printed table listing, Alt-P printed
// standard-form listing. A print file of another's under its name (one
// this run did not write) is replaced only when the user says so.
void report_command(Session& s, RunState& run, int key);

// Alt-O, Alt-N, Alt-F9: the session goes on with another data file (one
// chosen, one created, or one made from a port file whose cases are
// imported next), after the question whether to save the one open.
void switch_file(Session& s, const KiWindows& w, int key);
// Alt-F8: the definitions of another data file for the open cases; refused
// when their case record length differs from the open cases'.
void read_definitions(Session& s);
// Alt-J: cases appended from a text file, or from the port file the data
// file was just made from; the file is then saved and shown from its top.
// An error file of another's (one this run did not write) is replaced only
// when the user says so.
void import_cases(Session& s, RunState& run);

// Alt-Z, Alt-F7, Alt-U, Alt-D, Alt-minus and Alt-F1.
void option_command(Session& s, const KiWindows& w, RunState& run, int key);

}  // namespace zolm::ki
