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
