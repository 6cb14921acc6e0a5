/*
 * Keeps one instance of each problem record (PROBLM aside) and the PLINFO hooks in function-local
 * statics reached through their accessors, and registers a reset that rebuilds all of them. The
 * paragraph readers build on read_command, which sizes the value vectors, calls GETME and clears
 * the count after a failed read. read_int, read_yes, read_text and read_choice wrap it and return
 * nullopt when the command was not given. Further helpers move typed data into and out of
 * workspace arrays, resizing an array before each store, and check whether a number of variables
 * fits the workspace.
 */
#include "flib/instructions/problem_records.h"

#include <algorithm>

#include "flib/instructions/getme.h"
#include "flib/instructions/getstr.h"
#include "flib/instructions/trwords.h"
#include "flib/runtime/chars.h"
#include "flib/runtime/filenames.h"
#include "flib/runtime/hooks.h"
#include "flib/runtime/listing.h"
#include "flib/runtime/memory.h"
#include "flib/runtime/messages.h"
#include "flib/runtime/pcstuff.h"
#include "flib/runtime/pcunits.h"
#include "flib/runtime/reset.h"
#include "flib/runtime/workspace.h"

namespace zolm {

PROBCH& probch() {
    // The lambda runs once, on first use: the codes start as name8 of empty text and the
    // 40-character labels as blanks.
    static PROBCH p = [] {
        PROBCH c;
        c.input_code = c.input_content = c.save_code = c.save_content = name8("");
        c.input_label.fill(' ');
        c.save_label.fill(' ');
        return c;
    }();
    return p;
}
PCPROG& pcprog() {
    static PCPROG p;
    return p;
}

std::int32_t& SFSTAT::word(int n) {
    switch (n) {
        case 1:
            return read_unit;
        case 2:
            return write_unit;
        case 3:
            return read_nvars;
        case 4:
            return per_record;
        case 5:
            return save_form;
        default:
            break;
    }
    // The scratch word is zeroed on every call, so a stray read sees 0 and a stray write is lost
    // at the next call.
    static thread_local std::int32_t scratch = 0;
    scratch = 0;
    return scratch;
}

SFSTAT& sfstat() {
    static SFSTAT s;
    return s;
}

namespace {
PlinfoHooks default_hooks() {
    PlinfoHooks h;
    // Each default accepts its arguments and does nothing; sfopen reports unit 0 and stack_names
    // an empty list, which callers read as "none".
    h.plinfg = [](const Name8&) {};
    h.sfopen = [](bool) { return 0; };
    h.sfirpt = [] {};
    h.pltmsg = [] {};
    h.stack_names = [] { return std::vector<Name8>{}; };
    return h;
}
}  // namespace

PlinfoHooks& plinfo_hooks() {
    static PlinfoHooks h = default_hooks();
    return h;
}

// Repeats probch's first-use initializer, so after a reset the texts look as they did at start-up.
static void reset_problem_records() {
    problm() = PROBLM{};
    PROBCH c;
    c.input_code = c.input_content = c.save_code = c.save_content = name8("");
    c.input_label.fill(' ');
    c.save_label.fill(' ');
    probch() = c;
    pcprog() = PCPROG{};
    sfstat() = SFSTAT{};
    // Hooks installed earlier are replaced by the do-nothing defaults, so any installer has to run
    // again after a reset.
    plinfo_hooks() = default_hooks();
}
// Handing reset_problem_records to a LibraryReset object ties these records to the library's
// reset.
const LibraryReset problem_records_joins{reset_problem_records};

// Joins every text item, cuts the result to n characters, then drops trailing blanks; e.g. items
// "ABCDEFGH" and "IJ" padded to 8 give "ABCDEFGHIJ" for n = 12.
std::string Command::text(std::size_t n) const {
    std::string s;
    for (const Name8& t : tv) s.append(t.begin(), t.end());
    if (s.size() > n) s.resize(n);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

Command read_command(std::string_view para, std::string_view key, std::int32_t kind, std::int32_t maxvals,
                     std::int32_t type, std::size_t room) {
    Command c;
    // At least one slot, and at least |maxvals| and room slots.
    std::size_t n = std::max<std::size_t>({room, static_cast<std::size_t>(std::abs(maxvals)), 1});
    // For kind 3 and above, each value takes ceil(kind/8) items; e.g. kind 40 with maxvals 1 needs
    // (40+7)/8 = 5 items.
    if (kind >= 3)
        n = std::max<std::size_t>(n, (static_cast<std::size_t>(kind) + 7) / 8 * std::max(1, std::abs(maxvals)));
    c.iv.assign(n, 0);
    c.rv.assign(n, 0.0f);
    c.tv.assign(n, name8(""));
    GETME(name8(para), name8(key), c.subscript, kind, maxvals, c.count, c.logical, c.iv, c.rv, c.tv, type, c.status);
    // Any status other than 0 or 9 zeroes the count, so callers that read count directly see
    // nothing given.
    if (c.status != 0 && c.status != 9) c.count = 0;
    return c;
}

std::optional<std::int32_t> read_int(std::string_view para, std::string_view key, std::int32_t type) {
    const Command c = read_command(para, key, -101, 1, type);
    if (!c.given()) return std::nullopt;
    return c.iv[0];
}

std::optional<bool> read_yes(std::string_view para, std::string_view key, std::int32_t type) {
    const Command c = read_command(para, key, 0, 1, type);
    if (!c.given()) return std::nullopt;
    return c.logical;
}

std::optional<std::string> read_text(std::string_view para, std::string_view key, std::int32_t nchar,
                                     std::int32_t type) {
    // A kind below 3 is raised to 3 so that read_command sizes text items; the result is still cut
    // to nchar characters.
    const Command c = read_command(para, key, std::max(nchar, 3), 1, type);
    if (!c.given()) return std::nullopt;
    return c.text(static_cast<std::size_t>(nchar));
}

std::optional<std::int32_t> read_choice(std::string_view para, std::string_view key,
                                        std::initializer_list<std::string_view> choices, std::int32_t type) {
    const Command c = read_command(para, key, 8, 1, type);
    if (!c.given()) return std::nullopt;
    std::int32_t k = 0;
    // Choices are tried in list order and the first match wins; k is their 1-based position.
    for (const std::string_view w : choices) {
        ++k;
        const Name8 entry = name8(w);
        const auto n = static_cast<std::int32_t>(w.size());
        // Each word is tried as the first argument and as the second, both over the choice's
        // length n.
        if (CMPCHR(entry, c.tv[0], -n) || CMPCHR(c.tv[0], entry, -n)) return k;
    }
    return std::nullopt;
}

bool para_present(std::string_view para) {
    std::int32_t pos = 1, st = 0;
    GETSTR(pos, name8(para), st);
    // Status 0 from GETSTR, searching from position 1, means the paragraph was found.
    return st == 0;
}

std::string program_code() {
    const auto c = pcunits().program_code();
    return std::string(c.begin(), c.end());
}

bool code_in(std::string_view list) {
    const std::string code = program_code();
    // Codes are taken in pairs from offsets 0, 2, 4..., and a trailing odd character is ignored;
    // for "ABCDEF", code "CD" matches but "BC" does not.
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
        if (list.substr(i, 2) == code) return true;
    }
    return false;
}

std::string input_type() {
    const auto& t = inchar().text;
    // Characters 61 to 64 (1-based) of the INCHAR text.
    return std::string(t.begin() + 60, t.begin() + 64);
}

void set_input_type(std::string_view s) {
    auto& t = inchar().text;
    // Shorter input is padded with blanks, and anything past 4 characters is dropped.
    for (std::size_t i = 0; i < 4; ++i) t[60 + i] = i < s.size() ? s[i] : ' ';
}

void ws_resize(std::int32_t j, std::int32_t n) {
    // A zero or negative size for an array that is already empty calls nothing; a negative size is
    // otherwise clamped to 0.
    if (n <= 0 && ws::size(j) == 0) return;
    RESYZE(j, std::max(n, 0), -1, 3);
}

bool variable_count_fits(std::int64_t n) {
    if (n > trwords::kMaxVariable) return false;
    // Per variable: a name in VNAM and one in TNAM (2 words each), the code
    // and the two limits in XMIS, XMAX and XMIN, the entry of VUSE.
    constexpr std::int64_t kWordsPerVariable = 2 + 2 + 3 + 1;
    // Words the existing arrays already hold count as free, since storing the new lists replaces
    // them.
    const std::int64_t held = 2 * (std::int64_t{ws::size(ws::VNAM)} + ws::size(ws::TNAM)) + ws::size(ws::XMIS) +
                              ws::size(ws::XMAX) + ws::size(ws::XMIN) + ws::size(ws::VUSE);
    const auto& d = memdir();
    // E.g. 100 variables need 800 words, which must fit in LENGTH less LEXICN plus the words held.
    return n * kWordsPerVariable <= std::int64_t{d.LENGTH} - d.LEXICN + held;
}

void bad_variable_count() {
    LINUP(2, 0);
    GETSEM(kError, "/ NUMBER OF INPUT VARIABLES INCORRECTLY SPECIFIED OR ZOLM FILE CODE NOT SPECIFIED.//");
}

std::vector<Name8> variable_names() {
    auto names = ws_names(ws::VNAM);
    // Pads with name8 of empty text, or truncates, to NTOTAL entries; a negative NTOTAL gives an
    // empty list.
    names.resize(static_cast<std::size_t>(std::max(problm().ntotal, 0)), name8(""));
    return names;
}

std::vector<Name8> ws_names(std::int32_t j) {
    std::vector<Name8> v = ws::names(j);
    for (Name8& n : v)
        for (char& ch : n)
            if (ch == '\0') ch = ' ';
    return v;
}

void ws_store(std::int32_t j, const std::vector<Name8>& v) {
    // Resizing first makes the array's length match the vector before the values are copied in.
    ws_resize(j, static_cast<std::int32_t>(v.size()));
    ws::store_names(j, v);
}

void ws_store(std::int32_t j, const std::vector<float>& v) {
    ws_resize(j, static_cast<std::int32_t>(v.size()));
    ws::store_floats(j, v);
}

void ws_store(std::int32_t j, const std::vector<std::int32_t>& v) {
    ws_resize(j, static_cast<std::int32_t>(v.size()));
    ws::store_ints(j, v);
}

bool complete_data_name(std::string_view typed, std::string& result) {
    // A name that gives its own drive or directory is used as written.
    if (typed.find_first_of(":/\\") != std::string_view::npos) return FNEXPAND(typed, "", result);
    // An empty DATPATH stays empty, so only DATTYPE is offered; otherwise a '/' is added unless
    // the path already ends in '/' or '\'.
    std::string defaults = trimmed(pcstufx().DATPATH);
    if (!defaults.empty() && defaults.back() != '/' && defaults.back() != '\\') defaults += '/';
    defaults += trimmed(pcstufx().DATTYPE);
    return FNEXPAND(typed, defaults, result);
}

void ws_store_text(std::int32_t j, std::string_view text) {
    // Words needed, rounded up: 10 characters take 3 words, and the last one holds two characters
    // and two blanks.
    const auto n = static_cast<std::int32_t>((text.size() + 3) / 4);
    ws_resize(j, n);
    for (std::int32_t w = 0; w < n; ++w) {
        Tag t{' ', ' ', ' ', ' '};
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t i = static_cast<std::size_t>(w) * 4 + k;
            if (i < text.size()) t[k] = text[i];
        }
        // Workspace words are 1-based, hence w + 1.
        memory().set_chars(ws::word(j, w + 1), t);
    }
}

std::string ws_text(std::int32_t j) {
    std::string s;
    for (std::int32_t w = 1; w <= ws::size(j); ++w) {
        const Tag t = memory().chars(ws::word(j, w));
        // Zero bytes read as blanks, and trailing blanks are cut, so text that ended in blanks
        // comes back shorter.
        for (const char c : t) s += c == '\0' ? ' ' : c;
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void plin_line(std::string_view line) { listing_line(line); }

std::string fmt_i(std::int64_t v, std::int32_t w) {
    std::string s = std::to_string(v);
    // A number wider than w gives w asterisks: fmt_i(12345, 4) is "****" and fmt_i(-7, 4) is "
    // -7".
    if (static_cast<std::int32_t>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

}  // namespace zolm
