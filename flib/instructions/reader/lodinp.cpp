// Reading instruction lines into the buffer (LODINP), the loader's tokens
// (LODHNG) and the printing of stored text (PRTBUF).
#include <algorithm>
#include <cctype>
#include <string>

#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/instructions/reader/scan_core.h"
#include "flib/instructions/reader/source.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/trim.h"

namespace zolm {

namespace {

constexpr std::int32_t kFullLine = 80;
constexpr std::int32_t kSequenceLine = 72;
constexpr std::int32_t kQuoteLinesWarn = 20;

bool is_quote(char c) { return c == '\'' || c == '`'; }

void set_stored(std::int32_t n) {
    pbuf().text.resize(static_cast<std::size_t>(n), ' ');
    ctlrdr().nchar = n;
}

bool pending_text() { return LNBC(pbuf().text, ctlrdr().nchar) > 0; }

struct Got {
    LineRead read;
    bool typed = false;        // typed at the "ZOLM>" prompt
    bool scratch = false;      // from the expansion scratch file
    bool editor_done = false;  // the editor's text is used up between problems
};

void prompt() {
    auto& lu = pcunits().listing_unit();
    if (!pending_text()) {
        LINUP(3, 0);
        write_line(lu, "");
        write_line(lu, " No more ZOLM instructions.");
        const std::string escape = "!E  ";
        write_line(lu, " Type ZOLM instructions, " + escape.substr(0, 3) + "to enter the ZOLM editor, or " +
                           escape.substr(0, 1) + "system_command.");
    }
    BLMVCH("ZOLM>", 1, 5);
    BLNOCR(lu);
}

Got next_line() {
    auto& u = instruction_units();
    while (!u.stack.empty()) {
        Got g;
        g.scratch = u.stack.back()->from_scratch();
        g.read = u.stack.back()->next();
        if (g.read.kind == LineRead::Kind::line) return g;
        // Used up (or unreadable): back to the unit read before it.
        u.stack.pop_back();
        if (g.read.kind == LineRead::Kind::error) return g;
        if (u.stack.empty() && u.editor_text) {
            // The last problem of the editor's text has run: the editor
            // takes the next one, or, when the person chose to bypass it,
            // the console does (its prompt offers !E for the editor). A
            // problem left unfinished in it reads on as an unfinished file
            // does.
            u.editor_text = false;
            if (!pending_text()) {
                if (runflg().editmode == 0) {
                    u.keyboard = true;
                    continue;
                }
                g.editor_done = true;
                return g;
            }
        }
    }
    Got g;
    if (u.keyboard || services().instructions.keyboard_input()) {
        prompt();
        g.typed = true;
        if (auto k = services().runtime.keyboard_line()) {
            g.read.kind = LineRead::Kind::line;
            g.read.text = std::move(*k);
        }
        return g;
    }
    g.read = services().instructions.read_line(pcunits()[5]);
    return g;
}

std::int32_t end_of_file() {
    auto& c = ctlrdr();
    auto& lu = pcunits().listing_unit();
    if (!pending_text()) {
        LINUP(2, 0);
        write_line(lu, "");
        write_line(lu, " END OF INSTRUCTIONS");
        probop().end_of_instructions = true;
        return kLoadEndOfInput;
    }
    if (c.in_quote) {
        instr_message(3, {"INSTRUCTIONS END INSIDE A QUOTATION MARK.  INSERT A CLOSING QUOTATION MARK."});
        probop().end_of_instructions = true;
        return kLoadNoEnd;
    }
    auto& u = instruction_units();
    if (QINTER() && !u.keyboard && services().instructions.iuserr(0) == 1) {
        instr_message(3, {"THE END OF YOUR INSTRUCTIONS HAS NOT BEEN FOUND.  YOU MAY TYPE MORE "
                          "INSTRUCTIONS, BUT BE SURE THAT THEY END WITH"});
        const std::string_view tail = probop().end_required ? "/END" : "/";
        BLMVCH(tail, 18, static_cast<std::int32_t>(tail.size()));
        BLRITE(0, 0);
        u.keyboard = true;
        return kLoadOk;
    }
    LINUP(10, 0);
    for (const char* l : {" *** ERROR IN INSTRUCTIONS", " NEITHER AN 'END' NOR A 'FINISH' PARAGRAPH HAS BEEN FOUND.",
                          " CHECK FOR THESE POSSIBLE MISTAKES:",
                          " - THE PARAGRAPH BEFORE THE 'END' OR 'FINISH' PARAGRAPH", "   DOES NOT END WITH A SLASH,",
                          " - A QUOTATION MARK IS MISSING,", " - A TRANSFORMATION COMMAND DOES NOT END IN A PERIOD,",
                          " - THE NUMBER OF CASES STATED FOR THE LAST PROBLEM IS LESS",
                          "   THAN THE ACTUAL NUMBER OF CASES IN YOUR DATA."}) {
        write_line(lu, l);
    }
    probop().end_of_instructions = true;
    return kLoadNoEnd;
}

// A line that begins with "!": a command when typed at the prompt of an
// interactive run on a terminal, refused anywhere else. Returns the status
// to report, or -1 when the line is an ordinary one.
std::int32_t command_line(const Got& g, std::string_view line) {
    const std::string_view rest = kit::trim_left(line, " \t");
    if (!rest.starts_with('!') || g.scratch) return -1;
    const bool edit = rest.size() >= 2 && (rest[1] == 'E' || rest[1] == 'e') &&
                      (rest.size() == 2 || rest[2] == ' ' || rest[2] == '\t');
    if (!g.typed || !services().instructions.terminal()) {
        instr_message(1, {"A LINE THAT BEGINS WITH ! IS A COMMAND ONLY WHEN TYPED AT THE ZOLM> PROMPT.",
                          "THE LINE IS NOT USED."});
        return kLoadOk;
    }
    if (edit && !pending_text()) {
        runflg().editmode = 1;
        return kLoadEditor;
    }
    services().instructions.run_command(rest.substr(1));
    return kLoadOk;
}

// The 72-column rule: a problem's first line that fills column 80 with
// digits in columns 73 to 80 carries sequence numbers there.
void sequence_columns(std::string_view raw) {
    if (LNBC(std::span<const char>(raw.data(), raw.size()), static_cast<std::int32_t>(raw.size())) != kFullLine) return;
    for (std::size_t i = kSequenceLine; i < kFullLine; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(raw[i]))) return;
    }
    if (pcunits()[4] == kSequenceLine) return;
    pcunits()[4] = kSequenceLine;
    instr_message(-1, {"COLUMNS 73 THROUGH 80 OF THE FIRST LINE OF INSTRUCTIONS CONTAIN DIGITS.  "
                       "THE LENGTH OF INSTRUCTIONS IS ASSUMED TO BE"});
    BLINTG(kSequenceLine, 18, 4);
    BLRITE(0, 0);
}

// Stores one line: cut after its last non-blank, blanks folded and "#"
// comments dropped outside quotation marks, one blank after it.
std::int32_t store_line(std::string_view line) {
    auto& c = ctlrdr();
    auto& b = pbuf();
    const auto len = static_cast<std::size_t>(
        LNBC(std::span<const char>(line.data(), line.size()), static_cast<std::int32_t>(line.size())));
    if (static_cast<std::int64_t>(c.nchar) + static_cast<std::int64_t>(len) + 1 > b.capacity) {
        instr_message(3, {"MISTAKE IN INSTRUCTIONS OR TOO MANY INSTRUCTIONS CREATED A MEMORY SHORTAGE."});
        return kLoadFull;
    }
    auto last_blank = [&] { return c.nchar > 0 && b.text[static_cast<std::size_t>(c.nchar - 1)] == ' '; };
    auto put = [&](char ch) {
        b.text.resize(static_cast<std::size_t>(c.nchar));
        b.text.push_back(ch);
        ++c.nchar;
    };
    for (std::size_t i = 0; i < len; ++i) {
        char ch = line[i];
        if (c.in_quote) {
            put(ch);
            if (is_quote(ch)) c.in_quote = false;
            continue;
        }
        if (ch == '#') break;
        if (ch == '\t') ch = ' ';
        if (ch == ' ' && last_blank()) continue;
        if (is_quote(ch)) c.in_quote = true;
        put(ch);
    }
    if (c.in_quote || !last_blank()) put(' ');
    if (c.in_quote && ++c.nquote % kQuoteLinesWarn == 0) {
        instr_message(3, {"YOU MAY HAVE LEFT OUT A QUOTATION MARK.", "THE LAST 20 LINES ARE INSIDE A QUOTATION MARK."});
        if (services().instructions.iuserr(0) == 0) return kLoadError;
    }
    return kLoadOk;
}

std::int32_t store_read(const Got& g);

// Reads one line from the instruction unit and stores it.
std::int32_t read_and_store() {
    const Got g = next_line();
    if (g.read.kind == LineRead::Kind::error) {
        instr_message(4, {"THE INSTRUCTIONS CANNOT BE READ.", g.read.text});
        stop_run("LODINP", 4);
    }
    if (g.editor_done) return kLoadEditor;
    if (g.read.kind == LineRead::Kind::end) return end_of_file();
    return store_read(g);
}

// Stores a line read: the console command, the log, the echo, the
// sequence columns, then the line itself.
std::int32_t store_read(const Got& g) {
    auto& c = ctlrdr();
    std::string_view line = g.read.text;
    if (const auto st = command_line(g, line); st >= 0) return st;
    // The log of an interactive run keeps the instructions read.
    if (const std::int32_t log = runlog().log_unit; log > 0 && QINTER() && !g.scratch) {
        const auto n = LNBC(std::span<const char>(line.data(), line.size()), static_cast<std::int32_t>(line.size()));
        check_unit_write(run_units(), log, run_units().write_line(log, line.substr(0, static_cast<std::size_t>(n))));
    }
    const auto& rf = runflg();
    if (((rf.editmode == 0 && rf.runmode == 1) || probop().echo) && !g.typed) {
        LINUP(1, 0);
        const auto n = LNBC(std::span<const char>(line.data(), line.size()), static_cast<std::int32_t>(line.size()));
        write_record(pcunits().listing_unit(), ' ', line.substr(0, static_cast<std::size_t>(n)));
    }
    if (c.first_line) sequence_columns(line);
    c.first_line = false;
    if (pcunits()[4] > 0 && pcunits()[4] < kFullLine && line.size() > static_cast<std::size_t>(pcunits()[4])) {
        line = line.substr(0, static_cast<std::size_t>(pcunits()[4]));
    }
    return store_line(line);
}

}  // namespace

bool read_on_to_percent(std::int32_t after) {
    auto& c = ctlrdr();
    const auto& u = instruction_units();
    // Only a file is read ahead: a person at the keyboard or in the
    // editor ends the problem with its END.
    if (u.keyboard || u.editor_text || services().instructions.keyboard_input()) return false;
    const std::int32_t from = std::max(after, 0);
    auto word_at = [&]() -> std::int32_t {
        for (std::int32_t p = from; p < c.nchar; ++p)
            if (pbuf().text[static_cast<std::size_t>(p)] != ' ') return p;
        return -1;
    };
    while (c.read_status == kLoadOk && word_at() < 0) {
        const Got g = next_line();
        // The end of the instructions (or a line that cannot be read) is
        // left for the next load to meet.
        if (g.read.kind != LineRead::Kind::line || g.editor_done) return false;
        c.read_status = store_read(g);
    }
    const std::int32_t at = word_at();
    return at >= 0 && pbuf().text[static_cast<std::size_t>(at)] == '%';
}

void LODINP(char& ch, std::int32_t& pos, std::int32_t& status) {
    auto& c = ctlrdr();
    status = kLoadOk;
    if (pos <= 0) {
        pos = 1;
        set_stored(0);
        c.first_line = true;
        c.in_quote = false;
        c.nquote = 0;
        c.read_status = 0;
    }
    while (pos > c.nchar) {
        if (c.read_status != 0) {
            status = c.read_status;
            return;
        }
        c.read_status = read_and_store();
    }
    ch = pbuf().text[static_cast<std::size_t>(pos - 1)];
    ++pos;
}

void LODHNG(std::int32_t& pos, Name8& word, float& value, std::int32_t& kind, std::int32_t& status) {
    auto& c = ctlrdr();
    auto fetch = [&](std::int32_t p) -> int {
        while (p > c.nchar) {
            if (c.read_status != 0) return -1;
            c.read_status = read_and_store();
        }
        if (p < 1) return -1;
        return static_cast<unsigned char>(pbuf().text[static_cast<std::size_t>(p - 1)]);
    };
    const scan::Result r = scan::next_token(fetch, std::max(pos, 1), true, word.size());
    scan::fill_word(r, word, 8);
    value = r.value;
    kind = r.kind;
    status = r.status != 0 ? kLoadNoEnd : 0;
    if (r.kind == kEndText) {
        status = c.read_status != 0 ? c.read_status : kLoadNoEnd;
        pos = c.nchar;
        return;
    }
    pos = r.last;
}

std::vector<std::string> prtbuf_lines(std::span<const char> buf, std::int32_t from, std::int32_t to,
                                      std::int32_t width) {
    std::vector<std::string> out;
    if (width <= 0) width = kFullLine;
    from = std::max(from, 1);
    to = std::min<std::int32_t>(to, static_cast<std::int32_t>(buf.size()));
    const bool end_rule = probop().end_required;
    auto at = [&](std::int32_t p) { return buf[static_cast<std::size_t>(p - 1)]; };
    std::int32_t pos = from;
    while (pos <= to) {
        const std::int32_t wend = std::min(pos + width - 1, to);
        std::int32_t cut = 0;  // last position of this line
        // A paragraph mark inside the window (not at its first character).
        for (const char mark : {'/', '$'}) {
            for (std::int32_t p = pos + 1; p < wend && cut == 0; ++p) {
                if (end_rule && at(p) == ' ' && at(p + 1) == mark) cut = p - 1;
                if (!end_rule && at(p) == mark && at(p + 1) == ' ') cut = p;
            }
            if (cut != 0) break;
        }
        if (cut == 0 && wend < to) {
            for (std::int32_t p = wend; p > pos && cut == 0; --p) {
                const char ch = at(p);
                if (ch == '.' || ch == ',' || ch == '=' || ch == ' ') cut = p;
            }
        }
        if (cut < pos) cut = wend;
        out.emplace_back(&buf[static_cast<std::size_t>(pos - 1)], static_cast<std::size_t>(cut - pos + 1));
        pos = cut + 1;
    }
    return out;
}

void PRTBUF(std::span<const char> buf, std::int32_t from, std::int32_t to, std::int32_t width, std::int32_t unit) {
    const std::int32_t lu = unit <= 0 ? pcunits().listing_unit() : unit;
    for (const auto& line : prtbuf_lines(buf, from, to, std::min(width, 135))) {
        if (lu == pcunits().listing_unit()) LINUP(1, 0);
        write_record(lu, ' ', line);
    }
}

}  // namespace zolm
