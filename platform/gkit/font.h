// Stroke fonts of the graphics kit: data files of our own ("*.FNT"), made
// from the public Hershey stroke sets. A font file is text:
//   line 1   "ZOLM STROKE FONT 1"
//   then     one line per character: its code (32..126), a blank, and its
//            strokes as pairs of letters, each letter a coordinate offset
//            from "R" (so "R" is 0): first the left and right edge, then
//            the points, " R" lifting the pen.
// Coordinates run from about -16 to +16, y downward, the capital letters
// from -12 to +9.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::gkit {

struct Glyph {
    int left = 0, right = 0;
    // Points in order; pen_up marks a point reached with the pen up.
    struct Point {
        int x, y;
        bool pen_up;
    };
    std::vector<Point> points;
    bool defined = false;
};

struct StrokeFont {
    std::array<Glyph, 95> glyphs;  // codes 32..126
    const Glyph* find(unsigned char c) const {
        return c >= 32 && c <= 126 && glyphs[c - 32].defined ? &glyphs[c - 32] : nullptr;
    }
};

inline constexpr std::size_t kMaxFontBytes = 256 * 1024;
inline constexpr std::string_view kFontHeader = "ZOLM STROKE FONT 1";

// Reads a font file's text; false with a message naming the line when it
// is not one.
bool ReadStrokeFont(std::string_view text, StrokeFont& font, std::string& error);
// Converts a Hershey ".jhf" set (characters 32 on, one per glyph, glyph
// lines possibly wrapped) to the text of a font file; false when the set
// cannot be read.
bool HersheyToFont(std::string_view jhf, std::string& out);

}  // namespace zolm::gkit
