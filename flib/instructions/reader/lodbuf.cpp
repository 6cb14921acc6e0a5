// Loading one problem (LODBUF): paragraph marks, the END and FINISH
// paragraphs, transformation paragraphs, the older one-paragraph rule, the
// editor road, expansion and the fit of the buffer.
#include "flib/instructions/reader/lodbuf.h"
#include "flib/runtime/base/messages.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "flib/instructions/reader/gethng.h"
#include "flib/instructions/reader/getmac.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/source.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/trim.h"

namespace zolm {

namespace {

constexpr std::int32_t kUnitChars = 8;
constexpr std::int32_t kLineChars = 80;
constexpr std::int32_t kEditorMinLines = 10;
constexpr std::size_t kMaxIndexed = 200;  // paragraphs kept in the index

enum class Outcome { fit, decide, drop, editor, rescan };

struct Tok {
    Name8 word{};
    float value = 0;
    std::int32_t kind = kEndText;
    std::int32_t last = 0;  // last character
    std::int32_t status = 0;
    bool special(char c) const { return kind == kSpecial && word[0] == c; }
    bool mark() const { return special('/') || special('$'); }
};

Tok next(std::int32_t& pos) {
    Tok t;
    std::int32_t p = pos + 1;
    LODHNG(p, t.word, t.value, t.kind, t.status);
    if (t.status != 0) t.kind = kEndText;  // an over-long run ends the scan
    t.last = p;
    pos = p;
    return t;
}

void set_stored(std::int32_t n) {
    pbuf().text.resize(static_cast<std::size_t>(std::max(n, 0)), ' ');
    ctlrdr().nchar = std::max(n, 0);
}

void fresh_text() {
    auto& c = ctlrdr();
    set_stored(0);
    c.first_line = true;
    c.in_quote = false;
    c.nquote = 0;
    c.read_status = 0;
}

bool matches(std::string_view entry, const Name8& name, std::int32_t n) {
    const Name8 e = name8(entry);
    return CMPCHR(e, name, n);
}

Outcome status_outcome(std::int32_t st) {
    switch (st) {
        case kLoadEditor:
            return Outcome::editor;
        case kLoadFull:
            GETSER(4);
            services().instructions.iuserr(0);
            PRTPAG();
            return Outcome::drop;
        case kLoadError:
            GETSER(3);
            return Outcome::decide;
        case kLoadEndOfInput:
            stop_run("LODBUF", 0);
        default:
            instr_message(3, {"END-PARAGRAPH NOT FOUND."});
            return Outcome::decide;
    }
}

// Ends the problem after position end: the rest is kept for the next one.
void end_problem(std::int32_t end) {
    auto& b = pbuf();
    const auto n = ctlrdr().nchar;
    end = std::clamp(end, 0, n);
    std::string rest(b.text.begin() + end, b.text.begin() + n);
    if (LNBC(rest, static_cast<std::int32_t>(rest.size())) > 0) b.kept = rest + b.kept;
    set_stored(end);
}

// Whether position upto of the stored text lies inside the body of a FOR
// loop: an odd number of "%" signs outside quotation marks stand before it.
bool inside_loop_body(std::int32_t upto) {
    const auto& text = pbuf().text;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(upto, 0)), text.size());
    bool quoted = false, open = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char ch = text[i];
        if (ch == '\'' || ch == '`') quoted = !quoted;
        if (ch == '%' && !quoted) open = !open;
    }
    return open;
}

// The position of the first "%" outside quotation marks in the stored text
// after position from, or 0 when there is none.
std::int32_t percent_after(std::int32_t from) {
    const auto& text = pbuf().text;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(ctlrdr().nchar, 0)), text.size());
    bool quoted = false;
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < n; ++i) {
        const char ch = text[i];
        if (ch == '\'' || ch == '`') quoted = !quoted;
        if (ch == '%' && !quoted) return static_cast<std::int32_t>(i + 1);
    }
    return 0;
}

// Whether the word FOR (any case, outside quotation marks) stands before
// position upto of the stored text: a "%" after it opens a loop's body.
bool for_before(std::int32_t upto) {
    const auto& text = pbuf().text;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(upto, 0)), text.size());
    bool quoted = false;
    std::string word;
    for (std::size_t i = 0; i <= n; ++i) {
        const char ch = i < n ? text[i] : ' ';
        if (ch == '\'' || ch == '`') quoted = !quoted;
        if (!quoted && std::isalnum(static_cast<unsigned char>(ch))) {
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            continue;
        }
        if (word == "FOR") return true;
        word.clear();
    }
    return false;
}

// A token after "/" that is not a paragraph name.
Outcome bad_token(const Tok& t, std::int32_t& pos) {
    auto& c = ctlrdr();
    const bool none_yet = c.npara == 0;
    instr_message(none_yet ? 1 : 3, {"BAD PUNCTUATION OR PARAGRAPH NAME AT OR BEFORE"});
    const auto to = std::min(t.last, c.nchar);
    PRTBUF(pbuf().text, std::max(1, to - pcunits().line_size()), to, pcunits().line_size(), 0);
    if (!none_yet) return Outcome::decide;
    LINUP(11, 0);
    for (const char* l :
         {" THE PROGRAM WILL SKIP IT, AND WILL LOOK FOR INSTRUCTIONS.",
          " IF THIS IS DATA FROM A PREVIOUS PROBLEM, TRY EITHER OF THESE-",
          " 1. REMOVE THE \"CASES=\" STATEMENT FROM THE INPUT PARAGRAPH,",
          "    AND PLACE \"/END\" AFTER THE LAST CASE OF DATA.",
          "    NOTE THAT THIS WILL CAUSE ALL THE DATA TO BE USED.",
          " 2. IF YOU DO NOT WISH TO USE ALL THE DATA, THEN EITHER",
          "    PLACE THE DATA ON A SEPARATE FILE, OR DO AS IN (1), AND",
          "    ADD A TRANSFORM PARAGRAPH TO YOUR INSTRUCTIONS, E.G.", "    /TRANS USE = KASE LE 100./"}) {
        listing_line(l);
    }
    services().instructions.iuserr(0);
    PRTPAG();
    const auto keep = c.read_status;
    fresh_text();
    c.read_status = keep;
    pos = 0;
    return Outcome::fit;  // go on scanning
}

// Scans one paragraph's tokens up to its closing mark, which is left in t.
Outcome scan_body(const Name8& name, TRANBK::Entry* tran, Tok& t, std::int32_t& pos) {
    Tok prev;
    prev.kind = kSpecial;
    prev.word = name8(".");
    std::int32_t depth = 0;
    for (;;) {
        t = next(pos);
        if (t.kind == kEndText) return status_outcome(t.status);
        if (!tran) {
            if (t.mark()) return Outcome::fit;
            continue;
        }
        if (t.special('(')) ++depth;
        if (t.special(')')) --depth;
        bool ends = false;
        if (t.special('/')) {
            const bool point_number =
                prev.kind == kNumber && pbuf().text[static_cast<std::size_t>(prev.last - 1)] == '.';
            ends = prev.special('.') || prev.special(';') || prev.special('%') || point_number;
        } else if (t.special('$')) {
            ends = !prev.special('(');
        }
        if (ends) break;
        prev = t;
    }
    if (tran->start == 0) {
        tran->start = pbuf().lpnm.empty() ? 1 : pbuf().lpnm.back();
        tran->end = t.last - 1;
    }
    if (depth != 0) {
        const std::string n(name_view(name));
        LINUP(3, 0);
        listing_line(" *** MISTAKE *** SOMEWHERE IN THE " + n + " PARAGRAPH THE");
        listing_line(std::string(17, ' ') + "PARENTHESES ARE NOT BALANCED.  BECAUSE OF THIS THE END");
        listing_line(std::string(17, ' ') + "OF THIS PARAGRAPH MAY NOT HAVE BEEN CORRECTLY LOCATED.");
        GETSER(2);
        if (services().instructions.iuserr(0) != 1) return Outcome::drop;
    }
    return Outcome::fit;
}

// Steps 5 to 8: the paragraphs of the stored text, up to the problem's end.
// before_first receives the last character of the text that stands before
// the first paragraph (0 when none): no paragraph reads it.
Outcome scan_problem(Name8& first, std::int32_t& before_first) {
    before_first = 0;
    auto& c = ctlrdr();
    auto& b = pbuf();
    c.npara = 0;
    b.ppnm.clear();
    b.lpnm.clear();
    for (auto& e : tranbk().entry) e.start = e.end = 0;
    std::int32_t pos = 0;
    Tok t = next(pos);
    for (;;) {
        if (t.kind == kEndText) return status_outcome(t.status);
        if (!t.mark()) {  // text before the first paragraph (a FOR header)
            if (c.npara == 0) before_first = t.last;
            t = next(pos);
            continue;
        }
        std::int32_t mark = t.last;
        t = next(pos);
        while (t.mark()) {  // an empty paragraph closing
            mark = t.last;
            t = next(pos);
        }
        if (t.kind == kEndText) return status_outcome(t.status);
        if (t.kind != kName) {
            if (const auto o = bad_token(t, pos); o != Outcome::fit) return o;
            t = next(pos);
            continue;
        }
        const Name8 name = t.word;
        if (c.npara == 0) first = name;
        if (b.ppnm.size() < kMaxIndexed) {
            b.ppnm.push_back(name);
            b.lpnm.push_back(mark);
        }
        ++c.npara;
        c.para_since_setup = true;
        if (matches("END", name, 3)) {
            // An END inside a FOR loop's body whose closing "%" follows on
            // the same line, or begins the next line that holds a word,
            // does not end the load there: the whole line of the "%" is
            // expanded, so that every copy of the body, and the text after
            // the loop, is read again in order.
            const std::int32_t first_percent = percent_after(0);
            const bool open = inside_loop_body(t.last) && for_before(first_percent);
            const bool closed = open && (percent_after(t.last) > 0 || read_on_to_percent(t.last));
            end_problem(closed ? ctlrdr().nchar : t.last);
            return Outcome::rescan;
        }
        if (matches("FINISH", name, 7)) {
            set_stored(std::max(c.nchar, t.last + 1));
            b.text[static_cast<std::size_t>(t.last)] = '/';
            end_problem(t.last + 1);
            return Outcome::rescan;
        }
        TRANBK::Entry* tran = nullptr;
        for (auto& e : tranbk().entry) {
            if (CMPCHR(e.name, name, 8)) {
                tran = &e;
                break;
            }
        }
        if (tran && tran->start != 0) {
            LINUP(1, 0);
            listing_line(" *** WARNING *** " + std::string(name_view(name)) +
                         " PARAGRAPH APPEARS TWICE.  ONLY THE FIRST IS USED.");
            GETSER(0);
        }
        if (const auto o = scan_body(name, tran, t, pos); o != Outcome::fit) return o;
        if (probop().end_required) continue;
        // Older rule: the problem ends with the paragraph.
        const auto id = pcunits().program_code();
        const bool more = LNBC(b.text, c.nchar) > t.last;
        end_problem(t.last - 1);
        if (id[0] == 'X' && id[1] == 'A') return Outcome::rescan;
        if (more) {
            LINUP(4, 0);
            instr_message(-1, {"THE ABOVE INSTRUCTIONS ARE ASSUMED TO BE THE START OF A NEW PROBLEM.  IF THIS "
                               "IS NOT YOUR INTENT, PLACE A POUND-SIGN (#) AFTER THE SLASH OR DOLLAR-SIGN "
                               "WHICH ENDS THE PARAGRAPH."});
            first = name8("");
            return Outcome::decide;
        }
        return Outcome::rescan;
    }
}

// Text before the problem's first "/" that is no FOR loop is read by no
// paragraph: the listing says so, with the text.
void note_text_before_first(std::int32_t before_first) {
    const std::int32_t to = std::min(before_first, ctlrdr().nchar);
    if (to <= 0) return;
    const auto& text = pbuf().text;
    std::string unread(text.begin(), text.begin() + to);
    unread.resize(kit::trim_right(unread).size());
    const auto from = unread.find_first_not_of(' ');
    if (from == std::string::npos) return;
    LINUP(3, 0);
    instr_message(-1,
                  {"THE FOLLOWING TEXT STANDS BEFORE THE FIRST PARAGRAPH, SO IT WAS NOT READ:", unread.substr(from)});
}

// The instructions come from the built-in editor.
Outcome editor_road() {
    auto& u = instruction_units();
    u.stack.clear();
    u.keyboard = false;
    u.editor_text = false;
    probop().qinter = true;
    const std::int32_t lines = pbuf().capacity / kLineChars;
    if (lines < kEditorMinLines) {
        instr_message(4, {"NOT ENOUGH MEMORY TO USE THE EDITOR."});
        GETSER(4);
        return Outcome::drop;
    }
    const std::int32_t n = services().instructions.zolmle(kLineChars / kUnitChars, lines);
    if (n < 0) stop_run("LODBUF", 0);
    if (n == 0) {
        runflg().from_file = 1;
        runflg().editmode = 0;
        return Outcome::fit;
    }
    kit::File f;
    const std::string name = services().instructions.run_file();
    if (const auto st = f.open(name, kit::Access::read); !st) {
        instr_message(4, {"THE INSTRUCTIONS FROM THE EDITOR CANNOT BE READ.", st.message});
        stop_run("LODBUF", 4);
    }
    u.stack.push_back(std::make_unique<TextSource>(std::move(f)));
    u.editor_text = true;
    return Outcome::fit;
}

bool fit_buffer() {
    auto& c = ctlrdr();
    auto& b = pbuf();
    const std::int32_t need = c.nchar > 0 ? (c.nchar - 1) / kUnitChars + 2 : 1;
    const std::int32_t have = b.capacity / kUnitChars;
    if (need > have) {
        std::string n(6, ' ');
        ITOA(n, (need - have) * 2, 1, 6);
        listing_line(" *** FAILURE *** " + n + " MORE INTEGER WORDS ARE NEEDED TO STORE INSTRUCTIONS.");
        GETSER(4);
        return false;
    }
    b.text.resize(static_cast<std::size_t>(c.nchar));
    return true;
}

}  // namespace

void LODBUF(Name8& first) {
    auto& c = ctlrdr();
    auto& b = pbuf();
    auto& rf = runflg();
    probop().loading = false;
    rf.from_file = rf.editmode == 0 ? 1 : 0;
    if (pcunits().problem_count() > 0) services().instructions.pxkeep();
    bool editor_asked = false;
    if (ctlerr().stop) {
        // The user quit the run: the text read ahead, an expansion and the
        // editor's text go unread with the rest of the instructions; after
        // the editor's text the editor comes back.
        b.kept.clear();
        auto& units = instruction_units();
        units.stack.clear();
        if (units.editor_text) {
            units.editor_text = false;
            editor_asked = true;
        }
    }
    ctlerr().stop = false;
    for (;;) {
        first = name8("");
        ctlerr().highest = 0;
        c.load_status = 1;
        fresh_text();
        bool continued = false;
        if (LNBC(b.kept, static_cast<std::int32_t>(b.kept.size())) > 0) {
            const std::string kept = std::move(b.kept);
            b.kept.clear();
            b.text.assign(kept.begin(), kept.end());
            c.nchar = static_cast<std::int32_t>(kept.size());
            c.first_line = false;
            if (c.para_since_setup && probop().end_required) {
                continued = true;
                ++c.ncont;
                if (rf.editmode == 0) {
                    LINUP(2, 0);
                    listing_line(std::string(23, ' ') + "(CONTINUED FROM ABOVE)");
                }
            }
        }
        b.kept.clear();
        // The editor's text runs problem after problem; the editor comes
        // back when it is used up (LODINP).
        auto& units = instruction_units();
        if ((rf.editmode != 0 && !continued && !units.editor_text) || editor_asked) {
            editor_asked = false;
            if (editor_road() == Outcome::drop) continue;
        }
        const bool from_editor = units.editor_text;
        std::int32_t before_first = 0;
        Outcome o = scan_problem(first, before_first);
        if (from_editor && rf.editmode != 0 && o != Outcome::editor && matches("FINISH", first, 7)) {
            // FINISH in the editor's text ends the text, not the run: the
            // editor comes back (its Quit ends the run). With the editor
            // bypassed, nothing brings it back: FINISH ends the run.
            units.stack.clear();
            units.editor_text = false;
            b.kept.clear();
            o = Outcome::editor;
        }
        if (o == Outcome::rescan) {
            bool expanded = false;
            std::string text;
            GETMAC(expanded, text);
            if (!expanded) note_text_before_first(before_first);
            o = Outcome::decide;
            if (expanded && c.load_status >= 0 && c.load_status <= 2) {
                LINUP(4, 0);
                listing_line("");
                listing_line("");
                listing_line(" --- PROGRAM INSTRUCTIONS AFTER \"FOR %\" EXPANSION ---");
                listing_line("");
                const std::int32_t width = pcunits().problem_count() == 0 ? kLineChars : pcunits().line_size();
                PRTBUF(text, 1, static_cast<std::int32_t>(text.size()), width, 0);
                fresh_text();
                o = scan_problem(first, before_first);
                if (o == Outcome::rescan) {
                    // The scratch text holds no FOR or INCLUDE any more.
                    note_text_before_first(before_first);
                    o = Outcome::decide;
                }
            }
        }
        if (o == Outcome::editor) {
            editor_asked = true;
            continue;
        }
        if (o == Outcome::decide) o = services().instructions.iuserr(0) == 1 ? Outcome::fit : Outcome::drop;
        if (o == Outcome::drop || !fit_buffer()) {
            set_stored(0);
            continue;
        }
        c.load_status = 0;
        c.para_start = c.para_end = c.sent_start = c.sent_end = c.saved = 0;
        c.resume = 1;
        c.nsent = 0;
        c.each_count = c.each_start = 0;
        return;
    }
}

}  // namespace zolm
