#include "platform/kit/base/trim.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zolm::kit {
namespace {

struct TrimCase {
    std::string_view text, blanks, left, right, both;
};

// Texts of blanks only come back empty, never with one blank left; a set of
// blanks of the caller's own trims every one of them and nothing else.
TEST(Trim, EndsOfATextByTheBlanksNamed) {
    const TrimCase cases[] = {
        {"", " ", "", "", ""},
        {"   ", " ", "", "", ""},
        {"  ab c  ", " ", "ab c  ", "  ab c", "ab c"},
        {"abc", " ", "abc", "abc", "abc"},
        {"\tab \r", " ", "\tab \r", "\tab \r", "\tab \r"},
        {" \tab \r\t", " \t\r", "ab \r\t", " \tab", "ab"},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trim_left(c.text, c.blanks), c.left);
        EXPECT_EQ(trim_right(c.text, c.blanks), c.right);
        EXPECT_EQ(trim(c.text, c.blanks), c.both);
    }
}

}  // namespace
}  // namespace zolm::kit
