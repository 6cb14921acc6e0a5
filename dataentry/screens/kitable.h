// The table view of the data-entry program: one row per case, one column
// per variable. Here is the state the session keeps for it and the column
// layout: column positions, the header line, which variables are visible
// and how the view scrolls sideways. Drawing reads this state (kidraw.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataentry/logic/kiexpr.h"
#include "dataentry/logic/kiverify.h"
#include "dataentry/screens/kioption.h"
#include "dataentry/screens/kireplace.h"
#include "dataentry/store/kidch.h"
#include "dataentry/store/kiset.h"
#include "dataentry/store/kistore.h"
#include "dataentry/store/kivars.h"
#include "dataentry/store/kiwork.h"
#include "platform/kit/base/status.h"
#include "platform/kit/files/workfile.h"

namespace zolm::ki {

inline constexpr int kTableRows = 21;  // case rows of the data window
inline constexpr int kScreenWidth = 80;

using RowMap = std::array<std::int64_t, kTableRows>;

// The table state.
struct TableState {
    RowMap rows{};                    // case number per row, 0 for an empty row
    int row = 0;                      // current row
    std::size_t first = 0, last = 0;  // first and last visible variable
    int offset = 0;                   // column position shown at screen column 0
    int scol = 0;                     // current variable's column position less the offset
    int length = 0;                   // width of the header and case lines
    std::string header;               // every name, blank-padded to its column
    std::string line;                 // the current case formatted into its columns
    std::string rec, copy;            // record buffer and the copy kept for verification
    bool append = false;              // the current row is a new case after the last one
    bool changed = false;             // a value of the current row was typed or deleted
    bool refused = false;             // the case store refused the changed row: it is not stored
    std::optional<Code> selection;    // the compiled case selection
    bool selection_shown = false;
    bool selection_stored = false;     // the condition shown is the one the table was set up with
    std::optional<std::size_t> idvar;  // the identification variable the status line shows
    bool status_dirty = false;

    // A value typed or deleted: a row that starts to change is one the
    // store has not refused yet.
    void mark_changed() {
        if (!changed) refused = false;
        changed = true;
    }
    // The row is shown as not stored: the store refused it and it still
    // holds what was keyed.
    bool unstored() const { return changed && refused; }
};

// The standard-form view: one case, one line per variable (kiform.h).
struct FormState {
    std::int64_t caseno = 0;  // the case shown; count + 1 while a new case is keyed
    std::size_t first = 0;    // variable on form line 0
    int line = 0;             // line of the current variable
    std::size_t current = 0;  // variable whose field is highlighted
    int lastline = 0;         // the page's last line
    std::size_t lastvar = 0;  // variable on the page's last line
};

// Values that live across the sessions of one run.
struct RunState {
    Autosave autosave;     // the switch and the count of its toggles
    int debug = 0;         // the debug level, 0 to 2, stepped by Ctrl-F1
    WrittenFiles written;  // the error file and the print files as this run left them
    KeptCopies kept;       // the copies the exports kept of the files they replaced
};

// One open data file in a session: its own copy of the data file record,
// the case store, the settings, the table state, and what the commands
// show and push. Bells and message boxes go through env, like those of the
// expression routines; keys are pushed in front of the keyboard (the last
// pushed is read first); ask shows a one-line question and gives the answer.
struct Session {
    DataFile f;
    kit::WorkLock owner;     // the data file is this session's while it is open
    bool read_only = false;  // the data file's directory cannot be written: opened for viewing
    CaseStore store;
    Settings settings;
    TableState t;
    ExprEnv env;
    std::vector<int> pushed;
    std::function<std::string(std::string_view prompt)> ask;
    // The session loop's own fields.
    int view = 0;  // 0 table view, 1 standard-form view
    bool running = true;
    bool return_to_form = false;
    bool defining = false;  // a new file's variables are being defined, one form after the other
    FormState form;
    int moves = 0, move_mark = 0, last_row = 0;  // the autosave counter
    bool mark_set = false;
    int port_state = 0;                       // 1 while the data file was just made from a port file
    std::string port_name;                    // that port file, whose cases are imported next
    bool errfile_agreed = false;              // the import next may write the error file: asked already
    VerifyReport report;                      // the verification report's period, while verifying
    bool report_open = false;                 // the report could be written
    bool report_written = false;              // this period wrote its report: it may be printed at the end
    bool pending = false;                     // a verification difference shown and not yet settled
    std::size_t diffvar = 0;                  // the variable that difference was found in
    std::string keynote;                      // shown below the key bar while verifying
    bool layout_unsaved = false;              // the case records took a slot layout not yet on disk
    std::vector<std::uint8_t> defs_at_setup;  // the definitions as the table was set up (definition_image)
    bool refusal_said = false;                // a read-only file's refusal of keys was shown
    bool ending = false;                      // the program is ending: no one answers a message box

    // The run's debug level, when the session has a run.
    const int* debug = nullptr;
    int debug_level() const { return debug ? *debug : 0; }

    const Variable& var() const { return f.vars.at(f.current); }
    const Code* cond() const { return t.selection ? &*t.selection : nullptr; }
    void push(int key) { pushed.push_back(key); }
    void bell() { env.bell(); }
    void msgbox(std::string text) { env.msgbox(std::move(text)); }
    // A file that is only viewed (its folder cannot be written) or whose
    // cases cannot be stored (read only in part, its cases missing or not
    // fitting) takes no change: not a value typed or deleted, not a case
    // inserted, deleted or imported, not a variable or a cross check. The
    // first change tried says why, the others sound the bell. True when the
    // change was refused.
    bool refuse_change() { return refuse(" Nothing in it can be changed."); }
    // The same for a key typed into a cell or a field.
    bool refuse_keying() { return refuse(" Values cannot be keyed into it."); }
    bool refuse(const char* what) {
        if (store.read_only().empty()) return false;
        bell();
        if (!refusal_said) msgbox(store.read_only() + what);
        refusal_said = true;
        return true;
    }
    // A record with every slot empty.
    std::string blank_record() const { return std::string(static_cast<std::size_t>(f.reclen), '\x01'); }
};

// Whether f's case file on disk holds any bytes of cases.
bool cases_on_disk(const DataFile& f);

// Gives every variable its column position (running sum of the widths),
// builds the header line and blanks the case line; the last visible
// variable is the last one whose column starts on the first screen.
void setcols(Session& s);
// The header line for the variables as they stand.
std::string header_line(const std::vector<Variable>& vars, int length);

// Puts the data file on the table: the first variable becomes an id
// variable and the shown one, the case store is opened (an empty one made
// when the case file is missing), the selection text compiled (dropped
// with the bell when it no longer compiles), the row map filled and the
// first case read. A file being verified gets the start line of a period
// in its verification report (the bell when it cannot be written). A
// failure to open the case file is returned.
kit::Status setup_table(Session& s);

// Opens the verification report of a period (opened: the file was opened
// for verification, else Alt-V started it): its header is appended. A file
// found under the report's name is asked about; when the person keeps it,
// the failure names it and verification does not start. A report that
// cannot be written otherwise is said in a message box, with why; the
// period goes on without it (report_open and report_written false).
kit::Status veropen(Session& s, bool opened);

// Takes lock on the data file name for this session, unless held holds it
// already; a file another program holds is refused, naming the file and
// that program (in_use_refusal).
kit::Status take_data_file(kit::WorkLock& lock, const kit::WorkLock& held, const std::string& name);

// "NAME is in use by another program (PROGRAM, process N).": the file's
// name without its folder and the holder in the kit's words (holder_words).
std::string in_use_refusal(const std::string& file, long process);

// 1 when a column at colpos of width fits on the screen from offset.
bool fits(int offset, int colpos, int width);
// Makes variable v visible: 1 when the view had to scroll (the layout is
// then taken from v), else 0; scol receives v's screen column.
int colvisible(Session& s, std::size_t v, int& scol);

// Sideways moves of the current variable. moveright is not called on the
// last variable, moveleft on the first only while the view is scrolled.
void moveright(Session& s);
void moveleft(Session& s);
// End: the last variable becomes current and the view ends with it; when
// it is already current, the one before it becomes current and Right is
// pushed, so that it is entered again by a normal move.
void moveend(Session& s);
// Home: the first variable current at the left edge.
void movehome(Session& s);

// The case of the current row read into the record buffer and the case
// line built from it; while verifying only the id values stay in the
// record buffer and the stored case goes to the copy buffer.
void readrow(Session& s);

}  // namespace zolm::ki
