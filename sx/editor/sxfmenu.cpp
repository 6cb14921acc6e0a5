#include "sx/editor/sxfmenu.h"

#include <array>
#include <cstdio>
#include <string>

#include "flib/runtime/base/pcstuff.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/workfile.h"
#include "sx/core/sxfunctions.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxedit.h"
#include "sx/editor/sxfile.h"
#include "sx/widgets/sxfname.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

template <std::size_t N>
std::string text_of(const std::array<char, N>& field) {
    return std::string(sx_trim(std::string_view(field.data(), N)));
}

template <std::size_t N>
std::string text_of(const Name<N>& name) {
    return std::string(sx_trim(name.text));
}

template <std::size_t N>
void set_text(Name<N>& name, std::string_view value) {
    put_text(name, value);
}

template <std::size_t N>
void set_text(std::array<char, N>& field, std::string_view value) {
    field.fill(' ');
    value.substr(0, N).copy(field.data(), std::min(value.size(), N));
}

// Whether a region is marked and not empty.
bool region_marked() {
    const SXVIEW& v = sxview();
    return v.Qselect && (v.Line1 != v.Line2 || v.Col1 <= v.Col2);
}

// Writes the whole text (or, with marked set, the marked region) to name:
// true when the file is complete.
bool write_text(LineIndex rx, const std::string& name, bool marked, int* lines = nullptr) {
    SXVIEW& v = sxview();
    const bool selecting = v.Qselect;
    v.Qselect = marked;
    int action = 0, count = 0;
    SXPUTFIL(rx, name, true, action, count);
    if (lines != nullptr) *lines = count;
    v.Qselect = selecting;
    return action == 2;
}

// The last part of a path, for a message line.
std::string base_name(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::string number(int n) { return std::to_string(n); }

// Asks for a name to write to (offered: name); false when cancelled.
bool ask_name(const char* prompt, std::string& name) {
    int action = 2;
    SXFNOUT(prompt, name, text_of(pcstuff().INPTYPE), action);
    return action != 1;
}

// Whether the whole text may go to name, which the person may change on
// the way: never over the file a cut text came from, and over the current
// file only when it is as the editor read or last wrote it, or when the
// person, told how it changed, chooses to write over it.
bool may_write_whole(std::string& name) {
    const SXVIEW& v = sxview();
    for (;;) {
        const std::string current = text_of(sxviewc().Fname);
        if (v.Notext && (name == current || kit::same_file(name, current))) {
            SXERR("Not saved: " + base_name(name) + " is not a text file");
            return false;
        }
        if (!v.Cutfrom.empty() && (name == v.Cutfrom || kit::same_file(name, v.Cutfrom))) {
            SXERR("Not saved: only " + number(v.Cutlines) + " lines of " + base_name(v.Cutfrom));
            return false;
        }
        if (!v.Fseen || name != current) return true;
        kit::KeepRule rule;
        rule.when_exists = kit::WhenExists::replace;
        rule.read_as = *v.Fseen;
        rule.writes = kit::FileKind::text;
        const kit::WriteCheck check = kit::check_write(name, rule);
        if (check.ok) return true;
        // A file as it was read that still may not be written (made
        // read-only meanwhile): said, and nothing is asked.
        if (kit::change_since(*v.Fseen, name).empty()) {
            SXERR("Not saved: " + check.message);
            return false;
        }
        static const std::array<std::string, 3> kChoices = {"Overwrite", "Save As  ", "Cancel   "};
        const std::string question =
            base_name(name) + " changed on disk since read: " + kit::change_since(*v.Fseen, name);
        const int choice = wx_question(question, sxscreen().Maxrow - 7, 4, kChoices, 3);
        if (choice == 1) return true;
        if (choice != 2 || !ask_name("Save Current File as:", name)) {
            SXERR("Save cancelled: " + base_name(name) + " was not written");
            return false;
        }
    }
}

// Whether name is the current file, the text is unchanged since it was
// read from it or written to it, and the file is as it was then.
bool unchanged_on_disk(const std::string& name) {
    const SXVIEW& v = sxview();
    if (sxscreen().Qfilmod || !v.Fseen || !v.Fseen->exists || name != text_of(sxviewc().Fname)) return false;
    kit::KeepRule rule;
    rule.when_exists = kit::WhenExists::replace;
    rule.read_as = *v.Fseen;
    rule.writes = kit::FileKind::text;
    return kit::check_write(name, rule).ok;
}

// Writes the whole text to name (which the person may change on the way)
// as the current file: true when it was written.
bool save_whole(LineIndex rx, std::string& name) {
    SXVIEW& v = sxview();
    if (!may_write_whole(name)) return false;
    if (unchanged_on_disk(name)) {
        // The file holds the text as it was read or written: writing it
        // again could only change its line ends, tabs or last line.
        SXERR("No changes: " + base_name(name) + " not rewritten");
        return true;
    }
    int lines = 0;
    if (!write_text(rx, name, false, &lines)) return false;
    v.Fseen = kit::stamp_file(name);
    v.Notext = false;
    if (!v.Cutfrom.empty()) SXERR(number(lines) + " lines of " + base_name(v.Cutfrom) + " saved in " + base_name(name));
    return true;
}

// Asks for a name to write to (offered: name) and writes the text there.
bool save_as(LineIndex rx, const char* prompt, std::string& name, bool marked) {
    if (!ask_name(prompt, name)) return false;
    return marked ? write_text(rx, name, true) : save_whole(rx, name);
}

std::string input_pattern() {
    const PCSTUFF& pc = pcstuff();
    return text_of(pc.INPPATH) + "*" + text_of(pc.INPTYPE);
}

// Reads name into the text at the cursor; true when it was read.
bool read_text(LineIndex rx, const std::string& name, bool* cut = nullptr, int* lines = nullptr) {
    int action = 0, count = 0;
    // Without a cut flag the lines go into the text being edited.
    SXGETFIL(rx, name, true, action, count, cut, cut == nullptr);
    if (lines != nullptr) *lines = count;
    return action == 2;
}

// Reads name as the whole text and makes it the current file. A file
// longer than the editor takes is not: its first lines are an unnamed,
// changed text, and the person is told so before the next key.
bool open_file(LineIndex rx, const std::string& given) {
    const std::string name = sx_disk_name(given);
    SXSCREEN& s = sxscreen();
    SXVIEW& v = sxview();
    SXCLRBUF(rx);  // blanks the current name too
    const kit::FileStamp seen = kit::stamp_file(name);
    const bool text = sx_holds_text(name);
    bool cut = false;
    int lines = 0;
    const bool ok = read_text(rx, name, &cut, &lines);
    if (ok && !text) {
        // Shown, never written back: the bytes that are not text are gone
        // from the lines read.
        put_text(sxviewc().Fname, name);
        v.Fseen = seen;
        v.Notext = true;
        s.Qfilmod = false;
        SXERR(base_name(name) + " is not text: opened read-only");
        return true;
    }
    if (!ok || !cut) {
        put_text(sxviewc().Fname, name);
        if (ok) v.Fseen = seen;
        s.Qfilmod = false;
        return ok;
    }
    v.Cutfrom = kit::resolve_name(name).value_or(name);
    v.Cutlines = lines;
    s.Qfilmod = true;
    // The text as it now is, kept before the wait: a program ended there
    // (its terminal closed) leaves the next start this text, not a work
    // file that reads as damaged.
    SXUPDATR(rx, 1, s.Maxrow);
    sx_keep_state(rx);
    SXANYKEY(base_name(name) + " is too long: its first " + number(lines) + " lines, with no name");
    return true;
}

}  // namespace

std::string sx_disk_name(const std::string& name) {
    const auto found = kit::resolve_name(name);
    return found ? kit::local_to_typed(*found) : name;
}

void SXSAVCUR(LineIndex rx, int& action) {
    SXSCREEN& s = sxscreen();
    action = 2;
    if (!s.Qfilmod) return;
    kit::ScreenImage image{};
    sx_kit().save(image);
    int answer = 1;
    // Only a key typed on seeing the question answers it.
    WXYESNO("Save Current File?", s.Maxrow - 7, 20, answer, AnsweredBy::key_after_shown);
    if (answer == 3) {
        action = 1;
    } else if (answer == 1) {
        std::string name = text_of(sxviewc().Fname);
        if (save_as(rx, "Save as File:", name, false)) {
            set_text(sxviewc().Fname, sx_disk_name(name));
            s.Qfilmod = false;
        } else {
            // A text that was not saved is not given up.
            action = 1;
        }
    }
    SXREDRAW(image);
}

void SXFMENU(LineIndex rx, kit::ImageSpan screen, std::int32_t& quit, int& action, int& key) {
    SXSCREEN& s = sxscreen();
    SXVIEW& v = sxview();
    SXVIEWC& c = sxviewc();
    PCSTUFF& pc = pcstuff();
    const bool recording = s.Qrecord, playing = s.Qmacro;
    s.Qrecord = false;
    s.Qmacro = false;
    SXUPDATR(rx, 1, s.Maxrow);
    kit::ScreenImage image{};
    sx_kit().save(image);
    const bool marked = region_marked();

    bool ok = true;
    const auto refuse = [&](const std::string& text) {
        SXERR(text);
        ok = false;
    };
    const auto saved_first = [&] {
        int a = 2;
        SXSAVCUR(rx, a);
        if (a == 1) ok = false;
        return ok;
    };
    int command = action;
    if ((command == 58 || command == 59) && marked) command = 63;
    switch (command) {
        case fn::kNew:
            if (marked) refuse("Operation invalid with active Marked Region");
            else if (saved_first()) {
                c.Fname.fill(' ');
                if (!services().editor.keep_program) pc.PGMID.fill(' ');
                SXCLRBUF(rx);
                s.Qfilmod = false;
            }
            break;
        case fn::kOpen:
            if (marked) refuse("Operation invalid with active Marked Region");
            else if (saved_first()) {
                std::string name;
                int a = 2;
                SXFNINP("Name of File to Open:", name, input_pattern(), a);
                if (a == 1) {
                    ok = false;
                    break;
                }
                ok = open_file(rx, name);
                if (!services().editor.keep_program) pc.PGMID.fill(' ');
            }
            break;
        case fn::kSave: {
            std::string name = text_of(c.Fname);
            if (name.empty()) {
                int a = 2;
                SXFNOUT("Save as File:", name, text_of(pc.INPTYPE), a);
                if (a == 1) {
                    ok = false;
                    break;
                }
            }
            ok = save_whole(rx, name);
            if (ok) {
                set_text(c.Fname, sx_disk_name(name));
                s.Qfilmod = false;
            }
            break;
        }
        case fn::kSaveAs: {
            std::string name = text_of(c.Savname);
            ok = save_as(rx, "Save Current File as:", name, false);
            if (ok) {
                set_text(c.Savname, name);
                set_text(c.Fname, sx_disk_name(name));
                s.Qfilmod = false;
            }
            break;
        }
        case fn::kRevert: {
            const std::string name = text_of(c.Fname);
            if (name.empty()) refuse("Can't REVERT -- No Current File.");
            else if (!kit::file_exists(name)) refuse("Can't REVERT -- Can't find " + name);
            else if (saved_first()) {
                ok = open_file(rx, name);
            }
            break;
        }
        case fn::kPrint:
            ok = write_text(rx, text_of(pc.PRINTER), marked);
            break;
        case fn::kInsertFile: {
            if (marked) {
                refuse("Operation invalid with active Marked Region");
                break;
            }
            std::string name = text_of(c.Insname);
            int a = 2;
            SXFNINP("Name of Input File:", name, input_pattern(), a);
            if (a == 1) {
                ok = false;
                break;
            }
            SXREDRAW(image);
            ok = read_text(rx, name);
            set_text(c.Insname, name);
            if (ok) s.Qfilmod = true;
            break;
        }
        case fn::kBlockSave: {
            if (!marked) {
                refuse("No Block currently Marked");
                break;
            }
            std::string name = text_of(c.Savname);
            ok = save_as(rx, "Save Marked Lines as:", name, true);
            if (ok) set_text(c.Savname, name);
            break;
        }
        case fn::kRun:
            if (v.Ippend == 1 && !saved_first()) break;
            {
                // The run file is replaced only once the new text is complete;
                // the lines written are what the editor hands to the run. It
                // is a work file: a link under its name is replaced, a new
                // one is the user's alone, and one a running program holds
                // is not taken from it.
                const kit::WorkFileHold own(text_of(pc.Runfile));
                if (!own.status()) {
                    refuse(own.status().message);
                    ok = false;
                    break;
                }
                int lines = 0;
                ok = write_text(rx, text_of(pc.Runfile), false, &lines);
                if (ok) quit = lines;
                break;
            }
        case fn::kQuit:
            if (saved_first()) quit = -1;
            break;
        default: {
            char text[32];
            std::snprintf(text, sizeof text, "ACTION =%5d", action);
            SXANYKEY(text);
            ok = false;
            break;
        }
    }
    s.Qfixit = true;
    if (s.Qfatal) ok = false;
    if (!ok) {
        action = 1;
        key = s.fkey(1);
        SXREDRAW(image);
    }
    sx_kit().save(screen);
    s.Qrecord = recording;
    s.Qmacro = playing;
}

}  // namespace zolm
