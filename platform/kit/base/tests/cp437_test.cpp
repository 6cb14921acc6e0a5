// The character-set rule of text files: UTF-8 outside, the PC set inside.
#include <gtest/gtest.h>

#include <string>

#include "platform/kit/base/cp437.h"

namespace {

using namespace zolm::kit;

TEST(TextCharset, UTF8CharactersBecomePCBytesAndOtherBytesStay) {
    const struct {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"UTF-8 letters", "Jos\xC3\xA9 M\xC3\xBCll", "Jos\x82 M\x81ll"},
        {"PC bytes already", "Jos\x82 M\x81ll", "Jos\x82 M\x81ll"},
        {"line ends, tabs and form feeds", "a\tb\r\n\fc\n", "a\tb\r\n\fc\n"},
        {"box drawing and Greek", "\xE2\x94\x9C\xE2\x8C\x90 \xCE\xB1", "\xC3\xA9 \xE0"},
        {"no glyph in the PC set", "1\xE2\x82\xAC", "1?"},
        {"a control glyph is no text", "\xE2\x98\xBA", "?"},
        {"byte-order mark at the start", "\xEF\xBB\xBFname", "name"},
        {"overlong form", "\xC0\xAF\xE0\x80\xAF", "\xC0\xAF\xE0\x80\xAF"},
        {"surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
        {"cut at the end", "caf\xC3", "caf\xC3"},
        {"lead byte before ASCII",
         "\xC3"
         "A",
         "\xC3"
         "A"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_to_pc(c.in), c.out) << c.what;
}

// Every PC-set text written for people reads back as it was, even one
// whose bytes happen to look like UTF-8.
TEST(TextCharset, PCTextWrittenAsUTF8ReadsBackWhole) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string written = pc_to_utf8(all);
    EXPECT_EQ(written.substr(0, 128), all.substr(0, 128));
    EXPECT_EQ(pc_to_utf8("Jos\x82"), "Jos\xC3\xA9");
    EXPECT_EQ(utf8_to_pc(written), all);
    EXPECT_EQ(utf8_to_pc(pc_to_utf8("\xC3\xA9\xEF\xBB\xBF")), "\xC3\xA9\xEF\xBB\xBF");
}

}  // namespace
