// PLINF1: the INPUT paragraph (where the data come from and how they are
// read) and the VARIABLE paragraph's RESET and ADD.
#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "flib/instructions/format/format_check.h"
#include "flib/instructions/paragraphs/inctrl.h"
#include "flib/instructions/paragraphs/plinfo.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/problem_code.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/paragraph_commands.h"
#include "flib/instructions/reader/problem_variables.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/services.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/keepwrite.h"

namespace zolm {

namespace {

// Programs that accept an input type other than DATA and CELL.
constexpr std::string_view kTypeList = "XBXMXQXTZCXYZBYDYHYJ";
// Characters MCHAR may name besides the letters.
constexpr std::string_view kMcharSymbols = "+-*/(),.'\"=$<>%#@:|_!";

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The input format's variable table holds an entry of kVarEntryWords words
// for each of the variables of every case of a record; the workspace must
// hold it.
bool cases_per_record_fit(std::int32_t variables, std::int32_t mult) {
    if (mult <= 1) return true;
    const auto& d = memdir();
    return std::int64_t{variables} * mult * kVarEntryWords <= std::int64_t{d.LENGTH} - d.LEXICN;
}

void reset_variables() {
    auto& pr = problm();
    pr.add_count = 0;
    probop().reset_each_case = true;
    pr.timing = 0;
    pr.blank = 2;
    pr.label = {0, 0};
    const float m = pcmiss().word[0];
    const auto n = static_cast<std::size_t>(ws::size(ws::XMIS));
    ws::assign(ws::XMIS, std::vector<float>(n, m));
    ws::assign(ws::XMAX, std::vector<float>(static_cast<std::size_t>(ws::size(ws::XMAX)), 2 * m));
    ws::assign(ws::XMIN, std::vector<float>(static_cast<std::size_t>(ws::size(ws::XMIN)), -2 * m));
    ws::assign(ws::VNAM, std::vector<Name8>(static_cast<std::size_t>(ws::size(ws::VNAM)), name8("")));
    ws::assign(ws::VUSE, std::vector<std::int32_t>(static_cast<std::size_t>(ws::size(ws::VUSE)), 0));
    pr.codes_present = false;
}

// The format text: enclosed in parentheses, ended by a "$".
std::string normalise_format(std::string text) {
    if (const auto d = text.find('$'); d != std::string::npos) text.resize(d);
    text.resize(kit::trim_right(text).size());
    std::size_t b = 0;
    while (b < text.size() && text[b] == ' ') ++b;
    text = text.substr(b);
    if (text.empty()) return text;
    if (!(text.front() == '(' && text.back() == ')')) text = "(" + text + ")";
    return text;
}

bool mchar_ok(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || kMcharSymbols.find(c) != std::string_view::npos;
}

struct Input {
    std::int32_t& sfunit;
    std::int32_t& reclen;
    std::int32_t& cells;
    bool cases_given = false;
    bool to_open = false;     // the data file is still to be opened
    std::string file;         // its completed name
    std::string format_word;  // FREE, STR, SLAS or BIN
    bool format_given = false;
    bool type_given = false;
    std::string own_format;  // a FORMAT text given with PORT
};

void open_data(Input& in) {
    auto& pr = problm();
    if (!in.to_open) return;
    in.to_open = false;
    // A FORMAT decides the file's form: the binary word reads unformatted
    // records, every other FORMAT text.
    const std::int32_t k = in.format_given ? (in.format_word == "BIN" ? 3 : 2) : pr.input_kind;
    const std::int32_t form = k == 2 || k >= 4 ? 2 : 1;
    std::int32_t unit = -1;
    if (FLOPEN(in.file, 4, form, unit)) pr.input_unit = unit;
}

// FILE: the data in the instructions or in a named file. False when the
// routine ends.
bool read_file(ParaReader& p, Input& in) {
    auto& pr = problm();
    const auto name = read_whole_text(p, "FILE");
    if (!name || name->empty()) return true;
    if (upper(*name).substr(0, 7) == "CONTROL") {
        std::int32_t next = 5;
        bool open = false;
        std::int32_t u = 0;
        FLQTOP(10, open, u);
        if (open) next = u;
        FLQTOP(3, open, u);
        if (open) next = u;
        const std::int32_t old = pr.input_unit;
        if (old != next && old != 5 && old != macro_unit() && old != control_unit()) {
            std::int32_t c = old;
            FLCLOS(c);
        }
        pr.input_unit = next;
        pr.data_in_instructions = true;
        probch().input_file.clear();
        return true;
    }
    std::string full;
    if (!complete_data_name(*name, full)) {
        LINUP(2, 0);
        GETSEM(kError, kFileSpecTooLong);
        return false;
    }
    std::string current;
    FLTNAM(4, current);
    bool open = false;
    std::int32_t cur_unit = 0;
    FLQTOP(4, open, cur_unit);
    pr.data_in_instructions = false;
    probch().input_file = full;
    if (open && current == full) {
        pr.input_unit = cur_unit;
        return true;
    }
    if (pr.input_unit != 5 && pr.input_unit != control_unit() && pr.input_unit > 0) {
        bool o = false;
        FLQUOP(pr.input_unit, o);
        if (o) FLCLOS(pr.input_unit);
    }
    bool exists = false;
    FLQXST(full, exists);
    if (!exists) {
        LINUP(3, 0);
        GETSEM(kError, "/ INPUT FILE DOES NOT EXIST.//");
        FLPRNT(full);
        return false;
    }
    // The run's listing is being written into the file: what is read
    // would be the listing, and what was there is the person's data.
    if (kit::same_file(full, trimmed(pcstuff().OUTFILE))) {
        LINUP(3, 0);
        GETSEM(kError, "/ THE INPUT FILE IS THE OUTPUT FILE OF THIS RUN.  IT IS NOT READ.//");
        FLPRNT(full);
        return false;
    }
    in.file = full;
    in.to_open = true;
    return true;
}

void read_format(ParaReader& p, Input& in) {
    const auto text = read_whole_text(p, "FORM");
    if (!text) return;
    in.format_given = true;
    const std::string u = upper(*text);
    for (const std::string_view w : {"FREE", "STR", "SLAS", "BIN"}) {
        if (u.compare(0, 3, w.substr(0, 3)) == 0) {
            in.format_word = std::string(w);
            ws::assign_text(ws::FORM, "");
            return;
        }
    }
    ws::assign_text(ws::FORM, normalise_format(*text));
}

// The names an earlier problem left for the data set's variables are
// blanked, so that each variable the VARIABLE paragraph does not rename
// takes the name it was saved with (TNAM) rather than the name of whatever
// variable stood at its position before.
void forget_earlier_names() {
    auto vnam = ws::blanked_names(ws::VNAM);
    const auto tnam = ws::blanked_names(ws::TNAM);
    const std::size_t n = std::min({vnam.size(), tnam.size(), static_cast<std::size_t>(std::max(problm().ninput, 0))});
    bool changed = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (name_view(tnam[i]).empty() || name_view(vnam[i]).empty()) continue;
        vnam[i] = name8("");
        changed = true;
    }
    if (changed) ws::assign(ws::VNAM, vnam);
}

// No data file named, or the open one named again: the problem reads the
// data file of the problem before. A file still open goes on where that
// problem left it (REWIND starts it again); one closed at the end of its
// data opens again at its start. False when the routine ends.
bool carry_data_file(Input& in) {
    auto& pr = problm();
    std::string current;
    FLTNAM(4, current);
    current = std::string(kit::trim_right(current));
    if (current.empty()) return true;
    bool open = false;
    std::int32_t unit = -1;
    FLQTOP(4, open, unit);
    if (open) {
        pr.input_unit = unit;
        return true;
    }
    bool exists = false;
    FLQXST(current, exists);
    if (!exists) {
        LINUP(3, 0);
        GETSEM(kError, "/ INPUT FILE DOES NOT EXIST.//");
        FLPRNT(current);
        return false;
    }
    probch().input_file = current;
    in.file = current;
    in.to_open = true;
    return true;
}

// Save-file or portable-file input. False when the routine ends.
bool save_file_input(ParaReader& p, Input& in, bool directory, bool code_given) {
    auto& pr = problm();
    sfstat().input_kind = pr.input_kind == 7 ? 2 : 1;
    if (directory && !code_given && pr.input_kind == 1) {
        LINUP(2, 0);
        GETSEM(kError, "/ ZOLM FILE DIRECTORY REQUESTED BUT NO INPUT CODE WAS SPECIFIED. //");
    }
    if (pr.data_in_instructions) {
        LINUP(4, 0);
        GETSEM(kError,
               "/ ZOLM FILE CANNOT BE READ FROM THE SAME FILE THE CONTROL LANGUAGE INPUT IS READ FROM.  "
               "IF INPUT CODE OR DIRECTORY IS STATED, SPECIFY/                 INPUT FILE = ... .//");
        return false;
    }
    open_data(in);
    in.sfunit = services().plinfo.sfopen(directory);
    if (in.sfunit == 0 && !in.cases_given && probop().rewind && name_view(probch().input_content) == "DATA") {
        probch().input_content = name8("");
        REWINE(pr.input_unit);
        in.sfunit = services().plinfo.sfopen(directory);
    }
    // A portable file read by its own FORMAT must have the lines that
    // FORMAT writes; the case reader holds each line to it.
    sfstat().file_format = in.sfunit != 0 && in.own_format.empty() && pr.input_kind == 7;
    // The cases are read with the paragraph's FORMAT text when it gave one.
    if (in.sfunit != 0 && !in.own_format.empty()) ws::assign_text(ws::FORM, in.own_format);
    if (in.sfunit != 0) forget_earlier_names();
    const std::string content(name_view(probch().input_content));
    if (!in.type_given && content != "COUNT" && !content.empty()) set_input_type(content.substr(0, 4));
    return in.sfunit == 0;
}

// The names of the problem's paragraphs that are none of the paragraphs
// the package reads (a program's own paragraphs come after the INPUT
// paragraph's problem frame and are not looked for here).
std::vector<std::string> unknown_paragraphs() {
    static constexpr std::string_view kKnown[] = {"PROB", "INP", "VAR", "TRAN", "CONT", "GR",  "CAT",
                                                  "PRIN", "SAV", "PL",  "END",  "FIN",  "REM", "COM"};
    std::vector<std::string> out;
    for (const Name8& n : pbuf().ppnm) {
        const std::string_view name = name_view(n);
        if (name.empty()) continue;
        const bool known = std::any_of(std::begin(kKnown), std::end(kKnown),
                                       [&](std::string_view k) { return CMPCHR(name8(k), n, 8); });
        if (!known) out.emplace_back(name);
    }
    return out;
}

// The first words of the sentences of the INPUT paragraph that no command
// read (a read sentence is blanked out of the buffer): words the reader
// could not recognize, such as a misspelt command.
std::vector<std::string> unread_input_words() {
    const auto& b = pbuf();
    const auto n =
        static_cast<std::int32_t>(std::min<std::size_t>(b.text.size(), static_cast<std::size_t>(ctlrdr().nchar)));
    std::vector<std::string> out;
    for (std::size_t i = 0; i < b.ppnm.size() && i < b.lpnm.size(); ++i) {
        if (!CMPCHR(name8("INP"), b.ppnm[i], 8)) continue;
        const std::int32_t from = std::max(b.lpnm[i], 1);
        const std::int32_t to = i + 1 < b.lpnm.size() ? std::min(b.lpnm[i + 1] - 1, n) : n;
        bool start = true, first = true;
        for (std::int32_t k = from; k <= to; ++k) {
            const char c = b.text[static_cast<std::size_t>(k - 1)];
            if (c == '\'' || c == '`') {
                const auto* end = std::find(b.text.data() + k, b.text.data() + to, c);
                k = static_cast<std::int32_t>(end - b.text.data()) + 1;
                start = false;
            } else if (c == '.' || c == ';') {
                start = true;
            } else if (std::isalpha(static_cast<unsigned char>(c)) && start) {
                std::string w;
                while (k <= to && (std::isalnum(static_cast<unsigned char>(b.text[static_cast<std::size_t>(k - 1)])) ||
                                   b.text[static_cast<std::size_t>(k - 1)] == '_'))
                    w += b.text[static_cast<std::size_t>(k++ - 1)];
                --k;
                // The paragraph's own name, when it is still in the buffer.
                if (!(first && CMPCHR(name8("INP"), name8(w.substr(0, 8)), 8))) out.push_back(w);
                start = false;
            } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '/') {
                start = false;
            }
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '/') first = false;
        }
    }
    return out;
}

// The added count is left as the caller passed it (a number given as ADD
// has cleared it); a change in the number of input variables is not turned
// into a count of added variables, which would be negative for a problem
// that reads more variables than the one before.
void finish(std::int32_t /*ninput_before*/, std::int32_t& added) {
    auto& pr = problm();
    ParaReader("INP").finish();
    if (added != 0 && pr.add_count != kAddNotGiven) added = pr.add_count;
    if (pr.input_kind == 7) pr.input_kind = 2;
}

}  // namespace

void PLINF1(std::int32_t& sfunit, std::int32_t& reclen, std::int32_t& cells, std::int32_t& added) {
    auto& pr = problm();
    auto& ch = probch();
    const std::int32_t ninput_before = pr.ninput;
    Input in{sfunit, reclen, cells, false, false, {}, {}, false, false, {}};
    reclen = sfunit = 0;
    ch.input_label.fill(' ');
    ch.input_code = ch.save_code = ch.input_content = ch.save_content = name8("");
    ws::resize(ws::SUSE, 0);
    ws::resize(ws::TEMP, 0);
    set_input_type("DATA");
    probop().type_flag = false;

    // The kind of save-file input of the problem before: a portable file
    // is read again as one when this problem does not say otherwise.
    const std::int32_t carried_sf = sfstat().input_kind;
    ParaReader var("VAR");
    if (const auto r = read_yes(var, "RESET"); r && *r) reset_variables();
    pr.add_count = kAddNotGiven;
    ParaReader p("INP");
    // The kind of save-file input is this problem's: none unless the
    // paragraph names a save file or a portable file below.
    if (p.present()) {
        sfstat().input_kind = 0;
        sfstat().file_format = false;
    }
    if (p.present()) {
        ParaReader var2("VAR");
        const Command add = var2.present() ? read_command("VAR", "ADD", -1, 1, var2.type()) : Command{};
        if (add.given()) {
            pr.add_count = add.iv[0];
            added = 0;
        } else if (var2.present() && (add.status == 0 || add.status == geterr::kCharForNumber / 100)) {
            // A word where the count stands may be NEW; a number the count
            // refused has had its message.
            if (const auto w = read_text("VAR", "ADD", 3, -2); w && upper(*w) == "NEW") pr.add_count = kAddNotGiven;
        }
    }
    bool variables_given = false;
    // A count the sentence reader refused (a fraction, a number beyond an
    // integer) is a count incorrectly given, never no count at all.
    bool count_refused = false;
    if (p.present()) {
        const Command v = read_command(p.name(), "VAR", 1, 1, p.type());
        if (v.given()) {
            pr.ninput = v.iv[0];
            variables_given = true;
        }
        count_refused = v.status != kGetmeOk && v.status != kGetmeDeleted && !v.given();
    }
    if (p.present()) {
        if (const auto c = read_int(p, "CASE")) {
            pr.ncases = *c;
            in.cases_given = true;
        }
        if (read_int(p, "UNIT")) {
            LINUP(2, 0);
            GETSEM(kError, "/ USE THE FILE COMMAND IN PLACE OF \"UNIT\".//");
            finish(ninput_before, added);
            return;
        }
    }
    pr.data_in_instructions = pr.input_unit == control_unit() || pr.input_unit == macro_unit();
    if (!read_file(p, in) || (!in.to_open && !pr.data_in_instructions && !carry_data_file(in))) {
        finish(ninput_before, added);
        return;
    }
    if (const auto r = read_yes(p, "REW")) probop().rewind = *r;
    if (const auto t = read_text(p, "TYPE", 4)) {
        set_input_type(upper(*t));
        in.type_given = true;
    }
    read_format(p, in);

    bool directory = false, code_given = false;
    // A portable file holds its descriptive records before the cases; a
    // FORMAT text given with PORT reads the cases after them in place of
    // the file's own format, never the descriptive records as cases.
    const auto port = p.present() ? read_yes(p, "PORT") : std::nullopt;
    const bool portable = port && *port;
    if (in.format_given && !portable) {
        pr.input_kind = 2;
    } else if (p.present()) {
        if (const auto d = read_yes(p, "DIR")) directory = *d;
        if (const auto c = read_text(p, "CODE", 8)) {
            ch.input_code = name8(*c);
            code_given = true;
        }
        if (directory || code_given) pr.input_kind = 1;
        if (portable) {
            if (!in.format_word.empty()) {
                LINUP(2, 0);
                GETSEM(kError, "/ A PORT FILE CANNOT BE READ WITH FORMAT IS " + in.format_word +
                                   ".  GIVE A FORMAT TEXT, OR NO FORMAT FOR THE FILE'S OWN.//");
                finish(ninput_before, added);
                return;
            }
            pr.input_kind = 7;
            if (in.format_given) {
                in.own_format = ws::text(ws::FORM);
            } else {
                ws::assign_text(ws::FORM, std::string(800, ' '));
            }
        }
    }
    // An INPUT paragraph that gives the number of variables describes new
    // data: the save-file data set of the problem before (its CODE is not
    // carried) is not read again unless the paragraph names it.
    const bool named_nothing = !in.format_given && !portable && !directory && !code_given;
    if (named_nothing && variables_given && pr.input_kind == 1) pr.input_kind = 2;
    if (named_nothing && !variables_given && carried_sf == 2 && pr.input_kind == 2) {
        pr.input_kind = 7;
        ws::assign_text(ws::FORM, std::string(800, ' '));
    }
    if (pr.input_kind != 1 && pr.input_kind != 7) open_data(in);
    if (!in.cases_given && (pr.input_kind == 1 || pr.input_kind == 7)) pr.ncases = 0;
    if (const auto l = read_text(p, "LABEL", 40)) {
        for (std::size_t i = 0; i < 40; ++i) ch.input_label[i] = i < l->size() ? (*l)[i] : ' ';
    }
    const auto content = read_text(p, "CONT", 8);
    ch.input_content = name8(content ? upper(*content) : "DATA");

    if (pr.input_kind == 1 || pr.input_kind == 7) {
        if (!save_file_input(p, in, directory, code_given)) {
            finish(ninput_before, added);
            return;
        }
    }
    if (pr.input_kind == 7) ws::assign_text(ws::FORM, ws::text(ws::FORM));

    if (pr.input_kind != 1 && pr.input_kind != 7) {
        // A format word of an earlier problem holds while no FORMAT is given;
        // the first problem has no earlier one (the free kind the set-up
        // leaves is no format word).
        const bool word_held =
            !in.format_given && pcunits().problem_count() > 1 && pr.input_kind >= 3 && pr.input_kind <= 6;
        if (pr.ninput > 0 && ws::text(ws::FORM).empty() && in.format_word.empty() && !word_held) {
            LINUP(3, 0);
            if (pcunits().problem_count() > 1) {
                GETSEM(kError,
                       "/ NEITHER FORMAT NOR CODE GIVEN IN THE INPUT PARAGRAPH./                 "
                       "(CODE DOES NOT DEFAULT FROM PREVIOUS PROBLEM.)//");
            } else {
                GETSEM(kError, "/ NEITHER FORMAT NOR CODE GIVEN IN THE INPUT PARAGRAPH.//");
            }
        } else if (pr.ninput < 0) {
            bad_variable_count();
        } else if (count_refused ||
                   !variable_count_fits(std::int64_t{pr.ninput} + (pr.add_count != kAddNotGiven ? pr.add_count : 0))) {
            // Nothing is sized from a count beyond the limit, whatever the
            // error decision after the paragraph: the problem keeps no
            // variables and the paragraph ends here.
            bad_variable_count();
            pr.ninput = 0;
            if (pr.add_count != kAddNotGiven) pr.add_count = 0;
            pr.input_kind = 0;
            finish(ninput_before, added);
            return;
        }
        if (pr.ninput == 0) pr.input_kind = 0;
    }
    if (in.format_given && pr.ninput > 0) {
        pr.input_kind = 2;
        if (in.format_word == "BIN") pr.input_kind = 3;
        if (in.format_word == "FREE") pr.input_kind = 4;
        if (in.format_word == "STR") pr.input_kind = 5;
        if (in.format_word == "SLAS") pr.input_kind = 6;
    }
    if (pr.input_kind == 2) {
        if (const auto m = read_int(p, "MULT")) pr.mult = *m;
        if (!cases_per_record_fit(pr.ninput, pr.mult)) {
            LINUP(3, 0);
            GETSEM(kError,
                   "/ THE NUMBER OF CASES PER RECORD (MULT) TIMES THE NUMBER OF INPUT VARIABLES IS TOO LARGE "
                   "FOR THE WORKSPACE.//");
            pr.mult = 1;
        }
        // BLE is the reader's blank-in-number mode for this paragraph's
        // data; an INPUT paragraph without it reads them in mode 2.
        if (p.present()) pr.blank_mode = 2;
        if (const auto b = read_int(p, "BLE")) {
            if (*b >= 1 && *b <= 5) {
                pr.ble = *b;
                pr.blank_mode = *b;
            } else {
                LINUP(2, 0);
                GETSEM(kError, "/ BLE MUST BE 1, 2, 3, 4 OR 5.//");
            }
        }
        if (program_code() == "XM" || program_code() == "XB") {
            const Command t = p.present() ? read_command("INP", "TAB", -101, 0, p.type(), 64) : Command{};
            if (t.given()) {
                std::vector<std::int32_t> v(t.iv.begin(), t.iv.begin() + t.count);
                ws::assign(ws::TIND, v);
                std::int64_t prod = 1;
                for (const std::int32_t x : v) prod = std::clamp<std::int64_t>(prod * x, -2147483647, 2147483647);
                cells = static_cast<std::int32_t>(prod);
                pr.table_size = cells;
            }
        }
    }
    if (const auto e = read_int(p, "ERR")) pr.errlim = *e;
    if (pr.input_kind != 1 && pr.input_kind != 3) {
        if (const auto m = read_text(p, "MCH", 1); m && !m->empty()) {
            pr.mchar = intchr_code(static_cast<unsigned char>((*m)[0]));
            if (!mchar_ok((*m)[0])) {
                LINUP(8, 0);
                GETSEM(kWarning,
                       "/ THE CHARACTER SPECIFIED IN THE MCHAR COMMAND SHOULD BE A LETTER, PLUS, MINUS, ASTERISK, "
                       "SLASH, PARENTHESIS, COMMA, PERIOD, QUOTATION-MARK, EQUAL-SIGN, DOLLAR-SIGN, LESS-THAN, "
                       "GREATER-THAN, PERCENT, POUND-SIGN, AT-SIGN, COLON, VERTICAL BAR, UNDERLINE OR "
                       "EXCLAMATION-POINT.  SINCE IT IS NOT, ANY DATA-VALUE BEGINNING WITH A SYMBOL OTHER THAN A "
                       "DIGIT OR THOSE MENTIONED ABOVE WILL BE TAKEN AS MISSING.//");
            }
        }
        if (const auto r = read_int(p, "RECL")) reclen = *r;
    }
    open_data(in);
    bool input_open = false;
    FLQUOP(pr.input_unit, input_open);
    if (probop().rewind && input_open && pr.input_unit != control_unit() && pr.input_unit != macro_unit() &&
        pr.input_unit != 5 && pr.input_kind != 1 && pr.input_kind != 7) {
        REWINE(pr.input_unit);
    }
    bool scratch_open = false;
    std::int32_t su = 0;
    FLQTOP(13, scratch_open, su);
    if (!pr.data_in_instructions && !scratch_open && pr.input_kind != 0) {
        std::int32_t st = -1;
        FLINCK(pr.input_kind, st);
        if (st == 1) {
            GETSER(kError);
            finish(ninput_before, added);
            return;
        }
    }
    const std::string type = input_type();
    if (type != "DATA" && type != "CELL" && !code_in(kTypeList)) {
        probop().type_flag = true;
        LINUP(3, 0);
        std::string t = type;
        t.resize(kit::trim_right(t).size());
        listing_line(" *** WARNING *** THIS PROGRAM DOES NOT ALLOW /INPUT TYPE = " + t + ".");
        listing_line(std::string(17, ' ') + "IT WILL ASSUME TYPE = DATA.");
        GETSER(kWarning);
        set_input_type("DATA");
    }
    // A save file that gave no variables has had its own message.
    if (pr.ncases <= 0 && pr.ninput <= 0 && pr.input_kind != 1) {
        // Without an INPUT paragraph the likely cause is a misspelt
        // paragraph name: such names are reported instead.
        const std::vector<std::string> unknown = p.present() ? std::vector<std::string>{} : unknown_paragraphs();
        if (unknown.empty()) {
            // Words of the paragraph that were not read may be the misspelt
            // command that would have given the number: they are named.
            const std::vector<std::string> words = p.present() ? unread_input_words() : std::vector<std::string>{};
            LINUP(static_cast<std::int32_t>(words.size()) + 2, 0);
            GETSEM(kError,
                   "/ IF THE NUMBER OF INPUT VARIABLES IS ZERO, THE NUMBER OF CASES MUST BE STATED EXPLICITLY.//");
            for (const std::string& w : words)
                GETSEM(0, "/ WORD " + w + " OF THE INPUT PARAGRAPH CANNOT BE RECOGNIZED.//");
        } else {
            LINUP(static_cast<std::int32_t>(unknown.size()) + 2, 0);
            GETSEM(kError, "/ NO INPUT PARAGRAPH WAS FOUND.//");
            for (const std::string& name : unknown) GETSEM(0, "/ PARAGRAPH " + name + " CANNOT BE RECOGNIZED.//");
        }
    }
    finish(ninput_before, added);
}

}  // namespace zolm
