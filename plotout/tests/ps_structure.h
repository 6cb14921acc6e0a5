// What makes pageout's PostScript fail on a printer, found without one:
// save and restore, gsave and grestore out of balance, a string left open,
// a line or a string shown with no current point, a name that is no
// operator pageout writes. Shared by the tests and the fuzz target.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace zolm::plotout::testing {

// The first fault of the text, "" when there is none.
inline std::string PostScriptFault(std::string_view ps) {
    // The only bare words accepted as operators, searched linearly; any other word that is not a
    // number ends the scan as "the name ...".
    static constexpr std::array<std::string_view, 40> kKnown = {
        "save",         "restore", "gsave",        "grestore",  "showpage",   "setlinewidth", "setdash",
        "setrgbcolor",  "moveto",  "lineto",       "stroke",    "findfont",   "scalefont",    "setfont",
        "selectfont",   "show",    "ashow",        "widthshow", "awidthshow", "stringwidth",  "charpath",
        "rmoveto",      "rlineto", "currentpoint", "rotate",    "translate",  "setgray",      "sethsbcolor",
        "setcmykcolor", "newpath", "closepath",    "fill",      "pop",        "add",          "sub",
        "mul",          "div",     "neg",          "true",      "false"};
    // The save and gsave counters go up and down with their pairs, and point records whether a
    // current point exists. It starts false, so a lineto before any moveto is reported.
    int saves = 0, gsaves = 0;
    bool point = false;
    std::size_t i = 0;
    // A NUL byte counts as white space here, as do the usual blanks and line ends.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0; };
    const auto delimiter = [](char c) { return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos; };
    while (i < ps.size()) {
        const char c = ps[i];
        if (space(c)) {
            ++i;
        } else if (c == '%') {
            while (i < ps.size() && ps[i] != '\n' && ps[i] != '\r') ++i;
        } else if (c == '(') {
            // The opening '(' at i raises depth to 1. Nested parentheses then balance: "(a(b)c)"
            // goes 1, 2, 1, 0 and stops at the last ')'.
            int depth = 0;
            for (; i < ps.size(); ++i) {
                // A backslash skips the next character, so "\)" does not close the string.
                if (ps[i] == '\\') {
                    ++i;
                } else if (ps[i] == '(') {
                    ++depth;
                } else if (ps[i] == ')' && --depth == 0) {
                    break;
                }
            }
            // The text ended before depth came back to 0.
            if (i >= ps.size()) return "a string left open";
            ++i;
        } else if (c == '[' || c == ']') {
            // Brackets pass one at a time; their balance is not checked.
            ++i;  // the dash patterns
        } else if (delimiter(c) && c != '/') {
            // Only ')', '<', '>', '{' and '}' can reach this branch, since '(', '[', ']' and '%'
            // are handled above.
            return std::string("a stray '") + c + "'";
        } else {
            // A '/' is skipped and the name after it is never looked up.
            const bool literal = c == '/';
            const std::size_t start = literal ? ++i : i;
            while (i < ps.size() && !space(ps[i]) && !delimiter(ps[i])) ++i;
            const std::string word(ps.substr(start, i - start));
            // Words made only of sign, digit and dot characters count as numbers, so "-" or "."
            // alone also pass.
            if (literal || word.find_first_not_of("+-.0123456789") == std::string::npos) continue;
            if (std::find(kKnown.begin(), kKnown.end(), word) == kKnown.end()) return "the name " + word;
            if (word == "save") ++saves;
            if (word == "restore" && --saves < 0) return "a restore without its save";
            if (word == "gsave") ++gsaves;
            if (word == "grestore" && --gsaves < 0) return "a grestore without its gsave";
            // Only open saves are counted here; an open gsave does not stop a showpage.
            if (word == "showpage" && saves != 0) return "a showpage inside a save";
            const bool needs = word == "lineto" || word == "show" || word == "rlineto" || word == "rmoveto" ||
                               word == "ashow" || word == "widthshow" || word == "awidthshow" || word == "charpath" ||
                               word == "currentpoint";
            // rmoveto also needs an existing point; in this model it neither sets nor clears one.
            if (needs && !point) return word + " with no current point";
            if (word == "moveto") point = true;
            // restore clears the point along with the path operators.
            if (word == "stroke" || word == "restore" || word == "newpath" || word == "fill") point = false;
        }
    }
    // Once the text has been read, an unclosed save is reported before an unclosed gsave.
    if (saves != 0) return "a save without its restore";
    if (gsaves != 0) return "a gsave without its grestore";
    return "";
}

}  // namespace zolm::plotout::testing
