#include "platform/kit/base/status.h"

#include <gtest/gtest.h>

#include <string>

using namespace zolm::kit;

TEST(KitResult, HoldsTheValueOrTheReason) {
    const Result<std::string> good = std::string("CODE");
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, "CODE");
    EXPECT_TRUE(good.message().empty());

    const Result<std::string> bad = Result<std::string>::failure("Open file error.");
    EXPECT_FALSE(bad);
    EXPECT_FALSE(bad.status().ok);
    EXPECT_EQ(bad.message(), "Open file error.");
}

TEST(KitResult, ASuccessWithoutAValueIsAFailure) {
    const Result<int> r = Status::success();
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.message().empty());
}

// A file's name and the bytes a reader quotes reach the message as text:
// no control character of theirs goes to a terminal.
TEST(KitMessages, NamesAndQuotedBytesAreShownAsText) {
    EXPECT_EQ(system_message("cannot open", "a\x1b]0;x\a.txt", 2),
              "cannot open a^[]0;x^G.txt: No such file or directory");
    EXPECT_EQ(read_message("d\x1b[2J.KIA", ReadUnit::byte, 12, "unknown tag \x1b[31m"),
              "d^[[2J.KIA: at byte 12: unknown tag ^[[31m");
}
