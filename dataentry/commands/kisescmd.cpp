#include "dataentry/commands/kisescmd.h"

#include <algorithm>
#include <utility>

#include "dataentry/commands/kidos.h"
#include "dataentry/commands/kiverflow.h"
#include "dataentry/logic/kicase.h"
#include "dataentry/logic/kidatafile.h"
#include "dataentry/logic/kiimport.h"
#include "dataentry/logic/kiown.h"
#include "dataentry/logic/kireport.h"
#include "dataentry/logic/kiselect.h"
#include "dataentry/logic/kitrans.h"
#include "dataentry/logic/kivarcmd.h"
#include "dataentry/screens/kiattr.h"
#include "dataentry/screens/kicolor.h"
#include "dataentry/screens/kiform.h"
#include "dataentry/screens/kikeys.h"
#include "dataentry/screens/kiopen.h"
#include "dataentry/screens/kioption.h"
#include "dataentry/screens/kiportask.h"
#include "dataentry/screens/kireplace.h"
#include "dataentry/screens/kirows.h"
#include "dataentry/screens/kitext.h"
#include "dataentry/screens/kiwin.h"
#include "dataentry/screens/kixcheck.h"
#include "dataentry/store/kidch.h"
#include "dataentry/store/kifamily.h"
#include "dataentry/store/kikept.h"
#include "dataentry/store/kiport.h"
#include "dataentry/store/kisave.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/processes/printer.h"

namespace zolm::ki {

namespace {

// The yes/no prompt box of the session: true for y or Y.
bool ask_yes(Session& s, std::string_view question) {
    std::string answer;
    if (askline(7, 10, 40, question, answer, 1, s.settings) != 1 || answer.empty()) return false;
    return answer[0] == 'y' || answer[0] == 'Y';
}

// Commands that change the variables run on a stored row: a row keyed is
// stored first (a refusal ends the command); on the new row after stored
// cases the key runs again once Up has left it.
bool again_after_up(Session& s, int key) {
    if (commitkeep(s) != 1) return true;
    if (!s.t.append || s.store.count() == 0) return false;
    s.push(key);
    s.push(key::kUp);
    return true;
}

// The printed reports' printer check: a printer that is not ready asks
// whether to go on all the same (the description takes "y", the listings
// "y" or "Y"); the answer is not checked again.
bool printer_check(Session& s, bool listing) {
    // Without a print command the copy would only be kept in a file.
    if (kit::printer_ready()) return true;
    std::string answer;
    if (askline(7, 10, 40, listing ? "Printer not ready. try again? (y/n)" : "Printer not ready. continue? (y/n)",
                answer, 1, s.settings) != 1 ||
        answer.empty())
        return false;
    return answer[0] == 'y' || (listing && answer[0] == 'Y');
}

// After the case records took a new slot layout: the case file and the
// definition file that describes it are written together at once, so that
// the two agree on disk whatever comes next (cases not saved before are
// part of it). When that fails the files on disk stay as they were, and a
// quit without saving must not write the new definitions alone.
void write_layout(Session& s, int reclen_before) {
    if (s.f.reclen == reclen_before) return;
    if (auto st = save_files(&s.f, &s.store); !st) {
        s.layout_unsaved = true;
        s.msgbox(st.message);
        return;
    }
    s.layout_unsaved = false;
}

void show_result(Session& s, const ReportResult& r) {
    for (const std::string& m : r.messages) s.msgbox(m);
}

// Runs the attribute form on a variable that is not in the list yet: it is
// put last while the form runs (its name is checked against the others).
std::optional<Variable> define_new(Session& s) {
    s.f.vars.push_back(newvar(s.f));
    const std::size_t at = s.f.vars.size() - 1;
    const int r = attrform(s.f, at, 1, s.settings);
    Variable v = s.f.vars[at];
    s.f.vars.pop_back();
    if (r == 0) return std::nullopt;
    return v;
}

// The form view's case read again after the cases changed under it.
void read_form_case(Session& s) {
    if (s.form.caseno >= 1 && s.form.caseno <= s.store.count() && s.store.isread(s.form.caseno, s.t.rec) == 1) {
        s.t.append = false;
    } else {
        s.form.caseno = s.store.count() + 1;
        s.t.append = true;
        s.t.rec = s.blank_record();
    }
    s.t.changed = false;
}

// Deleting a new case only empties it: false when nothing was keyed.
bool empty_new_case(Session& s) {
    if (!s.t.changed) return false;
    s.t.rec = s.blank_record();
    s.t.changed = false;
    return true;
}

// An empty case is inserted only before a stored case and without a
// selection in force.
bool may_insert(Session& s) {
    if (s.t.append) {
        s.bell();
        return false;
    }
    if (s.t.selection) {
        s.msgbox("Must clear selection first (use F4 and Alt C).");
        return false;
    }
    return true;
}

// The selection dialog on text: false when left without a new condition.
bool ask_selection(Session& s, std::string& text) {
    return askexpr(text, kSelectionWidth, " Enter select condition ",
                   " Press <Enter> to process, <Alt> <C> to clear, <Esc> to cancel ", s.settings) == kEditConfirmed;
}

}  // namespace

void relayout(Session& s) {
    TableState& t = s.t;
    if (s.f.current >= s.f.vars.size()) s.f.current = s.f.vars.empty() ? 0 : s.f.vars.size() - 1;
    if (t.first >= s.f.vars.size()) t.first = 0;
    t.offset = s.f.vars.empty() ? 0 : s.f.vars[t.first].colpos;
    setcols(s);
    if (!s.f.vars.empty()) colvisible(s, s.f.current, t.scol);
    if (t.rec.size() != static_cast<std::size_t>(s.f.reclen)) t.rec = s.blank_record();
    readrow(s);
    t.idvar = firstid(s.f);
    t.status_dirty = true;
}

void delete_case_table(Session& s) {
    if (!ask_yes(s, "Delete this case? (y/n)")) return;
    TableState& t = s.t;
    if (t.append) {
        empty_new_case(s);
        readrow(s);
        return;
    }
    const int r = delcase_table(s.f, s.store, t.selection, t.rows, t.row, s.env);
    if (r < 0) return;
    t.selection_shown = t.selection.has_value();
    t.changed = false;
    if (r == 2 || t.rows[static_cast<std::size_t>(t.row)] == 0) {
        t.append = true;
        t.rec = s.blank_record();
    } else {
        s.store.isgoto(t.rows[static_cast<std::size_t>(t.row)]);
    }
    readrow(s);
}

void insert_case_table(Session& s) {
    TableState& t = s.t;
    if (!may_insert(s)) return;
    if (t.changed) {
        if (reqmiss(t.rec, s.f.vars) != 0) {
            s.bell();
            s.bell();
            return;
        }
        if (commitkeep(s) != 1) return;
    }
    const std::int64_t before = t.rows[static_cast<std::size_t>(t.row)];
    if (inscase(s.f, s.store, t.selection, before, &t.rows, t.row, s.env) != 1) return;
    s.f.no_cases = 0;
    t.append = false;
    t.changed = false;
    readrow(s);
}

void delete_case_form(Session& s) {
    if (!ask_yes(s, "Delete this case? (y/n)")) return;
    TableState& t = s.t;
    if (t.append) {
        if (!empty_new_case(s)) s.bell();
        return;
    }
    const int r = delcase_form(s.f, s.store, t.selection, s.form.caseno, s.env);
    if (r < 0) return;
    t.selection_shown = t.selection.has_value();
    if (r == 2) s.form.caseno = 0;
    read_form_case(s);
}

void insert_case_form(Session& s) {
    TableState& t = s.t;
    if (!may_insert(s)) return;
    if (t.changed && !storeform(s)) return;
    if (inscase(s.f, s.store, t.selection, s.form.caseno, nullptr, 0, s.env) != 1) return;
    read_form_case(s);
}

void variable_command(Session& s, int key) {
    if (again_after_up(s, key)) return;
    const int reclen = s.f.reclen;
    kit::Status st;
    if (key == key::kAltY) {
        if (s.f.vars.size() < 2) {
            s.bell();
            return;
        }
        if (!ask_yes(s, "Delete highlighted variable? (y/n) ")) return;
        st = delvar(s.f, &s.store);
    } else {
        auto v = define_new(s);
        if (!v) return;
        const std::size_t before = s.f.vars.size();
        st = key == key::kAltR ? addvar(s.f, &s.store, std::move(*v)) : insvar(s.f, &s.store, std::move(*v));
        // The view moves to the new last column.
        if (st && key == key::kAltR && s.f.vars.size() > before) s.push(key::kEnd);
    }
    if (!st) s.msgbox(st.message);
    else write_layout(s, reclen);
    relayout(s);
}

void change_attributes(Session& s) {
    const std::size_t at = s.f.current;
    if (at >= s.f.vars.size()) return;
    if (commitkeep(s) != 1) return;
    const int reclen = s.f.reclen;
    const Variable old = s.f.vars[at];
    bool next = false;
    const int bits = attrform(s.f, at, s.store.count() == 0 ? 1 : 0, s.settings, &next);
    if (s.defining && !next) {
        // The definitions of a new file are done: the first case is keyed
        // from its first variable on.
        s.defining = false;
        s.push(key::kHome);
    }
    if (bits == 0) return;
    Variable edited = s.f.vars[at];
    s.f.vars[at] = old;
    if (auto st = chgattr(s.f, &s.store, at, std::move(edited), bits); !st) s.msgbox(st.message);
    else write_layout(s, reclen);
    relayout(s);
}

void goto_variable(Session& s) {
    int confirmed = 0;
    const long n = asknum("Enter variable number", confirmed, s.settings);
    if (confirmed != kEditConfirmed) return;
    s.f.current = gotovar(s.f, n);
    colvisible(s, s.f.current, s.t.scol);
}

void transform(Session& s) {
    if (again_after_up(s, key::kAltT)) return;
    std::string text(kExprTransform, ' ');
    for (;;) {
        const int r = askexpr(text, kExprTransform, " Enter Transformation Expression",
                              " Press <Enter> to process, <Esc> to cancel ", s.settings);
        if (r != kEditConfirmed) return;
        if (text.find_first_not_of(' ') == std::string::npos) continue;
        if (transform_check(text, s.f.vars, s.env)) break;
        showenv(s.env, s.settings);
    }
    if (transform_run(text, s.f, s.store, s.env) < 0) s.msgbox(s.store.message());
    s.t.changed = false;
    readrow(s);
}

void crosschecks(Session& s) {
    xcheck(s.f, s.settings);
    s.f.changed = 1;
}

void select_table(Session& s) {
    TableState& t = s.t;
    std::string text = seltext(s.f.selection);
    for (;;) {
        if (!ask_selection(s, text)) return;
        // The rows change under the selection: the row keyed is stored
        // first, as a move off it stores it (verifying, it is compared).
        if (!(s.f.verify ? verleave(s) : commitkeep(s) == 1)) return;
        const std::int64_t row0 = t.rows[0] > 0 ? t.rows[0] : 1;
        const int r = selcond_table(s.f, t.selection, &s.store, text, t.rows, row0, s.env);
        if (r == 0) return;
        if (r == 1) break;
        showenv(s.env, s.settings);
    }
    t.selection_shown = t.selection.has_value();
    t.selection_stored = false;
    if (t.selection) t.row = 0;
    t.changed = false;
    t.append = t.rows[static_cast<std::size_t>(t.row)] == 0;
    if (t.append) t.rec = s.blank_record();
    else s.store.isgoto(t.rows[static_cast<std::size_t>(t.row)]);
    readrow(s);
}

void select_form(Session& s) {
    TableState& t = s.t;
    std::string text = seltext(s.f.selection);
    for (;;) {
        if (!ask_selection(s, text)) return;
        // The case shown is read again under the selection: a changed one
        // is stored first.
        if (t.changed && !s.f.verify && !storeform(s)) return;
        const int r = selcond_form(s.f, t.selection, &s.store, text, s.form.caseno, s.env);
        if (r >= 0) break;
        showenv(s.env, s.settings);
    }
    t.selection_shown = t.selection.has_value();
    t.selection_stored = false;
    read_form_case(s);
}

void save_as(Session& s, KeptCopies& kept) {
    if (s.f.verify) {
        s.bell();
        return;
    }
    std::string name;
    if (askline(7, 10, 40, "Enter a file name:", name, static_cast<int>(kit::kMaxPathName), s.settings, 25) != 1 ||
        name.empty())
        return;
    // The type typed after the name is cut off; the folders before it
    // ("../data/", "dir.d/") are the person's own and kept whole.
    if (const std::string cut = without_type(name); cut != name) {
        s.msgbox("File name's extension is truncated.");
        name = cut;
        // A type alone (".KIA", "dir/.x") leaves no name.
        if (lacks_own_name(name)) {
            s.msgbox("The file name is not given.");
            return;
        }
    }
    const int checked = fncheck(name);
    if (checked < 0 || name.empty() || lacks_own_name(name)) {
        s.msgbox("The file name is not given.");
        return;
    }
    if (checked > 0) s.msgbox("File name is truncated because of error.");
    if (commitkeep(s) != 1) return;
    // The copy: the definitions and the cases under the new name; the
    // session keeps the old file and its changed marks.
    DataFile copy = s.f;
    copy.name = name;
    copy.changed = 1;
    copy.cases = s.store.count();
    // A data file that another program has open is refused, as Open
    // refuses it: that program would lose this copy at its next save, or
    // this copy its cases. The lock is held while the copy is written.
    kit::WorkLock held;
    if (auto st = take_data_file(held, s.owner, copy.name); !st) {
        s.msgbox(st.message);
        return;
    }
    // A data file under the name is replaced only when the person says so;
    // its old files are kept aside first, under names a message gives.
    const std::string dch = definition_path(copy), kia = case_path(copy);
    // A name of the copy's (its files and their previous copies) that is,
    // or leads through a link to, one of the package's own files is
    // refused before anything is asked.
    for (const std::string& name : {dch, previous_copy(dch, ".DAK"), kia, previous_copy(kia, ".BAK")}) {
        const std::string local = kit::local_name(name).value_or(name);
        if (const auto refused = kit::own_refusal(local, local, kit::FileKind::data_file)) {
            s.msgbox(*refused);
            return;
        }
    }
    // Nor does the copy go into the open data file's files, or one of its
    // files into another of them, through a link.
    const std::string copies[] = {dch, previous_copy(dch, ".DAK"), kia, previous_copy(kia, ".BAK")};
    for (std::size_t i = 0; i < std::size(copies); ++i) {
        if (is_own_family(copies[i], s.f)) {
            s.msgbox(copies[i] + " is a file of the open data file: it is not written.");
            return;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (kit::same_file(copies[i], copies[j])) {
                s.msgbox(copies[i] + " is " + copies[j] + " by another name: the data file is not written.");
                return;
            }
        }
    }
    // The old files are kept as exports keep the files they replace: as
    // NAME.DCH.BAK and NAME.KIA.BAK, or under the next free names, never in
    // place of the data file's previous copies (NAME.DAK, NAME.BAK: the next
    // save of NAME replaces them) nor of a file this run did not keep there.
    // A file there that its owner made read-only, or a copy's name taken by
    // one, is left as it is: said before any question.
    std::vector<KeptAside> aside;
    std::vector<std::string> shown;
    for (const std::string& file : {dch, kia}) {
        const auto found = kit::resolve_name(file);
        if (!found) continue;
        auto refused = kit::read_only_refusal(file, *found);
        if (!refused && kit::regular_target(*found).ok) {
            const std::string to = free_copy_name(*found, kept);
            if (to.empty()) {
                s.msgbox("Every name for the copy of " + file + " holds a file already: the data file is not written.");
                return;
            }
            refused = kept_refusal(file, to);
            aside.push_back({*found, to});
            shown.push_back(file);
        }
        if (refused) {
            s.msgbox(*refused);
            return;
        }
    }
    if ((kit::file_exists(dch) || kit::file_exists(kia)) &&
        !ask_yes(s, "Replace the data file " + copy.name + "? (y/n)"))
        return;
    if (auto st = save_copy(copy, s.store, kia, aside); !st) {
        s.msgbox(st.message);
        return;
    }
    // Where each old file went is said: neither is where a save keeps one.
    std::string said;
    for (std::size_t i = 0; i < aside.size(); ++i) {
        note_copy(kept, shown[i], aside[i].from, aside[i].to);
        said += (said.empty() ? "The old " : ", the old ") + shown[i] + " is kept as " + aside[i].to;
    }
    if (!said.empty()) s.msgbox(said + ".");
}

namespace {

// Whether the import's error file is refused whatever the person answers:
// it is, or leads to, a file of the package's or of the data file open, or
// its owner made it read-only. Said at once, before any question.
bool error_file_refused(Session& s) {
    const std::string local = kit::local_name(kErrorFile).value_or(kErrorFile);
    if (const auto refused = kit::own_refusal(local, local, kit::FileKind::person)) {
        s.msgbox(*refused);
        return true;
    }
    if (const auto refused = family_refusal(kErrorFile, s.f)) {
        s.msgbox(*refused + " The import did not run.");
        return true;
    }
    if (read_only_own_name(kErrorFile, kErrorFile)) {
        s.msgbox(std::string(kErrorFile) + " is read-only: the import did not run.");
        return true;
    }
    return false;
}

// Whether the import may write its error file: it is not refused, and
// nothing is there, or an error file of ki's (this run's or an earlier
// one's, told by its lines), or the person says the file found there may be
// replaced. "n" says that the import did not run.
bool error_file_free(Session& s) {
    if (error_file_refused(s)) return false;
    const FoundFile found = error_file_found(kErrorFile);
    if (found == FoundFile::none || found == FoundFile::own) return true;
    if (ask_yes(s, replace_found_question(kErrorFile))) return true;
    s.msgbox(std::string(kErrorFile) + " was not replaced: the import did not run.");
    return false;
}

// Whether a printed report's scratch file is refused whatever the person
// answers: it is, or leads to, a file of the package's or of the data file
// open, or its owner made it read-only. Said at once, before any question.
bool scratch_refused(Session& s, const char* name) {
    const std::string local = kit::local_name(name).value_or(name);
    if (const auto refused = kit::own_refusal(local, local, kit::FileKind::person)) {
        s.msgbox(*refused);
        return true;
    }
    if (const auto refused = family_refusal(name, s.f)) {
        s.msgbox(*refused + " Nothing was printed.");
        return true;
    }
    if (read_only_own_name(name, name)) {
        s.msgbox(std::string(name) + " is read-only: nothing was printed.");
        return true;
    }
    return false;
}

// Whether a printed report may write its scratch file (not refused):
// nothing is there, or the file this run wrote, or one ki wrote (an earlier
// run's, told by its contents), or the person says the file found there may
// be replaced. "n" says that nothing was printed.
bool scratch_free(Session& s, const WrittenFiles& written, const char* name, PrintedReport report) {
    if (written.ours(name)) return true;
    const FoundFile found = print_file_found(name, report);
    if (found == FoundFile::none || found == FoundFile::own) return true;
    if (ask_yes(s, replace_found_question(name))) return true;
    s.msgbox(std::string(name) + " was not replaced: nothing was printed.");
    return false;
}

// A printed report through its scratch file: a scratch file that cannot be
// written is said first; then asked for when the printer is not ready and
// when the scratch file's name is taken by a file not ki's.
template <typename Print>
void print_command(Session& s, RunState& run, bool listing, const char* scratch, PrintedReport report, Print print) {
    if (scratch_refused(s, scratch) || !printer_check(s, listing) || !scratch_free(s, run.written, scratch, report))
        return;
    const ReportResult r = print();
    if (r.written) run.written.note(scratch);
    show_result(s, r);
}

}  // namespace

void report_command(Session& s, RunState& run, int key) {
    const bool exports = key == key::kAltF2 || key == key::kAltF3 || key == key::kAltF4;
    if (exports && s.f.verify) {
        s.bell();
        return;
    }
    std::string name;
    kit::WorkLock held;  // a data file named by an export, while it is written
    switch (key) {
        case key::kAltF2:
            if (askline(7, 10, 40, "Enter name of description file:", name, static_cast<int>(kit::kMaxPathName),
                        s.settings, 25) == 1 &&
                may_write_typed(name, s.f, s.owner, held, s.settings, run.kept)) {
                const ReportResult r = descask(s.f, name);
                held.release();
                show_result(s, r);
                say_kept(run.kept, s.settings);
            }
            break;
        case key::kAltF3:
            if (askline(7, 10, 40, "Enter a file name:", name, static_cast<int>(kit::kMaxPathName), s.settings, 25) ==
                    1 &&
                may_write_typed(name, s.f, s.owner, held, s.settings, run.kept)) {
                const ReportResult r = saveascii(s.f, &s.store, name, s.cond(), s.env);
                held.release();
                show_result(s, r);
                say_kept(run.kept, s.settings);
            }
            break;
        case key::kAltF4: {
            if (commitkeep(s) != 1) return;
            const CaseFilter filter = selfilter(s.cond(), s.f.vars, s.env);
            askport(s.f, &s.store, filter, s.owner, s.settings, run.kept);
            break;
        }
        case key::kAltF5:
            print_command(s, run, false, kDescScratch, PrintedReport::description, [&s] { return descprint(s.f); });
            break;
        case key::kAltF6:
            print_command(s, run, true, kTableScratch, PrintedReport::table,
                          [&s] { return printtable(s.f, &s.store, s.cond(), s.env); });
            break;
        case key::kAltP:
            print_command(s, run, true, kFormScratch, PrintedReport::form,
                          [&s] { return printform(s.f, &s.store, s.cond(), s.env); });
            break;
        default:
            break;
    }
    // The listings read other cases: the current one is made current again.
    if (!s.t.append && s.t.rows[static_cast<std::size_t>(s.t.row)] > 0)
        s.store.isgoto(s.t.rows[static_cast<std::size_t>(s.t.row)]);
}

namespace {

// Names tried for the data file made from a port file.
constexpr int kMaxPortNames = 1000;

// The port file asked for by Alt-F9 and the name of the data file made from
// it: the port file's CODE, with "&" as its last character (of 8) or
// appended when a data file of that name exists. Empty when cancelled.
std::string ask_port_source(Session& s) {
    std::string port;
    if (askline(7, 10, 40, "Enter name of zolm port file:", port, static_cast<int>(kit::kMaxPathName), s.settings,
                25) != 1 ||
        port.empty())
        return {};
    const int checked = fncheck(port);
    if (checked < 0 || port.empty()) {
        s.msgbox("File name is not given.");
        return {};
    }
    if (checked > 0) s.msgbox("File name is truncated because of error.");
    if (!kit::file_exists(port)) {
        s.msgbox("The save file does not exist.");
        return {};
    }
    // A data file is never written over: the name is the port file's CODE,
    // else NAME& (the eighth character of a name of 8 made "&"), else
    // NAME&1, NAME&2 ... whichever has no file of a data file's family
    // (definition file, case file, previous copies) standing.
    const std::string code = splitpath(port);
    std::string amp = code;
    if (amp.size() >= 8) amp[7] = '&';
    else amp += '&';
    std::string name = code;
    for (int n = 0; family_standing(name); ++n) {
        if (n == kMaxPortNames) {
            s.msgbox("There is no free name for a data file of " + code + ".");
            return {};
        }
        name = n == 0 ? amp : amp + std::to_string(n);
    }
    s.port_name = port;
    return name;
}

// The data file made from the port file s.port_name under name.
std::optional<DataFile> make_from_port(Session& s, const std::string& name) {
    DataFile f;
    f.name = name;
    f.no_cases = 1;
    f.direction = 1;
    int state = 1;
    getport(f, state, s.port_name);
    if (state < 0) {
        s.port_state = 0;
        s.msgbox("Error in the save file.");
    }
    // Cases that cannot be imported whole are refused before a data file is
    // made for them: the open file stays open, and nothing is left behind.
    if (state >= 0) {
        if (const auto cut = port_cut(s.port_name, f.vars.size())) {
            s.port_state = 0;
            s.msgbox(*cut);
            return std::nullopt;
        }
    }
    f.selection.assign(kSelectionWidth, ' ');
    f.checks.clear();
    f.changed = 1;
    if (auto st = save_files(&f, nullptr); !st) {
        s.msgbox(st.message);
        return std::nullopt;
    }
    return f;
}

// The table set up again for the data file now in the session; a file
// without cases starts on a new case. A failure ends the session.
bool set_up_again(Session& s) {
    if (auto st = setup_table(s); !st) {
        s.msgbox(st.message);
        s.running = false;
        return false;
    }
    if (s.store.count() == 0) {
        s.t.append = true;
        s.t.rec = s.blank_record();
        readrow(s);
    }
    return true;
}

}  // namespace

void switch_file(Session& s, const KiWindows& w, int key) {
    // A row keyed again is compared before the file may be let go.
    if (!verleave(s)) return;
    s.port_state = 0;
    // The import after a port file writes the error file: one that cannot
    // be written is said before any question.
    const bool from_port = key != key::kAltO && key != key::kAltN;
    if (from_port && error_file_refused(s)) return;
    char answer = 'N';
    if (!s.f.verify) {
        answer = 'n';
        if (s.t.changed || s.store.modified()) {
            std::string typed;
            if (askline(7, 10, 40, "Save this file? (y/n) ", typed, 1, s.settings) != 1 || typed.empty()) return;
            answer = typed[0];
            if (answer != 'y' && answer != 'Y' && answer != 'n' && answer != 'N') return;
        }
    }
    curses::touchwin(w.data);
    curses::wrefresh(w.data);
    // What comes next is asked for before the open file is let go.
    std::string name;
    int count = 0;
    kit::WorkLock next_owner;
    if (key == key::kAltO) {
        auto chosen = choosefile(s.settings);
        if (!chosen) return;
        name = *chosen;
        // A file another program holds is refused before the open one is
        // saved or let go: its unsaved cases stay in the session.
        if (auto st = take_data_file(next_owner, s.owner, name); !st && next_owner.holder() != 0) {
            s.msgbox(st.message);
            return;
        }
    } else if (key == key::kAltN) {
        DataFile asked;
        if (newfile(w.data, asked, s.settings) != 1) return;
        name = asked.name;
        count = static_cast<int>(asked.vars.size());
    } else {
        name = ask_port_source(s);
        if (name.empty()) return;
        if (const auto refused = source_refusal(s.port_name)) {
            s.msgbox(*refused);
            return;
        }
        // The import that follows writes the error file: a file of someone
        // else's there is asked about now, before a data file is made.
        if (!error_file_free(s)) return;
        s.port_state = 1;
    }
    if (answer == 'y' || answer == 'Y') {
        if (commitkeep(s) != 1) {
            s.port_state = 0;
            return;
        }
        if (auto st = save_command(s.f, &s.store, s.settings); !st) {
            s.msgbox(st.message);
            s.port_state = 0;
            return;
        }
    }
    std::optional<DataFile> next;
    if (key == key::kAltO) {
        next = opendata(name, s.env);
    } else if (key == key::kAltN) {
        DataFile made;
        if (auto st = makedata(name, count, made); !st) s.msgbox(st.message);
        else next = std::move(made);
    } else {
        next = make_from_port(s, name);
    }
    if (!next) {
        s.port_state = 0;
        return;
    }
    verclose(s);
    if (next_owner.held()) s.owner = std::move(next_owner);
    // A new store: the table set-up opens the new file's cases in it.
    s.store = CaseStore();
    s.f = std::move(*next);
    s.view = 0;
    if (!set_up_again(s)) return;
    if (s.debug_level() == 2) debugout("switch file", "in ALT_N 1.2\n");
    if (key == key::kAltN && numnote(s.settings) == 1) {
        s.defining = true;
        s.push(key::kAltA);
    }
    if (key == key::kAltF9 && s.port_state > 0) {
        s.errfile_agreed = true;
        s.push(key::kAltJ);
    }
}

void read_definitions(Session& s) {
    auto name = choosefile(s.settings);
    if (!name) return;
    ExprEnv read;
    auto next = opendata(*name, read);
    if (!next) return;
    // Definitions read in part never take the place of whole ones.
    if (!next->damaged.empty()) {
        s.msgbox(next->damaged + ": these definitions are not read.");
        return;
    }
    // Other definitions cannot show or store cases of another length.
    if (s.store.reclen() != next->reclen) {
        s.msgbox("These definitions do not fit the open cases.");
        return;
    }
    next->verify = s.f.verify;
    next->no_cases = s.store.count() == 0 ? 1 : 0;
    s.f = std::move(*next);
    if (set_up_again(s) && s.debug_level() == 2) debugout("switch file", "in ALT_N 1.2\n");
}

void import_cases(Session& s, RunState& run) {
    if (s.f.verify) {
        s.bell();
        return;
    }
    const bool port_mode = s.port_state > 0;
    s.port_state = 0;
    // Alt-F9 asked about the error file before it made the data file.
    const bool agreed = std::exchange(s.errfile_agreed, false) && port_mode;
    // An error file that cannot be written is said before any question.
    if (!agreed && error_file_refused(s)) return;
    if (s.f.no_cases != 1 && s.store.count() > 0 && !ask_yes(s, "Append to this file, continue? (y/n)")) return;
    std::string name = s.port_name;
    if (!port_mode) {
        name.clear();
        if (askline(7, 10, 40, "Enter name of import file:", name, static_cast<int>(kit::kMaxPathName), s.settings,
                    25) != 1)
            return;
        const int checked = fncheck(name);
        if (checked < 0 || name.empty()) {
            s.msgbox("File name is not given.");
            return;
        }
        if (checked > 0) s.msgbox("File name is truncated because of error.");
        if (!kit::file_exists(name)) {
            s.msgbox("This file does not exist.");
            return;
        }
    }
    // The error file is never the file read: the import would replace
    // the cases it is reading.
    if (const auto refused = source_refusal(name)) {
        s.msgbox(*refused);
        return;
    }
    if ((!agreed && !error_file_free(s)) || commitkeep(s) != 1) return;
    const kit::Result<ImportCounts> r = importfile(name, s.f, s.store, port_mode);
    if (r) run.written.note(kErrorFile);
    if (!r) s.msgbox(r.message());
    else if (!r->summary.empty()) s.msgbox(r->summary);
    // The top of the file is shown with the new cases in its rows.
    if (s.store.count() > 0) {
        s.t.rows.fill(0);
        s.t.append = false;
    }
    s.push(key::kCtrlHome);
    if (r) {
        s.msgbox("The importing is finished and the file will be    automatically saved.");
        s.push(key::kAltS);
    }
}

void option_command(Session& s, const KiWindows& w, RunState& run, int key) {
    switch (key) {
        case key::kAltZ:
            if (s.f.verify) s.bell();
            else direction_toggle(s.f);
            break;
        case key::kAltF7:
            bell_toggle(s.settings);
            s.env.bell_on = s.settings.bell != 0;
            break;
        case key::kAltU:
            colorsel(s.settings);
            break;
        case key::kAltD:
            dosshell();
            for (auto* win : {w.status, w.keys, w.data}) curses::touchwin(win);
            break;
        case key::kAltMinus:
            autosave_toggle(run.autosave, w.status, s.settings);
            break;
        case key::kAltF1:
            if (s.f.current < s.f.vars.size()) commline(s.var(), s.settings);
            break;
        default:
            break;
    }
}

}  // namespace zolm::ki
