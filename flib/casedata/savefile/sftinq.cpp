// SFOPEN, SFTINP and SFTINQ: finding a data set on a save file or portable
// file and reading its description. The records are read and checked
// first; the workspace and the problem's records change only when the
// whole description has been read, so a damaged file leaves them alone.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "flib/casedata/files/dataset_reader.h"
#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sfread.h"
#include "flib/instructions/paragraphs/ingrp.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/trace.h"
#include "platform/kit/base/trim.h"
#include "platform/units/iostat.h"

namespace zolm {

namespace {

using Fail = cases::ReadFail;
using cases::DataSet;

// A value-initialised name: `normalise` writes it over blank value names of a portable file, and
// it counts as absent when star names are filled in.
const Name8 kZeroName{};

// The message text with the unit number right after it.
std::string with_unit(std::string text, std::int32_t unit) { return text + std::to_string(unit) + ".//"; }

// "*" and k written with as many digits as it has.
Name8 star_name(std::int64_t k) { return name8("*" + std::to_string(k)); }

// The grouping tables of the data set made ready for the program.
// Returns the positions of the variables whose codes were renumbered.
std::vector<std::int32_t> normalise(cases::Grouping& f, bool portable) {
    // Positions, 1-based, of grouped variables whose codes were replaced by 1..n; at most five are
    // kept.
    std::vector<std::int32_t> renumbered;
    // Portable codes at or above 0.999 times this value are snapped to it, and a first code above
    // it marks the table as text.
    const float m = sf::missing_code();
    const auto size = static_cast<std::int64_t>(f.codes.size());
    // Index i is a grouped variable. A zero `name_at` means the variable has no value table, so it
    // is skipped.
    for (std::size_t i = 0; i < f.name_at.size() && i < f.code_at.size(); ++i) {
        if (f.name_at[i] == 0) continue;
        // p and q are 1-based starts of the code and name lists. The header words sit just before
        // each list: `head` at index p-3 and `count` at p-2. So p or q below 3, or past `size`,
        // leaves no room for them and the table is skipped.
        const std::int64_t p = std::abs(static_cast<std::int64_t>(f.code_at[i]));
        const std::int64_t q = std::abs(static_cast<std::int64_t>(f.name_at[i]));
        if (p < 3 || q < 3 || p - 1 > size || q - 1 > size) continue;
        float& head = f.codes[static_cast<std::size_t>(p - 3)];
        float& count = f.codes[static_cast<std::size_t>(p - 2)];
        const double c = std::fabs(static_cast<double>(count));
        if (!std::isfinite(c)) continue;
        // n is the truncated magnitude of `count`, capped at the table size. For example, a count
        // of -4.7 gives n = 4.
        const std::int64_t n = static_cast<std::int64_t>(std::min(std::trunc(c), static_cast<double>(size)));
        // `code(j)` is element p-2+j, so `code(n)` needs p-1+n <= size. For example, p = 3 and n =
        // 4 reach index 5, so size must be at least 6.
        if (p - 1 + n > size || q - 1 + n > size) continue;
        auto code = [&](std::int64_t j) -> float& { return f.codes[static_cast<std::size_t>(p - 2 + j)]; };
        auto name = [&](std::int64_t j) -> Name8& { return f.names[static_cast<std::size_t>(q - 2 + j)]; };
        bool as_text = false;
        if (portable) {
            // In a portable file, the two name slots before the list hold `nams_header` values:
            // `name(0)` for n and `name(-1)` for the magnitude of `head`.
            name(0) = nams_header(static_cast<double>(n));
            name(-1) = nams_header(std::fabs(static_cast<double>(head)));
            // A first code above the missing code means the codes are text, so the blank and
            // near-missing clean-up below is skipped.
            if (n > 0 && code(1) > m) {
                as_text = true;
            } else {
                for (std::int64_t j = 1; j <= n; ++j) {
                    if (sf::blank_text(name(j), 8)) name(j) = kZeroName;
                    if (code(j) >= 0.999f * m) code(j) = m;
                }
            }
        }
        // A negative `head` with a non-negative `count` renumbers the codes. For example, with n =
        // 3 the codes become 1, 2, 3, `count` becomes -3 and `head` turns positive. The first
        // `names` zero names then become "*1", "*2" and so on, where `names` is the value held in
        // `name(0)`, capped at n.
        if (!as_text && head < 0 && count >= 0) {
            head = -head;
            count = static_cast<float>(-n);
            for (std::int64_t j = 1; j <= n; ++j) code(j) = static_cast<float>(j);
            const double held = nams_header_value(name(0));
            const std::int64_t names =
                std::isfinite(held) ? static_cast<std::int64_t>(std::min(std::fabs(held), static_cast<double>(n))) : 0;
            for (std::int64_t j = 1; j <= names; ++j)
                if (name(j) == kZeroName) name(j) = star_name(j);
            if (renumbered.size() < 5) renumbered.push_back(static_cast<std::int32_t>(i + 1));
        } else if (!as_text && head < 0 && count < 0) {
            as_text = true;
        }
        // For text, `count` is set to -n and `head` to negative. The first 4 bytes of each name
        // are copied raw into its float code slot.
        if (as_text) {
            count = static_cast<float>(-n);
            head = -std::fabs(head);
            for (std::int64_t j = 1; j <= n; ++j) std::memcpy(&code(j), name(j).data(), 4);
        }
    }
    return renumbered;
}

// Each failure gets its own message, then `FLTPRT(4)` runs. `Fail::none` returns before it, so
// nothing is printed. `binary` picks which other file kind the not-a-save-file message names.
void report(Fail fail, std::int32_t unit, bool binary) {
    switch (fail) {
        case Fail::same_file:
            LINUP(0, 4);
            GETSEM(kError, "/ IN THIS PROGRAM, THE INPUT FILE CANNOT BE THE SAME AS THE OUTPUT FILE.//");
            break;
        case Fail::end:
            LINUP(0, 3);
            GETSEM(kError, with_unit("/ UNEXPECTED END-OF-FILE ON ZOLM INPUT FILE, UNIT=", unit));
            break;
        case Fail::bad:
            LINUP(0, 3);
            GETSEM(kError, with_unit("/ BAD RECORD READ FROM ZOLM INPUT FILE, UNIT=", unit));
            break;
        case Fail::not_save:
            LINUP(0, 7);
            GETSEM(kError, "/ INPUT FILE IS NOT A ZOLM FILE.  IT MAY BE AN INCOMPLETE//");
            GETSEM(0, binary ? "/ ZOLM FILE, OR A PORT FILE (AND YOU DID NOT SPECIFY PORT),//"
                             : "/ ZOLM FILE, OR A BINARY FILE (AND YOU SPECIFIED PORT),//");
            GETSEM(0, "/ OR YOU HAVE FAILED TO SPECIFY THE CORRECT//");
            GETSEM(0, "/ SPELLING OF THE FILE NAME IN THE INPUT PARAGRAPH.//");
            break;
        case Fail::too_many:
            LINUP(0, 3);
            GETSEM(kError, "/ TOO MANY VARIABLES ON ZOLM FILE.//");
            break;
        case Fail::none:
            return;
    }
    FLTPRT(4);
}

// No data set of the file is the one the INPUT paragraph names: the
// message names the file and what was asked for.
void not_found(std::int32_t weight) {
    // The bits of `weight` pick which asked-for words are named. For example, weight 6 gives " THE
    // CODE x, THE CONTENT y". A word with an empty value is left out, and if all are left out the
    // text says the file has no data set that "CAN BE READ".
    const auto& ch = probch();
    std::string name;
    FLTNAM(4, name);
    std::string asked;
    const auto word = [&](std::string_view what, std::string_view value) {
        if (value.empty()) return;
        asked += (asked.empty() ? " THE " : ", THE ") + std::string(what) + " " + std::string(value);
    };
    // The words that differed in the data set that came nearest.
    if ((weight & 4) != 0) word("CODE", name_view(ch.input_code));
    if ((weight & 2) != 0) word("CONTENT", name_view(ch.input_content));
    std::string label(ch.input_label.begin(), ch.input_label.end());
    // The label is cut to its length without trailing blanks before it is named.
    label.resize(kit::trim_right(label).size());
    if ((weight & 1) != 0) word("LABEL", label);
    LINUP(0, 3);
    const std::string text =
        "NO DATA SET OF " + shown_name(name) + (asked.empty() ? std::string(" CAN BE READ") : " HAS" + asked) + ".";
    instr_message(kError, {text});
}

bool data_manager() {
    // The data manager is the program whose code begins with "XA".
    const auto c = pcunits().program_code();
    return c[0] == 'X' && c[1] == 'A';
}

// Makes array j hold n elements: afresh, or keeping its contents.
void size_array(std::int32_t j, std::int32_t n, bool keep) {
    // A count of zero or less leaves the array as it is. With `keep`, `RESYZE` runs only when the
    // size differs; otherwise `RECORD` makes the array afresh.
    if (n <= 0) return;
    if (keep) {
        if (ws::size(j) != n) RESYZE(j, n, -1, 2);
    } else {
        RECORD(j, n, 2);
    }
}

// Whether the workspace can take the data set's tables (words of the
// arrays that are replaced count as free).
bool fits(const DataSet& f) {
    const auto& d = memdir();
    // Free words are those past `LEXICN` up to `LENGTH`, plus the words of the five arrays that
    // `commit` replaces, each counted as size times type size.
    std::int64_t free = static_cast<std::int64_t>(d.LENGTH) - d.LEXICN + 1;
    for (const std::int32_t j : {ws::LVAL, ws::LNAM, ws::VALS, ws::NAMS, ws::INTS})
        free += static_cast<std::int64_t>(ws::size(j)) * pcunits().type_size(IVTYPE(j));
    // `need` is 3 words per grouping code plus 3 per variable slot, plus 64. For example, 100
    // codes, 20 values, 5 grouped variables and no added variables give n = 21 and need = 300 + 63
    // + 64 = 427.
    const std::int64_t n = std::max<std::int64_t>(f.values, static_cast<std::int64_t>(f.groups.code_at.size())) +
                           std::max(problm().add_count, 0) + 1;
    const std::int64_t need = 3 * static_cast<std::int64_t>(f.groups.codes.size()) + 3 * n + 64;
    return need <= free;
}

// Steps 8, 11, 12 and 14: the description goes into the problem's records
// and the workspace.
void commit(DataSet& f, std::int32_t unit, std::int32_t& nvars, std::vector<std::int32_t>& positions,
            std::vector<Name8>& names, std::vector<Name8>& file_names) {
    auto& ch = probch();
    auto& sf = sfstat();
    const bool dm = data_manager();
    // Any input kind other than 1 is read as a portable file.
    const bool portable = problm().input_kind != 1;
    const std::vector<std::int32_t>& pos = f.numbers;
    // `largest` is the highest variable position, or 0 when there are none or all are negative.
    const std::int32_t largest = pos.empty() ? 0 : std::max(0, *std::max_element(pos.begin(), pos.end()));
    ch.input_code = f.code;
    ch.input_content = f.content;
    ch.input_label = f.label;
    sf.read_unit = unit;
    sf.read_nvars = f.values;
    const std::int32_t count = std::max(f.values, largest);
    nvars = count;
    const std::int32_t add = problm().add_count;
    // Added variables (`add_count`) extend the slots only when they are given and positive.
    const std::int32_t n2 = add > 0 && add != kAddNotGiven ? count + add : count;
    positions.assign(pos.begin(), pos.end());
    // n2 is never below `count`, so `positions` ends with zeros up to n2.
    positions.resize(static_cast<std::size_t>(std::max(n2, count)), 0);
    // A name is a name of this program's from here on: a control byte of
    // a damaged or foreign file is a blank in it, so no listing and no file
    // written after holds one.
    for (Name8& name : f.names) name = sf::listed(name);
    // `names` is indexed by position. Entries without a positive position get no name, and unused
    // slots stay blank.
    names.assign(static_cast<std::size_t>(std::max(n2, largest)), name8(""));
    for (std::size_t i = 0; i < pos.size(); ++i)
        if (pos[i] > 0) names[static_cast<std::size_t>(pos[i] - 1)] = f.names[i];
    file_names = f.names;
    // `file_names` keeps file order and is padded with blanks up to n2.
    file_names.resize(static_cast<std::size_t>(n2), name8(""));

    const bool grouped = f.described == 2 || f.described == 4;
    const cases::Grouping& g = f.groups;
    const auto ngv = static_cast<std::int32_t>(g.code_at.size()), nvals = static_cast<std::int32_t>(g.codes.size());
    // The data manager appends to the arrays it already holds, so their current sizes s1 and s2
    // become the offsets of the new entries. Other programs start from 0 and make `LVAL` and
    // `LNAM` afresh with n2+1 elements.
    const std::int32_t s1 = dm ? ws::size(ws::LVAL) : 0, s2 = dm ? ws::size(ws::VALS) : 0;
    std::vector<std::int32_t> renumbered;
    if (grouped || dm) {
        size_array(ws::LVAL, dm ? s1 + n2 : n2 + 1, dm);
        size_array(ws::LNAM, dm ? ws::size(ws::LNAM) + n2 : n2 + 1, dm);
        if (dm) size_array(ws::INTS, ws::size(ws::INTS) + n2, true);
    }
    if (grouped) {
        // `normalise` runs on the data set's own tables before they are copied, so the workspace
        // receives the renumbered or text form.
        renumbered = normalise(f.groups, portable);
        size_array(ws::VALS, s2 + nvals, true);
        size_array(ws::NAMS, s2 + nvals, true);
        for (std::int32_t i = 0; i < ngv; ++i) {
            // The workspace indexes are 1-based, so variable i goes to element s1+i+1.
            sf::set_wint(ws::LVAL, s1 + i + 1, g.code_at[static_cast<std::size_t>(i)]);
            sf::set_wint(ws::LNAM, s1 + i + 1, g.name_at[static_cast<std::size_t>(i)]);
        }
        std::vector<float> vals = ws::floats(ws::VALS);
        std::vector<Name8> nams = ws::names(ws::NAMS);
        // The tables are copied only when the resized arrays can hold them past offset s2;
        // otherwise `VALS` and `NAMS` keep their contents.
        if (vals.size() >= static_cast<std::size_t>(s2) + g.codes.size() && nams.size() >= vals.size()) {
            std::copy(g.codes.begin(), g.codes.end(), vals.begin() + s2);
            std::copy(g.names.begin(), g.names.end(), nams.begin() + s2);
            ws::store_floats(ws::VALS, vals);
            ws::store_names(ws::NAMS, nams);
        }
    }
    if (!f.formats.empty()) {
        if (!dm) {
            // Outside the data manager, `INTS` is made afresh with `min(n2, largest+10)` elements.
            // It is then raised so that every position and renumbered variable has an element.
            std::int32_t size = std::min(n2, largest + 10);
            for (const std::int32_t p : pos) size = std::max(size, p);
            for (const std::int32_t p : renumbered) size = std::max(size, p);
            size_array(ws::INTS, size, false);
        }
        for (std::size_t i = 0; i < pos.size(); ++i)
            if (pos[i] > 0) sf::set_wint(ws::INTS, s1 + pos[i], f.formats[i]);
        for (const std::int32_t p : renumbered)
            if (sf::wint(ws::INTS, s1 + p) < 0) sf::set_wint(ws::INTS, s1 + p, 82);
    }
    if (portable) ws::assign_text(ws::FORM, f.format);
}

}  // namespace

std::int32_t SFTINQ(std::int32_t& nvars, std::vector<std::int32_t>& positions, std::vector<Name8>& names,
                    std::vector<Name8>& file_names, std::int32_t& weight) {
    STRACE("SFTINQ", 0);
    auto& sf = sfstat();
    auto& pr = problm();
    // A -1 left by `SFOPEN` becomes 0 for the search. Other values are kept when `SFTINQ` is
    // called directly.
    if (sf.save_form == -1) sf.save_form = 0;
    const bool binary = pr.input_kind == 1;
    // The unit from before any reopening is the one that failure messages name.
    const std::int32_t unit = pr.input_unit;
    bool open = false;
    std::int32_t open_unit = -1;
    // File 4 is opened when it is not open, as binary (1) or text (2). `input_unit` changes only
    // when `FLOPEN` succeeds.
    FLQTOP(4, open, open_unit);
    if (!open) {
        std::string name;
        FLTNAM(4, name);
        std::int32_t u = -1;
        if (FLOPEN(name, 4, binary ? 1 : 2, u)) pr.input_unit = u;
    }
    run_units().rewind(pr.input_unit);
    // The caller's `nvars` is the reader's capacity; `commit` overwrites it with the position
    // count.
    const std::int32_t capacity = nvars;
    sf.read_unit = 0;
    // `read_unit` 0 and weight 7 stand unless a data set is found and committed.
    weight = 7;
    Fail fail = Fail::none;
    // The input is refused when it shares the output's unit, except in the data manager.
    if (pr.input_unit == sf.write_unit && !data_manager()) {
        fail = Fail::same_file;
    } else {
        sf::UnitChannel channel(pr.input_unit);
        cases::DataSetReader r(channel, binary, capacity, kWorkspaceWords);
        DataSet f;
        const auto& ch = probch();
        cases::WantedSet wanted;
        wanted.code = ch.input_code;
        wanted.content = ch.input_content;
        wanted.label = ch.input_label;
        const bool found = r.search(wanted, weight, f);
        // The case-labelling numbers are copied whenever any header was read, even when no data
        // set matched.
        if (r.any_header()) {
            pr.label[0] = f.label1;
            pr.label[1] = f.label2;
        }
        if (found) {
            // Weight 0 is set as soon as a match is found, so a failure in reading the description
            // is reported only through `r.fail`.
            weight = 0;
            if (r.describe(f)) {
                if (fits(f)) {
                    commit(f, pr.input_unit, nvars, positions, names, file_names);
                    sf::sfwork().cases_in = 0;
                } else {
                    r.fail = Fail::too_many;
                }
            }
        }
        fail = r.fail;
    }
    // The not-found message is shown only when the reading itself did not fail.
    if (fail == Fail::none && weight != 0) not_found(weight);
    if (fail != Fail::none) {
        report(fail, unit, binary);
        // After a failure, the data manager shrinks `TNAM`, `TEMP` and `SUSE` to one element when
        // they are larger.
        if (data_manager()) {
            for (const std::int32_t j : {ws::TNAM, ws::TEMP, ws::SUSE})
                if (ws::size(j) > 1) RESYZE(j, 1, -1, 2);
        }
    }
    sf::sfwork().weight = weight;
    STRACE("SFTINQ", 1);
    return weight;
}

// The unit, code, content, label and `label_var` arguments are ignored; `SFTINQ` takes them from
// `problm` and `probch`.
std::int32_t SFTINP(std::int32_t /*unit*/, std::int32_t& nvars, const Name8& /*code*/, const Name8& /*content*/,
                    const std::array<char, 40>& /*label*/, std::int32_t /*label_var*/,
                    std::vector<std::int32_t>& positions, std::vector<Name8>& names, std::vector<Name8>& file_names,
                    std::int32_t& weight) {
    return SFTINQ(nvars, positions, names, file_names, weight);
}

std::int32_t SFOPEN(std::int32_t& nvars, std::vector<std::int32_t>& positions, std::vector<Name8>& names,
                    std::vector<Name8>& file_names, std::int32_t& weight) {
    auto& sf = sfstat();
    auto& pr = problm();
    auto& ch = probch();
    // -1 tells `SFTINQ` that the search comes through `SFOPEN`. `save_form` is reset to 0 once it
    // returns.
    sf.save_form = -1;
    const std::int32_t w = SFTINP(pr.input_unit, nvars, ch.input_code, ch.input_content, ch.input_label, pr.label[0],
                                  positions, names, file_names, weight);
    sf.save_form = 0;
    return w;
}

}  // namespace zolm
