#include "hosts/datamgr/dmconvert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "convert/portwrite/portwrite.h"
#include "convert/sasxport/sasxport.h"
#include "convert/single.h"
#include "convert/spssport/spssport.h"
#include "flib/casedata/files/portfile_codec.h"
#include "flib/casedata/files/record_channel.h"
#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sf_formread.h"
#include "flib/casedata/savefile/sf_input.h"
#include "flib/casedata/savefile/sf_output.h"
#include "flib/casedata/savefile/sfread.h"
#include "flib/casedata/savefile/sfwrite.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/print/plinsv.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/pcfiles.h"
#include "hosts/datamgr/dmcategories.h"
#include "hosts/datamgr/dmforeign.h"
#include "hosts/datamgr/dmforeign_write.h"
#include "hosts/datamgr/dmmerge.h"
#include "hosts/datamgr/dmstore.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/replaceasked.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/files/writepath.h"
#include "platform/units/iostat.h"

// The data manager's new save file and portable file while they are written, in
// the temporary directory, for the start sweep.
static const zolm::kit::ScratchKind kNewSaveFiles{{"zolmdm", ".sav"}};
static const zolm::kit::ScratchKind kNewPortFiles{{"zolmdm", ".por"}};

namespace zolm::dm {

namespace {

// The unit table's entry of the input file.
constexpr std::int32_t kInputKind = 4;

std::int32_t as_word(float f) {
    std::int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}
float as_real(std::int32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// The input unit of the READ file: a save file or a portable file, opened
// as the INPUT paragraph opens one (unit table entry 4).
std::string open_input(const Command& c) {
    bool exists = false;
    FLQXST(c.file, exists);
    std::string name = c.file;
    std::int32_t unit = -1;
    if (!exists || !FLOPEN(name, kInputKind, c.kind == FileKind::save ? 1 : 2, unit))
        return "INPUT FILE " + shown_name(c.file) + " CANNOT BE OPENED: IT MAY NOT EXIST.";
    auto& pr = problm();
    pr.input_unit = unit;
    pr.input_kind = c.kind == FileKind::save ? 1 : 7;
    sfstat().input_kind = c.kind == FileKind::save ? 1 : 2;
    auto& ch = probch();
    ch.input_code = name8("");
    std::copy_n(c.code.begin(), std::min<std::size_t>(8, c.code.size()), ch.input_code.begin());
    ch.input_content = name8("");
    ch.input_label.fill(' ');
    return "";
}

const char* kind_name(FileKind k) {
    switch (k) {
        case FileKind::save:
            return "ZOLM SAVE FILE";
        case FileKind::portable:
            return "ZOLM PORTABLE FILE";
        case FileKind::sas:
            return "SAS TRANSPORT FILE";
        case FileKind::spss:
            return "SPSS PORTABLE FILE";
    }
    return "";
}

// A line of the data manager's file descriptions: a 12-character title from
// column 2, "NOT " where the file's word differs, the value from column 18.
void word_line(std::string_view title, bool differs, std::string_view value) {
    std::string line = " " + std::string(title);
    line += differs ? " NOT " : "     ";
    listing_line(line + std::string(value));
}

std::string text_of(std::span<const char> t) {
    std::string s(t.begin(), t.end());
    s.resize(kit::trim_right(s).size());
    return s;
}

// The description of the READ file as the data manager lists it: the
// file's name and kind, the data set's words, each on its line, and its
// variables. The package's own files show their CODE and CONTENT; an
// outside file has none of its own.
void report_input(const Command& read, std::int32_t weight) {
    const auto& ch = probch();
    const bool own = read.kind == FileKind::save || read.kind == FileKind::portable;
    LINUP(0, 10);
    listing_line("");
    listing_line(" INPUT FILE");
    word_line("FILE. . . IS", false, read.file);
    word_line("KIND. . . IS", false, kind_name(read.kind));
    if (own) {
        word_line("CODE. . . IS", (weight & 4) != 0, text_of(ch.input_code));
        word_line("CONTENT . IS", (weight & 2) != 0, text_of(ch.input_content));
    }
    word_line("LABEL . . IS", (weight & 1) != 0, text_of(ch.input_label));
    if (weight != 0) {
        GETSER(kError);
        return;
    }
    std::vector<Name8> names = ws::blanked_names(ws::TEMP);
    std::vector<std::int32_t> positions = ws::ints(ws::SUSE);
    std::size_t room = names.size();
    if (positions.empty()) positions.push_back(0);  // numbered 1, 2, ...
    else room = std::min(room, positions.size());
    const auto n =
        static_cast<std::int32_t>(std::min(static_cast<std::size_t>(std::max(sfstat().read_nvars, 0)), room));
    LINUP(1, (n + 4) / 5);
    listing_line(" VARIABLES");
    PLINPV(1, 5, 5, 1, 8, positions, names, n);
}

// The SAVE file's name and kind, before it is written.
void report_output(const Command& save) {
    LINUP(0, 4);
    listing_line("");
    listing_line(" OUTPUT FILE");
    word_line("FILE. . . IS", false, save.file);
    word_line("KIND. . . IS", false, kind_name(save.kind));
}

// A number of a portable file's case written with more digits than the
// package's single precision keeps is noted as an outside file's is: each
// number field, as its data format cuts the case's lines, whose digits the
// single read from it does not give back (the package's own 45.200001 is
// 45.2's single as written, and loses nothing).
void note_written_digits(std::span<const float> x, const std::vector<std::string>& written,
                         const std::vector<Name8>& names, std::int64_t row, float missing, NarrowedValues& narrowed) {
    for (std::size_t i = 0; i < x.size() && i < written.size() && i < names.size(); ++i) {
        const std::string& text = written[i];
        if (text.empty() || x[i] == missing || written_digits_kept(text)) continue;
        double v = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        // A number read as a code (near or beyond the missing value) is no
        // narrowed value.
        if (r.ec != std::errc() || r.ptr != text.data() + text.size() || static_cast<float>(v) != x[i]) continue;
        narrowed.add(std::string(name_view(names[i])), v, row);
    }
}

// Why the cases of a READ file are not converted when the work file's
// scratch unit refused a write, with the system's reason.
std::string unstored(const Command& c, std::int32_t where, Conversion& out) {
    out.unstored = true;
    const int err = where < 0 ? run_units().system_error(-where) : 0;
    return "THE WORK FILE FOR THE CASES OF " + shown_name(c.file) +
           " CANNOT BE WRITTEN: " + (err != 0 ? std::string(std::strerror(err)) : std::string("THE WRITE FAILED")) +
           ": NONE OF ITS CASES ARE CONVERTED.";
}

// Reads the data set into a new work file (row = weight, then the values
// in the file's order): SFOPEN finds it and reads its description, then
// SFDINP reads its cases from a save file, the file's own data FORMAT from
// a portable file.
std::string read_into_store(const Command& c, Conversion& out, const Command& shown) {
    if (std::string m = open_input(c); !m.empty()) return m;
    const bool found = open_input_data_set(false) != 0;
    report_input(shown, sf::sfwork().weight);
    if (!found) {
        // The save-file reader has listed why: no data set of the CODE, or
        // a file that is cut or of another kind.
        out.listed = true;
        return "NO DATA SET OF " + shown_name(c.file) + " CAN BE READ.";
    }
    const std::vector<Name8> file_names = ws::blanked_names(ws::TEMP);
    const bool save = c.kind == FileKind::save;
    const std::int32_t nv = sfstat().read_nvars;
    if (nv <= 0 || static_cast<std::size_t>(nv) > file_names.size())
        return "INPUT FILE " + shown_name(c.file) + ": THE DATA SET HOLDS NO VARIABLES.";
    std::vector<std::int32_t> words;
    if (!save && !sf::compile_data_format(ws::text(ws::FORM), words))
        return "INPUT FILE " + shown_name(c.file) + ": THE DATA FORMAT OF THE FILE IS NOT A FORMAT.";
    const float missing = pcmiss().word[0];
    const std::int32_t unit = problm().input_unit;
    sf::UnitChannel channel(unit);
    cases::FormatReader format(words, channel, missing);
    // Lines of blanks after the last case (an editor's last line end) end
    // the data; they are no case cut short (0: the file cannot be read).
    const std::int64_t data_end = save ? 0 : cases::blank_lines_start(run_units().file_name(unit));
    const auto at_data_end = [&] {
        std::int64_t at = -1;
        return data_end > 0 && run_units().position(unit, at) == units::IOS_OK && at >= data_end;
    };
    NarrowedValues narrowed;

    RecordType type{"DATA", {}};
    for (std::int32_t i = 0; i < nv; ++i)
        type.variables.emplace_back(name_view(file_names[static_cast<std::size_t>(i)]));
    type.label1 = problm().label[0];
    type.label2 = problm().label[1];
    const std::string_view code = kit::trim_right(c.code);
    const std::int32_t f = add_work_file(code.empty() ? "DATA" : std::string(code), {type}, 0);
    out.file = f;
    set_value(f, 0, 5, nv + 1);
    std::int32_t where = 0, extra = 0, rows = 0, status = 0;
    ADSPAC(f, where, extra, rows, status);
    if (status != 0) return "NOT ENOUGH MEMORY FOR THE CASES OF " + shown_name(c.file) + ".";
    // The values stay in the file's order: each goes to its own place.
    std::vector<std::int32_t> order(static_cast<std::size_t>(nv));
    for (std::int32_t i = 0; i < nv; ++i) order[static_cast<std::size_t>(i)] = i + 1;
    std::vector<float> x(static_cast<std::size_t>(nv), missing);
    std::vector<std::int32_t> row(static_cast<std::size_t>(nv) + 1);
    std::int32_t r = 0;
    for (;;) {
        // A run told to stop (an interrupt) stops before the next case:
        // nothing is saved.
        kit::end_if_signalled();
        std::fill(x.begin(), x.end(), missing);
        float w = 1;
        if (save) {
            std::int32_t kind = 0;
            SFDINP(w, x, x, order, kind, nv);
            if (kind == -1) break;
            if (kind != 0) return "INPUT FILE " + shown_name(c.file) + ": A CASE CANNOT BE READ.";
        } else {
            std::vector<float> values;
            if (at_data_end()) break;
            const int st = format.read(nv, values);
            if (st == units::IOS_END && values.empty()) break;
            if (st == units::IOS_END || (st == cases::kLineCut && (format.line_cut() || channel.cut()))) {
                // A line cut short where the file goes on is no end of
                // the file.
                std::string next;
                if (st == cases::kLineCut && !channel.cut() && !at_data_end() &&
                    channel.read_line(next) == units::IOS_OK)
                    return "INPUT FILE " + shown_name(c.file) + ": A LINE OF CASE " + std::to_string(r + 1) +
                           " IS CUT SHORT: THE FILE IS DAMAGED, AND NONE OF ITS CASES ARE CONVERTED.";
                return "INPUT FILE " + shown_name(c.file) + " ENDS INSIDE CASE " + std::to_string(r + 1) +
                       ": THE FILE IS INCOMPLETE, AND NONE OF ITS CASES ARE CONVERTED.";
            }
            if (st != units::IOS_OK) {
                if (format.overrun().line > 0) out.detail = cases::overrun_text(format.overrun());
                return "INPUT FILE " + shown_name(c.file) + ": CASE " + std::to_string(r + 1) +
                       " CANNOT BE READ BY THE FILE'S DATA FORMAT.";
            }
            std::copy_n(values.begin(), std::min(values.size(), x.size()), x.begin());
            note_written_digits(x, format.written(), file_names, r + 1, missing, narrowed);
        }
        row[0] = as_word(w);
        for (std::int32_t i = 0; i < nv; ++i)
            row[static_cast<std::size_t>(i) + 1] = as_word(x[static_cast<std::size_t>(i)]);
        PUTROW(where, nv + 1, r, rows, row, status);
        if (status == 2) return unstored(c, where, out);
        if (status != 0) return "TOO MANY CASES IN " + shown_name(c.file) + " FOR THE WORK FILE.";
    }
    std::int32_t end = -1;
    PUTROW(where, nv + 1, end, rows, row, status);
    if (status == 2) return unstored(c, where, out);
    std::int32_t closed = unit;
    FLCLOS(closed);
    set_value(f, 0, 3, r);
    // An outside file's numbers were noted as they became this portable
    // file: only a portable file the person named is noted here.
    if (const std::string note = narrowed.note(); !note.empty() && shown.kind == FileKind::portable)
        out.notes.push_back(note);
    out.cases = r;
    out.names.assign(file_names.begin(), file_names.begin() + nv);
    return "";
}

// The category names of the group store go with the variables as value
// labels of an SPSS portable file; a note names the variables whose names
// the target cannot keep: any in a SAS transport file, in an SPSS portable
// file those of cut-point ranges, of stacked cells and of text variables.
void category_notes(bool sas, std::vector<OutVariable>& vars, std::vector<std::string>& notes) {
    const std::vector<Categories> cats = store_categories(static_cast<std::int32_t>(vars.size()), pcmiss().word[0]);
    std::vector<std::string> unkept;
    for (std::size_t i = 0; i < vars.size(); ++i) {
        auto& v = vars[i];
        const Categories& k = cats[i];
        if (!sas && !v.text && !k.unkept) v.value_labels = k.labels;
        else if (k.unkept || !k.labels.empty()) unkept.push_back(v.name);
    }
    if (unkept.empty()) return;
    notes.push_back("THE CATEGORY NAMES OF " + listed_names(unkept) + " ARE NOT KEPT: " +
                    (sas ? "THE SAS TRANSPORT FILE HAS NO PLACE FOR THEM."
                         : "THE SPSS PORTABLE FILE NAMES SINGLE NUMBERS, NOT RANGES, CELLS OR TEXTS."));
}

// Whether the person was asked about replacing the SAVE file (the
// converter that started this run asked, and names that very file).
bool replace_asked(const Command& c) {
    const auto path = kit::resolve_name(c.file);
    return path && kit::replace_was_asked(*path);
}

// A SAVE into an outside transport file replaces only a file of its own
// format (or an empty one); a person's file of another kind is left as it
// is, unless the person was asked about it. Empty when it may be written.
std::string outside_refusal(const Command& c) {
    if (replace_asked(c)) return "";
    const auto path = kit::resolve_name(c.file);
    const std::unique_ptr<kit::FdSource> old = path ? kit::open_read_source(*path) : nullptr;
    if (!old || old->size() == 0) return "";  // nothing there yet, or a device written through
    bool own = false;
    if (c.kind == FileKind::sas) {
        std::int32_t nvars = 0;
        own = convert::SasTransportReader(*old).is_SASFile(nvars) == 1;
    } else {
        own = convert::SpssPortReader(*old).is_SPSSFile() == 1;
    }
    if (own) return "";
    return "OUTPUT FILE " + shown_name(c.file) + " IS NOT " +
           (c.kind == FileKind::sas ? "A SAS TRANSPORT FILE" : "AN SPSS PORTABLE FILE") +
           ": IT IS LEFT AS IT IS AND NOTHING IS SAVED INTO IT.";
}

// The package's own files are no output of any SAVE, there or not: refused
// in the words of the run's SAVE, before this run holds the name (a name
// this run holds is its own to the write path) and before what the file
// holds is looked at. Empty when it may be written.
std::string own_file_refusal(const Command& c, kit::FileKind writes) {
    const auto local = kit::local_name(c.file);
    const auto refusal = local ? kit::own_refusal(c.file, *local, writes) : std::nullopt;
    return refusal ? "OUTPUT FILE " + shown_name(c.file) + " CANNOT BE WRITTEN: " + *refusal : "";
}

// Holds the SAVE file (with its links followed) while this run replaces it,
// as a run holds its save file: another program's hold is waited for, the
// console saying at once whom for and how long. Empty when held (or when
// its lock cannot be made at all: it is written unlocked, as a run's).
std::string save_target(const Command& c) { return kit::hold_target(kit::resolve_name(c.file).value_or(c.file)); }

std::string hold_save_file(const Command& c, kit::WorkLock& lock) {
    const std::string target = save_target(c);
    // A file the SAVE would refuse for its kind (a data file of data entry
    // under any name, a file another program holds as a listing) is
    // refused at once, whoever holds it: no wait is worth it.
    const kit::FileKind writes = c.kind == FileKind::save       ? kit::FileKind::save_file
                                 : c.kind == FileKind::portable ? kit::FileKind::portable_file
                                                                : kit::FileKind::person;
    // A file the person was asked about is still refused while another
    // program holds it as something else (data entry's data file).
    const auto refusal = !replace_asked(c) || writes != kit::FileKind::person
                             ? kit::kind_refusal(target, target, writes)
                             : kit::held_refusal(target, target, writes);
    if (refusal)
        return "OUTPUT FILE " + shown_name(c.file) + " IS NOT A FILE THIS SAVE WRITES (" + *refusal +
               "): IT IS LEFT AS IT IS AND NOTHING IS SAVED INTO IT.";
    const kit::WriteHold held =
        kit::wait_for_lock(lock, target, sf::kLockWaitSeconds, [](const std::string& line) { pc_say_at_once(line); });
    if (held) return "";
    return "OUTPUT FILE " + shown_name(c.file) + " IS IN USE BY " +
           kit::holder_words_in_capitals(held.holder ? held.holder->process : 0,
                                         held.holder ? held.holder->program : "") +
           ", SO NOTHING IS SAVED INTO IT.";
}

// Writes the work file's rows as an SPSS portable file or a SAS transport
// file, written as a new file and renamed over the old one when complete.
std::string write_outside(const Command& c, const Conversion& in, std::vector<std::string>& notes) {
    if (std::string own = own_file_refusal(c, kit::FileKind::person); !own.empty()) return own;
    kit::WorkLock lock;
    if (std::string busy = hold_save_file(c, lock); !busy.empty()) return busy;
    if (std::string refused = outside_refusal(c); !refused.empty()) return refused;
    // A stop before the file is put in place leaves the old one, and the
    // listing says so in the words of any SAVE stopped.
    problm().save_file = c.file;
    sfstat().pending = true;
    struct Settled {
        ~Settled() { sfstat().pending = false; }
    } settled;
    const auto nv = static_cast<std::int32_t>(in.names.size());
    std::vector<std::string> given;
    for (const Name8& n : in.names) given.emplace_back(n.begin(), n.end());
    std::vector<std::string> changed;
    const std::vector<std::string> names =
        outside_names(given, changed, c.kind == FileKind::sas ? OutsideForm::sas : OutsideForm::spss);
    notes.insert(notes.end(), changed.begin(), changed.end());
    const std::int32_t nints = ws::size(ws::INTS);
    std::vector<OutVariable> vars(static_cast<std::size_t>(nv));
    for (std::int32_t i = 1; i <= nv; ++i) {
        auto& v = vars[static_cast<std::size_t>(i - 1)];
        v.name = names[static_cast<std::size_t>(i - 1)];
        const std::int32_t print = i <= nints ? sf::wint(ws::INTS, i) : 0;
        v.text = print < 0;
        v.print = std::max(print, 0);
        if (static_cast<std::size_t>(i - 1) < in.labels.size()) v.label = in.labels[static_cast<std::size_t>(i - 1)];
    }
    category_notes(c.kind == FileKind::sas, vars, notes);
    // A SAS data set is named after its file.
    std::string stem =
        c.file.substr(c.file.find_last_of("/\\") == std::string::npos ? 0 : c.file.find_last_of("/\\") + 1);
    stem = stem.substr(0, stem.find('.'));
    std::vector<std::string> unused;
    const std::string member =
        outside_names(std::vector<std::string>{stem.empty() ? "DATA" : stem}, unused, OutsideForm::sas)[0];
    kit::SafeRewrite rw;
    if (kit::Status st = rw.begin(c.file); !st)
        return "OUTPUT FILE " + shown_name(c.file) + " CANNOT BE WRITTEN: " + st.message;
    const ByteSink sink = [&rw](std::string_view b) { return rw.file().write(b); };
    const float missing = pcmiss().word[0];
    const std::unique_ptr<OutsideWriter> w =
        c.kind == FileKind::sas ? make_sas_writer(sink, missing, member) : make_spss_writer(sink, missing);
    std::string label(probch().input_label.begin(), probch().input_label.end());
    if (convert::is_conversion_stamp(label)) label.clear();
    label.resize(kit::trim_right(label).size());
    const std::time_t t = std::time(nullptr);
    std::tm now{};
    localtime_r(&t, &now);
    bool ok = w->start(vars, label, now);
    const std::int32_t where = IVALU(in.file, 0, 4);
    std::vector<std::int32_t> row(static_cast<std::size_t>(nv) + 1);
    std::vector<float> values(static_cast<std::size_t>(nv));
    std::int32_t r = 0, status = 0;
    while (ok) {
        // A run told to stop stops before the next case; the new file goes
        // and the old one stays as it was.
        kit::end_if_signalled();
        GETROW(where, nv + 1, r, in.cases, row, status);
        if (status == 1) break;
        if (status != 0) {
            rw.abandon();
            return "THE WORK FILE'S ROWS CANNOT BE READ.";
        }
        for (std::int32_t i = 0; i < nv; ++i)
            values[static_cast<std::size_t>(i)] = as_real(row[static_cast<std::size_t>(i) + 1]);
        ok = w->add(values);
    }
    ok = ok && w->finish();
    if (!ok) {
        const std::string why = rw.file().error_text();
        rw.abandon();
        return "OUTPUT FILE " + shown_name(c.file) + " CANNOT BE WRITTEN: " + why;
    }
    if (kit::Status st = rw.commit(); !st)
        return "OUTPUT FILE " + shown_name(c.file) + " CANNOT BE WRITTEN: " + st.message;
    std::vector<std::string> lost;
    for (std::size_t i = 0; i < w->lost_characters().size() && i < names.size(); ++i)
        if (w->lost_characters()[i] > 0) lost.push_back(names[i]);
    if (!lost.empty())
        notes.push_back("THE TEXTS OF " + listed_names(lost) + " HOLD CHARACTERS THAT THE " +
                        (c.kind == FileKind::sas ? "SAS TRANSPORT" : "SPSS PORTABLE") +
                        " FILE CANNOT HOLD: EACH IS WRITTEN AS \"?\".");
    std::vector<std::string> tabbed;
    for (std::size_t i = 0; i < w->tabs().size() && i < names.size(); ++i)
        if (w->tabs()[i] > 0) tabbed.push_back(names[i]);
    if (!tabbed.empty())
        notes.push_back("THE TEXTS OF " + listed_names(tabbed) +
                        " HOLD TABS, WHICH THE SPSS PORTABLE FILE'S CHARACTER SET LACKS: EACH IS WRITTEN AS A BLANK.");
    std::vector<std::string> beyond;
    for (std::size_t i = 0; i < w->beyond_codes().size() && i < names.size(); ++i)
        if (w->beyond_codes()[i] > 0) beyond.push_back(names[i]);
    if (!beyond.empty())
        notes.push_back("THE CODES ABOVE THE MAXIMUM AND BELOW THE MINIMUM OF " + listed_names(beyond) +
                        (c.kind == FileKind::sas
                             ? " ARE WRITTEN AS SAS'S SPECIAL MISSING VALUES .H AND .L."
                             : " ARE WRITTEN AS THE MISSING VALUE: THE SPSS PORTABLE FILE HAS NO CODE FOR THEM."));
    std::vector<std::string> blanked;
    for (std::size_t i = 0; i < w->missing_texts().size() && i < names.size(); ++i)
        if (w->missing_texts()[i] > 0) blanked.push_back(names[i]);
    if (!blanked.empty())
        notes.push_back("THE MISSING TEXTS OF " + listed_names(blanked) + " ARE WRITTEN BLANK: THE " +
                        (c.kind == FileKind::sas ? "SAS TRANSPORT" : "SPSS PORTABLE") + " FILE HAS NO MISSING TEXT.");
    return "";
}

// True when the portable file's default field F13.6 gives x back unchanged
// (the missing code, written as asterisks, reads back as itself).
bool fits_default_field(float x, float missing) {
    if (x == missing) return true;
    char b[64];
    const int n = std::snprintf(b, sizeof b, "%13.6f", static_cast<double>(x));
    return n == 13 && static_cast<float>(std::strtod(b, nullptr)) == x;
}

// The data FORMAT of a portable SAVE file. Empty (the package's default,
// six F13.6 fields to a line) when F13.6 gives every value back; else
// every number is written E16.9, which keeps all the digits of a single-
// precision value and the codes above the maximum and below the minimum,
// and a text variable 12X,A4, five fields to a line, with repeat counts.
// False when the work file's rows cannot be read.
bool exact_port_format(const Conversion& in, std::string& format) {
    format.clear();
    const auto nv = static_cast<std::int32_t>(in.names.size());
    const std::int32_t nints = ws::size(ws::INTS);
    const auto is_text = [&](std::int32_t v) { return v <= nints && sf::wint(ws::INTS, v) < 0; };
    const float missing = pcmiss().word[0];
    const std::int32_t where = IVALU(in.file, 0, 4);
    std::vector<std::int32_t> row(static_cast<std::size_t>(nv) + 1);
    std::int32_t r = 0, status = 0;
    bool exact = true;
    while (exact) {
        GETROW(where, nv + 1, r, in.cases, row, status);
        if (status == 1) break;
        if (status != 0) return false;
        for (std::int32_t i = 1; i <= nv && exact; ++i)
            exact = is_text(i) || fits_default_field(as_real(row[static_cast<std::size_t>(i)]), missing);
    }
    if (exact) return true;
    // Five fields of 16 columns to a line; runs of one field within a line
    // and of one line are written with repeat counts, so that a wide data
    // set keeps a short format ("27(5E16.9/),5E16.9/3E16.9").
    std::vector<std::string> lines;
    for (std::int32_t first = 1; first <= nv; first += 5) {
        std::string line;
        for (std::int32_t i = first; i <= std::min(nv, first + 4);) {
            std::int32_t run = 1;
            while (i + run <= std::min(nv, first + 4) && is_text(i + run) == is_text(i)) ++run;
            if (!line.empty()) line += ",";
            if (is_text(i)) line += run > 1 ? std::to_string(run) + "(12X,A4)" : "12X,A4";
            else line += (run > 1 ? std::to_string(run) : "") + "E16.9";
            i += run;
        }
        lines.push_back(line);
    }
    std::string text = "(";
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t run = 1;
        while (i + run < lines.size() && lines[i + run] == lines[i]) ++run;
        if (i > 0) text += "/";
        // The last line of a run stands alone: a group ending in "/" at
        // the format's end would call for one more record.
        if (run > 2) text += std::to_string(run - 1) + "(" + lines[i] + "/),";
        else if (run == 2) text += lines[i] + "/";
        text += lines[i];
        i += run;
    }
    format = text + ")";
    return true;
}

// Writes the work file's rows as a new data set to the SAVE file through
// SFTOUT, SFDOUT and SFREPO: the file is written beside the old one and
// renamed over it when complete.
std::string write_from_store(const Command& c, const Conversion& in, std::vector<std::string>& notes) {
    if (c.kind == FileKind::sas || c.kind == FileKind::spss) return write_outside(c, in, notes);
    const auto nv = static_cast<std::int32_t>(in.names.size());
    auto& pr = problm();
    auto& sf = sfstat();
    auto& ch = probch();
    pr.save_new = true;
    pr.save_file = c.file;
    pr.save_unit = -1;
    pr.nkept = pr.append_len = pr.nappend = pr.nderived = 0;
    sf.save_form = c.kind == FileKind::save ? 1 : 6;
    ch.save_code = name8(c.code);
    ch.save_content = name8("DATA");
    // The data set keeps the label of the one read.
    ch.save_label = ch.input_label;
    if (c.kind == FileKind::portable) {
        std::string format;
        if (!exact_port_format(in, format)) return "THE WORK FILE'S ROWS CANNOT BE READ.";
        if (format.size() > 800) {
            format.clear();
            notes.push_back(
                "THE PORTABLE FILE HOLDS TOO MANY VARIABLES FOR A FORMAT THAT KEEPS EVERY DIGIT: "
                "ITS VALUES ARE WRITTEN F13.6.");
        }
        if (!format.empty()) ws::assign_text(ws::FOUT, format);
    }
    // A save file that holds data sets already keeps them: the data set is
    // written to a new save file of its own first, then the old file's
    // other data sets and it make up the file renamed over the old one.
    std::optional<std::string> old_path;
    std::string fresh;
    kit::ScratchFile fresh_held;  // spared by sweeps while it is written and merged
    kit::WorkLock merge_lock;     // the old file, while its data sets are kept
    if (c.kind == FileKind::save) {
        if (std::string own = own_file_refusal(c, kit::FileKind::save_file); !own.empty()) return own;
        if (std::string busy = hold_save_file(c, merge_lock); !busy.empty()) return busy;
        const auto path = kit::resolve_name(c.file);
        const std::unique_ptr<kit::FdSource> old = path ? kit::open_read_source(*path) : nullptr;
        if (old && old->size() > 0) {
            KeptRecords kept;
            if (std::string m = plan_other_data_sets(*old, ch.save_code, ch.save_content, kept, c.file); !m.empty())
                return m;
            if (kit::Status st = kit::make_scratch_name("zolmdm", ".sav", fresh_held, fresh); !st)
                return "NO SCRATCH FILE FOR " + shown_name(c.file) + ": " + st.message;
            old_path = path;
            pr.save_file = fresh;
        } else {
            // A new file: the save-file writer holds it itself.
            merge_lock.release();
        }
    }
    // The scratch file goes whatever happens; the listing names the user's
    // file, not the scratch file.
    struct Remove {
        const std::string& name;
        ~Remove() {
            if (!name.empty()) std::remove(name.c_str());
            sf::sfwork().shown_name.clear();
            sf::sfwork().replace_asked = false;
            sf::sfwork().completion_held = false;
            sf::sfwork().completion.clear();
            sfstat().pending = false;
        }
    } remove_fresh{fresh};
    if (old_path) sf::sfwork().shown_name = c.file;
    // The file of an addition is complete only once the merge has put it
    // in place: the listing says so then.
    sf::sfwork().completion_held = old_path.has_value();
    // A stop before the data set is complete takes back what was begun,
    // and the listing says what became of the file, as a run's SAVE says.
    sf.pending = true;
    const std::int32_t errors = ctlerr().highest;
    std::vector<Name8> names2 = in.names;
    std::int32_t ierr = 0;
    // A file of another kind is replaced only when the person was asked
    // about it (the converter's question, handed down).
    sf::sfwork().replace_asked = replace_asked(c);
    SFTOUT(nv, pr.label[0], pr.label[1], {}, in.names, names2, ierr);
    if (ierr != 0) return "OUTPUT FILE " + shown_name(c.file) + " CANNOT BE WRITTEN.";
    // The cases, row by row from the work file: the weight, then the values.
    const std::int32_t where = IVALU(in.file, 0, 4);
    std::vector<std::int32_t> row(static_cast<std::size_t>(nv) + 1);
    std::vector<float> values(static_cast<std::size_t>(nv));
    std::int32_t r = 0, status = 0;
    for (;;) {
        GETROW(where, nv + 1, r, in.cases, row, status);
        if (status == 1) break;
        if (status != 0) {
            SFREPO();
            return "THE WORK FILE'S ROWS CANNOT BE READ.";
        }
        for (std::int32_t i = 0; i < nv; ++i)
            values[static_cast<std::size_t>(i)] = as_real(row[static_cast<std::size_t>(i) + 1]);
        SFDOUT(as_real(row[0]), values, sf.per_record);
    }
    // The data set of an addition is told complete before it is merged
    // into the file: a stop from then on comes once the file is in place.
    std::optional<kit::OrderlyEndHeld> merging;
    if (old_path) merging.emplace();
    SFREPO();
    if (ctlerr().highest > errors || pr.save_new) return "OUTPUT FILE " + shown_name(c.file) + " CANNOT BE WRITTEN.";
    if (old_path) {
        // The data set was written to a new file renamed over the scratch
        // file: that one is held now, while the merge reads it.
        (void)fresh_held.hold_again();
        std::string merged = merge_save_file(*old_path, fresh, c.file, ch.save_code, ch.save_content);
        if (!merged.empty()) return merged;
        const std::vector<std::string>& told = sf::sfwork().completion;
        if (!told.empty()) LINUP(static_cast<std::int32_t>(told.size()), 0);
        for (const std::string& line : told) listing_line(line);
        return "";
    }
    return "";
}

// A SAVE never replaces what this run reads or writes: the file its READ
// read (by any name: one of another case, a link of either kind), the
// commands or the listing; unless the person was asked about that very
// file. Empty when it may be written.
std::string own_file_refusal(const Command& save, const kit::FileStamp& read) {
    if (replace_asked(save)) return "";
    const kit::FileStamp target = kit::stamp_file(save.file);
    if (!target.exists) return "";
    const auto same = [&target](const kit::FileStamp& s) {
        return s.exists && s.device == target.device && s.inode == target.inode;
    };
    const PCSTUFF& run = pcstuff();
    if (!same(read) && !same(kit::stamp_file(trimmed(run.INFILE))) && !same(kit::stamp_file(trimmed(run.OUTFILE))))
        return "";
    return "OUTPUT FILE " + shown_name(save.file) + " IS A FILE THIS RUN READS OR WRITES" +
           (same(read) ? std::string(" (THE FILE OF THE READ SENTENCE)") : std::string()) +
           ": IT IS LEFT AS IT IS AND NOTHING IS SAVED INTO IT.";
}

// Reads the data set of one READ sentence into a new work file.
void carry_out_read(const Command& read, Conversion& out) {
    if (read.kind == FileKind::sas || read.kind == FileKind::spss) {
        // The outside file becomes a portable file of the package first,
        // which is then read as any other.
        std::string temp;
        kit::ScratchFile temp_held;  // spared by sweeps while it is written and read
        if (kit::Status s = kit::make_scratch_name("zolmdm", ".por", temp_held, temp); !s) {
            out.message = "NO SCRATCH FILE FOR " + read.file + ": " + s.message;
            return;
        }
        ForeignRead foreign = foreign_to_portable(read, temp);
        // The portable file was renamed over the scratch file: held again
        // while it is read.
        (void)temp_held.hold_again();
        out.message = std::move(foreign.message);
        out.notes = std::move(foreign.notes);
        out.labels = std::move(foreign.labels);
        if (out.message.empty()) {
            Command port = read;
            port.file = temp;
            port.kind = FileKind::portable;
            port.code = std::string(8, ' ');
            out.message = read_into_store(port, out, read);
        }
        std::remove(temp.c_str());
    } else {
        out.message = read_into_store(read, out, read);
    }
}

// The listing's lines for a SAVE sentence carried out or refused.
void report_save(const std::vector<std::string>& notes, const std::string& refusal) {
    for (const std::string& note : notes) {
        LINUP(1, 0);
        listing_line(" *** NOTE *** " + note);
    }
    if (refusal.empty()) return;
    LINUP(2, 0);
    listing_line("");
    listing_line(" *** ERROR *** " + refusal);
}

// A READ whose cases could not be stored ends the run: its reason is
// listed, and then what became of each SAVE file, none of which is written.
void untouched_saves(Conversion& out, const Command* from, const Command* to) {
    report_save({}, out.message);
    out.listed = true;
    for (const Command* c = from; c != to; ++c) {
        if (c->verb != Verb::save) continue;
        const bool device = kit::is_device_name(c->file);
        const bool there = !device && kit::resolve_name(c->file).has_value();
        LINUP(1, 0);
        listing_line(" THE SAVE FILE " + c->file + " WAS NOT WRITTEN." +
                     (device  ? std::string()
                      : there ? std::string("  THE FILE ON DISK IS LEFT AS IT WAS.")
                              : std::string("  NO FILE OF THAT NAME IS MADE.")));
        sf::note_unsaved(
            c->file, "its data could not be stored" + std::string(there ? "; the file on disk is left as it was" : ""));
    }
}

}  // namespace

Conversion convert(const std::vector<Command>& commands) {
    Conversion out;
    const auto first = [&](Verb v) {
        return std::find_if(commands.begin(), commands.end(), [v](const Command& c) { return c.verb == v; });
    };
    if (first(Verb::read) == commands.end() || first(Verb::save) == commands.end()) {
        out.message = "THE COMMANDS NEED A READ AND A SAVE SENTENCE.";
        return out;
    }
    if (first(Verb::save) < first(Verb::read)) {
        out.message =
            "COMMAND " + std::to_string(first(Verb::save)->line) + ": A SAVE SENTENCE NEEDS A READ BEFORE IT.";
        return out;
    }
    // The sentences are carried out in their order: each SAVE writes the
    // data set of the READ before it; one that cannot be carried out is
    // refused with its reason and the next is carried out all the same.
    // Every SAVE file is held from the start, before anything is read, so
    // that no other program writes it meanwhile (the converter that
    // started this run lets its hold go to it). Each is let go just before
    // its SAVE, whose writer holds it itself.
    std::map<std::string, kit::WorkLock> holds;
    std::map<std::string, std::string> busy;
    // A file this run reads or writes is this run's already: not held again.
    const auto own = [&commands](const Command& save) {
        const PCSTUFF& run = pcstuff();
        if (kit::same_file(save.file, trimmed(run.INFILE)) || kit::same_file(save.file, trimmed(run.OUTFILE)))
            return true;
        return std::any_of(commands.begin(), commands.end(), [&save](const Command& c) {
            return c.verb == Verb::read && kit::same_file(save.file, c.file);
        });
    };
    // Each SAVE's hold is known by the name it was taken under: a name not
    // made yet may be made meanwhile under another spelling, and then
    // looked up as that file.
    std::map<const Command*, std::string> held_as;
    for (const Command& c : commands)
        if (c.verb == Verb::save) {
            const std::string target = save_target(c);
            held_as[&c] = target;
            if (holds.count(target) != 0 || own(c)) continue;
            if (std::string m = hold_save_file(c, holds[target]); !m.empty()) busy[target] = m;
        }
    kit::FileStamp read_stamp;
    // The store as it is before the first READ: each READ gives back the
    // work file of the one before it (its tables, its rows in memory or
    // its scratch unit, its variables' names and categories) before its
    // own data set is read, so that any number of READ sentences fit.
    MEMSAV(0);
    for (const Command& c : commands) {
        if (c.verb == Verb::read) {
            // A READ after a SAVE starts a new data set.
            MEMSAV(1);
            out.notes.clear();
            out.labels.clear();
            read_stamp = kit::stamp_file(c.file);
            carry_out_read(c, out);
            report_save(out.notes, "");
            if (out.unstored) untouched_saves(out, &c + 1, commands.data() + commands.size());
            if (!out.message.empty()) return out;
        } else if (c.verb == Verb::save) {
            report_output(c);
            std::vector<std::string> notes;
            const std::string target = held_as[&c];
            std::string refusal = busy.count(target) ? busy[target] : own_file_refusal(c, read_stamp);
            holds.erase(target);
            busy.erase(target);
            if (refusal.empty()) refusal = write_from_store(c, out, notes);
            // A file put in place is told whole: a run told to stop
            // meanwhile ends after its listing says the file was written,
            // never as if nothing had been, and then ends by the signal,
            // the listing saying so.
            std::optional<kit::OrderlyEndHeld> told;
            if (refusal.empty()) told.emplace();
            report_save(notes, refusal);
            if (refusal.empty()) ++out.saved;
            else out.refused.push_back(refusal);
            told.reset();
            kit::end_if_signalled();
        }
    }
    return out;
}

}  // namespace zolm::dm
