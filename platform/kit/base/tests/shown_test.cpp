#include <gtest/gtest.h>

#include <string>

#include "platform/kit/base/shown.h"

namespace {

using zolm::kit::shown_text;

// No byte that a terminal takes as a command comes through: C0 controls,
// DEL, C1 controls in UTF-8 and stray bytes are shown as text; printable
// text and whole UTF-8 characters stay.
TEST(ShownText, ControlCharactersBecomeVisible) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"PRINTER:", "PRINTER:"},
        {"\x1b]0;INJE\x07", "^[]0;INJE^G"},
        {std::string("a\0b", 3), "a^@b"},
        {"\t\r\n\x7f", "^I^M^J^?"},
        {"caf\xc3\xa9 \xe2\x94\x80", "caf\xc3\xa9 \xe2\x94\x80"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},  // CSI as a C1 control
        {"\x9b"
         "2J",
         "\\x9b2J"},                 // a stray byte
        {"\xe2\x94", "\\xe2\\x94"},  // a character cut short
        {"\xc0\x9b", "\\xc0\\x9b"},  // an overlong form
    };
    for (const Case& c : cases) EXPECT_EQ(shown_text(c.in), c.out) << c.out;
}

// A text of the PC set keeps its bytes from 128 up, which are characters
// there; its controls are shown as in UTF-8. A text cut at `most` bytes
// ends in "...", never inside a UTF-8 character.
TEST(ShownText, PcSetAndCut) {
    using zolm::kit::TextSet;
    EXPECT_EQ(shown_text("M\x81ller\x1b[2J\x9b", TextSet::pc), "M\x81ller^[[2J\x9b");
    EXPECT_EQ(shown_text("\x1b]0;PWNED\x07 xyzzy\x7f", TextSet::pc), "^[]0;PWNED^G xyzzy^?");
    EXPECT_EQ(shown_text(std::string(50, 'm'), TextSet::pc, 40), std::string(40, 'm') + "...");
    EXPECT_EQ(shown_text(std::string(40, 'm'), TextSet::pc, 40), std::string(40, 'm'));
    EXPECT_EQ(shown_text("ab\xc3\xa9"
                         "cd",
                         TextSet::utf8, 3),
              "ab\xc3\xa9...");
}

}  // namespace
