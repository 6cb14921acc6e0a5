// FOR loops and INCLUDE macros: the constructs are replaced by their text,
// which is written to the expansion scratch file and read again.
#include "flib/instructions/reader/getmac.h"
#include "platform/kit/base/trim.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "flib/instructions/reader/gethng.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/instructions/reader/records.h"
#include "flib/instructions/reader/source.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/cp437.h"
#include "platform/kit/files/workfile.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"

// A macro's control file in the temporary directory, for the start sweep.
static const zolm::kit::ScratchKind kMacroControlFiles{{"zolmctl", ".tmp"}};

namespace zolm {

namespace {

constexpr std::int32_t kFailed = 3;         // load status of a failed expansion
constexpr std::int32_t kScratchWidth = 72;  // preferred width of scratch lines
constexpr std::size_t kMacroColumn = 8;     // macro text starts in column 9
constexpr std::size_t kSequenceDigits = 8;  // digits a sequence number may have
constexpr double kMaxRange = 100000;        // elements a TO range may make

struct Tok {
    std::int32_t start = 0, last = 0, kind = kEndText;
    float value = 0;
    double number = 0;  // a number's value from all its characters
    std::string chars;  // a number's characters
    Name8 word{};
    bool special(char c) const { return kind == kSpecial && word[0] == c; }
    bool is(std::string_view w) const {  // an exact word of the macro language
        return kind == kName && CMPCHR(name8(w), word, -4);
    }
};

class Text {
public:
    explicit Text(std::string s) : s_(std::move(s)) {}
    // The token at or after pos (1-based).
    Tok token(std::int32_t pos) const {
        Tok t;
        std::int32_t p = pos, len = 0, st = 0;
        GETHNG(std::span<const char>(s_), p, t.value, t.word, 8, len, t.kind, st);
        t.last = p;
        t.start = t.kind == kEndText ? p : p - len + 1;
        if (t.kind == kNumber) {
            t.chars = slice(t.start, t.last);
            t.number = number_value(t.chars);
        }
        return t;
    }
    std::string slice(std::int32_t from, std::int32_t to) const {
        if (to < from) return {};
        return s_.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
    }
    std::int32_t size() const { return static_cast<std::int32_t>(s_.size()); }

private:
    std::string s_;
};

void correct_form(std::string_view message) {
    LINUP(2, 0);
    instr_message(3, {message});
    instr_message(0, {"\" FOR SYMBOL=LIST. % ...TEXT TO BE COPIED... % \""});
    ctlrdr().load_status = kFailed;
}

// The largest float plus half its last place.
constexpr double kFloatBound = 0x1.ffffffp+127;

std::string number_text(double v) {
    std::string b(12, ' ');
    if (!(std::fabs(v) < kFloatBound)) {
        // Beyond what a value holds: written in full, for the reader of the
        // copy to refuse, never as the missing code a float would make.
        char e[32];
        const auto r = std::to_chars(e, e + sizeof e, v, std::chars_format::scientific);
        std::string text(e, r.ptr);
        for (char& c : text) c = c == 'e' ? 'E' : c;
        return text;
    }
    v = static_cast<float>(v);  // the value a reader of the copy holds
    if (v == std::floor(v) && std::fabs(v) < 1e9) {
        const auto iv = static_cast<std::int32_t>(v);
        std::int32_t digits = 1;
        for (std::int64_t a = std::llabs(iv); a >= 10; a /= 10) ++digits;
        if (iv < 0) ++digits;
        ITOA(b, iv, 1, digits);
        return b.substr(0, static_cast<std::size_t>(digits));
    }
    FTOA(b, static_cast<float>(v), 1, 8);
    return std::string(kit::trim(b));
}

std::string element_text(const Tok& t) {
    if (t.kind != kNumber) return std::string(name_view(t.word));
    // One beyond what a value holds is copied as written.
    if (!(std::fabs(t.number) < kFloatBound)) return std::string(kit::trim(t.chars));
    return number_text(t.number);
}

struct Loop {
    std::vector<Name8> symbols;
    std::vector<std::vector<std::string>> lists;
};

// Reads a FOR header after the word FOR at pos; pos is left on the "." or
// "%" that ends it. False after a reported error.
bool read_header(const Text& txt, std::int32_t& pos, Loop& loop, bool& percent) {
    for (;;) {
        Tok sym = txt.token(pos + 1);
        pos = sym.last;
        if (sym.kind != kName && sym.kind != kString) {
            correct_form("SYMBOL MUST BE A NAME OR A LITERAL IN");
            return false;
        }
        Tok eq = txt.token(pos + 1);
        pos = eq.last;
        if (!eq.special('=') && !eq.is("IS") && !eq.is("ARE")) {
            correct_form("MISSING =, IS, OR ARE AFTER SYMBOL IN");
            return false;
        }
        std::vector<std::string> list;
        for (;;) {
            Tok el = txt.token(pos + 1);
            pos = el.last;
            if (el.kind == kEndText || el.kind == kSpecial) {
                correct_form("LIST CONTAINS A SPECIAL CHARACTER IN");
                return false;
            }
            Tok sep = txt.token(pos + 1);
            if (el.kind == kNumber && sep.is("TO")) {
                pos = sep.last;
                Tok b = txt.token(pos + 1);
                pos = b.last;
                if (b.kind != kNumber) {
                    correct_form("LIST CONTAINS A SPECIAL CHARACTER IN");
                    return false;
                }
                double step = 1;
                sep = txt.token(pos + 1);
                if (sep.is("BY")) {
                    pos = sep.last;
                    Tok c = txt.token(pos + 1);
                    pos = c.last;
                    if (c.kind != kNumber) {
                        correct_form("LIST CONTAINS A SPECIAL CHARACTER IN");
                        return false;
                    }
                    step = c.number;
                    sep = txt.token(pos + 1);
                }
                const double a = el.number, z = b.number;
                const double count = step == 0 ? -1 : std::floor((z - a) / step + 1e-6) + 1;
                // A range makes at most kMaxRange numbers; one running the
                // wrong way makes none, but not absurdly so (bounds that are
                // not finite are refused too).
                if (sep.is("TO") || sep.is("BY") || step == 0 || !(count > -kMaxRange && count <= kMaxRange)) {
                    correct_form("2 \"TO\", OR \"BY\" WITHOUT \"TO\" IN LIST OF");
                    return false;
                }
                for (std::int64_t k = 0; k < static_cast<std::int64_t>(count); ++k)
                    list.push_back(number_text(a + k * step));
            } else {
                if (sep.is("TO") || sep.is("BY")) {
                    correct_form("2 \"TO\", OR \"BY\" WITHOUT \"TO\" IN LIST OF");
                    return false;
                }
                list.push_back(element_text(el));
            }
            pos = sep.last;
            if (sep.special(',')) continue;
            if (sep.special(';') || sep.special('.') || sep.special('%')) {
                loop.symbols.push_back(sym.word);
                loop.lists.push_back(std::move(list));
                if (loop.lists.back().size() != loop.lists.front().size()) {
                    correct_form("LIST LENGTHS ARE UNEQUAL IN");
                    return false;
                }
                if (sep.special(';')) break;
                percent = sep.special('%');
                return true;
            }
            if (sep.kind == kName || sep.kind == kNumber || sep.kind == kString) {
                correct_form("LIST ELEMENTS ARE NOT SEPARATED BY , IN");
            } else {
                correct_form("LIST CONTAINS A SPECIAL CHARACTER IN");
            }
            return false;
        }
    }
}

// The body once per list position.
std::string copy_body(const std::string& text, const Loop& loop) {
    const Text body(text);
    std::vector<Tok> toks;
    for (std::int32_t p = 1;;) {
        Tok t = body.token(p);
        if (t.kind == kEndText) break;
        toks.push_back(t);
        p = t.last + 1;
    }
    const std::size_t n = toks.size();
    std::vector<int> sym(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        if (toks[i].kind != kName && toks[i].kind != kString) continue;
        for (std::size_t s = 0; s < loop.symbols.size(); ++s) {
            if (CMPCHR(loop.symbols[s], toks[i].word, -8)) {
                sym[i] = static_cast<int>(s);
                break;
            }
        }
    }
    std::vector<bool> drop(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (!toks[i].special('|')) continue;
        drop[i] = (i > 0 && sym[i - 1] >= 0) || (i + 1 < n && sym[i + 1] >= 0);
    }
    std::string out;
    const std::size_t copies = loop.lists.front().size();
    for (std::size_t k = 0; k < copies; ++k) {
        std::int32_t prev = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Tok& t = toks[i];
            out += body.slice(prev + 1, t.start - 1);
            if (sym[i] >= 0) {
                out += loop.lists[static_cast<std::size_t>(sym[i])][k];
            } else if (!drop[i]) {
                out += body.slice(t.start, t.last);
            }
            prev = t.last;
        }
        out += body.slice(prev + 1, body.size());
        out += ' ';
    }
    return out;
}

// A macro line's text: from column 9, without a sequence number (in
// columns 73 to 80, or up to 8 digits standing alone at the end of the
// line) and without a "#" comment.
std::string macro_text(std::string_view line) {
    if (line.size() > 72 && line.size() <= 80) {
        const std::string_view seq = line.substr(72);
        bool digits = false, only = true;
        for (const char c : seq) {
            if (c >= '0' && c <= '9') digits = true;
            else if (c != ' ') only = false;
        }
        if (digits && only) line = line.substr(0, 72);
    }
    line = kit::trim_right(line, " \r");
    std::size_t first = line.size();
    while (first > kMacroColumn && line[first - 1] >= '0' && line[first - 1] <= '9') --first;
    const std::size_t digits = line.size() - first;
    if (digits > 0 && digits <= kSequenceDigits && first > kMacroColumn && line[first - 1] == ' ')
        line = line.substr(0, first);
    if (line.size() <= kMacroColumn) return {};
    std::string text;
    bool quoted = false;
    for (const char c : line.substr(kMacroColumn)) {
        if (c == '\'' || c == '`') quoted = !quoted;
        if (c == '#' && !quoted) break;
        text += c;
    }
    return text;
}

// The lines of the macro file, read from its start on the macro unit
// through the unit table (UTF-8 read into the PC set); none when no macro
// file is open. A file that cannot be read is reported (level 3) and gives
// nullopt.
std::optional<std::vector<std::string>> macro_file_lines() {
    std::vector<std::string> lines;
    const std::int32_t unit = pcunits().macro_unit();
    bool open = false;
    if (unit > 0) FLQUOP(unit, open);
    if (!open) return lines;
    REWINE(unit);
    units::Units& table = run_units();
    for (std::string line;;) {
        const int st = table.read_line(unit, line);
        if (st < 0) return lines;
        if (st > 0) {
            const std::string file = table.file_name(unit);
            instr_message(3, {"THE MACRO FILE CANNOT BE READ: " + shown_name(file),
                              st == units::IOS_TOO_LONG ? long_line_text(file) : "I/O status " + std::to_string(st)});
            return std::nullopt;
        }
        lines.push_back(kit::utf8_to_pc(line));
    }
}

// The INCLUDE of a macro; nullopt after a reported error.
std::optional<std::string> include_macro(const Name8& name) {
    const auto lines = macro_file_lines();
    if (!lines) {
        GETSER(3);
        ctlrdr().load_status = kFailed;
        return std::nullopt;
    }
    std::string out;
    bool found = false;
    for (const auto& l : *lines) {
        const Name8 head = name8(std::string_view(l).substr(0, std::min<std::size_t>(l.size(), kMacroColumn)));
        if (!CMPCHR(head, name, -8)) continue;
        found = true;
        out += macro_text(l);
        out += ' ';
    }
    if (!found) {
        LINUP(2, 0);
        listing_line(" *** ERROR   *** MACRO " + std::string(name_view(name)) + " IS NOT ON THE MACRO FILE.");
        GETSER(3);
        ctlrdr().load_status = kFailed;
        return std::nullopt;
    }
    return out;
}

// An INCLUDE at the token t of txt: the lines of the macro named after it
// take the place of the word and the name; out gets the text from copied
// up to them and the lines, and copied and pos move past the name. A word
// without a name after it is left as it stands (false). After a reported
// error failed is set.
bool include_at(const Text& txt, const Tok& t, std::int32_t& pos, std::int32_t& copied, std::string& out,
                bool& failed) {
    if (t.kind != kName || !CMPCHR(name8("INCL"), t.word, -4)) return false;
    const Tok m = txt.token(pos);
    if (m.kind != kName) return false;
    const auto macro = include_macro(m.word);
    if (!macro) {
        failed = true;
        return false;
    }
    out += txt.slice(copied + 1, t.start - 1) + *macro;
    copied = m.last;
    pos = m.last + 1;
    return true;
}

// A loop's body with its INCLUDEs replaced by their macros' lines, so that
// every copy holds them, their symbols replaced as in the rest of the
// body; nullopt after a reported error.
std::optional<std::string> body_with_macros(const std::string& text) {
    const Text body(text);
    std::string out;
    std::int32_t copied = 0;
    for (std::int32_t pos = 1;;) {
        const Tok t = body.token(pos);
        if (t.kind == kEndText) break;
        pos = t.last + 1;
        bool failed = false;
        include_at(body, t, pos, copied, out, failed);
        if (failed) return std::nullopt;
    }
    return out + body.slice(copied + 1, body.size());
}

// Lines of the scratch file: broken at a blank outside quotation marks at
// or before the preferred width (or the first one after it), so that no
// token is ever cut.
std::vector<std::string> scratch_lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    bool quoted = false;
    std::size_t last_break = std::string::npos;
    for (const char c : text) {
        if (c == '\'' || c == '`') quoted = !quoted;
        line += c;
        if (c == ' ' && !quoted) last_break = line.size();
        if (line.size() >= kScratchWidth && last_break != std::string::npos) {
            out.push_back(line.substr(0, last_break));
            line.erase(0, last_break);
            last_break = std::string::npos;
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

// Where a body left open at the end of the text ends: before the
// problem's closing END (or FINISH) paragraph when the loop began inside
// the problem, since that paragraph ends the problem and is no text to
// copy; with it when the loop began before the problem's first paragraph
// (the body then holds whole problems, each with its END).
std::int32_t open_body_end(const Text& txt, std::int32_t loop_start, std::int32_t from, std::int32_t to) {
    bool in_problem = false;
    for (Tok t = txt.token(1); t.kind != kEndText && t.start < loop_start; t = txt.token(t.last + 1))
        if (t.special('/')) in_problem = true;
    if (!in_problem) return to;
    std::int32_t end = to;
    for (Tok t = txt.token(from); t.kind != kEndText && t.start <= to; t = txt.token(t.last + 1)) {
        if (!t.special('/')) continue;
        const Tok name = txt.token(t.last + 1);
        if (name.kind == kName && name.start <= to &&
            (CMPCHR(name8("END"), name.word, 3) || CMPCHR(name8("FINISH"), name.word, 7))) {
            end = t.start - 1;
            break;
        }
    }
    return end;
}

}  // namespace

void GETMAC(bool& expanded, std::string& text) {
    auto& c = ctlrdr();
    auto& b = pbuf();
    expanded = false;
    text.clear();
    std::int32_t n = LNBC(b.text, c.nchar);
    std::int32_t closing = 0;  // "%" signs that ended the text
    while (n > 0 && b.text[static_cast<std::size_t>(n - 1)] == '%') {
        ++closing;
        n = LNBC(b.text, n - 1);
    }
    const Text txt(std::string(b.text.begin(), b.text.begin() + n) + " ==");
    std::string out;
    std::int32_t copied = 0;  // text up to here is in out
    bool any = false;
    for (std::int32_t pos = 1;;) {
        const Tok t = txt.token(pos);
        if (t.kind == kEndText) break;
        pos = t.last + 1;
        if (t.special('%')) {
            correct_form("IMPROPER USE OF % SIGN. CORRECT FORM IS");
            return;
        }
        bool failed = false;
        if (include_at(txt, t, pos, copied, out, failed)) {
            any = true;
            continue;
        }
        if (failed) return;
        if (!t.is("FOR")) continue;
        Loop loop;
        std::int32_t hp = t.last;
        bool percent = false;
        if (!read_header(txt, hp, loop, percent)) return;
        // The body runs from the first "%" after the header to the next.
        std::int32_t p = hp;
        if (!percent) {
            Tok o = txt.token(p + 1);
            while (o.kind != kEndText && !o.special('%')) o = txt.token(o.last + 1);
            if (o.kind == kEndText) {
                correct_form("IMPROPER USE OF % SIGN. CORRECT FORM IS");
                return;
            }
            p = o.last;
        }
        const std::int32_t body_from = p + 1;
        Tok cl = txt.token(body_from);
        while (cl.kind != kEndText && !cl.special('%')) cl = txt.token(cl.last + 1);
        std::int32_t body_to, resume;
        const std::int32_t text_end = n;
        if (cl.kind != kEndText && cl.start <= text_end) {
            body_to = cl.start - 1;
            resume = cl.last;
        } else if (closing > 0) {
            --closing;
            body_to = text_end;
            resume = text_end;
        } else {
            LINUP(3, 0);
            instr_message(-1, {"A FOR-%-LOOP ENDS AT THE END OF THE INSTRUCTIONS LISTED ABOVE.",
                               "IF THIS IS NOT WHAT YOU INTENDED, CHECK FOR A MISSING % SIGN."});
            std::int32_t reply = 0;
            INQUIR(reply, "    CONTINUE THIS PROBLEM ?", 40, 1, 2);
            if (reply != 1) {
                GETSER(3);
                c.load_status = kFailed;
                return;
            }
            body_to = open_body_end(txt, t.start, body_from, text_end);
            resume = body_to;
        }
        const auto body = body_with_macros(txt.slice(body_from, body_to));
        if (!body) return;
        out += txt.slice(copied + 1, t.start - 1) + copy_body(*body, loop);
        copied = resume;
        pos = resume + 1;
        any = true;
        if (static_cast<std::int64_t>(out.size()) > b.capacity) break;
    }
    if (!any) return;
    out += txt.slice(copied + 1, n);
    if (static_cast<std::int64_t>(out.size()) > b.capacity) {
        const auto words = static_cast<std::int32_t>((out.size() - static_cast<std::size_t>(b.capacity)) / 4 + 1);
        MEMERR(3, 0, "TO EXPAND CONTROL LANGUAGE.", 27, words, 1, "", 0, -1);
        GETSER(3);
        c.load_status = 4;
        return;
    }
    auto scratch = std::make_unique<kit::ScratchFile>();
    if (const auto st = scratch->create("zolmctl", ".tmp"); !st) {
        instr_message(4, {"THE CONTROL LANGUAGE SCRATCH FILE CANNOT BE CREATED.", st.message});
        stop_run("GETMAC", 4);
    }
    for (const auto& line : scratch_lines(out)) {
        if (!scratch->file().write(line) || !scratch->file().write("\n")) {
            instr_message(4, {"THE CONTROL LANGUAGE SCRATCH FILE CANNOT BE WRITTEN.", scratch->file().error_text()});
            stop_run("GETMAC", 4);
        }
    }
    scratch->file().seek(0);
    instruction_units().stack.push_back(std::make_unique<TextSource>(std::move(scratch)));
    b.text.clear();
    c.nchar = 0;
    expanded = true;
    text = std::move(out);
}

}  // namespace zolm
