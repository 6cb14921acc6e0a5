// Stroke font files.
#include "platform/gkit/font.h"

#include <array>
#include <cctype>

namespace zolm::gkit {

namespace {

// A final line without a newline is kept, and a trailing newline adds no empty line. For example,
// "a\n\nb" gives "a", "", "b". One '\r' before each newline is dropped.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
    }
    return out;
}

// A coordinate letter: "R" is 0; anything outside "!" .. "~" is no letter.
bool coordinate(char c, int& v) {
    // '!' gives -49 and '~' gives 44. A blank is no coordinate, which is why strokes checks for "
    // R" before parsing a pair.
    if (c < '!' || c > '~') return false;
    v = c - 'R';
    return true;
}

// Reads the strokes "LR" + pairs into a glyph.
bool strokes(std::string_view s, Glyph& g) {
    // Every entry is a pair, so an odd length is rejected. For example, "MWRMRW" has edges -5 and
    // 5, then (0,-5) with the pen up and (0,5) drawn.
    if (s.size() < 2 || s.size() % 2 != 0) return false;
    if (!coordinate(s[0], g.left) || !coordinate(s[1], g.right)) return false;
    bool up = true;
    for (std::size_t i = 2; i < s.size(); i += 2) {
        // Several lifts in a row act as one, and a trailing " R" adds no point. Because up starts
        // true, the first point is always reached with the pen up.
        if (s[i] == ' ' && s[i + 1] == 'R') {
            up = true;
            continue;
        }
        int x = 0, y = 0;
        if (!coordinate(s[i], x) || !coordinate(s[i + 1], y)) return false;
        g.points.push_back({x, y, up});
        up = false;
    }
    g.defined = true;
    return true;
}

}  // namespace

bool ReadStrokeFont(std::string_view text, StrokeFont& font, std::string& error) {
    // The font is cleared first, so nothing it held before survives. After a failed read it holds
    // only the glyphs of lines before the bad one.
    font = StrokeFont{};
    if (text.size() > kMaxFontBytes) {
        error = "font file larger than " + std::to_string(kMaxFontBytes) + " bytes";
        return false;
    }
    const auto lines = lines_of(text);
    // The header must match the whole first line exactly, apart from a dropped '\r'.
    if (lines.empty() || lines[0] != kFontHeader) {
        error = "line 1: not a stroke font";
        return false;
    }
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        if (line.empty()) continue;
        const std::size_t blank = line.find(' ');
        int code = 0;
        // The code is 1 to 3 digits before the first blank, so "065" reads as 65. A line starting
        // with a blank, or with more than 3 characters before it, is rejected.
        bool digits = blank != std::string_view::npos && blank > 0 && blank <= 3;
        for (std::size_t i = 0; digits && i < blank; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(line[i]))) digits = false;
            else code = code * 10 + (line[i] - '0');
        }
        Glyph g;
        // Codes outside 32..126 are rejected, and so is a second line for a code already read.
        if (!digits || code < 32 || code > 126 || font.glyphs[static_cast<std::size_t>(code)].defined ||
            !strokes(line.substr(blank + 1), g)) {
            // Lines are counted from 1, so index n is line n + 1.
            error = "line " + std::to_string(n + 1) + ": not a character of a stroke font";
            return false;
        }
        font.glyphs[static_cast<std::size_t>(code)] = std::move(g);
    }
    // Completion runs only once every line has been read.
    CompleteFont(font);
    return true;
}

namespace {

struct Nearest {
    unsigned char code;
    const char* letters;
    Accent accent;
};
// NearestLetterOf searches these rows in order. A code with no row gets no nearest letter and
// falls to "?" in CompleteFont.
constexpr Nearest kNearest[] = {
    {0x80, "C", Accent::cedilla},    {0x81, "u", Accent::diaeresis},  {0x82, "e", Accent::acute},
    {0x83, "a", Accent::circumflex}, {0x84, "a", Accent::diaeresis},  {0x85, "a", Accent::grave},
    {0x86, "a", Accent::ring},       {0x87, "c", Accent::cedilla},    {0x88, "e", Accent::circumflex},
    {0x89, "e", Accent::diaeresis},  {0x8A, "e", Accent::grave},      {0x8B, "i", Accent::diaeresis},
    {0x8C, "i", Accent::circumflex}, {0x8D, "i", Accent::grave},      {0x8E, "A", Accent::diaeresis},
    {0x8F, "A", Accent::ring},       {0x90, "E", Accent::acute},      {0x91, "ae", Accent::none},
    {0x92, "AE", Accent::none},      {0x93, "o", Accent::circumflex}, {0x94, "o", Accent::diaeresis},
    {0x95, "o", Accent::grave},      {0x96, "u", Accent::circumflex}, {0x97, "u", Accent::grave},
    {0x98, "y", Accent::diaeresis},  {0x99, "O", Accent::diaeresis},  {0x9A, "U", Accent::diaeresis},
    {0x9F, "f", Accent::none},       {0xA0, "a", Accent::acute},      {0xA1, "i", Accent::acute},
    {0xA2, "o", Accent::acute},      {0xA3, "u", Accent::acute},      {0xA4, "n", Accent::tilde},
    {0xA5, "N", Accent::tilde},      {0xA6, "a", Accent::none},       {0xA7, "o", Accent::none},
    {0xE0, "a", Accent::none},       {0xE1, "ss", Accent::none},      {0xE6, "u", Accent::none},
    {0xE7, "t", Accent::none},       {0xEB, "d", Accent::none},       {0xEE, "e", Accent::none},
};

// An accent's strokes, across from the letter's middle and between the
// rows top and bottom (y runs down): small enough to sit over a small
// letter and over a capital alike.
void add_accent(Glyph& g, Accent a, int mid, int top, int bottom) {
    using P = std::vector<std::array<int, 2>>;
    // Each call starts a new stroke with the pen up. x is offset from mid, while y is an absolute
    // row.
    auto stroke = [&](const P& pts) {
        bool up = true;
        for (const auto& p : pts) {
            g.points.push_back({mid + p[0], p[1], up});
            up = false;
        }
    };
    // Integer division truncates toward zero: the small-letter rows -11 and -8 give -9, and the
    // capital rows -17 and -14 give -15.
    const int centre = (top + bottom) / 2;
    switch (a) {
        case Accent::none:
            break;
        case Accent::acute:
            stroke({{-1, bottom}, {2, top}});
            break;
        case Accent::grave:
            stroke({{-2, top}, {1, bottom}});
            break;
        case Accent::circumflex:
            stroke({{-3, bottom}, {0, top}, {3, bottom}});
            break;
        case Accent::diaeresis:
            // These are two one-unit squares, mid-3..mid-2 and mid+2..mid+3, on the rows centre
            // and centre + 1.
            for (int x : {-3, 2})
                stroke({{x, centre}, {x + 1, centre}, {x + 1, centre + 1}, {x, centre + 1}, {x, centre}});
            break;
        case Accent::ring:
            stroke({{-1, top},
                    {1, top},
                    {2, top + 1},
                    {2, bottom - 1},
                    {1, bottom},
                    {-1, bottom},
                    {-2, bottom - 1},
                    {-2, top + 1},
                    {-1, top}});
            break;
        case Accent::tilde:
            stroke({{-3, bottom}, {-1, top}, {1, bottom}, {3, top}});
            break;
        case Accent::cedilla:
            // The cedilla ignores top and bottom and uses fixed rows 9 to 13, so it hangs below
            // the letter.
            stroke({{0, 9}, {1, 11}, {-1, 13}});
            break;
    }
}

// The glyph of letters drawn side by side, and an accent over (under) it.
bool compose(const StrokeFont& font, std::string_view letters, Accent accent, Glyph& out) {
    // It stops at the first missing letter and leaves out partly filled; the false result keeps
    // CompleteFont from using it.
    out = Glyph{};
    int at = 0;
    for (std::size_t k = 0; k < letters.size(); ++k) {
        const Glyph& g = font.glyphs[static_cast<unsigned char>(letters[k])];
        if (!g.defined) return false;
        // Each later letter's left edge is placed on the previous letter's right edge. For
        // example, if "a" ends at 5 and "e" starts at -5, e is shifted by 10.
        const int shift = k == 0 ? 0 : at - g.left;
        if (k == 0) out.left = g.left;
        // An accented i loses its dot to the accent: the strokes wholly
        // above the small letters' height.
        const bool dotless = letters == "i" && accent != Accent::none;
        // A stroke runs from one pen-up point to just before the next one.
        for (std::size_t j = 0; j < g.points.size();) {
            std::size_t end = j + 1;
            while (end < g.points.size() && !g.points[end].pen_up) ++end;
            bool above = true;
            // A stroke counts as above only when every one of its points has y < -6.
            for (std::size_t i = j; i < end; ++i) above = above && g.points[i].y < -6;
            if (!(dotless && above))
                for (std::size_t i = j; i < end; ++i)
                    out.points.push_back({g.points[i].x + shift, g.points[i].y, g.points[i].pen_up});
            j = end;
        }
        at = g.right + shift;
    }
    out.right = at;
    // Over a capital the accent stands above the capitals' height (-12),
    // over a small letter above theirs (-5).
    const bool capital = std::isupper(static_cast<unsigned char>(letters[0])) != 0;
    // mid is the integer middle of the combined edges. Only the first letter decides between the
    // capital and small rows.
    add_accent(out, accent, (out.left + out.right) / 2, capital ? -17 : -11, capital ? -14 : -8);
    out.defined = true;
    return true;
}

}  // namespace

std::optional<NearestLetter> NearestLetterOf(unsigned char code) {
    for (const Nearest& n : kNearest)
        if (n.code == code) return NearestLetter{n.letters, n.accent};
    return std::nullopt;
}

void CompleteFont(StrokeFont& font) {
    // Only A..Z and a..z are copied between cases. A code defined in both cases keeps its own
    // glyphs.
    for (int c = 'A'; c <= 'Z'; ++c) {
        Glyph& upper = font.glyphs[static_cast<std::size_t>(c)];
        Glyph& lower = font.glyphs[static_cast<std::size_t>(c - 'A' + 'a')];
        if (!upper.defined && lower.defined) upper = lower;
        if (!lower.defined && upper.defined) lower = upper;
    }
    // Composition and the fallbacks read this snapshot. A glyph made in this pass is therefore
    // never the base of another, and "?" is the font's own.
    const StrokeFont given = font;
    for (int code = 128; code < 256; ++code) {
        const auto n = NearestLetterOf(static_cast<unsigned char>(code));
        Glyph g;
        // A code the font already defines is left as it is.
        if (n && !given.glyphs[static_cast<std::size_t>(code)].defined && compose(given, n->letters, n->accent, g))
            font.glyphs[static_cast<std::size_t>(code)] = std::move(g);
    }
    // kNearest has no row for 255, so it gets the blank here, before the "?" fill.
    if (!font.glyphs[255].defined && given.glyphs[' '].defined) font.glyphs[255] = given.glyphs[' '];
    // An accented letter whose letter the font lacks comes out as "?" too;
    // so does every other code, all but 0 (the end of a C text).
    if (!given.glyphs['?'].defined) return;
    // The loop starts at 1, so code 0 stays undefined.
    for (std::size_t c = 1; c < font.glyphs.size(); ++c)
        if (!font.glyphs[c].defined) font.glyphs[c] = given.glyphs['?'];
}

// Glyphs are numbered in order from 32, whatever numbers the set gives them. Glyphs after 126 are
// ignored.
bool HersheyToFont(std::string_view jhf, std::string& out) {
    out = std::string(kFontHeader) + "\n";
    const auto lines = lines_of(jhf);
    int code = 32;
    for (std::size_t n = 0; n < lines.size() && code <= 126;) {
        std::string glyph(lines[n++]);
        // Empty and all-blank lines are skipped.
        if (glyph.find_first_not_of(' ') == std::string::npos) continue;
        if (glyph.size() < 8) return false;
        int count = 0;
        // Columns 5 to 7 give the pair count, edges included. A count of 9 needs 8 + 18 = 26
        // characters.
        for (char c : glyph.substr(5, 3)) {
            if (c == ' ') continue;
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            count = count * 10 + (c - '0');
        }
        // Long glyphs go on over the next lines.
        const std::size_t want = 8 + 2 * static_cast<std::size_t>(count);
        while (glyph.size() < want && n < lines.size()) glyph += lines[n++];
        if (glyph.size() < want) return false;
        // Only glyphs made of coordinate letters go into the font.
        Glyph g;
        // One unreadable glyph fails the whole conversion. A count of 0 also fails, because
        // strokes rejects an empty string.
        if (!strokes(std::string_view(glyph).substr(8, want - 8), g)) return false;
        out += std::to_string(code++) + " " + glyph.substr(8, want - 8) + "\n";
    }
    // The result is true only when at least one glyph was converted.
    return code > 32;
}

}  // namespace zolm::gkit
