// The editor's command loop, its edit window, status line and key legend.
#include "sx/editor/sxedit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/records.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/files/files.h"
#include "platform/kit/widgets/textfit.h"
#include "sx/core/sxfunctions.h"
#include "sx/core/sxjoin.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxprim.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxcut.h"
#include "sx/editor/sxdumpr.h"
#include "sx/editor/sxfind.h"
#include "sx/editor/sxfmenu.h"
#include "sx/editor/sxgetctx.h"
#include "sx/editor/sxmenubar.h"
#include "sx/editor/sxsetup.h"
#include "sx/programs/mxprograms.h"
#include "sx/widgets/sxdoscmd.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

constexpr std::string_view kLegend =
    " Help      File      Edit      Search    Options   Run       Quit      Misc      ";
constexpr std::string_view kPlotLegend =
    " Help      File      Edit      Select    Options   Plot      Quit      Mode      ";
constexpr int kLegendFunctions[8] = {28, 64, 65, 66, 67, 68, 69, 70};

SXVIEW& V() { return sxview(); }
SXSCREEN& S() { return sxscreen(); }

// Functions that change the text.
bool changes_text(int f) {
    return f == 0 || f == fn::kEnter || f == fn::kDel || f == fn::kBackspace || f == fn::kTab || (f >= 41 && f <= 45) ||
           (f >= 48 && f <= 55) || f == 36;
}

void mark_changed() {
    SXSCREEN& s = S();
    s.Qfixit = s.Qfixit || !s.Qfilmod;
    s.Qfilmod = true;
}

void go_line(LineIndex rx) {
    std::string text;
    std::int32_t value = V().Row + V().Offset;
    int function = 0, key = 0;
    SXINPSTR("GoTo Line:", text, value, 40, 3, function, key);
    if (function == fn::kEscape) return;
    SXPAGE(rx, 5, value);
}

// Runs file command f (SXFMENU) over the screen as it stands; the action
// it gives back (1: cancelled or failed).
int file_command(LineIndex rx, int f, std::int32_t& leaving) {
    kit::ScreenImage image{};
    sx_kit().save(image);
    int action = f, key = 0;
    SXFMENU(rx, image, leaving, action, key);
    return action;
}

enum class Next { go_on, leave };

// While the editor runs, a signal that ends the program (its window
// closed, a kill) keeps the text: the state is saved in the work file as
// at the editor's end, and the next start resumes from it. The window's
// rows are part of the text: the screen as the editor last waited for a
// command is put back first, should a menu, a dialog or a command's
// output cover it now.
class SaveOnEnding {
public:
    explicit SaveOnEnding(LineIndex rx)
        : id_(kit::add_ending_action([this, rx] {
              if (!sx_work_open() || S().Qfatal) return;
              sx_kit().restore(shown_);
              std::int16_t step = 0;
              SXFINISH(rx, step);
          })) {
        note_screen();
    }
    ~SaveOnEnding() { kit::drop_ending_action(id_); }
    SaveOnEnding(const SaveOnEnding&) = delete;
    SaveOnEnding& operator=(const SaveOnEnding&) = delete;
    // The editor waits for a command: the screen shows its window.
    void note_screen() { sx_kit().save(shown_); }

private:
    kit::ScreenImage shown_{};
    int id_;
};

// The keys, macros and settings the configuration file holds, read back
// over those changed in this call ("No" to saving them). The window's
// height is one of them (the menu bar and key legend shown or not): the
// window is laid again over the text at the height the file gives, so
// that the state saved next holds it. What belongs to the text stays as
// it is: its changed mark, the insert state, and the start-up choice read
// as a run's: the file's "keep the last contents" reads as a first
// start's, which would empty the text at the next call.
void read_back_config(LineIndex rx) {
    SXSCREEN& s = S();
    SXVIEW& v = V();
    const SXSCREEN kept = s;
    std::int16_t status = 0;
    SXCONFIG(0, status);
    if (status != 0) {
        s = kept;
        return;
    }
    const std::int16_t height = s.Maxrow;
    sx_keep_text_state(s, kept);
    if (v.Ippend == 5) v.Ippend = 2;
    if (height != s.Maxrow && (height == 22 || height == 24)) {
        // The window's rows are in the line store already (QUIT wrote them).
        SXUPDATR(rx, 1, s.Maxrow);
        s.Maxrow = height;
        SXEDWIN();
        SXPAGE(rx, -6, v.Row + v.Offset);
    }
}

// Lines the work file could not take are the editor's alone: with
// changes never saved the editor is not left, nor is a run begun from a
// text the next start would not find; it says why. QUIT asks first
// whether to save the text (to the person's file, not the work file), and
// is refused only when it is still saved nowhere after the answer. The
// window's rows go to the file first (a row it cannot take is held with
// the others), and the file is tried again, should room have been made.
// The message is answered by a key of its own, so that a key meant for a
// question never becomes a character of the text, and stays in view after
// it.
bool may_leave(LineIndex rx, int f) {
    SXUPDATR(rx, 1, S().Maxrow);
    if (!sx_text_held()) return true;
    sx_keep_state(rx);
    if (!sx_text_held()) return true;
    std::string said;
    if (f == fn::kRun) said = " Run not begun: the work file cannot hold the text it would run.";
    else if (S().Qfilmod) said = " Not left: the changes are saved nowhere yet.";
    else return true;
    const std::string message = sx_held_message("keeping the text") + said;
    SXMSGCLR();
    SXANYKEY(message);
    SXERR(message);
    return false;
}

// QUIT: keys, macros or settings changed are written to the configuration
// file (asked when one exists); then the state is saved for the next start.
Next quit(LineIndex rx) {
    SXSCREEN& s = S();
    std::int16_t status = 0;
    // The window's rows go to the work file before any message covers them.
    SXUPDATR(rx, 1, s.Maxrow);
    if (s.Qmacmod) {
        if (kit::file_exists(trimmed(pcstuff().EDITINI))) {
            int answer = 1;
            kit::ScreenImage image{};
            sx_kit().save(image);
            WXYESNO("Save new Macros, Keys, and Configuration?", s.Maxrow - 7, 20, answer);
            SXREDRAW(image);
            if (answer == 3) return Next::go_on;
            if (answer == 1) SXCONFIG(1, status);
            else read_back_config(rx);
        } else {
            SXCONFIG(1, status);
        }
    }
    // A configuration file that could not be written or read back has
    // been reported; the user's text is saved all the same.
    std::int16_t step = 0;
    SXFINISH(rx, step);
    return Next::leave;
}

// While a message shows, the status fields that lie to its right (the
// flags, the line and the column) are written as they now stand, so that
// the row tells the truth beside the message.
void status_beside_message() {
    const SXSCREEN& s = S();
    const SXVIEW& v = V();
    kit::Screen& scr = sx_kit();
    const auto message = scr.window(wunit::kMessage);
    const int after = message ? message->right + 1 : 0;
    char line[8], col[8];
    std::snprintf(line, sizeof line, "%-5d", static_cast<int>((v.Row + v.Offset) % 100000));
    std::snprintf(col, sizeof col, "%5d", static_cast<int>(v.Col));
    // A number goes beside the message only with its label: alone it
    // would read as the message's last word.
    const struct {
        int at, label;
        std::string text;
    } fields[] = {{50, 50, s.Qinsert ? "INS" : "OVR"},
                  {54, 54, v.Qselect ? "MARK" : "    "},
                  {59, 59, s.Qfilmod ? "*" : " "},
                  {61, 61, "LINE:"},
                  {68, 61, line},
                  {73, 73, "COL:"},
                  {78, 73, std::string(col + 3, 2)}};
    for (const auto& [at, label, text] : fields)
        if (label >= after) WXBLDW(-wunit::kStatus, 0, at, text, 0);
}

}  // namespace

// A file name in width columns of the status line: whole while it fits,
// else shortened in the middle as every status line does, keeping the
// root and the file's own name.
std::string name_in(const std::string& name, std::size_t width) { return kit::fit_middle(name, width); }

void SXEDWIN() {
    const SXSCREEN& s = S();
    sx_kit().define_window(wunit::kEdit, s.ULrow, s.ULcol, s.ULrow + s.Maxrow - 1, s.ULcol + s.Maxcol - 1,
                           static_cast<std::uint8_t>(s.attr(kText)));
}

void SXSTAT() {
    SXSCREEN& s = S();
    SXVIEW& v = V();
    kit::Screen& scr = sx_kit();
    const int kind = s.Jcontext;
    const bool plot_kind = kind >= 5 && kind <= 8;
    if (!s.Qwarn && s.Qfixit) {
        scr.clear_window(wunit::kStatus);
        s.Qfixit = false;
        if (kind == 2) {
            if (s.Qrecord) WXBLDW(wunit::kStatus, 0, 0, " Key Recording On.  ESCAPE to Stop.  ", s.attr(kErr));
            else if (s.Qmacro) WXBLDW(wunit::kStatus, 0, 0, " Executing Macro ...  ", s.attr(kErr));
            else
                WXBLDW(wunit::kStatus, 0, 1,
                       "ZOLM " + full_text(pcstuff().PGMID) + "  File: " + name_in(trimmed(sxviewc().Fname), 33), 0);
            WXBLDW(wunit::kStatus, 0, 61, "LINE:", 0);
            WXBLDW(wunit::kStatus, 0, 73, "COL:", 0);
            std::string flags(40, ' ');
            flags.replace(0, 4, s.Qinsert ? " INS" : " OVR");
            if (v.Qselect) flags.replace(5, 4, "MARK");
            if (s.Qfilmod) flags[10] = '*';
            WXBLDW(wunit::kStatus, 0, 49, flags, 0);
        } else if (plot_kind) {
            static constexpr std::string_view kCaption[] = {
                "ZOLM PLOT File: ", "ZOLM SAVE File: ", "RAW DATA File: ", "ZOLM PORT File: "};
            const std::string name = trimmed(sxviewc().Fname);
            const std::string_view caption = kCaption[kind - 5];
            if (kind != 5) WXBLDW(wunit::kStatus, 0, 0, std::string(caption) + name_in(name, 80 - caption.size()), 0);
            if (kind == 5) {
                std::string field(21, ' ');
                if (s.Stdefault != 0) field.replace(0, 9, " DEFAULTS");
                field.replace(12, 6, s.Stcommon != 0 ? "COMMON" : "MATRIX");
                std::string plots = s.Stlist == 0
                                        ? "Plot " + std::to_string(s.Stcur) + " of " + std::to_string(s.Stnplot)
                                        : std::to_string(s.Stnsel) + " of " + std::to_string(s.Stnplot) + " Selected";
                field += plots.substr(0, 19);
                // The field starts at column 45 unless its text would run
                // past the right edge; then it moves left to end there.
                const int col = std::min(45, kit::kCols - static_cast<int>(field.size()));
                WXBLDW(wunit::kStatus, 0, 0,
                       std::string(caption) + name_in(name, static_cast<std::size_t>(col) - caption.size()), 0);
                WXBLDW(wunit::kStatus, 0, col, field, 0);
            }
        }
    }
    if (kind == 2) {
        v.Oldline = v.Row + v.Offset;
        v.Oldcol = v.Col;
        if (s.Qwarn && !s.Qmacro) status_beside_message();
        if (!s.Qwarn && !s.Qmacro) {
            char line[8], col[8];
            std::snprintf(line, sizeof line, "%-5d", static_cast<int>(v.Oldline % 100000));
            std::snprintf(col, sizeof col, "%5d", static_cast<int>(v.Oldcol));
            WXBLDW(-wunit::kStatus, 0, 68, line, 0);
            WXBLDW(-wunit::kStatus, 0, 78, std::string(col + 3, 2), 0);
        }
        scr.set_cursor(s.ULrow + v.Row - 1, s.ULcol + v.Col - 1);
    } else if (plot_kind) {
        scr.set_cursor(0, 0);
    } else {
        scr.set_cursor(s.ULrow + v.Row - 1, s.ULcol + v.Col - 1);
    }
}

void SXSTAT2(int highlight) {
    SXSCREEN& s = S();
    // The editor's labels while its window leaves room for the legend; the
    // plot program's on its own screens, always.
    const bool editor = s.Jcontext == 2 && s.Maxrow < 23;
    const bool plot = s.Jcontext >= 5 && s.Jcontext <= 8;
    if (!editor && !plot) return;
    const std::string_view labels = editor ? kLegend : kPlotLegend;
    kit::Screen& scr = sx_kit();
    scr.clear_window(wunit::kLegend);
    for (int i = 1; i <= 8; ++i) {
        // A data file open for charts leaves Edit, Select, Options and Mode
        // without a meaning.
        if (ptflags().Chartmode && (i == 3 || i == 4 || i == 5 || i == 8)) continue;
        const std::int32_t attr = i == highlight ? WXFLIP(s.attr(kTitl)) : 0;
        if (attr != 0) {
            WXBLDW(-wunit::kLegend, 0, 10 * (i - 1), std::string(10, ' '), attr);
            WXBLDW(-wunit::kLegend, 1, 10 * (i - 1), std::string(10, ' '), attr);
        }
        WXBLDW(wunit::kLegend, 0, -(10 * i - 5), labels.substr(static_cast<std::size_t>(10 * (i - 1)), 10), attr);
        WXBLDW(wunit::kLegend, 1, -(10 * i - 5), SXKEYCOD(s.fkey(kLegendFunctions[i - 1])), attr);
    }
}

namespace {

// Where the output of the last run went, for the message line.
std::string where_output_went() {
    const std::string out = trimmed(pcstuff().OUTFILE);
    if (out.empty() || out == "NUL") return "Run ended: its output was not kept";
    return "Run ended: output in " + out;
}

}  // namespace

void SX(LineIndex rx, std::int32_t& quitvalue, std::string& pgmcode, std::int16_t& group, std::int32_t unit) {
    kit::Screen& scr = sx_kit();
    SXSCREEN& s = S();
    SXVIEW& v = V();
    PCSTUFF& pc = pcstuff();
    kit::ScreenImage caller{};
    scr.save(caller);
    scr.scroll(0, 0, kit::kRows - 1, kit::kCols - 1, kit::kRows, static_cast<std::uint8_t>(s.attr(kText)));
    scr.set_cursor(0, 0);
    scr.show_cursor(true);
    // The editor's own status line and key legend while it runs.
    const ServiceOverride status(services().editor.status_line, SXSTAT);
    const ServiceOverride legend(services().editor.key_legend, SXSTAT2);
    s.Qfatal = false;
    // Back from a run (made from the last call, or by the host before it
    // called the editor): the message line says where its output went (a
    // run without pauses only flashes it on the screen).
    const bool after_run = v.Ran;
    v.Ran = false;
    // Or why the run it asked for never began.
    const std::string unrun = std::exchange(v.Unrun, {});
    if (pc.MENUMODE == 0) pc.INFILE.fill(' ');
    const bool has_input = !is_blank(pc.INFILE);
    pgmcode.resize(2, ' ');
    put_text(pc.PGMID, pgmcode);
    quitvalue = 0;
    group = 0;
    bool retried = false;
    bool leave = false;
    std::array<int, 8> positions;
    positions.fill(1);
    while (!leave) {
        bool toobig = false;
        SXINIT(rx, unit, toobig);
        if (s.Qfatal) break;
        SaveOnEnding keep(rx);
        v.Active = true;
        v.Pastline = 0;
        SXSTAT();
        SXSTAT2(0);
        // A run that brings its own instructions would replace the text
        // kept from the last call: when that text holds changes never
        // saved, the person is asked first, as QUIT asks; Cancel keeps it
        // and the instructions are not read.
        bool keep_text = false;
        if (has_input && s.Qfilmod) {  // set only by a text taken over
            SXPAGE(rx, -6, v.Row + v.Offset);
            int answer = 2;
            SXSAVCUR(rx, answer);
            keep_text = answer == 1;
        }
        // The lines recovered from a damaged work file stay, unless the
        // person let a run's instructions replace them.
        const bool recovered = std::exchange(v.Recovered, false) && !(has_input && !keep_text);
        const std::string damage = std::exchange(v.Damage, {});
        // The start-up choice with Bypass Editor is the same choice made
        // negative: the last contents stay under it too.
        const int start_up = std::abs(v.Ippend);
        if (!(start_up == 2 && !has_input) && !keep_text && !recovered) SXCLRBUF(rx);
        // Shown after the buffer is emptied, which clears the message line.
        if (toobig) SXERR("Previous file too big for edit buffer");
        else if (!damage.empty()) sx_note(damage);
        else if (after_run) SXERR(where_output_went());
        else if (!unrun.empty()) SXERR(unrun);
        // Said again once a file the start reads has said how many lines
        // it read: the last word on the message line is where the run's
        // output went.
        bool tell_run = after_run && !toobig && damage.empty();
        // A fresh editor empties its text at its first start only, whatever
        // it starts with: from then on it keeps the last contents, so that
        // the text read from the input file is there after each run.
        const bool fresh = v.Ippend == 5;
        if (fresh) v.Ippend = 2;
        int pending = 0, pending_code = 0;
        bool unmark = false;
        if (keep_text) {
            SXPAGE(rx, -6, v.Row + v.Offset);
            SXERR("Not read: " + trimmed(pc.INFILE));
            pc.INFILE.fill(' ');
        } else if (has_input) {
            put_text(sxviewc().Fname, sx_disk_name(trimmed(pc.INFILE)));
            pc.INFILE.fill(' ');
            pending = 60;
            s.Qfilmod = false;
        } else if (start_up == 3 && !recovered) {
            put_text(sxviewc().Fname, trimmed(pc.HOME) + "ZOLM.LOG");
            pending = 60;
            s.Qfilmod = false;
        } else if (!fresh || recovered) {
            SXPAGE(rx, -6, v.Row + v.Offset);
            // A note on a damaged work file may take the rows below the
            // message line: said again over the page just drawn.
            if (!toobig && !damage.empty()) sx_note(damage);
        }
        for (;;) {
            if (s.Qfatal) {
                // A work file the disk failed (said so already, with the
                // reason) is no fault of the editor's: nothing to diagnose,
                // and nothing a new start on the same disk would mend. The
                // file keeps the lines written so far for the next start,
                // and the person is told so before the editor leaves.
                if (sx_take_work_failure()) {
                    const std::string work = sx_work_name();
                    const std::string name = work.substr(work.find_last_of('/') + 1);
                    SXANYKEY(sx_work_holds_text() && !sx_text_held()
                                 ? " Text kept in " + name + ": make room, then edit again."
                                 : " Nothing kept in " + name + ": make room, then edit again.");
                    leave = true;
                    break;
                }
                if (retried) {
                    leave = true;
                    break;
                }
                retried = true;
                // The state as the failure left it, for diagnosis; then
                // start again (SXINIT sees Qfatal).
                SXUPDATR(rx, 1, s.Maxrow);
                SXDUMPR(rx);
                break;
            }
            SXSTAT();
            std::uint8_t ch = 0;
            int code = 0, f = 0;
            const bool from_pending = pending != 0;
            if (pending != 0) {
                f = pending;
                code = pending_code != 0 ? pending_code : (f >= 1 && f <= 80 ? s.fkey(f) : 0);
                pending = pending_code = 0;
            } else {
                keep.note_screen();
                sx_keep_state(rx);
                if (s.Qfatal) continue;  // a line of the text could not be written
                SXGETKEY(ch, code, f);
            }
            if (s.Qwarn) SXMSGCLR();
            if (unmark) {
                unmark = false;
                if (v.Qselect) SXSELECT();
            }
            const int row = v.Row, col = v.Col;
            bool changed = changes_text(f);
            // Only typing goes on after a character in the last column;
            // ENTER and BACKSPACE there act behind it, every other key
            // takes the cursor as it stands.
            const bool past_end = sx_cursor_past_end();
            if (f != 0 && f != fn::kTab) v.Pastline = 0;
            // The menus opened by action; a function they return runs next.
            const auto open_menu = [&](int action) {
                kit::ScreenImage image{};
                scr.save(image);
                int key = 0;
                SXMENU(image, positions, action, key);
                if (action > 2) {
                    pending = action;
                    pending_code = key;
                }
            };
            switch (f) {
                case fn::kCharacter:
                    if (v.Qselect) {
                        // The character becomes the search text: the
                        // block stretches to its next occurrence.
                        sxviewc().Fstr.fill(' ');
                        sxviewc().Fstr[0] = static_cast<char>(ch);
                        v.Nfs = 1;
                        SXFIND(rx, 39);
                        changed = false;
                    } else {
                        SXINSCHR(rx, static_cast<char>(ch));
                    }
                    break;
                case fn::kEscape:
                    if (s.Qrecord) {
                        // The recording ends; the menus save it as a macro.
                        s.Qrecord = false;
                        s.Qfixit = true;
                        open_menu(fn::kEndRecord);
                    } else if (v.Qselect) {
                        SXSELECT();  // ends marking, on the screen too
                    }
                    break;
                case fn::kEnter:
                    if (v.Qselect) {
                        SXCURSOR(rx, row + 1, 1);
                        changed = false;
                    } else {
                        if (past_end) v.Col = s.Maxcol + 1;
                        SXNL(rx);
                        v.Col = std::min<int>(v.Col, s.Maxcol);
                    }
                    break;
                case fn::kHome:
                    SXCURSOR(rx, col == 1 ? row - 1 : row, 1);
                    break;
                case fn::kUp:
                    SXCURSOR(rx, row - 1, v.Lastc);
                    break;
                case fn::kDown:
                    SXCURSOR(rx, row + 1, v.Lastc);
                    break;
                case fn::kLeft:
                    SXCURSOR(rx, row, col - 1);
                    break;
                case fn::kRight:
                    SXCURSOR(rx, row, col + 1);
                    break;
                case fn::kEnd: {
                    const int end = std::min(v.rlen(row) + 1, static_cast<int>(s.Maxcol));
                    if (col >= end) SXCURSOR(rx, row + 1, s.Maxcol);
                    else SXCURSOR(rx, row, end);
                    break;
                }
                case fn::kPgUp:
                    SXPAGE(rx, 1, 0);
                    break;
                case fn::kPgDn:
                    SXPAGE(rx, -1, 0);
                    break;
                case fn::kCtrlPgUp:
                    SXPAGE(rx, 3, 0);
                    break;
                case fn::kCtrlPgDn:
                    SXPAGE(rx, -3, 0);
                    break;
                case fn::kCtrlHome:
                    SXCURSOR(rx, 1, 1);
                    break;
                case fn::kCtrlEnd:
                    SXCURSOR(rx, std::max(1, std::min<int>(s.Maxrow, v.Filsiz - v.Offset)), 1);
                    break;
                case fn::kTab:
                case fn::kCtrlLeft:
                case fn::kCtrlRight: {
                    if (f == fn::kTab && !v.Qselect) {
                        for (int n = 8 - (col % 8); n > 0; --n) SXINSCHR(rx, ' ');
                        break;
                    }
                    changed = false;
                    SXRBUF(rx);
                    const std::string t = sx_rbuf();
                    const int to = f == fn::kCtrlLeft ? std::max(SXWORD(t, col, -4), 1) : SXWORD(t, col, 4);
                    SXCURSOR(rx, row, std::min(to, static_cast<int>(s.Maxcol)));
                    break;
                }
                case fn::kIns:
                    s.Qinsert = !s.Qinsert;
                    scr.set_insert_state(s.Qinsert);
                    s.Qfixit = true;
                    break;
                case fn::kDel:
                    SXDELCHR(rx);
                    break;
                case fn::kBackspace:
                    if (row + v.Offset == 1 && col == 1) {
                        changed = false;
                        break;
                    }
                    if (!past_end) SXCURSOR(rx, row, col - 1);
                    SXDELCHR(rx);
                    break;
                case fn::kScrollDown:
                    if (v.Offset == 0) {
                        SXCURSOR(rx, row - 1, v.Lastc);
                    } else {
                        SXSCROLL(rx, 1, s.Maxrow, -1);
                        v.Col = std::min(v.Col, v.rlen(v.Row) + 1);
                    }
                    break;
                case fn::kScrollUp:
                    if (v.Offset + s.Maxrow >= v.Filsiz) {
                        SXCURSOR(rx, row + 1, v.Lastc);
                    } else {
                        SXSCROLL(rx, 1, s.Maxrow, 1);
                        v.Col = std::min(v.Col, v.rlen(v.Row) + 1);
                    }
                    break;
                case fn::kRecord:
                case fn::kPlayMacro:
                    SXMACRO(code, f);
                    break;
                case fn::kDumpState:
                    SXUPDATR(rx, 1, s.Maxrow);
                    SXDUMPR(rx);
                    break;
                case fn::kEraseAll:
                    SXCLRBUF(rx);
                    break;
                case fn::kFindReplace:
                case fn::kFindNext:
                case fn::kFind: {
                    const bool marking = v.Qselect;
                    SXFIND(rx, f);
                    // An occurrence marked by the search stays marked
                    // until the next key.
                    unmark = !marking && v.Qselect;
                    changed = f == 38;
                    break;
                }
                case fn::kPaste:
                    SXPASTE(rx);
                    break;
                case fn::kCopyAppend:
                case fn::kCopy:
                case fn::kCutAppend:
                case fn::kCut:
                    SXCUT(rx, f <= 43 ? 1 : 2, f == 42 || f == 44);
                    break;
                case fn::kReselect:
                    SXRESEL(rx);
                    break;
                case fn::kMark:
                    SXSELECT();
                    break;
                case fn::kGotoLine:
                    go_line(rx);
                    break;
                case fn::kOpenLine:
                case fn::kUndeleteLine:
                case fn::kDelLineLeft:
                case fn::kDelLineRight:
                case fn::kDeleteLine:
                case fn::kUndeleteWord:
                    SXDELETE(rx, 56 - f);
                    break;
                case fn::kDelWordLeft:
                    if (col == 1) {
                        if (row + v.Offset == 1) break;
                        SXCURSOR(rx, row, 0);
                        SXDELCHR(rx);
                    } else {
                        SXDELETE(rx, 2);
                    }
                    break;
                case fn::kDelWordRight:
                    if (col > v.rlen(row)) SXDELCHR(rx);
                    else SXDELETE(rx, 1);
                    break;
                case fn::kDosCommand: {
                    kit::ScreenImage image{};
                    scr.save(image);
                    SXDOSCMD(image);
                    changed = false;
                    break;
                }
                case fn::kNew:
                case fn::kOpen:
                case fn::kSave:
                case fn::kSaveAs:
                case fn::kRevert:
                case fn::kPrint:
                case fn::kInsertFile:
                case fn::kBlockSave: {
                    std::int32_t leaving = 0;
                    file_command(rx, f, leaving);
                    changed = false;
                    break;
                }
                case fn::kHelpMenu:
                case fn::kListMacros:
                case fn::kRedefineKeys:
                case fn::kFileMenu:
                case fn::kEditMenu:
                case fn::kSearchMenu:
                case fn::kOptionsMenu:
                case fn::kMiscMenu:
                    open_menu(f);
                    changed = false;
                    break;
                case fn::kContextHelp:
                case fn::kProgramHelp: {
                    // Help on the instruction at the cursor (26) or the
                    // program overview (27), for a program asked for first
                    // when none is chosen.
                    changed = false;
                    const std::array<char, 2> running = pc.PGMID;
                    if ((f == 26 && is_blank(pc.PGMID)) || (f == 27 && pc.MENUMODE == 0)) {
                        kit::ScreenImage image{};
                        scr.save(image);
                        std::string chosen = full_text(pc.PGMID);
                        std::int16_t chosen_group = 0, status = 0;
                        MXPGMLST(chosen, chosen_group, 3, "Help for which Program?", status);
                        SXREDRAW(image);
                        if (status == 1) break;
                        if (chosen_group != 0) put_text(pc.PGMID, chosen);
                    }
                    std::string key = "GEN", subkey = "*";
                    if (f == 26) SXGETCTX(rx, key, subkey);
                    kit::ScreenImage image{};
                    scr.save(image);
                    SXHELP(1, key, subkey);
                    SXREDRAW(image);
                    // Help on another program does not change the program
                    // that a host runs.
                    if (services().editor.keep_program) pc.PGMID = running;
                    break;
                }
                case fn::kCustomize: {
                    const int maxrow = s.Maxrow;
                    kit::ScreenImage image{};
                    SXSETUP(rx, image);
                    if (s.Maxrow != maxrow) SXPAGE(rx, -6, v.Row + v.Offset);
                    break;
                }
                case fn::kRun:
                case fn::kQuit: {
                    changed = false;
                    std::string chosen = pgmcode;
                    std::int16_t chosen_group = 0;
                    if (f == 68 && pc.MENUMODE == 0) {
                        kit::ScreenImage image{};
                        scr.save(image);
                        std::int16_t status = 0;
                        MXPGMLST(chosen, chosen_group, 3, "Select Program to Run", status);
                        SXREDRAW(image);
                        if (status == 1) break;
                        if (chosen_group == 0) {
                            SXERR("No Programs Currently Loaded");
                            break;
                        }
                    }
                    if (f == fn::kRun && !may_leave(rx, f)) break;
                    std::int32_t leaving = 0;
                    if (file_command(rx, f, leaving) == 1) break;
                    if (f != fn::kRun && !may_leave(rx, f)) break;
                    if (quit(rx) != Next::leave) break;
                    quitvalue = leaving;
                    // A run is begun only by an editor that ended whole:
                    // one whose work file failed at its end hands none over.
                    v.Ran = f == fn::kRun && leaving > 0 && !s.Qfatal;
                    if (f == fn::kRun && leaving > 0 && s.Qfatal)
                        v.Unrun = "Run not begun: the editor's work file could not be written.";
                    if (f == 68 && pc.MENUMODE == 0) {
                        pgmcode = chosen;
                        group = chosen_group;
                    }
                    leave = true;
                    break;
                }
                default:
                    // Keys with no meaning here, and the commands of the
                    // menus, files, search, blocks and help. A command the
                    // start made pending (reading the input file) is not
                    // answered with a key message.
                    if (!from_pending) SXBADKEY(code, f);
                    changed = false;
                    break;
            }
            if (!from_pending || pending == 0) {
                if (from_pending && tell_run && !s.Qfatal) SXERR(where_output_went());
                tell_run = false;
            }
            if (leave) break;
            if (changed) mark_changed();
        }
    }
    v.Active = false;
    pc.EDITMODE = v.Ippend > 0 ? 1 : 0;
    if (s.Qfatal) quitvalue = -1;
    sx_close_work();
    scr.restore(caller);
}

}  // namespace zolm
