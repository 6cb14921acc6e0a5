#include "sx/editor/sxfmenu.h"

#include <cstdio>
#include <string>

#include "flib/runtime/base/pcstuff.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/workfile.h"
#include "sx/core/sxfunctions.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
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

// Asks for a name to write to (offered: name) and writes the text there.
bool save_as(LineIndex rx, const char* prompt, std::string& name, bool marked) {
    int action = 2;
    SXFNOUT(prompt, name, text_of(pcstuff().INPTYPE), action);
    if (action == 1) return false;
    return write_text(rx, name, marked);
}

std::string input_pattern() {
    const PCSTUFF& pc = pcstuff();
    return text_of(pc.INPPATH) + "*" + text_of(pc.INPTYPE);
}

// Reads name into the text at the cursor; true when it was read.
bool read_text(LineIndex rx, const std::string& name) {
    int action = 0, count = 0;
    SXGETFIL(rx, name, true, action, count);
    return action == 2;
}

}  // namespace

void SXSAVCUR(LineIndex rx, int& action) {
    SXSCREEN& s = sxscreen();
    action = 2;
    if (!s.Qfilmod) return;
    kit::ScreenImage image{};
    sx_kit().save(image);
    int answer = 1;
    WXYESNO("Save Current File?", s.Maxrow - 7, 20, answer);
    if (answer == 3) {
        action = 1;
    } else if (answer == 1) {
        std::string name = text_of(sxviewc().Fname);
        if (save_as(rx, "Save as File:", name, false)) {
            set_text(sxviewc().Fname, name);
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
                SXCLRBUF(rx);
                ok = read_text(rx, name);
                set_text(c.Fname, name);
                if (!services().editor.keep_program) pc.PGMID.fill(' ');
                s.Qfilmod = false;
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
            ok = write_text(rx, name, false);
            if (ok) {
                set_text(c.Fname, name);
                s.Qfilmod = false;
            }
            break;
        }
        case fn::kSaveAs: {
            std::string name = text_of(c.Savname);
            ok = save_as(rx, "Save Current File as:", name, false);
            if (ok) {
                set_text(c.Savname, name);
                set_text(c.Fname, name);
                s.Qfilmod = false;
            }
            break;
        }
        case fn::kRevert: {
            const std::string name = text_of(c.Fname);
            if (name.empty()) refuse("Can't REVERT -- No Current File.");
            else if (!kit::file_exists(name)) refuse("Can't REVERT -- Can't find " + name);
            else if (saved_first()) {
                SXCLRBUF(rx);  // blanks the current name too
                ok = read_text(rx, name);
                set_text(c.Fname, name);
                s.Qfilmod = false;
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
            s.Qfilmod = true;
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
