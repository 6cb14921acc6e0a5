// Stroke font files.
#include "platform/gkit/font.h"

#include <cctype>

namespace zolm::gkit {

namespace {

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
    if (c < '!' || c > '~') return false;
    v = c - 'R';
    return true;
}

// Reads the strokes "LR" + pairs into a glyph.
bool strokes(std::string_view s, Glyph& g) {
    if (s.size() < 2 || s.size() % 2 != 0) return false;
    if (!coordinate(s[0], g.left) || !coordinate(s[1], g.right)) return false;
    bool up = true;
    for (std::size_t i = 2; i < s.size(); i += 2) {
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
    font = StrokeFont{};
    if (text.size() > kMaxFontBytes) {
        error = "font file larger than " + std::to_string(kMaxFontBytes) + " bytes";
        return false;
    }
    const auto lines = lines_of(text);
    if (lines.empty() || lines[0] != kFontHeader) {
        error = "line 1: not a stroke font";
        return false;
    }
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        if (line.empty()) continue;
        const std::size_t blank = line.find(' ');
        int code = 0;
        bool digits = blank != std::string_view::npos && blank > 0 && blank <= 3;
        for (std::size_t i = 0; digits && i < blank; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(line[i]))) digits = false;
            else code = code * 10 + (line[i] - '0');
        }
        Glyph g;
        if (!digits || code < 32 || code > 126 || font.glyphs[static_cast<std::size_t>(code - 32)].defined ||
            !strokes(line.substr(blank + 1), g)) {
            error = "line " + std::to_string(n + 1) + ": not a character of a stroke font";
            return false;
        }
        font.glyphs[static_cast<std::size_t>(code - 32)] = std::move(g);
    }
    return true;
}

bool HersheyToFont(std::string_view jhf, std::string& out) {
    out = std::string(kFontHeader) + "\n";
    const auto lines = lines_of(jhf);
    int code = 32;
    for (std::size_t n = 0; n < lines.size() && code <= 126;) {
        std::string glyph(lines[n++]);
        if (glyph.find_first_not_of(' ') == std::string::npos) continue;
        if (glyph.size() < 8) return false;
        int count = 0;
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
        if (!strokes(std::string_view(glyph).substr(8, want - 8), g)) return false;
        out += std::to_string(code++) + " " + glyph.substr(8, want - 8) + "\n";
    }
    return code > 32;
}

}  // namespace zolm::gkit
