// PLINF4 and its twin INSAV1: the SAVE paragraph (file, kept variables,
// APPEND lists, form, missing codes, CODE and LABEL) for the save-file
// writer.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "flib/instructions/paragraphs/inctrl.h"
#include "flib/instructions/paragraphs/plinfo.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/problem_code.h"
#include "flib/instructions/paragraphs/runfiles.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/instructions/reader/getnam.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/paragraph_commands.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/names.h"
#include "platform/units/format.h"
#include "platform/units/iostat.h"

namespace zolm {

namespace {

// Whether the name is a symbolic link to nothing: the file it names is yet
// to be made, as for a name with no file under it.
bool names_nothing(const std::string& name) {
    const auto local = kit::resolve_name(name);
    struct stat st {};
    return local && ::lstat(local->c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(local->c_str(), &st) != 0;
}

// Positions of the variables a list command names; empty when absent. A
// variable named twice is an error of the list: the save file would hold
// two variables of one name, a file no reader takes.
std::vector<std::int32_t> read_list(ParaReader& p, std::string_view key, const std::vector<Name8>& names,
                                    std::int32_t& status) {
    status = 0;
    if (!p.present() || names.empty()) return {};
    std::int32_t sub = 0, npos = 0;
    const std::size_t room = names.size() + 8;
    std::vector<std::int32_t> pos(room, 0);
    std::vector<Name8> work(room, name8(""));
    const std::int32_t type = p.type();
    const std::int32_t option = type < 0 ? type - kNamTwice : type + kNamTwice;
    GETNAM(name8(p.name()), name8(key), sub, 0, npos, pos, option, status, names, work);
    if (status != 0 || npos <= 0) return {};
    pos.resize(static_cast<std::size_t>(std::min<std::int32_t>(npos, static_cast<std::int32_t>(names.size()))));
    return pos;
}

std::string format_text(std::string text) {
    if (const auto d = text.find('$'); d != std::string::npos) text.resize(d);
    text.resize(kit::trim_right(text).size());
    std::size_t b = 0;
    while (b < text.size() && text[b] == ' ') ++b;
    text = text.substr(b);
    if (!text.empty() && !(text.front() == '(' && text.back() == ')')) text = "(" + text + ")";
    return text;
}

void stop_saving() {
    problm().save_unit = 0;
    problm().save_new = false;
}

// What tells INSAV1 from PLINF4: the list commands' names and the twin's
// own order and message forms.
struct SaveReading {
    std::vector<Name8> names;  // the variables the list commands name
    bool twin = false;         // INSAV1
};

// MISSING codes of the nk listed variables; the rest are written as "****".
// Returns the reader's status.
std::int32_t read_missing(ParaReader& p, std::int32_t nk) {
    const Command miss = read_command("SAV", "MISS", 2, nk, p.type(), static_cast<std::size_t>(nk));
    std::vector<std::int32_t> kiss(static_cast<std::size_t>(nk), 0);
    for (std::size_t i = 0; i < kiss.size(); ++i) {
        Tag t{'*', '*', '*', '*'};
        std::int32_t w = 0;
        std::memcpy(&w, t.data(), 4);
        kiss[i] = w;
    }
    if (miss.given()) {
        problm().nsave_missing = miss.count;
        for (std::int32_t i = 0; i < miss.count && i < nk; ++i) {
            if (!miss.has(static_cast<std::size_t>(i))) continue;
            float f = miss.rv[static_cast<std::size_t>(i)];
            std::memcpy(&kiss[static_cast<std::size_t>(i)], &f, 4);
        }
    }
    ws::assign(ws::KISS, kiss);
    return miss.status;
}

void read_save(const SaveReading& how) {
    auto& pr = problm();
    auto& ch = probch();
    auto& sf = sfstat();
    if (pr.save_unit > 0) {
        bool open = false;
        FLQUOP(pr.save_unit, open);
        if (open) FLCLOS(pr.save_unit);
    }
    pr.save_unit = 0;
    pr.save_new = false;
    pr.save_file.clear();
    sf.pending = false;
    pr.nkept = pr.append_len = pr.nappend = pr.nsave_missing = 0;
    // A hold an earlier problem's save left is let go, whichever way the
    // paragraph ends, unless this save holds the file (below).
    struct LetGo {
        bool settled = false;
        ~LetGo() {
            if (!settled) hold_save_file(false);
        }
    } let_go;
    ParaReader p("SAV");
    if (!p.present()) return;
    const auto file = read_whole_text(p, "FILE");
    if (!file || file->empty()) {
        LINUP(2, 0);
        GETSEM(kMistake, "/ INCLUDE A \"FILE\" COMMAND IN THE SAVE PARAGRAPH.//");
        return;
    }
    std::string full;
    if (!complete_data_name(*file, full)) {
        LINUP(2, 0);
        GETSEM(kError, kFileSpecTooLong);
        return;
    }
    if (read_int(p, "UNIT")) {
        if (!how.twin) LINUP(2, 0);
        GETSEM(kError, "/ USE THE \"FILE\" COMMAND IN PLACE OF THE \"UNIT\" COMMAND//");
        return;
    }
    const auto& vnam = how.names;
    const auto total = static_cast<std::int32_t>(vnam.size());
    std::int32_t st = 0;
    bool refused = false;
    // A list the reader refused leaves the variables to save unknown: the
    // whole data set in place of the subset asked for would be a file the
    // user did not want, so nothing is saved. It is an error of the
    // instructions, decided as any other: under ERRORS = NONE its problem
    // is skipped and the run goes on (exit code 1), never a failure of the
    // run's output.
    const auto list_refused = [&](std::string_view) {
        if (st == 0) return;
        LINUP(1, 0);
        listing_line(" NOTHING IS SAVED.");
        GETSER(kError);
        refused = true;
    };
    std::vector<std::int32_t> kept = read_list(p, "KEEP", vnam, st);
    list_refused("KEEP");
    if (kept.empty()) {
        const auto del = read_list(p, "DELE", vnam, st);
        list_refused("DELETE");
        if (!del.empty()) {
            if (static_cast<std::int32_t>(del.size()) >= total) {
                LINUP(2, 0);
                GETSEM(kMistake, "/ REQUEST FOR DELETION OF ALL VARIABLES//");
            } else {
                for (std::int32_t v = 1; v <= total; ++v) {
                    if (std::find(del.begin(), del.end(), v) == del.end()) kept.push_back(v);
                }
            }
        }
    }
    const bool named = !kept.empty();
    if (kept.empty()) {
        for (std::int32_t v = 1; v <= total; ++v) kept.push_back(v);
    }
    pr.nkept = static_cast<std::int32_t>(kept.size()) == total ? 0 : static_cast<std::int32_t>(kept.size());
    // APPEND lists follow the kept variables.
    std::vector<std::int32_t> all = kept;
    for (std::int32_t number = 1;; ++number) {
        const auto list = read_list(p, "APPE", vnam, st);
        list_refused("APPEND");
        if (list.empty()) break;
        const auto len = static_cast<std::int32_t>(list.size());
        // The first APPEND list names the file's variables behind the kept
        // ones: a variable in both would be named twice. With no variable
        // kept by name the file holds the appended variables alone (the
        // writer reads no kept ones ahead of them).
        if (number == 1 && !named) all.clear();
        if (number == 1 && named) {
            const auto twice = std::find_first_of(list.begin(), list.end(), kept.begin(), kept.end());
            if (twice != list.end()) {
                const std::string name(name_view(vnam[static_cast<std::size_t>(*twice - 1)]));
                command_error("SAVE", "APPEND",
                              {" '" + name + "'  IS KEPT AND APPENDED BOTH: THE FILE WOULD NAME IT TWICE."});
                st = 12;
                list_refused("APPEND");
                break;
            }
        }
        if (number == 1) pr.append_len = len;
        if (len != pr.append_len) {
            const std::int32_t diff = len - pr.append_len;
            const std::string count =
                fmt_i(std::abs(diff), 8) + (diff > 0 ? " TOO MANY VARIABLES" : " TOO FEW VARIABLES");
            if (how.twin) {
                LINUP(3, 0);
                listing_line("");
                listing_line(" ***  ERROR  *** \"APPEND\" COMMAND NUMBER " + fmt_i(number, 3) +
                             " IN \"SAVE\" PARAGRAPH CONTAINS ");
                listing_line(std::string(27, ' ') + count);
            } else {
                LINUP(2, 0);
                listing_line(" *** ERROR *** \"APPEND\" COMMAND NUMBER " + fmt_i(number, 3) + " IN \"SAVE\"");
                listing_line(" PARAGRAPH CONTAINS " + std::string(7, ' ') + count);
            }
            GETSER(kError);
            ws::assign(ws::KEPT, all);
            return;
        }
        all.insert(all.end(), list.begin(), list.end());
        ++pr.nappend;
    }
    ws::assign(ws::KEPT, all);
    const auto nk = static_cast<std::int32_t>(kept.size());
    if (how.twin) {
        st = read_missing(p, nk);
        list_refused("MISSING");
    }
    ws::resize(ws::TEMP, std::max<std::int32_t>(static_cast<std::int32_t>(kept.size()) + pr.append_len, 2));
    probop().complete = false;
    if (const auto c = read_yes(p, "COMP")) probop().complete = *c;
    const auto port = read_yes(p, "PORT");
    const bool is_port = port && *port;
    const Command form = read_command("SAV", "FOR", whole_text_width(), 1, p.type());
    std::int32_t kind = 1;
    std::string user_format;
    if (form.given()) {
        std::string w = form.text(static_cast<std::size_t>(whole_text_width()));
        std::string u = w;
        for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (u == "ZO") kind = 1;
        else if (u == "BIN") kind = 2;
        else if (u == "F") kind = 3;
        else if (u == "G") kind = 4;
        else if (u.empty()) kind = 5;
        else {
            kind = 6;
            user_format = w;
        }
    }
    sf.save_form = kind;
    // A text of the user's must be a format the writer can follow: found
    // out now, not when the first case is written. A blank one gives a
    // plain file no format at all (a portable file takes its own).
    if (kind == 6 || (kind == 5 && !is_port)) {
        units::Format compiled;
        const std::string text = format_text(user_format);
        if (units::compile_format(text, compiled) != units::IOS_OK || !compiled.has_data) {
            const std::string shown = user_format.empty() ? " " : user_format;
            command_error("SAVE", "FORMAT",
                          {" '" + shown + "'  IS NOT A FORMAT: NEITHER ZO, BIN, F NOR G, NOR A FORMAT TEXT",
                           " SUCH AS (10F8.3).  NOTHING IS SAVED."});
            GETSER(kError);
            note_lost_output("The save file " + full + " was not written: its FORMAT '" + shown + "' is not a format");
            refused = true;
        }
    }
    if (is_port) {
        if (kind == 2) {
            LINUP(2, 0);
            GETSEM(kError, "/ PORT FILE CANNOT BE SAVED WITH BINARY FORMAT.//");
        }
        if (kind == 3) ws::assign_text(ws::FOUT, "(10F8.3)");
        if (kind == 4) ws::assign_text(ws::FOUT, "(5G16.6)");
        if (kind == 6) ws::assign_text(ws::FOUT, format_text(user_format));
        sf.save_form = 6;
    } else if (kind >= 5) {
        ws::assign_text(ws::FOUT, format_text(user_format));
    }
    if (!how.twin) {
        st = read_missing(p, nk);
        list_refused("MISSING");
    }
    const auto is_new = read_yes(p, "NEW");
    const bool fresh = is_new && *is_new;
    // A save never replaces what the run reads or writes: the problem's
    // raw data (or any input when NEW), the instructions or the listing.
    const std::string& input = probch().input_file;
    if (run_reads_or_writes(full, fresh || pr.input_kind != 1 ? input : std::string())) {
        LINUP(3, 0);
        GETSEM(kError, "/ THE SAVE FILE IS A FILE THIS RUN READS OR WRITES.  NOTHING IS SAVED INTO IT.//");
        FLPRNT(full);
        return;
    }
    if (sf.save_form == 1 && !fresh) {
        bool exists = false;
        FLQXST(full, exists);
        // Another run may be making the file under this name (its NEW save
        // still being written): the save waits for it, then finds it made.
        if (!exists) {
            switch (wait_for_save_file_maker(full)) {
                case MadeElsewhere::free:
                    break;
                case MadeElsewhere::waited:
                    FLQXST(full, exists);
                    break;
                case MadeElsewhere::refused:
                    // The listing says which program kept the file.
                    exists = true;
                    refused = true;
                    break;
            }
        }
        if (!exists) {
            LINUP(3, 0);
            GETSEM(kError, "/ SPECIFY \"NEW\" IN THE SAVE PARAGRAPH, BECAUSE THE ZOLM FILE DOES NOT EXIST.//");
            if (services().instructions.iuserr(0) != 1) return;
        }
    }
    // A NEW save file is not opened (and so not emptied) here: the request
    // is recorded and the save-file writer writes a new file and renames it
    // over the old one, so that a failed run never loses the file. A file
    // that is not there yet is made the same way: a save that is refused
    // or a problem that stops leaves no file under its name.
    bool there = true;
    if (!fresh && !kit::is_device_name(full)) FLQXST(full, there);
    if (there && !fresh && names_nothing(full)) there = false;
    pr.save_new = fresh || !there;
    pr.save_file = full;
    if (sf.save_form == 1 || sf.save_form == 6) {
        const auto code = read_text(p, "CODE", 8);
        if (refused) {
            // The message of the refused list or FORMAT stands for the paragraph.
        } else if (!code || code->empty()) {
            LINUP(3, 0);
            GETSEM(kMistake,
                   "/ YOU MUST ENTER A CODE WHEN YOU USE ZOLM \"SAVE\" FORMAT OR WHEN YOU SPECIFY \"PORT\".//");
            refused = true;
        } else {
            ch.save_code = name8(*code);
        }
        if (const auto l = read_text(p, "LAB", 40)) {
            for (std::size_t i = 0; i < 40; ++i) ch.save_label[i] = i < l->size() ? (*l)[i] : ' ';
        }
    }
    // A file to be written anew that its owner made read-only is refused
    // now, as the open below refuses any other file, not once the data are
    // read: the writer's own message, and nothing is saved.
    if (!refused && pr.save_new && !kit::is_device_name(full)) {
        if (const auto local = kit::resolve_name(full); local && kit::read_only_refusal(*local, *local)) {
            LINUP(0, 4);
            GETSEM(kError, "/ THE OUTPUT FILE CANNOT BE CREATED.//");
            FLPRNT(full);
            const std::string reason = "cannot write " + *local + ": the file is read-only";
            listing_line(" " + reason);
            note_lost_output("The save file " + full + " was not written: " + reason);
            refused = true;
        }
    }
    // A save that writes its file anew holds it from here until the new
    // file is in place, waiting for another program that writes it: no
    // other program's data set goes into the old file meanwhile, only to
    // be lost when the new one replaces it.
    let_go.settled = true;
    if (refused) {
        hold_save_file(false);
    } else if (!hold_save_file(true)) {
        refused = true;
    }
    // Nothing is opened (so no empty file is made) for a save that does
    // not go ahead.
    if (refused) {
        stop_saving();
    } else if (!pr.save_new) {
        std::int32_t unit = -1;
        const std::int32_t fm = sf.save_form <= 2 ? 1 : 2;
        std::string n = full;
        if (FLOPEN(n, 5, fm, unit)) pr.save_unit = unit;
    } else {
        pr.save_unit = -1;
    }
    p.finish();
    services().instructions.iuserr(0);
    // From here until the writer says how it went, a stop says what
    // became of the file.
    sf.pending = pr.save_unit != 0;
}

}  // namespace

void PLINF4() {
    auto names = ws::blanked_names(ws::VNAM);
    names.resize(static_cast<std::size_t>(std::max(problm().ntotal, 0)), name8(""));
    read_save(SaveReading{std::move(names), false});
}

void INSAV1(std::int32_t jextra, std::int32_t jnames) {
    auto names = ws::blanked_names(ws::VNAM);
    names.resize(static_cast<std::size_t>(std::max(problm().ntotal, 0)), name8(""));
    const auto extra = jextra != 0 ? ws::blanked_names(jextra) : std::vector<Name8>{};
    names.insert(names.end(), extra.begin(), extra.end());
    if (jnames != 0) ws::assign(jnames, names);
    read_save(SaveReading{std::move(names), true});
    probch().save_content = name8("DATA");
}

}  // namespace zolm
