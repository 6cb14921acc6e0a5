// Every group host's start-up sets each service of the layers above the
// library that the host can reach; the real executables are asked for
// their tables. A service left unset is named as a program error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "flib/runtime/base/services.h"
#include "hosts/compose.h"
#include "testkit/program_run.h"

namespace {

TEST(StartupHooks, EveryHostSetsEveryServiceItReaches) {
    for (const char* host :
         {"zolmgrp1", "zolmgrp2", "zolmgrp3", "zolmgrp4", "zolmgrp5", "zolmgrp6", "zolmgrp7", "zolmgrp8", "zolmdmpc"})
        EXPECT_EQ(testkit::hook_faults(host, zolm::hosts::host_hooks()), std::vector<std::string>{});
}

// A composition that leaves a service out is stopped at start, the service
// named.
TEST(StartupHooks, AServiceLeftUnsetIsNamedAtStart) {
    zolm::Services s = zolm::hosts::host_services(false);
    EXPECT_EQ(zolm::check_hooks(s, "ZOLMGRP1", zolm::hosts::host_hooks()), 0);
    s.case_listing.category_name = nullptr;
    s.plinfo.save_hold = nullptr;
    s.plinfo.save_maker_wait = nullptr;
    s.plot_files.offer_key = nullptr;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(zolm::check_hooks(s, "ZOLMGRP1", zolm::hosts::host_hooks()), 4);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ZOLM program error: ZOLMGRP1 does not set the service case_listing.category_name.\n"
              "ZOLM program error: ZOLMGRP1 does not set the service plinfo.save_hold.\n"
              "ZOLM program error: ZOLMGRP1 does not set the service plinfo.save_maker_wait.\n"
              "ZOLM program error: ZOLMGRP1 does not set the service plot_files.offer_key.\n");
}

// A service nobody set is never a silent default: calling it ends the
// program with the service named.
TEST(StartupHooks, CallingAnUnsetServiceEndsTheProgramNamingIt) {
    zolm::Services s = zolm::hosts::host_services(false);
    s.plinfo.sfirpt = nullptr;
    EXPECT_EXIT(s.plinfo.sfirpt(), ::testing::ExitedWithCode(4),
                "ZOLM program error: the service plinfo.sfirpt is not set by this program.");
}

}  // namespace
