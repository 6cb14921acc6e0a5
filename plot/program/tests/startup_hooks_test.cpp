// The plot program's start-up sets each service of the layers above the library
// that it can reach, and only those are reached; the real executable is
// asked for its table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "plot/program/menus/zolmplot.h"
#include "testkit/program_run.h"

namespace {

TEST(StartupHooks, TheProgramSetsEveryServiceItReaches) {
    const auto reached = zolm::plot_hooks();
    int rc = -1;
    std::string errors;
    const std::vector<testkit::HookRow> rows = testkit::hook_table("zolmplot", rc, errors);
    EXPECT_EQ(rc, 0) << errors;
    EXPECT_EQ(errors, "");
    ASSERT_FALSE(rows.empty());
    std::size_t seen = 0;
    for (const testkit::HookRow& r : rows) {
        const bool listed = std::find(reached.begin(), reached.end(), r.name) != reached.end();
        EXPECT_EQ(r.reached, listed) << r.name;
        if (!r.reached) continue;
        ++seen;
        EXPECT_EQ(r.state, "set") << r.name;
    }
    EXPECT_EQ(seen, reached.size());
}

}  // namespace
