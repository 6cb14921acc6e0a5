#include <gtest/gtest.h>

#include "platform/gkit/font.h"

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

}  // namespace
}  // namespace zolm::gkit
