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
#include <optional>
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

// A font's glyphs by PC character code (code page 437). The file gives
// codes 32..126; every other code but 0 is made from them when the font is
// read (CompleteFont): a letter the font lacks is drawn as its nearest
// letter, an accented letter as its base letter with the accent drawn
// over or under it, anything else as "?", never as a blank.
struct StrokeFont {
    std::array<Glyph, 256> glyphs;
    const Glyph* find(unsigned char c) const { return glyphs[c].defined ? &glyphs[c] : nullptr; }
};

inline constexpr std::size_t kMaxFontBytes = 256 * 1024;
inline constexpr std::string_view kFontHeader = "ZOLM STROKE FONT 1";

// Reads a font file's text, completed; false with a message naming the
// line when it is not one.
bool ReadStrokeFont(std::string_view text, StrokeFont& font, std::string& error);
// The letters of the PC character set (code page 437) above 127, as the
// letters of 32..126 they are drawn as where a font lacks them, and the
// accent drawn over (a cedilla under) them: "E" and acute for 0x90 (E
// acute), "ae" for 0x91, "ss" for 0xE1 (sharp s), "a" for 0xE0 (alpha).
enum class Accent { none, acute, grave, circumflex, diaeresis, ring, tilde, cedilla };
struct NearestLetter {
    std::string_view letters;
    Accent accent;
};
// The nearest letters of a code; none for a code that is no letter.
std::optional<NearestLetter> NearestLetterOf(unsigned char code);

// Makes the glyphs of the codes the font lacks from those it has: the
// letters of code page 437 (accented letters with their accents, "ae" and
// "ss" as two letters, a Greek letter that looks like a Latin one as that
// letter), a letter the font lacks in one case in the other case, code 255
// (a fixed blank) as the blank, and "?" for any other code 1..255. A code
// stays without a glyph only when the font has neither its letters nor "?".
void CompleteFont(StrokeFont& font);

// Converts a Hershey ".jhf" set (characters 32 on, one per glyph, glyph
// lines possibly wrapped) to the text of a font file; false when the set
// cannot be read.
bool HersheyToFont(std::string_view jhf, std::string& out);

}  // namespace zolm::gkit
