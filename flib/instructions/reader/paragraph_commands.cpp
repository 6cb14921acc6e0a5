/*
 * Reads one command of an instruction paragraph through getme_read into a Command whose value
 * arrays are sized before the call, and builds typed readers on top of it: a whole number, YES/NO,
 * a text cut to a width, a text as wide as the scanner's longest run, and one word out of a list.
 * Each typed reader returns nullopt unless the command is given, that is, it has at least one
 * value and a status of 0 or 9. A wrong value is written to the listing by command_error, which
 * also marks the run as having written an error. para_present asks GETSTR whether the paragraph is
 * there.
 */
#include "flib/instructions/reader/paragraph_commands.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "flib/instructions/reader/gethng.h"
#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/getme_detail.h"
#include "flib/instructions/reader/getstr.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/trim.h"

namespace zolm {

// Joins the tv items in order, so a text spread over several items comes back in one piece. It
// then cuts the result to n characters and drops the trailing blanks.
std::string Command::text(std::size_t n) const {
    std::string s;
    for (const Name8& t : tv) s.append(t.begin(), t.end());
    if (s.size() > n) s.resize(n);
    s.resize(kit::trim_right(s).size());
    return s;
}

Command read_command(std::string_view para, std::string_view key, std::int32_t kind, std::int32_t maxvals,
                     std::int32_t type, std::size_t room) {
    Command c;
    // The arrays get at least room entries, at least |maxvals| entries, and never fewer than 1.
    std::size_t n = std::max<std::size_t>({room, static_cast<std::size_t>(std::abs(maxvals)), 1});
    // For kinds of 3 and above, each value needs (kind+7)/8 items. For example, kind 20 with
    // maxvals 2 gives (20+7)/8 = 3 items per value, so 3 × 2 = 6 entries.
    if (kind >= 3)
        n = std::max<std::size_t>(n, (static_cast<std::size_t>(kind) + 7) / 8 * std::max(1, std::abs(maxvals)));
    c.iv.assign(n, 0);
    c.rv.assign(n, 0.0f);
    c.tv.assign(n, name8(""));
    c.set.assign(n, 0);
    SentenceResult out{c.iv, c.rv, c.tv, {}, c.set};
    c.status = getme_read(name8(para), name8(key), kind, maxvals, type, out);
    c.count = out.count;
    c.subscript = out.subscript;
    c.longest = out.longest;
    c.long_texts = out.long_texts;
    // The YES/NO result is taken only for kind 0 and only when the command was found. Otherwise
    // logical keeps its default of false.
    if (out.found && kind == 0) c.logical = out.logical;
    // Any other status zeroes count, so given() is false for it.
    if (c.status != 0 && c.status != 9) c.count = 0;
    return c;
}

std::optional<std::int32_t> read_int(std::string_view para, std::string_view key, std::int32_t type) {
    // A number with a fraction is the sentence reader's error 2, never
    // taken as its whole part.
    const Command c = read_command(para, key, 1, 1, type);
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
    // The kind is never below 3, so a width of 1 or 2 is still read with kind 3. text() then cuts
    // the result to nchar.
    const Command c = read_command(para, key, std::max(nchar, 3), 1, type);
    if (!c.given()) return std::nullopt;
    std::string text = c.text(static_cast<std::size_t>(nchar));
    // longest counts the characters as they were written. With nchar 8 and a written value of
    // ABCDEFGHIJ, the text is ABCDEFGH, and the note names ABCDEFGH as the text used.
    if (c.longest > nchar) note_cut_text(para, key, nchar, text);
    return text;
}

void note_cut_text(std::string_view para, std::string_view key, std::int32_t nchar, std::string_view used) {
    LINUP(3, 0);
    instr_message(-1, {"THE " + std::string(key) + " COMMAND OF THE " + std::string(para) +
                           " PARAGRAPH TAKES AT MOST " + std::to_string(nchar) + " CHARACTERS.",
                       "'" + std::string(used) + "' IS USED."});
}

std::int32_t whole_text_width() { return kLongestRun; }

std::optional<std::string> read_whole_text(std::string_view para, std::string_view key, std::int32_t type) {
    const Command c = read_command(para, key, whole_text_width(), 1, type);
    if (!c.given()) return std::nullopt;
    return c.text(static_cast<std::size_t>(whole_text_width()));
}

std::optional<std::int32_t> read_choice(std::string_view para, std::string_view key,
                                        std::initializer_list<std::string_view> choices, std::int32_t type) {
    // A choice is read as one item of 8 characters.
    const Command c = read_command(para, key, 8, 1, type);
    if (!c.given()) return std::nullopt;
    std::int32_t k = 0;
    for (const std::string_view w : choices) {
        ++k;
        const Name8 entry = name8(w);
        const auto n = static_cast<std::int32_t>(w.size());
        // CMPCHR is tried in both argument orders, with the choice's own length as the count. k is
        // the 1-based position of the first choice that matches.
        if (CMPCHR(entry, c.tv[0], -n) || CMPCHR(c.tv[0], entry, -n)) return k;
    }
    // None of the choices matched, so the word is reported and the command is treated as not
    // given.
    command_error(para, key, {" '" + std::string(name_view(c.tv[0])) + "'  IS NOT AN ACCEPTABLE VALUE."});
    return std::nullopt;
}

void command_error(std::string_view para, std::string_view command, std::initializer_list<std::string> lines) {
    // The listing now holds an error: the run does not end as a success.
    note_error_written();
    // The line count covers the blank line, the heading and every caller line.
    LINUP(static_cast<std::int32_t>(lines.size()) + 2, 0);
    listing_line("");
    listing_line(" *** ERROR IN THE " + std::string(command) + " COMMAND OF THE " + std::string(para) + " PARAGRAPH.");
    for (const std::string& l : lines) listing_line(l);
}

// std::to_chars with no format writes the shortest form that reads back to the same float. Its
// lower-case exponent letter is raised, so 1e+20 is shown as 1E+20.
std::string value_text(float v) {
    char b[32];
    const auto r = std::to_chars(b, b + sizeof b, v);
    std::string s(b, r.ptr);
    for (char& ch : s)
        if (ch == 'e') ch = 'E';
    return s;
}

bool para_present(std::string_view para) {
    // The paragraph counts as present only when GETSTR, searching from position 1, leaves its
    // status at 0.
    std::int32_t pos = 1, st = 0;
    GETSTR(pos, name8(para), st);
    return st == 0;
}

}  // namespace zolm
