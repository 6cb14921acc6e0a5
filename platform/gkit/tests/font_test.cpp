#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/gkit/font.h"
#include "platform/gkit/kit.h"
#include "testkit/files.h"

namespace zolm::gkit {
namespace {

TEST(StrokeFont, ReadsGlyphs) {
    const std::string text = std::string(kFontHeader) + "\r\n32 JZ\n65 MWRFNU RRFVU\n";
    StrokeFont font;
    std::string error;
    ASSERT_TRUE(ReadStrokeFont(text, font, error)) << error;
    const Glyph* a = font.find('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->left, -5);
    EXPECT_EQ(a->right, 5);
    ASSERT_EQ(a->points.size(), 4u);
    EXPECT_TRUE(a->points[0].pen_up);
    EXPECT_EQ(a->points[1].x, -4);
    EXPECT_EQ(a->points[1].y, 3);
    EXPECT_FALSE(a->points[1].pen_up);
    EXPECT_TRUE(a->points[2].pen_up);  // after " R"
    EXPECT_EQ(font.find('B'), nullptr);
    EXPECT_NE(font.find(' '), nullptr);
}

TEST(StrokeFont, DamagedFilesNameTheLine) {
    const std::string h = std::string(kFontHeader) + "\n";
    const std::pair<std::string, std::string> cases[] = {
        {"", "line 1: not a stroke font"},
        {"ZOLM STROKE FONT 2\n", "line 1: not a stroke font"},
        {h + "31 JZ\n", "line 2: not a character of a stroke font"},
        {h + "127 JZ\n", "line 2: not a character of a stroke font"},
        {h + "65 JZR\n", "line 2: not a character of a stroke font"},
        {h + "65\n", "line 2: not a character of a stroke font"},
        {h + "65 J\x01\n", "line 2: not a character of a stroke font"},
        {h + "65 JZ\n65 JZ\n", "line 3: not a character of a stroke font"},
        {h + "6x JZ\n", "line 2: not a character of a stroke font"},
        {h + std::string(kMaxFontBytes, 'x'), "font file larger than 262144 bytes"},
    };
    for (const auto& [text, message] : cases) {
        StrokeFont font;
        std::string error;
        EXPECT_FALSE(ReadStrokeFont(text, font, error)) << text.substr(0, 30);
        EXPECT_EQ(error, message);
    }
}

// The kit loads a font from a regular file of at most kMaxFontBytes: a
// directory or a FIFO is no font file (and a FIFO never holds the program
// up waiting for a writer).
TEST(StrokeFont, KitLoadsOnlyARegularFileWithinTheSize) {
    testkit::TempDir dir;
    const std::string good = std::string(kFontHeader) + "\n65 MWRFNU RRFVU\n";
    dir.put("good.FNT", good);
    dir.put("big.FNT", good + std::string(kMaxFontBytes, ' '));
    dir.mkdir("dir.FNT");
    ASSERT_EQ(::mkfifo((dir / "fifo.FNT").c_str(), 0600), 0);
    const std::pair<const char*, int> cases[] = {{"none.FNT", kKitNoFont},
                                                 {"dir.FNT", kKitNoFont},
                                                 {"fifo.FNT", kKitNoFont},
                                                 {"big.FNT", kKitBadFont},
                                                 {"good.FNT", 0}};
    for (const auto& [name, result] : cases) {
        Kit kit;
        EXPECT_EQ(kit.LoadFont(dir / name), result) << name;
        EXPECT_EQ(kit.Font() != nullptr, result == 0) << name;
    }
}

TEST(StrokeFont, FromHersheySets) {
    // Glyph 2 is wrapped over two lines, as long glyphs are in the sets.
    const std::string jhf = "12345  1JZ\n12346  6MWRFNU\n RRFVU\n";
    std::string out;
    ASSERT_TRUE(HersheyToFont(jhf, out));
    EXPECT_EQ(out, std::string(kFontHeader) + "\n32 JZ\n33 MWRFNU RRFVU\n");
    StrokeFont font;
    std::string error;
    EXPECT_TRUE(ReadStrokeFont(out, font, error)) << error;
    EXPECT_FALSE(HersheyToFont("12345 x1JZ\n", out));
    EXPECT_FALSE(HersheyToFont("12345  5JZ\n", out));  // fewer pairs than counted
    EXPECT_FALSE(HersheyToFont("", out));
    EXPECT_FALSE(HersheyToFont("12345  2JZ\x01R\n", out));  // no coordinate letter
}

// Every letter of the PC character set is drawn in every shipped font: an
// accented letter as its base letter with more strokes (its accent), the
// other letters as the letters they look like, never as a blank; a code
// that is no letter as "?".
TEST(StrokeFont, EveryLetterOfThePcSetInEveryFont) {
    struct Letter {
        unsigned char code;
        const char* drawn;  // the letters of the font it is drawn as
        bool accent;
    };
    const Letter letters[] = {
        {0x80, "C", true},  {0x81, "u", true},  {0x82, "e", true},   {0x83, "a", true},   {0x84, "a", true},
        {0x85, "a", true},  {0x86, "a", true},  {0x87, "c", true},   {0x88, "e", true},   {0x89, "e", true},
        {0x8A, "e", true},  {0x8B, "i", true},  {0x8C, "i", true},   {0x8D, "i", true},   {0x8E, "A", true},
        {0x8F, "A", true},  {0x90, "E", true},  {0x91, "ae", false}, {0x92, "AE", false}, {0x93, "o", true},
        {0x94, "o", true},  {0x95, "o", true},  {0x96, "u", true},   {0x97, "u", true},   {0x98, "y", true},
        {0x99, "O", true},  {0x9A, "U", true},  {0x9F, "f", false},  {0xA0, "a", true},   {0xA1, "i", true},
        {0xA2, "o", true},  {0xA3, "u", true},  {0xA4, "n", true},   {0xA5, "N", true},   {0xA6, "a", false},
        {0xA7, "o", false}, {0xE0, "a", false}, {0xE1, "ss", false}, {0xE6, "u", false},  {0xE7, "t", false},
        {0xEB, "d", false}, {0xEE, "e", false},
    };
    int fonts = 0;
    for (const char* code : {"SR", "DR", "TR", "CR", "TI", "CI", "SS", "CS"}) {
        const std::string path = std::string(ZOLM_BIN_DIR) + "/" + code + ".FNT";
        if (!std::filesystem::exists(path)) continue;
        ++fonts;
        StrokeFont font;
        std::string error;
        ASSERT_TRUE(ReadStrokeFont(testkit::read_text(path), font, error)) << code << ": " << error;
        for (const Letter& l : letters) {
            SCOPED_TRACE(std::string(code) + " code " + std::to_string(l.code));
            const Glyph* g = font.find(l.code);
            ASSERT_NE(g, nullptr);
            std::size_t base = 0;
            int width = 0;
            for (const char* c = l.drawn; *c != '\0'; ++c) {
                const Glyph* own = font.find(static_cast<unsigned char>(*c));
                ASSERT_NE(own, nullptr);
                base += own->points.size();
                width += own->right - own->left;
            }
            EXPECT_EQ(g->right - g->left, width);
            // The accent's strokes come on top of the letter's (an i gives
            // its dot up to the accent).
            if (l.accent) {
                if (std::string(l.drawn) != "i") {
                    EXPECT_GT(g->points.size(), base);
                }
                EXPECT_TRUE(g->points.back().y < -6 || g->points.back().y > 9);
            } else {
                EXPECT_EQ(g->points.size(), base);
            }
        }
        // No letter: "?"; a fixed blank: the blank; every code 1..255 drawn.
        for (unsigned char other : {0x01, 0x7F, 0x9B, 0xB3, 0xE2, 0xFE})
            EXPECT_EQ(font.find(other)->points.size(), font.find('?')->points.size()) << code << " " << int(other);
        EXPECT_EQ(font.find(0xFF)->right, font.find(' ')->right);
        for (int c = 1; c < 256; ++c) EXPECT_NE(font.find(static_cast<unsigned char>(c)), nullptr) << c;
    }
    // The fonts are made when the Hershey sets are installed.
    EXPECT_TRUE(fonts == 0 || fonts == 8) << fonts;
    // A font of capitals alone draws the small letters as capitals, and a
    // letter whose letter it lacks as "?".
    const std::string text = std::string(kFontHeader) + "\n63 MWRFNU\n69 MWRFNU RRFVU\n";
    StrokeFont font;
    std::string error;
    ASSERT_TRUE(ReadStrokeFont(text, font, error)) << error;
    EXPECT_EQ(font.find('e')->points.size(), 4u);
    EXPECT_GT(font.find(0x82)->points.size(), 4u);  // e acute: E and its accent
    EXPECT_EQ(font.find(0x80)->points.size(), 2u);  // C cedilla: no C, so "?"
}

}  // namespace
}  // namespace zolm::gkit
