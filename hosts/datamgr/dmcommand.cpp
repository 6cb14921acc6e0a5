#include "hosts/datamgr/dmcommand.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/kit/base/cp437.h"
#include "platform/kit/base/trim.h"

namespace zolm::dm {

namespace {

bool alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// A cursor over one sentence (the text before its "/").
class Sentence {
public:
    explicit Sentence(std::string_view s) : s_(s) {}
    void blanks() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\r' || s_[at_] == '\n')) ++at_;
    }
    bool done() {
        blanks();
        return at_ >= s_.size();
    }
    // A word of letters and digits, upper-cased ("" when none).
    std::string word() {
        blanks();
        const std::size_t start = at_;
        while (at_ < s_.size() && alnum(s_[at_])) ++at_;
        return upper(s_.substr(start, at_ - start));
    }
    bool take(char c) {
        blanks();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // An unquoted code: the 8 characters before a "." as the converter
    // pads it ("CODE = T_DBF   ."), so that it may hold any character;
    // else the characters up to a blank or ".". A code is a name the
    // person gave: its letters keep their case, as a quoted code's do.
    std::string code() {
        blanks();
        if (at_ + 8 < s_.size() && s_[at_ + 8] == '.') {
            const std::string v(s_.substr(at_, 8));
            at_ += 8;
            return v;
        }
        const std::size_t start = at_;
        while (at_ < s_.size() && s_[at_] != ' ' && s_[at_] != '.' && s_[at_] != '\t') ++at_;
        return std::string(s_.substr(start, at_ - start));
    }
    // "IS" or "=".
    bool is() {
        if (take('=')) return true;
        const std::size_t back = at_;
        if (word() == "IS") return true;
        at_ = back;
        return false;
    }
    // A quoted text, in which two quotes in a row stand for one; false
    // without its closing quote.
    bool quoted(std::string& out) {
        if (!take('\'')) return false;
        out.clear();
        for (;;) {
            const auto end = s_.find('\'', at_);
            if (end == std::string_view::npos) return false;
            out += s_.substr(at_, end - at_);
            at_ = end + 1;
            if (at_ >= s_.size() || s_[at_] != '\'') return true;
            out += '\'';
            ++at_;
        }
    }

private:
    std::string_view s_;
    std::size_t at_ = 0;
};

// The "/" that ends the sentence starting at `at`, passing over quoted
// texts (a file name may hold "/"); npos when there is none.
std::size_t sentence_end(std::string_view text, std::size_t at) {
    bool quoted = false;
    for (std::size_t i = at; i < text.size(); ++i) {
        if (text[i] == '\'') quoted = !quoted;
        else if (text[i] == '/' && !quoted) return i;
    }
    return std::string_view::npos;
}

// A code is counted in characters of the PC set, one byte each, as the
// converter writes it; a command file written in UTF-8 gives its letters
// as the PC set holds them. ok turns false for a character the PC set
// does not have.
std::string pc_code(const std::string& code, bool& ok) {
    std::string pc = kit::utf8_to_pc(code);
    ok = std::count(pc.begin(), pc.end(), '?') == std::count(code.begin(), code.end(), '?');
    return pc;
}

// A printable character of the PC set: no control character, and neither
// the house (127) nor the blank of byte 255.
bool printable(char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return u >= 0x20 && u != 0x7F && u != 0xFF;
}

std::string fault(std::int32_t n, std::string_view what) {
    return "COMMAND " + std::to_string(n) + ": " + std::string(what);
}

// The clauses after the file name: PORT, CODE IS ..., FORMAT IS ....
// open: the last clause ends without its period (the sentence's "/" came
// first).
std::string clauses(Sentence& s, Command& c, std::int32_t n, bool& open) {
    bool port = false, code = false;
    open = false;
    while (!s.done()) {
        const std::string w = s.word();
        if (w == "PORT") {
            port = true;
        } else if (w == "CODE" && s.is()) {
            // A second CODE would silently stand for the first.
            if (code) return fault(n, "CODE IS GIVEN TWICE IN THE SENTENCE.");
            std::string v;
            if (!s.quoted(v)) v = s.code();
            bool ok = true;
            v = pc_code(v, ok);
            const std::string name(kit::trim_right(v));
            ok = ok && !v.empty() && v.size() <= 8 && (c.verb == Verb::read || !name.empty());
            for (char ch : name) ok = ok && printable(ch);
            if (!ok) return fault(n, "THE CODE MUST BE 1 TO 8 PRINTABLE CHARACTERS.");
            c.code = c.verb == Verb::read ? v + std::string(8 - v.size(), ' ') : name;
            code = true;
        } else if (w == "FORMAT" && s.is()) {
            if (c.kind == FileKind::sas || c.kind == FileKind::spss)
                return fault(n, "FORMAT IS GIVEN TWICE IN THE SENTENCE.");
            const std::string f = s.word();
            if (f == "SAS") c.kind = FileKind::sas;
            else if (f == "SPSS") c.kind = FileKind::spss;
            else return fault(n, "FORMAT IS TAKES SAS OR SPSS.");
        } else {
            return fault(n, "UNKNOWN CLAUSE " + (w.empty() ? std::string("") : w + " ") + "IN THE SENTENCE.");
        }
        open = !s.take('.');
        if (open && !s.done()) return fault(n, "A CLAUSE MUST END WITH A PERIOD.");
    }
    if (c.kind == FileKind::sas || c.kind == FileKind::spss) {
        if (port || code) {
            const std::string format = c.kind == FileKind::sas ? "SAS" : "SPSS";
            return fault(n, "FORMAT IS " + format + " CANNOT BE GIVEN WITH PORT OR CODE.");
        }
        return "";
    }
    if (port) c.kind = FileKind::portable;
    if (c.verb == Verb::save && !code) return fault(n, "THE SAVE SENTENCE NEEDS A CODE.");
    if (!code) c.code = std::string(8, ' ');
    return "";
}

}  // namespace

std::string read_commands(std::string_view text, std::vector<Command>& out) {
    out.clear();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::int32_t n = 0;
    std::size_t at = 0;
    // Where the sentence before began, when its last clause had no period.
    std::optional<std::size_t> open_from;
    for (;;) {
        const auto end = sentence_end(text, at);
        std::string_view body = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        Sentence s(body);
        if (s.done() && end == std::string_view::npos) return fault(n + 1, "THE COMMANDS END WITHOUT FINISH/.");
        ++n;
        if (end == std::string_view::npos) {
            const auto quotes = std::count(body.begin(), body.end(), '\'');
            return fault(n, quotes % 2 != 0 ? "A QUOTE IS NOT CLOSED." : "THE SENTENCE DOES NOT END WITH /.");
        }
        at = end + 1;
        Command c;
        c.line = n;
        const std::string verb = s.word();
        if (verb == "FINISH" && s.done()) {
            out.push_back(c);
            return "";
        }
        if (verb != "READ" && verb != "SAVE") {
            // A "/" inside a clause (an unquoted CODE holding one) ends the
            // sentence there, as it ends a paragraph of the instructions:
            // the loader's message, with the text up to the word after it.
            if (open_from) {
                const std::size_t word = body.find_first_not_of(" \t\r\n");
                std::string_view upto = text.substr(
                    *open_from, (end - body.size()) + std::min(word + verb.size(), body.size()) - *open_from);
                return fault(
                    n - 1, "BAD PUNCTUATION OR PARAGRAPH NAME AT OR BEFORE " + std::string(kit::trim(upto, " \t\r\n")));
            }
            return fault(n, "READ, SAVE OR FINISH EXPECTED.");
        }
        c.verb = verb == "READ" ? Verb::read : Verb::save;
        if (s.word() != "SFILE" || !s.is()) return fault(n, "SFILE IS 'NAME' EXPECTED.");
        // Two quotes in a row stand for one, in a file name as in a code.
        if (!s.quoted(c.file)) return fault(n, "THE FILE NAME MUST BE QUOTED.");
        if (c.file.find_first_not_of(' ') == std::string::npos) return fault(n, "THE FILE NAME IS BLANK.");
        if (c.file.size() > kMaxCommandFile) return fault(n, "THE FILE NAME IS LONGER THAN 4095 CHARACTERS.");
        if (!s.take('.')) return fault(n, "A CLAUSE MUST END WITH A PERIOD.");
        const std::size_t from = end - body.size();
        bool open = false;
        if (std::string m = clauses(s, c, n, open); !m.empty()) return m;
        open_from = open ? std::optional<std::size_t>(from) : std::nullopt;
        out.push_back(c);
    }
}

}  // namespace zolm::dm
