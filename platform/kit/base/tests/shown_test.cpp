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

}  // namespace
