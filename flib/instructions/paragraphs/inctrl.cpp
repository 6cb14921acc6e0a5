// The CONTROL paragraph read ahead of each problem by PLINF5, and the
// settings it shares with the PROBLEM and PRINT paragraphs.
#include "flib/instructions/paragraphs/inctrl.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "flib/instructions/paragraphs/pcprog.h"
#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/getstr.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/paragraph_commands.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

// Whether the paragraph is present is fixed when the reader is made; the read helpers below return
// nullopt for an absent paragraph without calling type().
ParaReader::ParaReader(std::string_view para) : para_(para), present_(para_present(para)) {}

// The first key read through a reader passes -3 and each later one passes -2, so the readers can
// tell a paragraph's first read from the rest.
std::int32_t ParaReader::type() {
    if (first_) {
        first_ = false;
        return -3;
    }
    return -2;
}

// After reading, GETSTR finds the paragraph name in the buffer. When it stands after a / or $ mark
// within the first nchar characters, MOVBLK is given the range from the mark to the end of the
// name; with no name there, the range is the mark alone.
void ParaReader::finish() const {
    if (!present_) return;
    std::int32_t pos = 1, st = 0;
    GETSTR(pos, name8(para_), st);
    auto& text = pbuf().text;
    const std::int32_t n = std::min<std::int32_t>(ctlrdr().nchar, static_cast<std::int32_t>(text.size()));
    if (st != 0 || pos < 1 || pos > n) return;
    const char mark = text[static_cast<std::size_t>(pos - 1)];
    if (mark != '/' && mark != '$') return;
    std::int32_t b = pos + 1;
    while (b <= n && (text[static_cast<std::size_t>(b - 1)] == ' ' || text[static_cast<std::size_t>(b - 1)] == '\t'))
        ++b;
    std::int32_t e = b;
    while (e <= n && std::isalnum(static_cast<unsigned char>(text[static_cast<std::size_t>(e - 1)]))) ++e;
    // The name may be gone already (the sentence reader blanks it when it
    // meets it); the word there is then a command, which stays.
    const std::string word(text.begin() + (b - 1), text.begin() + (e - 1));
    const bool named = e > b && CMPCHR(name8(para_), name8(word), 8);
    MOVBLK(text, pos, named ? e - 1 : pos);
}

std::optional<std::int32_t> read_int(ParaReader& p, std::string_view key) {
    if (!p.present()) return std::nullopt;
    return read_int(p.name(), key, p.type());
}
std::optional<bool> read_yes(ParaReader& p, std::string_view key) {
    if (!p.present()) return std::nullopt;
    return read_yes(p.name(), key, p.type());
}
std::optional<std::string> read_text(ParaReader& p, std::string_view key, std::int32_t nchar) {
    if (!p.present()) return std::nullopt;
    return read_text(p.name(), key, nchar, p.type());
}
std::optional<std::string> read_whole_text(ParaReader& p, std::string_view key) {
    if (!p.present()) return std::nullopt;
    return read_whole_text(p.name(), key, p.type());
}
std::optional<std::int32_t> read_choice(ParaReader& p, std::string_view key,
                                        std::initializer_list<std::string_view> choices) {
    if (!p.present()) return std::nullopt;
    return read_choice(p.name(), key, choices, p.type());
}

std::int32_t& control_unit() { return pcunits()[5]; }
std::int32_t& macro_unit() { return pcunits().macro_unit(); }
std::int32_t& echo_units() { return pcunits()[21]; }

bool interactive() { return probop().qinter; }

namespace {

// LENGTH is raised to one past LEXICN before the note prints, so the note reports the new value.
void length_note() {
    auto& d = memdir();
    LINUP(3, 0);
    d.LENGTH = d.LEXICN + 1;
    listing_line("");
    listing_line(" * * * NOTE THAT LENGTH OF /MEMORY/ WAS SET TO THE LENGTH");
    listing_line("        ALREADY IN USE (" + fmt_i(d.LENGTH, 6) + "), BUT THIS MAY NOT BE ENOUGH.");
}

// Whether the file name gives is not there; if so the error missing is
// listed with the name, and the files in use stay as they are.
bool said_missing(const std::string& name, std::string_view missing) {
    bool exists = false;
    FLQXST(name, exists);
    if (exists) return false;
    LINUP(3, 0);
    GETSEM(kError, missing);
    FLPRNT(name);
    return true;
}

}  // namespace

// An absent or empty MAC value leaves the macro unit alone; for a file that does not exist the
// error is listed and nothing changes.
void read_macro(ParaReader& p, std::string_view missing) {
    const auto name = read_whole_text(p, "MAC");
    if (!name || name->empty()) return;
    if (said_missing(*name, missing)) return;
    bool open = false;
    FLQUOP(macro_unit(), open);
    // An open macro unit is closed before the new file is opened; if the open fails, macro_unit
    // keeps its old number, already closed.
    if (open && macro_unit() > 0) {
        std::int32_t u = macro_unit();
        FLCLOS(u);
    }
    std::string n = *name;
    std::int32_t unit = -1;
    if (FLOPEN(n, 7, 2, unit)) macro_unit() = unit;
}

void read_control_file(ParaReader& p, std::string_view key, std::string_view missing) {
    const auto name = read_whole_text(p, key);
    if (!name || name->empty()) return;
    const std::int32_t old = control_unit();
    std::int32_t next = old;
    std::string upper = *name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // The word CONTROL, in any case, returns input to unit 5, or to the unit FLQTOP reports open
    // for 10 and then 13, the later winning. The old unit is closed unless it is 5, the new unit
    // or the macro unit.
    if (upper == "CONTROL") {
        next = 5;
        bool open = false;
        std::int32_t u = 0;
        FLQTOP(10, open, u);
        if (open) next = u;
        FLQTOP(13, open, u);
        if (open) next = u;
        if (old != 5 && old != next && old != macro_unit()) {
            std::int32_t c = old;
            FLCLOS(c);
        }
    } else {
        // A named file must exist. The unit FLQTOP reports for 3 is closed before the file is
        // opened, and a failed open leaves the control and input units as they were.
        if (said_missing(*name, missing)) return;
        bool open = false;
        std::int32_t u = 0;
        FLQTOP(3, open, u);
        if (open) FLCLOS(u);
        std::string n = *name;
        std::int32_t unit = -1;
        if (!FLOPEN(n, 3, 2, unit)) return;
        next = unit;
    }
    // The problem's input follows the control unit only when it was reading from the old one.
    if (problm().input_unit == old) problm().input_unit = next;
    control_unit() = next;
}

bool read_run_settings(ParaReader& p, bool control, bool length_in_words, bool* interactive_yes) {
    auto& u = pcunits();
    if (interactive_yes) *interactive_yes = false;
    // INTERACTIVE sets the session flag either way. A yes also sets print level 1 and error level
    // 2 and clears vnames, gnames and vuse; under CONTROL the run mode becomes 1 or 2.
    if (const auto v = read_yes(p, "INT")) {
        if (interactive_yes) *interactive_yes = *v;
        probop().qinter = *v;
        if (control) runflg().runmode = *v ? 1 : 2;
        if (*v) {
            u.print_level() = 1;
            u.errlev() = 2;
            probop().vnames = probop().gnames = probop().vuse = false;
        }
    }
    // ERR stores the position of the choice, 1 to 4.
    if (const auto v = read_choice(p, "ERR", {"NONE", "INT", "NORM", "STR"})) u.errlev() = *v;
    const auto len = read_int(p, "LEN");
    const std::int32_t wpi = std::max(u.type_size(1), 1);
    auto& length = memdir().LENGTH;
    // Counted in words, LEN is rounded down to a multiple of wpi (type_size(1), at least 1) and
    // can only shrink LENGTH: with wpi 2, LEN 15001 and LENGTH 20000 give min(7500, 10000) * 2 =
    // 15000. Otherwise LEN is multiplied by wpi in 64 bits and capped at LENGTH, so LEN 5000 gives
    // 10000.
    if (len && length_in_words) {
        length = std::min(*len / wpi, length / wpi) * wpi;
    } else if (len) {
        length = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{*len} * wpi, length));
    }
    return len.has_value();
}

void read_debug(ParaReader& p, bool length_given, bool print_paragraph, bool trace_word) {
    auto& d = memdir();
    auto v = trace_word ? read_choice(p, "DEBU", {"NO", "TEST", "INFO", "ALL", "TR"})
                        : read_choice(p, "DEBU", {"NO", "TEST", "INFO", "ALL"});
    // The fifth choice, TR, offered only with trace_word, is stored as -3.
    if (v == 5) v = -3;
    if (v) {
        pcunits().ndebug() = *v;
        // A debug level above 1 caps LENGTH at 15000 unless LEN was given in the same paragraph.
        if (*v > 1 && !length_given) d.LENGTH = std::min(d.LENGTH, 15000);
    }
    const bool short_of = print_paragraph ? d.LENGTH - 1 < d.LEXICN : d.LENGTH <= d.LEXICN;
    // The length note is given only when DEBUG was read and LENGTH is no greater than LEXICN.
    if (v && short_of) length_note();
}

void read_level(ParaReader& p) {
    if (const auto v = read_choice(p, "LEV", {"MIN", "BR", "NOR", "VER"})) {
        pcunits().print_level() = *v;
        // NOR and VER (choices 3 and 4) turn the three name flags on; MIN and BR turn them off.
        probop().vnames = probop().gnames = probop().vuse = *v > 2;
    }
}

void read_column(ParaReader& p) {
    const auto col = read_int(p, "COL");
    if (!col) return;
    // A column above 2047 is an error and the old setting stays; 0 or less is ignored. Otherwise
    // the column is stored, and MKAFMT writes a format for it into the first 20 characters of
    // inchar's text.
    if (*col > 2047) {
        LINUP(2, 0);
        listing_line("");
        listing_line(" ***  ERROR  *** CONTROL COLUMN (" + fmt_i(*col, 9) + ") EXCEEDS 2047.");
        GETSER(kError);
    } else if (*col > 0) {
        pcunits()[4] = *col;
        MKAFMT(*col, *col, 0, 5, std::span<char>(inchar().text).first(20));
    }
}

namespace {

// Whether the block holds paragraphs of a problem beside its CONTROL
// paragraph (remarks, comments, the end mark and FINISH aside).
bool block_holds_problem() {
    // Blank entries are skipped; a name that matches none of the listed words, each compared over
    // its own length, belongs to a problem.
    for (const Name8& pn : pbuf().ppnm) {
        if (name_view(pn).empty()) continue;
        bool other = true;
        for (const char* w : {"CON", "REM", "COM", "END", "ZOLM", "FIN"})
            other = other && !CMPCHR(name8(w), pn, -static_cast<std::int32_t>(std::string_view(w).size()));
        if (other) return true;
    }
    return false;
}

}  // namespace

ControlBlock read_control_block() {
    ParaReader p("CONT");
    // Unlike INCONT, this reader does not clear the reset word first, so a word already set asks
    // for the reset even without RESET here.
    if (const auto r = read_yes(p, "RESET"); r && *r) pcprog().reset_word = 1;
    if (pcprog().reset_word == 1) {
        LINUP(4, 0);
        GETSEM(-1,
               "/ ALL OF PROGRAM OPTIONS WHICH YOU HAVE SET WILL BE RESET TO THEIR ORIGINAL DEFAULT VALUES.  "
               "THIS INCLUDES ALL OF CPU MEMORY (EDITOR FILES, ETC.).//");
        std::int32_t reply = 1;
        if (interactive()) INQUIR(reply, "ARE YOU SURE YOU WANT TO RESET?", 40, 1, 2);
        if (reply == -1) pcprog().reset_word = 0;
        // On confirmation all files are closed at once; the rest of the paragraph is still read.
        if (pcprog().reset_word == 1) FLCLSA();
    }
    read_column(p);
    // Any error already recorded, such as one from the column check, ends the block before the
    // other keys are read.
    if (ctlerr().highest > 0) return ControlBlock::next_block;
    if (!p.present()) return ControlBlock::absent;
    // Here LEN is multiplied by wpi instead of counted in words, and DEBUG offers no TR choice.
    const bool len = read_run_settings(p, true, false);
    read_debug(p, len, false, false);
    read_level(p);
    read_macro(p, "/ MACRO FILE DOES NOT EXIST.//");
    read_control_file(p, "FILE", "/ CONTROL FILE DOES NOT EXIST.//");
    p.finish();
    // A CONTROL paragraph takes its whole block: a problem written in the
    // same block is never read. That problem is lost, an error the
    // decision takes at once (the next block starts afresh).
    const bool lost = block_holds_problem();
    SHADOW();
    // A reset makes the echo units negative, starts a page and returns before the lost-problem
    // error, which is then not listed.
    if (pcprog().reset_word == 1) {
        echo_units() = -std::abs(echo_units());
        PRTPAG();
        return ControlBlock::reset;
    }
    if (lost) {
        LINUP(4, 0);
        GETSEM(kError,
               "/ A CONTROL PARAGRAPH TAKES THE WHOLE OF ITS BLOCK: GIVE IT AN END PARAGRAPH OF ITS OWN, AHEAD OF "
               "THE PROBLEM.  THE OTHER PARAGRAPHS OF ITS BLOCK, ABOVE, WERE NOT READ.//");
        // The error is also passed through iuserr(0), whose result is not used.
        services().instructions.iuserr(0);
    }
    return ControlBlock::next_block;
}

}  // namespace zolm
