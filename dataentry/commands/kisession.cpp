#include "dataentry/commands/kisession.h"

#include <cstdio>
#include <string>
#include <vector>

#include "dataentry/commands/kiverflow.h"
#include "dataentry/logic/kivalue.h"
#include "dataentry/screens/kicell.h"
#include "dataentry/screens/kiform.h"
#include "dataentry/screens/kikeys.h"
#include "dataentry/screens/kimenu.h"
#include "dataentry/screens/kirows.h"
#include "dataentry/screens/kiwin.h"
#include "dataentry/store/kidch.h"
#include "dataentry/store/kisave.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/screen/screen.h"

namespace zolm::ki {

namespace {

// Keys pushed by the commands go in front of the keyboard in the order
// pushed, so that the last pushed is read first.
void hand_over_pushed(Session& s) {
    for (int k : s.pushed) curses::ungetch(k);
    s.pushed.clear();
}

// The row being keyed, stored as Alt-S would store it: the values entered
// with Enter, unless a required value is missing (a refusal is only noted,
// no one is there to answer it). Values keyed again in verification are
// never stored. False when the case store could not take the row.
bool keep_keyed_row(Session& s) {
    if (s.read_only || s.f.verify || !s.t.changed) return true;
    if (missing_required(s.t.rec, s.f.vars)) return true;
    return s.view == 0 ? commitkeep(s) == 1 : storeform(s);
}

// What an ending could not keep, said on the standard error once the
// screen is given back (no one is there to answer a message box): a run
// whose save failed never ends looking like one that saved.
void say_not_kept(const std::vector<std::string>& lost) {
    if (lost.empty()) return;
    // Handed over as to a command: the screen itself stays, for whoever
    // ends the program after this (the terminal's own end among them).
    if (kit::screen_is_open()) kit::screen().suspend();
    for (const std::string& text : lost) std::fprintf(stderr, "ki: %s\n", text.c_str());
    std::fflush(stderr);
}

// The data file's name as the person knows it, for a message.
std::string shown_name(const DataFile& f) { return std::string(kit::trim_right(f.name)); }

// While a session runs, a signal that ends the program (the terminal
// closed, a kill) or a terminal that goes away keeps what was keyed: the
// row being keyed is stored and the data file is saved as Alt-S saves it,
// the old case file kept as .BAK. A verification period running is ended
// first, as Quit ends it. The settings file is written as Quit writes it,
// whether or not anything changed, so that the next start resumes this
// file.
class SaveOnEnding {
public:
    explicit SaveOnEnding(Session& s)
        : id_(kit::add_ending_action([&s] {
              s.ending = true;
              std::vector<std::string> lost;
              if (auto st = verend(s); !st)
                  lost.push_back("the verification report of " + shown_name(s.f) + " could not be kept: " + st.message);
              if (!keep_keyed_row(s)) {
                  const std::string why = s.env.messages.empty() ? "the case store refused it" : s.env.messages.back();
                  lost.push_back("the case being keyed in " + shown_name(s.f) + " could not be kept: " + why);
              }
              if (!s.read_only && (s.store.modified() || s.f.changed == 1)) {
                  if (auto st = save_files(&s.f, &s.store); !st)
                      lost.push_back("the data file " + shown_name(s.f) + " could not be kept: " + st.message);
              }
              if (auto st = saveset(s.f.name, s.settings); !st)
                  lost.push_back("the settings file could not be kept: " + st.message);
              say_not_kept(lost);
          })) {}
    ~SaveOnEnding() { kit::drop_ending_action(id_); }
    SaveOnEnding(const SaveOnEnding&) = delete;
    SaveOnEnding& operator=(const SaveOnEnding&) = delete;

private:
    int id_;
};

}  // namespace

bool savecontinue(Session& s) {
    if (s.f.verify) {
        s.bell();
        return false;
    }
    // A file that cannot be saved says why, whether or not anything changed.
    if (!s.store.read_only().empty()) {
        s.msgbox(s.store.read_only());
        return false;
    }
    // A row the case store refused (a full disk) never keeps the cases
    // stored before it from being saved: they are, and the row stays as
    // keyed, said not to be in the file. A row refused for a missing
    // required value ends the save.
    if (commitkeep(s) != 1 && !s.t.unstored()) return false;
    if (auto st = save_command(s.f, &s.store, s.settings); !st) {
        // The keys queued behind the save (the move that started an
        // autosave, the keys typed ahead) run after its message.
        s.msgbox(st.message);
        showenv(s.env, s.settings);
        return false;
    }
    s.layout_unsaved = false;
    if (s.t.unstored()) {
        s.msgbox(unstored_note(s));
        return false;
    }
    return true;
}

void quitsession(Session& s) {
    if (s.f.verify) {
        verquit(s);
        return;
    }
    if (commitkeep(s) != 1) {
        // A row that cannot be stored never keeps the user in the session:
        // its edits may be let go, and what was stored before is kept. Why
        // it cannot be stored is shown first.
        showenv(s.env, s.settings);
        const std::string a = s.ask ? s.ask("Quit without storing this case? (y/n)") : std::string();
        if (a.empty() || (a[0] != 'y' && a[0] != 'Y')) return;
        s.t.changed = false;
        s.t.append = false;
    }
    bool closed = false;
    if (s.store.modified()) {
        const std::string a = s.ask ? s.ask("Save this file? (y/n)") : std::string();
        const char c = a.empty() ? ' ' : a[0];
        if (c == 'y' || c == 'Y') {
            if (auto st = save_files(&s.f, &s.store); !st) {
                s.msgbox(st.message);
                return;
            }
            s.layout_unsaved = false;
        } else if (c != 'n' && c != 'N') {
            return;
        } else {
            // The cases go back to their last save, and so does what the
            // definitions say of them: whether there are any is what the
            // case file on disk holds. Definitions that did not change
            // otherwise since the file was opened are not written at all.
            s.f.no_cases = cases_on_disk(s.f) ? 0 : 1;
            if (!s.defs_at_setup.empty() && definition_image(s.f) == s.defs_at_setup) s.f.changed = 0;
        }
        s.store.isclose();
        closed = true;
    }
    // Definitions of a slot layout that never reached the case file would
    // no longer fit it: they go with the cases that were not saved. A file
    // only viewed took no change but its case selection, which is let go.
    if (s.f.changed && !s.layout_unsaved && !s.read_only) {
        if (auto st = save_files(&s.f, nullptr); !st) {
            // The files on disk still agree with each other; a definition
            // file that cannot be written does not keep the user here.
            s.msgbox(st.message);
            showenv(s.env, s.settings);
            if (!closed) {
                const std::string a = s.ask ? s.ask("Quit without saving the definitions? (y/n)") : std::string();
                if (a.empty() || (a[0] != 'y' && a[0] != 'Y')) return;
            }
        }
    }
    if (auto st = saveset(s.f.name, s.settings); !st) s.msgbox(st.message);
    if (s.debug_level() == 2) {
        debugout("quit", "heap check 1 in ESC\n");
        curses::getch();
    }
    s.store.isclose();
    if (s.debug_level() >= 1) {
        debugout("quit", "heap check2 in ESC:\n");
        curses::getch();
    }
    s.running = false;
}

kit::Status session_loop(const DataFile& f, Settings& settings, const KiWindows& w, int mode, RunState& run) {
    Session s;
    s.debug = &run.debug;
    if (run.debug == 2) debugout("session start");
    s.f = f;
    s.settings = settings;
    s.ask = [&](std::string_view prompt) {
        std::string answer;
        return askline(7, 10, 40, prompt, answer, 1, s.settings) == 1 ? answer : std::string();
    };
    if (auto st = setup_table(s); !st) return st;
    const SaveOnEnding keep(s);
    if (s.read_only)
        msgbox("Read-only directory: the data file is open for viewing; changes cannot be saved there.", s.settings);
    if (mode == 1) {
        // The notice feeds back Alt-A when it was left with it: the
        // variables are defined one form after the other.
        s.defining = numnote(s.settings) == 1;
        s.t.append = true;
        s.t.rec = s.blank_record();
        s.t.line = rowline(s.f.vars, static_cast<std::size_t>(s.t.length), s.t.rec);
    }
    curses::curs_set(0);
    drawtable(s, w, run.autosave.on != 0);
    while (s.running) {
        const int k = curses::getch();
        MenuContext menu;
        menu.keys = w.keys;
        menu.data = w.data;
        menu.view = s.view == 0 ? kTableView : kFormView;
        menu.verify = s.f.verify != 0;
        menu.direction = s.f.direction;
        menu.settings = &s.settings;
        if (menucmd(k, menu)) {
            // A chosen item comes back as its key.
        } else if (s.view == 0) {
            tablecmd(s, w, run, k);
            if (s.return_to_form) {
                // A verified file stays in the table view.
                if (!s.f.verify) s.push(key::kF6);
                s.return_to_form = false;
            }
        } else {
            formcmd(s, w, run, k);
        }
        showenv(s.env, s.settings);
        hand_over_pushed(s);
        if (!s.running) break;
        if (s.view == 0) drawtable(s, w, run.autosave.on != 0);
        else drawform(s, w, run.autosave.on != 0);
    }
    settings = s.settings;
    curses::wattrset(w.data, static_cast<std::uint8_t>(attribute(text_style(settings, kDataNormal))));
    curses::werase(w.data);
    curses::wattrset(w.status, static_cast<std::uint8_t>(attribute(text_style(settings, kTitleNormal))));
    curses::werase(w.status);
    curses::wattrset(w.keys, static_cast<std::uint8_t>(attribute(text_style(settings, kTitleNormal))));
    curses::werase(w.keys);
    for (auto* win : {w.status, w.data, w.keys}) curses::wnoutrefresh(win);
    curses::doupdate();
    return kit::Status::success();
}

}  // namespace zolm::ki
