/*
 * Runs the menu's RUN step. In menu mode 1, MXRUN first lets the user pick a program. It then
 * builds the run dialog from the SETRUN switches and passes the result to MXSETINI, which settles
 * the output file, the run and view modes and the edit mode before the run. run_dialog edits the
 * input and output names and the two mode choices in a window sized to the fields in use, writing
 * straight into the shared pcstuff settings. The status out is 1 when the run is given up and 2
 * otherwise.
 */
#include "menu/mxrun.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/pcsetups.h"
#include "menu/mxfname.h"
#include "menu/mxformmove.h"
#include "menu/mxoutin.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/writepath.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/programs/mxprograms.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

constexpr int kDialogWindow = 111;
constexpr int kNameWidth = 64;

enum FieldKind { kInput = 1, kOutput, kRunMode, kViewMode };

// label is drawn at window column 1, and help is the topic passed, trimmed, to the help viewer.
// For a choice, entry also sets where its buttons start.
struct Field {
    FieldKind kind;
    const char* label;
    int entry;  // column of the entry
    const char* help;
};

constexpr Field kFields[] = {
    {kInput, "Read ZOLM Program Instructions from:", 4, "INPUT   "},
    {kOutput, "Write ZOLM Program Output to:", 4, "OUTPUT  "},
    {kRunMode, "Program Execution Mode...", 24, "RUNMODE "},
    {kViewMode, "Output Viewing Mode......", 24, "VIEWMODE"},
};

// The modes in pcstuff are 1-based positions in these lists, so RUNMODE 2 is Batch and VIEWMODE 3
// is Output Off.
const std::vector<std::string>& buttons(FieldKind k) {
    static const std::vector<std::string> run = {"Interactive", "Batch"};
    static const std::vector<std::string> view = {"Page Pauses", "Continuous", "Output Off"};
    return k == kRunMode ? run : view;
}

// Writes text on screen row 24, padded with blanks to 80 columns so a longer earlier line is
// covered, then waits for a key so each line can be read.
void debug_line(const std::string& text) {
    sx_put(24, 0, text + std::string(80 - std::min<std::size_t>(text.size(), 80), ' '), sxscreen().attr(kText));
    sx_kit().wait_key();
}

std::string mode_words() {
    const PCSTUFF& s = pcstuff();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%6d%6d%6d%6d", s.RUNMODE, s.VIEWMODE, s.MENUMODE, s.EDITMODE);
    return buf;
}

// The first n words of SETRUN, six columns each.
std::string setrun_words(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%6d", pcstuff().SETRUN[static_cast<std::size_t>(i)]);
        out += buf;
    }
    return out;
}

// True only for the exact name NUL after sx_trim, in capitals.
bool is_nul(std::string_view name) { return sx_trim(name) == "NUL"; }

// A field's rows in the dialog: a name's label stands above its entry, a
// choice's label beside the middle row of its buttons.
int label_row(const Field& f, int i) { return 3 * i + (f.kind == kInput || f.kind == kOutput ? 0 : 1); }
// Buttons start right of their label, which they would otherwise cut.
int button_margin(const Field& f) { return f.entry + 1; }

// The run dialog over the fields in use; false when left with Escape.
bool run_dialog(const std::vector<const Field*>& fields, bool& confirmed) {
    PCSTUFF& s = pcstuff();
    const SXSCREEN& x = sxscreen();
    kit::Screen& scr = sx_kit();
    const int n = static_cast<int>(fields.size());
    // The window's bottom row is the screen area's last row, held between 3n+1 and 24, and the top
    // is 3n+1 rows above it, so each field gets three rows. With two fields and ULrow+Maxrow at
    // 30, the bottom is 24 and the top is 17.
    const int bottom = std::clamp(x.ULrow + x.Maxrow, 3 * n + 1, 24);
    const int top = bottom - 3 * n - 1;
    const std::int32_t colour = x.attr(kMenu);
    scr.define_window(kDialogWindow, top, 1, bottom, 77, static_cast<std::uint8_t>(colour), kit::kFrameSingle);

    // With no input file chosen, the entry shows the input directory and type around a "*"
    // pattern.
    auto shown_input = [&] {
        return is_blank(s.INFILE) ? trimmed(s.INPPATH) + "*" + trimmed(s.INPTYPE) : trimmed(s.INFILE);
    };
    // When an output name has been typed or no input is chosen, OUTFILE is shown as it stands
    // (blank when unset). Otherwise the name derived from the input is shown.
    auto shown_output = [&] {
        if (!is_blank(s.OUTFILE) || is_blank(s.INFILE)) return trimmed(s.OUTFILE);
        return default_output_name(trimmed(s.INFILE));
    };
    // Redraws every field from the current settings. Choice fields use button mode 4, which only
    // draws, into a saved image that is then put on screen.
    auto draw = [&] {
        scr.clear_window(kDialogWindow);
        for (int i = 0; i < n; ++i) {
            const Field& f = *fields[static_cast<std::size_t>(i)];
            const int r = 3 * i;
            if (f.kind == kInput || f.kind == kOutput) {
                WXBLDW(kDialogWindow, r, 1, f.label, 0);
                WXBLDW(kDialogWindow, r + 1, f.entry, f.kind == kInput ? shown_input() : shown_output(),
                       WXFLIP(colour));
            } else {
                WXBLDW(kDialogWindow, label_row(f, i), 1, f.label, 0);
                kit::ScreenImage img{};
                scr.save(img);
                scr.draw_into(img);
                int cur = f.kind == kRunMode ? s.RUNMODE : s.VIEWMODE, fn = 0, key = 0;
                WXBUTTON(kDialogWindow, img, r, button_margin(f), buttons(f.kind),
                         static_cast<int>(buttons(f.kind).size()), 4, cur, fn, key);
                scr.draw_on_screen();
            }
        }
    };
    draw();

    // i indexes the focused field in fields. Each pass edits that field once and then moves i by
    // the status code.
    int i = 0;
    for (;;) {
        const Field& f = *fields[static_cast<std::size_t>(i)];
        const int r = 3 * i;
        int function = 0, key = 0;
        bool again = false;  // edit the same field again
        int go_to = -1;      // a field to continue at
        // The row that holds the focus is marked, as in the settings forms.
        mx_focus_label(kDialogWindow, label_row(f, i), f.label, true);
        if (f.kind == kInput || f.kind == kOutput) {
            const std::string whole = f.kind == kInput ? shown_input() : shown_output();
            // The field shows kNameWidth columns of a name of any length.
            std::string text = whole;
            int len = static_cast<int>(text.size());
            WXINPUT(kDialogWindow, r + 1, f.entry, kNameWidth, WXFLIP(colour), text, len, 1, function, key,
                    static_cast<int>(kit::kMaxPathName));
            // len is the edited length and counts as 0 when negative. The text is trimmed before
            // it is compared with the stored name.
            text = std::string(sx_trim(text.substr(0, static_cast<std::size_t>(std::max(len, 0)))));
            // Escape and help skip the checks. An empty or unchanged name is not checked and
            // leaves the stored name as it was.
            if (function != fn::kEscape && !QISHELP(function)) {
                int row = 0, col = 0;
                std::int32_t a = 0;
                // The entry's screen row and column are passed on to MXFNINP and MXFNOUT; the
                // output dialog is given the row below.
                WXGETRCA(kDialogWindow, r + 1, f.entry, row, col, a);
                if (f.kind == kInput && !text.empty() && text != trimmed(s.INFILE)) {
                    std::int16_t result = 1;
                    MXFNINP(text, trimmed(s.INPPATH) + "*" + trimmed(s.INPTYPE), row, col, result);
                    // The editor's work file holds its lines as records,
                    // never instructions: the run would stop at its set-up.
                    if (result != 1 && pc_editor_work_file(text)) {
                        SXERR("Input (Instruction) File is the Editor's Work File -- " +
                              text.substr(text.find_last_of("/\\") + 1));
                        result = 1;
                    }
                    // The field is edited again when the name was given up or refused, or when it
                    // does not fit INFILE (put_text returns false).
                    if (result == 1 || !put_text(s.INFILE, text)) again = true;
                } else if (f.kind == kOutput && !text.empty() && text != trimmed(s.OUTFILE)) {
                    std::int16_t result = 1;
                    // A refused output is reported and result stays 1, so the field is edited
                    // again without the overwrite question.
                    if (const auto refusal = run_output_refusal(text, trimmed(s.INFILE))) {
                        SXERR(*refusal);
                    } else {
                        MXFNOUT(text, trimmed(s.OUTPATH) + "*" + trimmed(s.OUTTYPE), row + 1, col, result);
                    }
                    if (result == 1 || !put_text(s.OUTFILE, text)) {
                        again = true;
                    } else {
                        // confirmed records that the output question was already asked here, so
                        // MXSETINI does not ask again.
                        confirmed = true;
                    }
                }
                draw();
            }
        } else {
            kit::ScreenImage img{};
            scr.save(img);
            scr.draw_into(img);
            int cur = f.kind == kRunMode ? s.RUNMODE : s.VIEWMODE;
            WXBUTTON(kDialogWindow, img, r, button_margin(f), buttons(f.kind), static_cast<int>(buttons(f.kind).size()),
                     5, cur, function, key);
            scr.draw_on_screen();
            if (function != fn::kEscape) {
                if (f.kind == kRunMode) {
                    s.RUNMODE = static_cast<std::int16_t>(cur);
                    // A batch run needs an input file when this dialog chooses it (menu mode 1
                    // with SETRUN[0] at 1). In that case the input field is the first one, so
                    // focus goes back to field 0.
                    if (s.RUNMODE == 2 && is_blank(s.INFILE) && s.MENUMODE == 1 && s.SETRUN[0] == 1) {
                        SXERR("Batch Runs require an Input File");
                        go_to = 0;
                    }
                } else {
                    s.VIEWMODE = static_cast<std::int16_t>(cur);
                }
            }
            draw();
        }
        // The mark is taken off before focus moves, so only one row ever shows the pointer.
        mx_focus_label(kDialogWindow, label_row(f, i), f.label, false);
        // Escape on any field leaves the whole dialog, and values already stored stay stored.
        if (function == fn::kEscape) return false;
        if (again) continue;
        if (go_to >= 0) {
            i = go_to;
            continue;
        }
        // The moves follow the run form's table in mx_form_move; Enter on the last field ends the
        // dialog with true.
        switch (function) {
            case fn::kEnter:
                if (i == n - 1) return true;
                ++i;
                break;
            case fn::kRight:
            case fn::kDown:
            case fn::kCtrlRight:
            case fn::kCtrlPgDn:
            case fn::kTab:
                i = (i + 1) % n;
                break;
            case fn::kUp:
            case fn::kLeft:
            case fn::kCtrlPgUp:
            case fn::kCtrlLeft:
            case fn::kBackTab:
                i = (i + n - 1) % n;
                break;
            case fn::kHome:
            case fn::kPgUp:
            case fn::kCtrlHome:
                i = 0;
                break;
            case fn::kEnd:
            case fn::kPgDn:
            case fn::kCtrlEnd:
                i = n - 1;
                break;
            default:
                if (QISHELP(function)) {
                    // The help covers the dialog, which is put back after it.
                    kit::ScreenImage image{};
                    scr.save(image);
                    // The dialog is put back only when SXHELP returns true.
                    if (SXHELP(4, sx_trim(f.help), "*")) scr.restore(image);
                } else {
                    SXBADKEY(key, function);
                }
                break;
        }
    }
}

}  // namespace

// Takes the input's file name after its last separator, cuts it at its first ".", and puts it
// between the output directory and type. With OUTPATH out/ and OUTTYPE .LST, dir/case.v1.inp gives
// out/case.LST.
std::string default_output_name(std::string_view input) {
    const PCSTUFF& s = pcstuff();
    input = sx_trim(input);
    const auto sep = input.find_last_of("\\/");
    std::string_view base = sep == std::string_view::npos ? input : input.substr(sep + 1);
    base = base.substr(0, base.find('.'));
    return trimmed(s.OUTPATH) + std::string(base) + trimmed(s.OUTTYPE);
}

void MXRUN(std::string& code, std::int16_t& group, std::int16_t& status) {
    PCSTUFF& s = pcstuff();
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    // saved holds the screen from before any list or dialog. It is restored after each of them and
    // handed to MXSETINI, which saves and redraws around its own question.
    scr.save(saved);
    if (s.MENUMODE == 1) {
        std::int16_t st = 1;
        // st stays 1 when the list is left without a program. A group of 0 ends the step with
        // status 2, without the dialog or MXSETINI.
        MXPGMLST(code, group, 2, "Select Program to Run", st);
        scr.restore(saved);
        if (st == 1) {
            status = 1;
            return;
        }
        if (group == 0) {
            status = 2;
            return;
        }
    }
    status = 2;
    const auto& set = s.SETRUN;
    std::vector<const Field*> fields;
    // The input entry is offered only in menu mode 1 when SETRUN[0] is 1 or SETRUN[2] is 3, and
    // INFILE is cleared then so the entry starts blank. OUTFILE is always cleared, whether or not
    // its field is shown.
    if (s.MENUMODE == 1 && (set[0] == 1 || set[2] == 3)) {
        fields.push_back(&kFields[0]);
        s.INFILE.fill(' ');
    }
    s.OUTFILE.fill(' ');
    if (set[1] == 1) fields.push_back(&kFields[1]);
    if (set[2] == 1) fields.push_back(&kFields[2]);
    // Out-of-range modes fall back to 1 before the dialog shows them as buttons.
    if (s.RUNMODE < 1 || s.RUNMODE > 2) s.RUNMODE = 1;
    if (set[3] == 1) fields.push_back(&kFields[3]);
    if (s.VIEWMODE < 1 || s.VIEWMODE > 3) s.VIEWMODE = 1;
    // ndebug above 2 shows the switches and modes on row 24 at entry and at exit, each line
    // waiting for a key.
    const bool debug = pcunits().ndebug() > 2;
    if (debug) {
        debug_line("Start of MXRUN: SETRUN() =" + setrun_words(4));
        char buf[16];
        std::snprintf(buf, sizeof buf, "%6d", static_cast<int>(fields.size()));
        debug_line("NFIELD, RUNMODE, VIEWMODE, MENUMODE, EDITMODE =" + std::string(buf) + mode_words());
    }
    bool confirmed = false;
    if (!fields.empty()) {
        if (!run_dialog(fields, confirmed)) status = 1;
        scr.restore(saved);
    }
    // MXSETINI runs only for a chosen program, and asks about the output only when the dialog did
    // not already confirm one.
    if (status != 1 && group > 0) MXSETINI(set, saved, !confirmed, status);
    if (debug) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%6d", group);
        debug_line("Leaving MXRUN: GID, SETRUN() =" + std::string(buf) + setrun_words(4));
        debug_line("RUNMODE, VIEWMODE, MENUMODE, EDITMODE =" + mode_words());
    }
}

// Words of settings past its end read as 0. In menu mode 0 the run file is the input.
void MXSETINI(std::span<const std::int16_t> settings, kit::ImageSpan screen, bool ask, std::int16_t& status) {
    PCSTUFF& s = pcstuff();
    auto word = [&](std::size_t i) -> int { return i < settings.size() ? settings[i] : 0; };
    if (s.MENUMODE == 0) s.INFILE = s.Runfile;
    if (!is_nul(trimmed(s.OUTFILE))) {
        // Unless the output is NUL, SETRUN[1] at 2 with an input other than the run file derives
        // the output from the input's name; otherwise a blank output falls back to Xoutfile.
        if (word(1) == 2 && trimmed(s.INFILE) != trimmed(s.Runfile)) {
            // The input name up to the first "." of its file name: a "." in
            // a directory name does not end it.
            const std::string in = trimmed(s.INFILE);
            const std::size_t sep = in.find_last_of("\\/");
            const std::size_t start = sep == std::string::npos ? 0 : sep + 1;
            const std::size_t p = std::min(in.find('.', start), in.size());
            // The derived name keeps the input's directory: with OUTTYPE .LST, dir.v/case.in gives
            // dir.v/case.LST. A file name that starts with "." leaves p equal to start and falls
            // back to Xoutfile.
            if (p > start) {
                if (!put_text(s.OUTFILE, in.substr(0, p) + trimmed(s.OUTTYPE))) {
                    SXERR("Output file name is longer than 4095 characters");
                    status = 1;
                    return;
                }
            } else {
                s.OUTFILE = s.Xoutfile;
            }
        } else if (is_blank(s.OUTFILE)) {
            s.OUTFILE = s.Xoutfile;
        }
    }
    // A word of 1 or less keeps the current mode, and a higher word sets mode word-1, so a word of
    // 3 sets view mode 2.
    if (word(2) > 1) s.RUNMODE = static_cast<std::int16_t>(word(2) - 1);
    if (word(3) > 1) s.VIEWMODE = static_cast<std::int16_t>(word(3) - 1);
    // An interactive run never has output off, so view mode 3 becomes 1. The edit mode is 1 for an
    // interactive run from the menu with no input file, 2 for other interactive runs and 0 for
    // batch.
    if (s.RUNMODE == 1) {
        s.EDITMODE = s.MENUMODE == 1 && is_blank(s.INFILE) ? 1 : 2;
        if (s.VIEWMODE == 3) s.VIEWMODE = 1;
    } else {
        s.EDITMODE = 0;
    }
    status = 2;
    // For the work output no question is asked, and status stays 2 whether or not the removal
    // worked.
    if (s.OUTFILE == s.Xoutfile) {
        // Each run starts a fresh work output. One that cannot be removed
        // gets the run's listing appended (the listing opens for append),
        // so nothing is lost and there is nothing to ask the user.
        // Removed only under its hold: one another program holds stays.
        if (const auto out = kit::resolve_name(trimmed(s.Xoutfile))) {
            kit::WorkLock lock;
            kit::WriteRule rule;
            rule.writes = kit::FileKind::listing;
            if (kit::hold_for_write(lock, *out, rule)) (void)kit::remove_held(lock, *out);
        }
        return;
    }
    // ask is false when the dialog already confirmed the output, and a NUL output needs no
    // question.
    if (ask && !is_nul(trimmed(s.OUTFILE))) {
        // An output that is a file the run reads is refused before the
        // question, whose Overwrite empties the old file.
        if (const auto refusal = run_output_refusal(trimmed(s.OUTFILE), trimmed(s.INFILE))) {
            SXERR(*refusal);
            status = 1;
            return;
        }
        sx_kit().save(screen);
        std::string name = trimmed(s.OUTFILE);
        std::int16_t result = 2;
        MXFNOUT(name, trimmed(s.OUTPATH) + trimmed(s.OUTTYPE), 18, -1, result);
        if (result == 1) {
            // Said where the person looks: the menu's message line, or the
            // terminal once the launcher's screen has closed.
            if (sx_unread_message().empty()) SXERR("Cancelled: nothing was run");
            status = 1;
        } else if (!put_text(s.OUTFILE, name)) {
            SXERR("Output file name is longer than 4095 characters");
            status = 1;
        }
        // The screen saved before the question is redrawn on every path past it, whether the
        // question was answered or not.
        SXREDRAW(screen);
    }
}

}  // namespace zolm
