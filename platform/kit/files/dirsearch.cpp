/*
 * Matches file names against DOS-style wildcard patterns and lists the matching entries of one
 * directory. A pattern becomes tokens (literal, star, one character, optional character) matched
 * by a table over name positions, and dos_match adds the rules for patterns ending in ".*" or in a
 * single ".". search_files splits the spec into a directory and a last part, lists the directory,
 * keeps the matching names with their kind and size from stat, and sorts them with case folded.
 */
#include "platform/kit/files/dirsearch.h"

#include "platform/kit/files/names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace zolm::kit {

namespace {

enum class Tok : unsigned char { lit, star, one, opt };

struct Token {
    Tok kind;
    char c;
};

std::vector<Token> tokenize(std::string_view pattern) {
    std::vector<Token> toks;
    toks.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '*') {
            // A run of stars becomes one token, so "**" matches as "*".
            if (toks.empty() || toks.back().kind != Tok::star) toks.push_back({Tok::star, 0});
        } else if (c == '?') {
            // A "?" whose run reaches the end or a "." may match nothing.
            std::size_t j = i;
            while (j < pattern.size() && pattern[j] == '?') ++j;
            bool trailing = j == pattern.size() || pattern[j] == '.';
            toks.push_back({trailing ? Tok::opt : Tok::one, 0});
        } else {
            // Literals are stored through fold_case, and each name character is passed through it
            // too, so comparison ignores what fold_case folds.
            toks.push_back({Tok::lit, fold_case(c)});
        }
    }
    return toks;
}

// Dynamic programming over (token, position): linear memory, time
// tokens x name length, no backtracking blow-up on hostile patterns.
bool glob(const std::vector<Token>& toks, std::string_view name) {
    const std::size_t n = name.size();
    std::vector<char> cur(n + 1, 0), next(n + 1, 0);
    // cur[i] is set when the tokens so far can take exactly the first i characters of the name.
    cur[0] = 1;
    for (const Token& t : toks) {
        std::fill(next.begin(), next.end(), 0);
        bool any = false;
        for (std::size_t i = 0; i <= n; ++i) {
            if (t.kind == Tok::star) {
                // Reachable at i when reachable at any j <= i.
                if (cur[i] || (i > 0 && next[i - 1])) next[i] = 1;
            } else if (cur[i]) {
                if (t.kind == Tok::opt) next[i] = 1;
                if (i < n) {
                    char c = name[i];
                    // An optional token takes any character but ".", so it never reaches into an
                    // extension; a one token takes any.
                    bool ok = t.kind == Tok::lit ? fold_case(c) == t.c : (t.kind == Tok::one || c != '.');
                    if (ok) next[i + 1] = 1;
                }
            }
            any = any || next[i];
        }
        // When no position is reachable, no later token can make one so.
        if (!any) return false;
        cur.swap(next);
    }
    // A match needs the whole name taken by the last token.
    return cur[n] != 0;
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

bool dos_match(std::string_view pattern, std::string_view name) {
    // An empty pattern matches nothing.
    if (pattern.empty()) return false;
    // A pattern ending in ".*" also matches names with no extension: "A.*" matches "A.B" by the
    // whole pattern and "A" by "A".
    if (pattern.size() >= 2 && pattern.ends_with(".*")) {
        if (glob(tokenize(pattern), name)) return true;
        return glob(tokenize(pattern.substr(0, pattern.size() - 2)), name);
    }
    // A pattern ending in one "." matches only names without a dot: "A*." matches "AB" but not
    // "AB.C"; a pattern ending in ".." is matched as it stands.
    if (pattern.size() >= 2 && pattern.back() == '.' && pattern[pattern.size() - 2] != '.') {
        if (name.find('.') != std::string_view::npos) return false;
        return glob(tokenize(pattern.substr(0, pattern.size() - 1)), name);
    }
    return glob(tokenize(pattern), name);
}

std::vector<DirEntry> find_files(std::string_view spec, bool with_directories) {
    return search_files(spec, with_directories).entries;
}

FileSearch search_files(std::string_view spec, bool with_directories) {
    FileSearch search;
    std::vector<DirEntry>& out = search.entries;
    // An unusable spec gives an empty search with readable left false.
    if (!usable_name(spec)) return search;
    // The directory is read as resolve_name reads one: a folder whose own
    // name holds a backslash stays one folder.
    auto split = split_resolved(spec);
    // A spec without a last part lists nothing.
    if (!split || split->last.empty()) return search;
    const std::string& pattern = split->last;
    std::string dir_given = split->directory;                            // directory part as it is put before each name
    const std::string dir_opened = dir_given.empty() ? "." : dir_given;  // the directory actually listed
    // The slash goes only on the prefix, so "data" and "x.sav" give the path "data/x.sav"; with no
    // directory part the names come from "." and the paths are the bare names.
    if (!dir_given.empty() && dir_given.back() != '/') dir_given += '/';

    std::unique_ptr<DIR, DirCloser> d(::opendir(dir_opened.c_str()));
    if (!d) return search;
    // Set once the directory opens, even when no entry matches.
    search.readable = true;
    while (const dirent* e = ::readdir(d.get())) {
        std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        if (!dos_match(pattern, name)) continue;
        DirEntry entry;
        entry.name = std::string(name);
        entry.path = dir_given + entry.name;
        struct stat st {};
        // stat follows symbolic links, so a link to a directory counts as one; when stat fails the
        // entry keeps DirEntry's defaults.
        if (::stat(entry.path.c_str(), &st) == 0) {
            entry.directory = S_ISDIR(st.st_mode);
            // A size is taken only for regular files.
            if (S_ISREG(st.st_mode)) entry.size = static_cast<std::uint64_t>(st.st_size);
        }
        if (entry.directory && !with_directories) continue;
        out.push_back(std::move(entry));
    }
    // Names are compared by folded characters as unsigned bytes; when one is a prefix of the other
    // the shorter comes first, and names equal after folding fall back to their raw bytes, so
    // "ABC" sorts before "abc".
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) {
        std::string_view x = a.name, y = b.name;
        for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
            char p = fold_case(x[i]), q = fold_case(y[i]);
            if (p != q) return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
        }
        if (x.size() != y.size()) return x.size() < y.size();
        return x < y;
    });
    return search;
}

}  // namespace zolm::kit
