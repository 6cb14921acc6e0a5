#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
}  // namespace zolm::gkit
