// SFTOUT and its entries SFTDOT and SFTOUR: opening a data set on the save
// file, portable file or plain data file of the SAVE paragraph.
#include <algorithm>
#include <string>
#include <vector>

#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sf_output.h"
#include "flib/casedata/savefile/sftout_detail.h"
#include "flib/casedata/savefile/sftout_list.h"
#include "flib/casedata/savefile/sfwrite.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/print/prtpage.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/trace.h"

namespace zolm {

namespace {

using sf::Desc;

// Longest output FORMAT in 4-character words.
constexpr std::int32_t kMaxFormatWords = 200;

// Name given to the extra value that ends each record when appended variables are saved
// (append_len > 0); kept_set puts it after every listed variable.
const Name8 kSeqn = name8("SEQN");

// Settings taken from sfstat's save_form and the CONTENT word of the SAVE paragraph; kept_set and
// list_set read them to decide numbering, labels and grouping.
struct Ctx {
    std::int32_t kind_out = 1;
    bool data = false, cell = false, coun = false;
    bool has_list = false;
    bool binary_or_port = false;  // kinds 1 and 6 carry the descriptive records
};

// Some variable among vars has a positive code pointer.
bool grouped(std::span<const std::int32_t> vars) {
    // Entries outside 1..size of LVAL count as ungrouped instead of being read out of range.
    const std::int32_t nl = ws::size(ws::LVAL);
    return std::any_of(vars.begin(), vars.end(),
                       [&](std::int32_t v) { return v >= 1 && v <= nl && sf::wint(ws::LVAL, v) > 0; });
}

// Grouping tables are used only when all four of LVAL, LNAM, VALS and NAMS hold entries.
bool tables_exist() {
    return ws::size(ws::LVAL) > 0 && ws::size(ws::LNAM) > 0 && ws::size(ws::VALS) > 0 && ws::size(ws::NAMS) > 0;
}

// Steps 10 to 16: the data set of the problem's saved variables.
Desc kept_set(const Ctx& c, std::vector<std::int32_t>& kept, std::span<const Name8> names) {
    // KEPT is laid out as w28 common variables, then w31 blocks of w30 appended slots, then w27
    // derived ones. Example: w28=5, w30=2, w31=3, w27=2 gives derived_at=11 and need=13; d.vars =
    // kept[0..7) + kept[11..13), so nval=9, seqn is true and values=10.
    const auto& pr = problm();
    const std::int32_t w28 = pr.nkept, w30 = pr.append_len, w31 = pr.nappend, w27 = pr.nderived;
    Desc d;
    for (std::int32_t k = 1; k <= w28; ++k) {
        // Label positions count within the whole kept list, so a label found among the appended
        // slots gets a position past w28.
        if (kept[static_cast<std::size_t>(k - 1)] == pr.label[0]) d.set.label1 = k;
        if (kept[static_cast<std::size_t>(k - 1)] == pr.label[1]) d.set.label2 = k;
    }
    const std::size_t derived_at = static_cast<std::size_t>(w28 + w30 * w31);
    const std::size_t need = std::max(static_cast<std::size_t>(w28 + w30), derived_at + static_cast<std::size_t>(w27));
    // Pads with zeros so that the derived slots and the copies below stay in range however short
    // KEPT was.
    if (kept.size() < need) kept.resize(need, 0);
    if (w27 > 0) {
        for (std::int32_t i = 1; i <= w27; ++i) kept[derived_at + static_cast<std::size_t>(i - 1)] = pr.ntotal + i;
        // The derived variables' numbers (ntotal+1 onward) are written back to KEPT; sftout reads
        // KEPT again before listing the data set.
        ws::assign(ws::KEPT, kept);
    }
    d.nval = w28 + w30 + w27;
    d.seqn = w30 > 0;
    d.set.values = d.nval + (d.seqn ? 1 : 0);
    d.vars.assign(kept.begin(), kept.begin() + w28 + w30);
    d.vars.insert(d.vars.end(), kept.begin() + static_cast<std::ptrdiff_t>(derived_at),
                  kept.begin() + static_cast<std::ptrdiff_t>(derived_at) + w27);
    for (std::int32_t i = 1; i <= d.set.values; ++i) d.set.numbers.push_back(i);
    for (const std::int32_t v : d.vars) d.set.names.push_back(name_at(names, v));
    if (d.seqn) d.set.names.push_back(kSeqn);
    if (!c.binary_or_port) return d;
    const std::span<const std::int32_t> common(kept.data(), static_cast<std::size_t>(w28));
    // Grouping sets kind to 2, and print formats (a non-empty INTS) add 2, so kinds 2 and 4 are
    // the ones that get packed tables.
    if (tables_exist() && w28 > 0 && grouped(common)) d.set.kind = 2;
    if (ws::size(ws::INTS) > 0) d.set.kind += 2;
    if (d.set.kind == 2 || d.set.kind == 4) sf::pack_groups(d, common, c.kind_out == 6);
    return d;
}

// Steps 18 to 22: the data set of the caller's list.
Desc list_set(const Ctx& c, std::int32_t nv, std::int32_t l1, std::int32_t l2, std::span<const std::int32_t> list,
              std::span<const Name8> names, std::span<Name8> names2) {
    Desc d;
    const std::int32_t anv = std::abs(nv);
    d.nval = anv;
    // With a list, nval ends at the last positive entry, and zero entries before it are kept.
    // Example: list {3,0,7,0} with nv=4 gives nval=3 and names2 = name 3, blank, name 7, blank.
    if (c.has_list) {
        d.nval = 0;
        for (std::int32_t i = 1; i <= anv; ++i) {
            const std::int32_t v =
                i <= static_cast<std::int32_t>(list.size()) ? list[static_cast<std::size_t>(i - 1)] : 0;
            if (static_cast<std::size_t>(i) <= names2.size())
                names2[static_cast<std::size_t>(i - 1)] = v > 0 ? name_at(names, v) : name8("");
            if (v > 0) d.nval = i;
        }
    }
    d.set.values = d.nval;
    for (std::int32_t i = 1; i <= d.nval; ++i) {
        const std::int32_t v = c.has_list ? list[static_cast<std::size_t>(i - 1)] : i;
        d.vars.push_back(v);
        // With a list and DATA, CELL or COUN content, a value's number is its variable number;
        // otherwise it is its position.
        const bool numbered = c.has_list && (c.data || c.cell || c.coun);
        d.set.numbers.push_back(numbered ? v : i);
        d.set.names.push_back(c.has_list ? name_at(names2, i) : name_at(names, i));
    }
    if (!c.binary_or_port) return d;
    // ng covers every variable that either table describes.
    const std::int32_t ng = std::max(ws::size(ws::LVAL), ws::size(ws::LNAM));
    // COUN content gets kind 2 without tables: table_groups below is skipped for it.
    if (c.coun) d.set.kind = 2;
    if (c.data || c.cell) {
        d.set.label1 = l1;
        d.set.label2 = l2;
        // Only a positive nv lets the tables be looked at; all of variables 1..ng are checked, not
        // just the listed ones.
        if (nv > 0 && tables_exist()) {
            std::vector<std::int32_t> all(static_cast<std::size_t>(ng));
            for (std::int32_t v = 1; v <= ng; ++v) all[static_cast<std::size_t>(v - 1)] = v;
            d.set.kind = grouped(all) ? 2 : 1;
        }
    }
    // Print formats are counted only for DATA content.
    if (c.data && ws::size(ws::INTS) > 0) d.set.kind += 2;
    if ((d.set.kind == 2 || d.set.kind == 4) && !c.coun) sf::table_groups(d, ng, c.kind_out == 6);
    return d;
}

// Labels and ALPHA variables in a text file need A fields.
void label_note(bool default_built) {
    // Labels count as present when the problem has a first label variable or any variable has TIND
    // type 8.
    bool labels = problm().label[0] > 0;
    const std::int32_t ng = std::max(ws::size(ws::LVAL), ws::size(ws::LNAM));
    for (std::int32_t i = 1; i <= ng && !labels; ++i) labels = sf::wint(ws::TIND, i) == 8;
    // No note when the FORMAT was built here: default_format already gives character variables
    // 9X,A4.
    if (default_built || !labels) return;
    LINUP(0, 5);
    GETSEM(-1,
           "/ SOME OF YOUR VARIABLES ARE LABELS, OR ARE DEFINED BY THE ALPHA SENTENCE OF THE GROUP "
           "PARAGRAPH.  IF ANY OF THESE ARE WRITTEN ONTO THE SAVE FILE, YOU MUST SPECIFY A SAVE-FORMAT HAVING "
           "A-FIELDS FOR THOSE VARIABLES.//");
}

// The data set is not written. A refusal the listing reports (code 16)
// makes the run a failure as well: the file does not hold what the
// instructions asked for.
void abandon(std::int32_t& ierr, std::int32_t code) {
    // Clearing write_unit and save_unit makes the next sftout call refuse at its first check until
    // a new save unit is set.
    auto& sf = sfstat();
    auto& pr = problm();
    if (code == 16) sf::note_unsaved(pr.save_file, "see the listing");
    sf::release_output();
    if (sf.write_unit > 0) {
        std::int32_t u = sf.write_unit;
        FLCLOS(u);
    }
    if (sf::sfwork().rewriting) {
        sf::sfwork().rewrite.abandon();
        sf::sfwork().rewriting = false;
    }
    sf.write_unit = 0;
    pr.save_unit = 0;
    ierr = code;
}

void sftout(std::int32_t nv, std::int32_t l1, std::int32_t l2, std::span<const std::int32_t> list,
            std::span<const Name8> names, std::span<Name8> names2, std::int32_t& ierr) {
    auto& sf = sfstat();
    auto& pr = problm();
    const auto& ch = probch();
    Ctx c;
    c.kind_out = sf.save_form;
    tranbk().saved = 0;
    // A save unit of -1 is accepted only for a new file.
    const bool fresh = pr.save_unit == -1 && pr.save_new;
    // Refused without abandon: an unfinished file stays open and untouched.
    if (sf.write_unit > 0 || (pr.save_unit <= 0 && !fresh)) {
        ierr = -2;
        LINUP(0, 3);
        GETSEM(kError, "/ ZOLM OUTPUT FILE UNIT NUMBER IS LESS THAN 1 OR THE LAST ZOLM FILE IS UNFINISHED.//");
        return;
    }
    // A problem being skipped saves nothing: the file is not touched.
    if (sf::problem_skipped()) {
        // The problem is skipped with ierr 16 but without abandon, so nothing is closed or noted
        // as unsaved.
        sf::give_up_save(false);
        ierr = 16;
        return;
    }
    c.data = sf::content_is(ch.save_content, "DATA");
    c.cell = sf::content_is(ch.save_content, "CELL");
    c.coun = sf::content_is(ch.save_content, "COUN");
    // A list counts only when its first entry is non-zero.
    c.has_list = !list.empty() && list[0] != 0;
    c.binary_or_port = c.kind_out == 1 || c.kind_out == 6;
    // A FORMAT longer than the record buffer would give an unreadable file.
    if ((c.kind_out == 5 || c.kind_out == 6) && ws::size(ws::FOUT) > kMaxFormatWords) {
        LINUP(0, 2);
        GETSEM(kError, "/ OUTPUT FORMAT EXCEEDS 800 CHARACTERS.//");
        abandon(ierr, 16);
        return;
    }
    // The data set is described before the file is opened, so that a
    // portable file whose descriptive records cannot be written is refused
    // before anything is created.
    std::vector<std::int32_t> kept = ws::ints(ws::KEPT);
    // The problem's kept variables are used only for DATA content when there are kept or appended
    // ones; otherwise the caller's list or the first |nv| variables.
    const bool from_kept = c.data && pr.nkept + pr.append_len > 0;
    bool built = false;
    // For a portable file without a FORMAT, one is built from the variables to be saved. These
    // come from KEPT, the list or positions 1..w, and only for DATA content; with none the format
    // is (6F13.6).
    if (c.kind_out == 6 && ws::size(ws::FOUT) == 0) {
        std::vector<std::int32_t> vars;
        const std::int32_t w = pr.nkept > 0 ? pr.nkept : std::abs(nv);
        if (c.data) {
            for (std::int32_t i = 1; i <= w; ++i) {
                const auto k = static_cast<std::size_t>(i - 1);
                vars.push_back(pr.nkept > 0 ? (k < kept.size() ? kept[k] : 0)
                                            : (c.has_list ? (k < list.size() ? list[k] : 0) : i));
            }
        }
        std::string format = sf::default_format(vars, sf::sfwork().wide);
        // When the E16.9 fields for wide variables make the format too long, it is built again
        // without them.
        if (format.size() > 4 * static_cast<std::size_t>(kMaxFormatWords)) {
            format = sf::default_format(vars);
            LINUP(0, 3);
            GETSEM(kWarning,
                   "/ THE PORTABLE FILE HOLDS TOO MANY VARIABLES FOR A FORMAT THAT KEEPS EVERY DIGIT./"
                   " ITS VALUES ARE WRITTEN F13.6.//");
        }
        ws::assign_text(ws::FOUT, format);
        built = true;
    }
    // The list's names are built in a copy padded to |nv| blanks; names2 receives them only once
    // the file is open, so a refusal leaves it as it was.
    std::vector<Name8> list_names(names2.begin(), names2.end());
    if (c.has_list && list_names.size() < static_cast<std::size_t>(std::abs(nv)))
        list_names.resize(static_cast<std::size_t>(std::abs(nv)), name8(""));
    Desc d = from_kept ? kept_set(c, kept, names) : list_set(c, nv, l1, l2, list, names, list_names);
    // Kinds 3 and above carry print formats, which are filled in before the set is checked or
    // written.
    if (c.binary_or_port && d.set.kind >= 3) sf::print_formats(d);
    d.set.code = ch.save_code;
    d.set.content = ch.save_content;
    d.set.label = ch.save_label;
    d.set.format_words = ws::size(ws::FOUT);
    if (c.kind_out == 6) {
        // A value a portable file cannot hold refuses the file before anything is created; the
        // sign picks which limit the message names.
        if (const auto over = cases::portable_overflow(d.set)) {
            LINUP(0, 3);
            const bool low = over->value < 0;
            GETSEM(kError, "/ PORT FILE NOT WRITTEN: THE " + std::string(over->what) + " IS " +
                               std::to_string(over->value) + ", BUT A PORT FILE HOLDS " +
                               (low ? "AT LEAST " : "AT MOST ") +
                               std::to_string(low ? cases::kPortIntMin : cases::kPortIntMax) + ".//");
            abandon(ierr, 16);
            return;
        }
    }
    if (!sf::open_output(c.kind_out <= 2 ? 1 : 2)) {
        abandon(ierr, -2);
        return;
    }
    sf::sfwork().io_status = 0;
    sf::sfwork().text.clear_unfit();
    // A unit about to be written is no longer treated as the one being read.
    if (pr.save_unit == sf.read_unit) sf.read_unit = 0;
    sf.write_unit = pr.save_unit;
    // For a ZOLM file ierr is preset to 16 so that every early return below reports a refusal.
    // SFTEND may clear write_unit; an answer of 0 from IUSERR skips the problem and leaves the
    // file as it was.
    if (c.kind_out == 1) {
        ierr = 16;
        SFTEND(sf.write_unit);
        if (sf.write_unit > 0) {
            // The decision skips the problem: the file stays as it was.
            std::int32_t answer = 1;
            IUSERR(answer, 0);
            if (answer == 0) {
                sf::give_up_save(false);
                return;
            }
        }
        if (sf.write_unit <= 0) {
            // write_unit is restored so that abandon closes the unit that was opened.
            sf.write_unit = pr.save_unit;
            abandon(ierr, 16);
            return;
        }
    }
    if (c.kind_out >= 3) label_note(built);
    ierr = 0;
    std::copy_n(list_names.begin(), std::min(list_names.size(), names2.size()), names2.begin());
    const std::int32_t unit = sf.write_unit;
    std::string fout;
    sf::words_text(ws::FOUT, fout);
    sf::UnitChannel channel(unit);
    // Only kinds 1 and 6 write descriptive records; their status is recorded, not returned in
    // ierr.
    if (c.kind_out == 1) sf::note_status(sf::sfwork().writer.description(channel, d.set));
    if (c.kind_out == 6) sf::note_status(cases::write_portable_description(channel, d.set));

    sf::ListArgs a;
    a.kind = c.kind_out;
    a.from_kept = from_kept;
    a.has_list = c.has_list;
    a.n = d.set.values;
    a.nval = d.nval;
    // KEPT is read again because kept_set may have stored derived variables in it.
    kept = ws::ints(ws::KEPT);
    a.kept = kept;
    a.list = list;
    a.names = names;
    a.names2 = list_names;
    sf::describe_data_set(a);
    // per_record excludes SEQN.
    sf.per_record = d.nval;
    sf::sfwork().kind = d.set.kind;
    sf::sfwork().portable = c.kind_out == 6;
    if (pr.nkept > 0 && pr.nsave_missing > 0) {
        LINUP(0, 5);
        GETSEM(-1,
               "* THE PROGRAM ASSUMES THAT THE ORDER OF VARIABLES IN THE*        /SAVE MISSING=LIST* CORRESPONDS "
               "TO THE ORDER OF VARIABLES IN THE INPUT DATA AND NOT TO THE LIST OF VARIABLES TO BE SAVED.**");
    }
    // A portable file's FORMAT text follows its description; save_form then becomes 5, which a
    // later call reads as kind_out.
    if (c.kind_out == 6) {
        sf::note_status(cases::write_format_text(channel, fout));
        sf.save_form = 5;
    }
}

}  // namespace

namespace sf {

// Builds the set with an empty list, nv blank names and DATA content, using the problem's label
// variables, without opening or changing any file.
cases::DataSet planned_case_set(std::int32_t nv) {
    Ctx c;
    c.data = true;
    c.binary_or_port = true;
    const std::vector<Name8> names(static_cast<std::size_t>(std::max(nv, 0)), name8(""));
    std::vector<Name8> names2;
    Desc d = list_set(c, nv, problm().label[0], problm().label[1], {}, names, names2);
    if (d.set.kind >= 3) print_formats(d);
    return d.set;
}

}  // namespace sf

void SFTOUT(std::int32_t nv, std::int32_t l1, std::int32_t l2, std::span<const std::int32_t> list,
            std::span<const Name8> names, std::span<Name8> names2, std::int32_t& ierr) {
    STRACE("SFTOUT", 0);
    sftout(nv, l1, l2, list, names, names2, ierr);
    STRACE("SFTOUT", 1);
}

// Saves every input and derived variable under the VNAM names with DATA content; the status is not
// passed on.
void SFTDOT() {
    auto& pr = problm();
    probch().save_content = name8("DATA");
    const std::vector<Name8> vnam = ws::blanked_names(ws::VNAM);
    std::vector<Name8> names2 = vnam;
    std::int32_t status = 0;
    SFTOUT(pr.ntotal + pr.nderived, pr.label[0], pr.label[1], {}, vnam, names2, status);
}

// LVAL, LNAM, INTS and TIND are given at least max(ntotal, names size) entries before sftout reads
// them. The list is used only when jlist is non-zero and IVLOC finds it, and the filled-in names2
// is stored back into jnames2.
void SFTOUR(std::int32_t nv, std::int32_t jlist, std::int32_t jnames, std::int32_t jnames2, std::int32_t& ierr) {
    STRACE("SFTOUR", 0);
    const auto& pr = problm();
    const std::int32_t s = ws::size(jnames);
    const std::int32_t room = std::max(pr.ntotal, s);
    if (room > 0) {
        for (const std::int32_t j : {ws::LVAL, ws::LNAM, ws::INTS, ws::TIND}) RESYZE(j, room, -1, 2);
    }
    const std::vector<std::int32_t> list =
        jlist != 0 && IVLOC(jlist) != 0 ? ws::ints(jlist) : std::vector<std::int32_t>{};
    const std::vector<Name8> names = ws::size(jnames) > 0 ? ws::blanked_names(jnames) : std::vector<Name8>{};
    std::vector<Name8> names2 = ws::size(jnames2) > 0 ? ws::blanked_names(jnames2) : std::vector<Name8>{};
    SFTOUT(nv, pr.label[0], pr.label[1], list, names, names2, ierr);
    if (!names2.empty()) ws::assign(jnames2, names2);
    STRACE("SFTOUR", 1);
}

}  // namespace zolm
