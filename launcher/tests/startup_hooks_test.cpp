// The launcher's start-up sets each service of the layers above the library
// that it can reach, and only those are reached; the real executable is
// asked for its table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/compose.h"
#include "testkit/program_run.h"

namespace {

TEST(StartupHooks, TheProgramSetsEveryServiceItReaches) {
    EXPECT_EQ(testkit::hook_faults("zolm90", zolm::menu::menu_hooks()), std::vector<std::string>{});
}

}  // namespace
