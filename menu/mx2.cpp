#include "menu/mx2.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "flib/runtime/run/pcinifil.h"
#include "menu/mxjoin.h"
#include "menu/mxki.h"
#include "menu/mxnotice.h"
#include "menu/mxrun.h"
#include "menu/mxrunend.h"
#include "menu/mxsetval.h"
#include "menu/pcmakcfg.h"
#include "platform/kit/base/shown.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/runlock.h"
#include "platform/kit/screen/screen.h"
#include "sx/console/startup_screens.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

constexpr int kSignonWindow = 101;
constexpr std::size_t kMaxWord = 20;

// The main menu: an 18-character item name and a 37-character help line.
constexpr std::array<std::array<std::string_view, 2>, 12> kItems = {{
    {"RUN", "Run a ZOLM Program"},
    {"EDIT", "ZOLM Editor"},
    {"VIEW", "View Output or Another File"},
    {"PLOT", "ZOLM Plot"},
    {"DATA ENTRY", "ZOLM Data Entry"},
    {"IMPORT/EXPORT", "ZOLM Import/Export"},
    {"COACH", "Generate ZOLM Commands"},
    {"_", ""},
    {"HELP", "Assistance on How to Run ZOLM"},
    {"SINGLE CONFIGURE", "Set ZOLM Single-user Configure"},
    {"NETWORK CONFIGURE", "Set ZOLM Network Configure"},
    {"EXIT", "Exit from ZOLM System"},
}};
enum Item { kRun = 1, kEdit, kView, kPlot, kDataEntry, kImport, kCoach, kSeparator, kHelp, kSingle, kNetwork, kExit };

std::vector<std::string> menu_texts() {
    std::vector<std::string> out;
    for (const auto& [name, help] : kItems) {
        std::string t(name);
        if (t != "_") {
            t.resize(18, ' ');
            t += help;
            t.resize(55, ' ');
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Splits the command tail into words (blanks and commas separate, quotes
// group); nothing when it holds no word or more than two, or a word is
// longer than 20 characters.
std::optional<std::vector<std::string>> split_words(const std::string& tail) {
    std::vector<std::string> words = mx_split_tail(tail, " ,\t");
    if (words.empty() || words.size() > 2) return std::nullopt;
    for (const std::string& x : words)
        if (x.size() > kMaxWord) return std::nullopt;
    return words;
}

bool has_debug_switch(const std::string& w) {
    return w.find("/d") != std::string::npos || w.find("/D") != std::string::npos;
}

// One line on the console: the screen while it is open, else the standard
// output.
void to_stdout(std::string_view text) {
    std::string line(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

struct Menu {
    int digit = 0;
    int highlighted = 1;
    std::string code = "  ";
    std::int16_t group = 0;
    int exit_code = 0;
    std::string running;
    std::int32_t rowoff = 0;
    kit::ScreenImage signon{};
    kit::ScreenImage buffer{};
    std::string pending;  // a message for the message line once the menu shows
    std::string notice;   // the driver's message, read before the menu takes a key

    void sign_on() {
        kit::Screen& scr = sx_kit();
        SXSCREEN& x = sxscreen();
        MXSIGNON(kSignonWindow, x.attr(kMenu), rowoff, false);
        scr.save(signon);
        buffer = signon;
        if (const auto w = scr.window(kSignonWindow)) {
            x.ULrow = static_cast<std::int16_t>(w->top + 1);
            x.ULcol = static_cast<std::int16_t>(w->left + 1);
            x.Maxrow = static_cast<std::int16_t>(w->bottom - x.ULrow);
            x.Maxcol = static_cast<std::int16_t>(w->right - x.ULcol);
        }
    }

    // RUN; true when the menu ends with the run's exit code.
    bool run() {
        PCSTUFF& s = pcstuff();
        for (;;) {
            std::int16_t status = 1;
            MXRUN(code, group, status);
            if (status == 1) return false;
            if (group == 0) {
                if (s.MENUMODE == 0) return false;  // nothing to choose from
                continue;
            }
            s.PGMID = {code.size() > 0 ? code[0] : ' ', code.size() > 1 ? code[1] : ' '};
            bool error = false;
            PCINIFIL(1, 1, group, error);
            if (error) return false;
            exit_code = 10 + group;
            running = code;
            return true;
        }
    }

    // The loop of the main menu; returns with exit_code set.
    void loop(bool straight_to_run) {
        PCSTUFF& s = pcstuff();
        SXSCREEN& x = sxscreen();
        kit::Screen& scr = sx_kit();
        const std::vector<std::string> texts = menu_texts();
        const std::vector<int> hot(texts.size(), 1), keys(texts.size(), -1);
        const std::array<int, 1> passthrough{-1};
        const int row = x.ULrow + rowoff + 1;
        const int col = x.ULcol + (x.Maxcol - 55) / 2;
        bool to_run = straight_to_run;
        bool editor_run = false;  // the run to come is the editor's text
        for (;;) {
            int item = kRun;
            if (!to_run) {
                SXREDRAW(buffer);
                if (!notice.empty()) {
                    mx_notice(notice);
                    notice.clear();
                }
                if (!pending.empty()) {
                    SXERR(pending);
                    pending.clear();
                }
                s.MENUMODE = 1;
                int function = 0, key = 0;
                item = highlighted;
                WXTMENU(texts, static_cast<int>(texts.size()), hot, keys, false, false, row, col, 12, 1, x.attr(kMenu),
                        passthrough, 1, item, function, key);
                highlighted = item;
                scr.save(buffer);
                scr.restore(signon);
                if (QISHELP(function)) {
                    std::string topic(kItems[static_cast<std::size_t>(item == kNetwork ? kSingle - 1 : item - 1)][0]);
                    topic = topic.substr(0, topic.find(' '));
                    topic.resize(8, ' ');
                    mx_show_help(topic);
                    continue;
                }
                if (function == fn::kEscape) item = kExit;
                if (function != fn::kEscape && function != fn::kEnter) continue;
            }
            to_run = false;
            switch (item) {
                case kRun:
                    if (run()) return;
                    // A run the editor asked for that never began: the
                    // editor says why, not where an output went.
                    if (std::exchange(editor_run, false)) {
                        const std::string why = sx_unread_message();
                        sxview().Ran = false;
                        sxview().Unrun = why.empty()                           ? "Run not begun: its dialog was left."
                                         : why == "Cancelled: nothing was run" ? "Run not begun: its output file's "
                                                                                 "question was cancelled."
                                                                               : "Run not begun: " + why;
                    }
                    break;
                case kEdit: {
                    const std::int32_t jblun = x.JBLun;
                    s.INFILE.fill(' ');
                    s.MENUMODE = 0;
                    const std::int32_t result = mx_run_editor(code, group, jblun);
                    x.JBLun = jblun;
                    x.Jcontext = 4;
                    MX2INIT();
                    sign_on();
                    if (result > 0) {
                        to_run = true;
                        editor_run = true;
                        break;
                    }
                    s.PGMID = {' ', ' '};
                    code = "  ";
                    group = 0;
                    s.MENUMODE = 1;
                    break;
                }
                case kView:
                    mx_view_output();
                    break;
                case kPlot:
                    exit_code = pcunits().ndebug() > 2 ? 31 : 30;
                    running = "PLOT";
                    return;
                case kDataEntry:
                    MXKI();
                    exit_code = pcunits().ndebug() > 2 ? 21 : 20;
                    running = "DATA ENTRY";
                    return;
                case kImport:
                    exit_code = 35;
                    running = "IMPORT/EXPORT";
                    return;
                case kCoach:
                    exit_code = 40;
                    running = "COACH";
                    return;
                case kHelp:
                    mx_show_help("OVERVIEW");
                    break;
                case kSingle:
                case kNetwork:
                    mx_configure(item, pending);
                    sign_on();
                    break;
                case kExit:
                    exit_code = 0;
                    return;
                default:  // the separator
                    break;
            }
        }
    }
};

// The exit path: the "Running" line or a cleared screen, the debug dump,
// then the screen is closed and the line repeated on the terminal.
int finish(Menu& m, const std::string& fatal_line) {
    std::string last = fatal_line;
    // A message no key has passed yet (a hand-over file that could not be
    // written) stays on the screen and is repeated on the terminal, which
    // is all that is left of the screen once it closes.
    std::string unread;
    if (kit::screen_is_open()) {
        kit::Screen& scr = sx_kit();
        unread = sx_unread_message();
        scr.show_cursor(true);
        if (m.exit_code > 10) {
            scr.restore(m.signon);
            if (!unread.empty()) SXERR(unread);
            last = "Running " + std::string(sx_trim(m.running)) + " ...";
            sx_put(m.rowoff + 2, 5, last, sxscreen().attr(kText));
        } else {
            if (m.exit_code == 0) sx_clear_rows(0, 24, 7);
            if (!fatal_line.empty()) sx_put(23, 0, fatal_line, sxscreen().attr(kText));
            scr.set_cursor(23, 0);
        }
        scr.flush();
    }
    if (pcunits().ndebug() > 2) PCINIDMP("At end of MX2...");
    kit::close_screen();
    if (!unread.empty()) to_stdout(unread);
    if (!last.empty()) {
        if (!fatal_line.empty()) to_stdout("");
        to_stdout(last);
    }
    return m.exit_code;
}

}  // namespace

std::vector<std::string> mx_split_tail(std::string_view tail, std::string_view separators) {
    std::vector<std::string> words;
    std::string w;
    bool in_word = false;
    char quote = 0;
    for (char c : tail) {
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else {
                w += c;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
            in_word = true;
        } else if (separators.find(c) != std::string_view::npos) {
            if (in_word) words.push_back(std::move(w));
            w.clear();
            in_word = false;
        } else {
            w += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(std::move(w));
    return words;
}

std::optional<MenuArgs> mx_parse_args(const std::vector<std::string>& args, std::string& arg1) {
    arg1 = "???";
    std::string tail;
    for (std::size_t i = 0; i < args.size(); ++i) tail += (i > 0 ? " " : "") + args[i];
    if (!args.empty()) arg1.clear();
    const auto words = split_words(tail);
    if (!words) {
        if (!args.empty()) arg1 = args[0];
        return std::nullopt;
    }
    arg1 = (*words)[0];
    MenuArgs out;
    const std::string* item = &(*words)[0];
    if (words->size() == 2) {
        out.ndebug = 4;
        if (has_debug_switch((*words)[0])) {
            item = &(*words)[1];
        } else if (!has_debug_switch((*words)[1])) {
            return std::nullopt;
        }
    }
    out.digit = item->empty() ? -1 : (*item)[0] - '0';
    return out;
}

void MX2INIT() {
    SXSCREEN& x = sxscreen();
    sxscrc().text.clear();
    x.JBLun = 2;
    x.Qinsert = true;
    x.Qfixit = true;
    x.Qwarn = x.Qrecord = x.Qmacro = x.Qfatal = false;
    x.FKEY = standard_fkeys();
    sx_define_windows();
    // The configuration writer writes the current colours; a COLORS text
    // that already says them is kept with its names.
    mx_sync_colors_text();
}

void TITLE(int window, std::string_view text, int row, int col, std::int32_t attr) {
    WXBLDW(window, row, col, text, attr);
}

void INTOA(std::int32_t n, std::string& text, int& length) {
    text = std::to_string(n);
    if (text.size() > 10) text = "**********";
    length = static_cast<int>(text.size());
}

int menu_main(const std::vector<std::string>& args) {
    PCSTUFF& s = pcstuff();
    SXSCREEN& x = sxscreen();
    Menu m;
    put_text(s.BUILDDATE, kBuildDate);
    x.Jcontext = 4;
    s.PGMID = {' ', ' '};

    std::string arg1;
    const auto parsed = mx_parse_args(args, arg1);
    const std::string fatal = " -- Fatal Error in ZOLMMENU: ARG(1) = " + std::string(sx_trim(arg1)) + " --";
    auto fatal_exit = [&] {
        m.exit_code = 4;
        return finish(m, fatal);
    };
    if (!parsed) return fatal_exit();
    pcunits().ndebug() = parsed->ndebug;
    // The start-up file, the run file and the data-entry hand-over file of
    // the working directory are one run's at a time: beside another run of
    // this directory the menu does not start.
    kit::RunLock lock;
    if (const kit::Status held = lock.take(); !held) {
        m.exit_code = 4;
        const int code = finish(m, "");
        std::fprintf(stderr, "zolmmenu: %s\n", held.message.c_str());
        return code;
    }

    // A damaged configuration file's note, and the warning of a ZOLMCFG
    // that names no file the menu can use, are shown on the menu's screen,
    // not on the terminal under it, before the key they wait for.
    pc_config_error_told(CfgErrorTold::warnings_by_caller);
    PCGETCFG(x.WXattr, 7);
    // Back from a run, whose listing carried the note, the message line
    // recalls it without a wait.
    if (const auto note = pc_config_note()) {
        if (parsed->digit == 4) {
            const std::string cfg = trimmed(s.CFGFILE);
            m.pending = kit::shown_text(cfg.substr(cfg.find_last_of("/\\") + 1)) + ": " + (*note)[1];
        } else {
            show_config_note((*note)[0], (*note)[1]);
        }
    }
    pc_config_as_read();
    if (!kit::file_exists(trimmed(s.CFGFILE))) {
        if (const kit::Status st = pc_write_config(); !st.ok) {
            // Whole: the message line keeps its words.
            m.pending = st.message;
        }
    }
    // A folder no run can write in: VIEW still reads there (the editor
    // too, when its scratch folder lies elsewhere), and the message line
    // says why a run will not start.
    if (lock.read_only()) m.pending = "The working folder is read-only: runs cannot write their files here.";
    if (parsed->digit < 1 || parsed->digit > 4) return fatal_exit();
    static constexpr std::array<int, 5> kHighlight = {0, kRun, kCoach, kNetwork, kView};
    m.highlighted = kHighlight[static_cast<std::size_t>(parsed->digit)];
    if (parsed->digit >= 3) {
        const std::int32_t level = pcunits().ndebug();
        std::int16_t group = 0;
        bool error = false;
        const kit::FileStamp started = kit::stamp_file(trimmed(s.Initfile));
        PCINIFIL(0, 1, group, error);
        pcunits().ndebug() = std::max(level, pcunits().ndebug());
        if (error) return fatal_exit();
        // Back from a run that stopped on a failure: the menu shows it and
        // waits for a key before it takes one.
        if (parsed->digit == 4 && m.notice.empty()) {
            // The driver passes the run's exit code: a run that failed is
            // said even when its listing names no error.
            std::optional<int> status;
            if (const auto code = kit::get_env("ZOLM_RUN_STATUS");
                code && !code->empty() && code->find_first_not_of("0123456789") == std::string::npos &&
                code->size() < 4)
                status = std::stoi(*code);
            if (auto failure = mx_run_failure(trimmed(s.OUTFILE), started, status, trimmed(s.SCRPATH)))
                m.notice = *failure;
        }
    }
    // A start-up file left by an earlier run goes. The menu writes a new one
    // (and reports that write) before it starts a program, so a file that
    // cannot be removed here is never taken for this run's.
    if (kit::file_exists(trimmed(s.Initfile))) (void)kit::delete_file(trimmed(s.Initfile));
    if (parsed->digit == 3) {
        m.code = std::string(s.PGMID.data(), 2);
    } else {
        s.PGMID = {' ', ' '};
    }
    m.group = 0;
    s.INFILE.fill(' ');
    if (parsed->digit != 4) s.OUTFILE.fill(' ');
    s.RUNMODE = static_cast<std::int16_t>(std::max(1, s.SETRUN[2] - 1));
    s.VIEWMODE = static_cast<std::int16_t>(std::max(1, s.SETRUN[3] - 1));
    s.EDITMODE = s.RUNMODE == 1 ? 1 : 0;
    s.MENUMODE = 1;

    // The batch driver's message about the program it could not start.
    if (const auto notice = kit::get_env("ZOLM_NOTICE")) m.notice = notice->substr(0, 60);
    XVIDEO(x.Jvmode);
    sx_kit().show_cursor(false);
    MX2INIT();
    m.sign_on();
    m.loop(s.MENUMODE == 0);
    return finish(m, "");
}

}  // namespace zolm
