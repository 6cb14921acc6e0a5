// Every message text of the package's sources goes through GETSEM whole:
// the sources are read, the text argument of each GETSEM call is traced to
// its string literals (through constants, local variables, the choices of a
// conditional, concatenations, and routines that pass a text argument on
// to GETSEM), and each text found must be one that GETSEM lays out without
// a failure and that ends exactly at its closing delimiter pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "msg_support.h"
#include "platform/kit/base/trim.h"

using namespace zolm;

namespace {

namespace fs = std::filesystem;

// A source file with its comments blanked out (line breaks kept).
struct Source {
    std::string path;
    std::string code;
};

std::string without_comments(const std::string& s) {
    std::string out = s;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            for (++i; i < s.size() && s[i] != c; ++i)
                if (s[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            for (; i < s.size() && s[i] != '\n'; ++i) out[i] = ' ';
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t end = std::min(s.find("*/", i + 2), s.size() - 2) + 2;
            for (; i < end; ++i)
                if (out[i] != '\n') out[i] = ' ';
            --i;
        }
    }
    return out;
}

std::vector<Source> package_sources() {
    std::vector<Source> all;
    const fs::path root = ZOLM_SOURCE_DIR;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name == "tests" || name.starts_with("build") || name.starts_with("."))) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        all.push_back({fs::relative(it->path(), root).string(), without_comments(text.str())});
    }
    return all;
}

// Position just after the bracket that closes the one at `open`, skipping
// literals; npos when it is not closed.
std::size_t after_close(const std::string& s, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            for (++i; i < s.size() && s[i] != c; ++i)
                if (s[i] == '\\') ++i;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if ((c == ')' || c == ']' || c == '}') && --depth == 0) {
            return i + 1;
        }
    }
    return std::string::npos;
}

// Splits s at the top-level occurrences of any of `seps`.
std::vector<std::string> split_top(const std::string& s, const std::string& seps) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"' || c == '\'' || c == '(' || c == '[' || c == '{') {
            const std::size_t end = c == '"' || c == '\'' ? [&] {
                std::size_t j = i + 1;
                for (; j < s.size() && s[j] != c; ++j)
                    if (s[j] == '\\') ++j;
                return j + 1;
            }()
                                                          : after_close(s, i);
            parts.back() += s.substr(i, std::min(end, s.size()) - i);
            i = std::min(end, s.size()) - 1;
        } else if (seps.find(c) != std::string::npos &&
                   !(c == ':' && (s[i + 1] == ':' || (i > 0 && s[i - 1] == ':')))) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// The text of adjacent string literals, or nullopt when s is not only that.
std::optional<std::string> literal_text(const std::string& s) {
    std::string text;
    std::size_t i = 0;
    bool any = false;
    while (i < s.size()) {
        if (std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
            continue;
        }
        if (s[i] != '"') return std::nullopt;
        for (++i; i < s.size() && s[i] != '"'; ++i) {
            if (s[i] == '\\' && i + 1 < s.size()) {
                ++i;
                text += s[i] == 'n' ? '\n' : s[i];
            } else {
                text += s[i];
            }
        }
        ++i;
        any = true;
    }
    if (!any) return std::nullopt;
    return text;
}

// Traces text arguments back to the literals they are made of.
class Tracer {
public:
    explicit Tracer(const std::vector<Source>& sources) : sources_(sources) {}

    // The texts an expression of file f at position at can stand for; a part
    // that is worked out at run time stands as "0". Texts without any
    // literal are left out.
    std::vector<std::string> texts(const std::string& expr, const Source& f, std::size_t at, int depth = 0) {
        std::string e = std::string(kit::trim(expr, " \t\r\n"));
        while (e.size() > 1 && e.front() == '(' && after_close(e, 0) == e.size())
            e = std::string(kit::trim(e.substr(1, e.size() - 2), " \t\r\n"));
        if (depth > 6 || e.empty()) return {};
        // c ? a : b (the choices may nest).
        if (const auto q = split_top(e, "?"); q.size() > 1) {
            std::string rest = e.substr(q[0].size() + 1);
            const auto colon = split_top(rest, ":");
            std::vector<std::string> out = texts(colon[0], f, at, depth + 1);
            const auto more = texts(rest.substr(colon[0].size() + 1), f, at, depth + 1);
            out.insert(out.end(), more.begin(), more.end());
            return out;
        }
        std::vector<std::string> out{""};
        bool literal = false;
        for (const std::string& part : split_top(e, "+")) {
            std::vector<std::string> piece{"0"};
            if (const auto lit = literal_text(part)) {
                piece = {*lit};
                literal = true;
            } else if (const std::string n = std::string(kit::trim(part, " \t\r\n"));
                       !n.empty() && !std::isdigit(static_cast<unsigned char>(n[0])) &&
                       std::all_of(n.begin(), n.end(), is_word_char)) {
                if (auto named = of_name(std::string(kit::trim(part, " \t\r\n")), f, at, depth); !named.empty()) {
                    piece = named;
                    literal = true;
                }
            }
            std::vector<std::string> next;
            for (const auto& a : out)
                for (const auto& b : piece) next.push_back(a + b);
            out = next;
        }
        return literal ? out : std::vector<std::string>{};
    }

    // The calls of routine fn in a file: (position of the "(", argument
    // number index).
    static std::vector<std::pair<std::size_t, std::string>> calls(const std::string& code, const std::string& fn,
                                                                  std::size_t index) {
        std::vector<std::pair<std::size_t, std::string>> out;
        for (const std::size_t p : words(code, fn, code.size())) {
            const std::size_t open = code.find_first_not_of(" \t\r\n", p + fn.size());
            if (open == std::string::npos || code[open] != '(') continue;
            const std::size_t close = after_close(code, open);
            if (close == std::string::npos) continue;
            const auto args = split_top(code.substr(open + 1, close - open - 2), ",");
            if (args.size() > index) out.emplace_back(open, args[index]);
        }
        return out;
    }

private:
    static bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    // Positions of the word in code before `to`.
    static std::vector<std::size_t> words(const std::string& code, const std::string& word, std::size_t to) {
        std::vector<std::size_t> at;
        for (std::size_t p = code.find(word); p != std::string::npos && p < to; p = code.find(word, p + 1)) {
            if ((p == 0 || !is_word_char(code[p - 1])) && !is_word_char(code[p + word.size()])) at.push_back(p);
        }
        return at;
    }

    // A name: a constant or local variable defined before `at`, or a text
    // parameter of the routine around `at` (then every call's argument).
    std::vector<std::string> of_name(const std::string& name, const Source& f, std::size_t at, int depth) {
        const std::string& c = f.code;
        const auto skip = [&](std::size_t p) { return std::min(c.find_first_not_of(" \t\r\n", p), c.size()); };
        std::size_t init = std::string::npos;
        std::string routine;
        std::size_t index = 0;
        for (const std::size_t p : words(c, name, at)) {
            std::size_t q = skip(p + name.size());
            if (q < c.size() && c[q] == '[' && c.find(']', q) != std::string::npos) q = skip(c.find(']', q) + 1);
            if (q + 1 >= c.size()) continue;
            if ((c[q] == '=' && c[q + 1] != '=') || c[q] == '{') {
                init = q + 1;
                continue;
            }
            // A parameter "std::string_view name", "const std::string& name"
            // or "const char* name" of a routine's parameter list.
            const std::string before =
                std::string(kit::trim(c.substr(p > 24 ? p - 24 : 0, p > 24 ? 24 : p), " \t\r\n"));
            if ((c[q] != ',' && c[q] != ')') ||
                !(before.ends_with("string_view") || before.ends_with("string&") || before.ends_with("string &") ||
                  before.ends_with("char*") || before.ends_with("char *"))) {
                continue;
            }
            std::size_t open = p, commas = 0;
            for (int level = 0; open-- > 0;) {
                if (c[open] == ')') ++level;
                if (c[open] == '(' && level-- == 0) break;
                if (c[open] == ',' && level == 0) ++commas;
            }
            if (open == std::string::npos) continue;
            std::size_t e = open;
            while (e > 0 && std::isspace(static_cast<unsigned char>(c[e - 1]))) --e;
            std::size_t b = e;
            while (b > 0 && is_word_char(c[b - 1])) --b;
            routine = c.substr(b, e - b);
            index = commas;
            init = std::string::npos;
        }
        if (init != std::string::npos) {
            const std::size_t end =
                c[init - 1] == '{' ? after_close(c, init - 1) - 1 : init + split_top(c.substr(init), ";")[0].size();
            return texts(c.substr(init, end - init), f, at, depth + 1);
        }
        if (routine.empty()) return {};
        std::vector<std::string> out;
        for (const Source& s : sources_) {
            for (const auto& [pos, arg] : calls(s.code, routine, index)) {
                const auto t = texts(arg, s, pos, depth + 1);
                out.insert(out.end(), t.begin(), t.end());
            }
        }
        return out;
    }

    const std::vector<Source>& sources_;
};

// Empty when GETSEM takes the text whole, else what is wrong with it.
std::string fault(const std::string& text) {
    const auto failed = [](const std::string& t) {
        test::Services s;
        pcunits().line_size() = 132;
        GETSEM(1, t);
        for (const auto& l : s.lines())
            if (l.find("IN GETSEM.") != std::string::npos) return true;
        return false;
    };
    if (failed(text)) return "GETSEM refuses it";
    // Without its last character the text must lack its end: otherwise
    // GETSEM stops before the text's end and the rest is lost.
    if (!failed(text.substr(0, text.size() - 1))) return "it ends before its last character";
    return {};
}

TEST(MessageTexts, EveryTextOfTheSourcesIsWellFormed) {
    const auto sources = package_sources();
    Tracer tracer(sources);
    std::size_t checked = 0;
    for (const Source& f : sources) {
        for (const auto& [pos, arg] : Tracer::calls(f.code, "GETSEM", 1)) {
            const auto line = 1 + std::count(f.code.begin(), f.code.begin() + static_cast<std::ptrdiff_t>(pos), '\n');
            for (const std::string& text : tracer.texts(arg, f, pos)) {
                ++checked;
                const std::string why = fault(text);
                EXPECT_EQ(why, "") << f.path << ":" << line << ": " << text;
            }
        }
    }
    // The sources hold well over a hundred message texts.
    EXPECT_GT(checked, 100u);
}

// The tracer itself, on a small source: a text split over literals, the
// choices of a conditional, a constant, a concatenation and a routine that
// passes its text on.
TEST(MessageTexts, TracerFollowsTextsToTheirLiterals) {
    const std::vector<Source> sources{
        {"a.cpp", without_comments("constexpr std::string_view kNote = \"/ NOTE//\";  // \"/ X\"\n"
                                   "void say(int n, std::string_view what) { GETSEM(1, what); }\n"
                                   "void f() { GETSEM(1, kNote); GETSEM(2, ok ? \"/ A\" \"B//\" : \"/ C/\");\n"
                                   "  GETSEM(3, \"/ N=\" + fmt(n) + \"//\"); say(1, \"/ FROM SAY//\"); }\n")}};
    Tracer tracer(sources);
    std::vector<std::string> found;
    for (const auto& [pos, arg] : Tracer::calls(sources[0].code, "GETSEM", 1)) {
        for (const auto& t : tracer.texts(arg, sources[0], pos)) found.push_back(t);
    }
    EXPECT_EQ(found, (std::vector<std::string>{"/ FROM SAY//", "/ NOTE//", "/ AB//", "/ C/", "/ N=0//"}));
    EXPECT_EQ(fault("/ AB//"), "");
    EXPECT_EQ(fault("/ C/"), "GETSEM refuses it");
    EXPECT_EQ(fault("// LOST TEXT//"), "it ends before its last character");
}

}  // namespace
