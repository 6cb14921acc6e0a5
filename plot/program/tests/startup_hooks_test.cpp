// The plot program's start-up sets each service of the layers above the library
// that it can reach, and only those are reached; the real executable is
// asked for its table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/program/menus/zolmplot.h"
#include "testkit/program_run.h"

namespace {

TEST(StartupHooks, TheProgramSetsEveryServiceItReaches) {
    EXPECT_EQ(testkit::hook_faults("zolmplot", zolm::plot_hooks()), std::vector<std::string>{});
}

}  // namespace
