// A run's services wired together as a host wires them: messages reach the
// listing file through the unit table, and the orderly stop closes every
// file of the table with its lines written out.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/pcfiles.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/stopit.h"
#include "flib/runtime/tests/run_units_support.h"
#include "platform/kit/files/workfile.h"
#include "platform/units/units.h"
#include "testkit/files.h"

namespace {

TEST(RunServices, StopClosesTheTableAndKeepsTheListing) {
    const testkit::TempDir tmp("zolm-run");
    const std::string dir = tmp.path();
    zolm::reset_library();
    zolm::BLINIT();
    zolm::test::use_run_units();
    zolm::FLINIT(zolm::kStandardUnits, zolm::kMaxKinds);

    zolm::units::OpenSpec listing;
    listing.file = dir + "/run.out";
    listing.status = zolm::units::Status::Unknown;
    listing.carriage_control = true;
    ASSERT_EQ(zolm::run_units().open(zolm::pcunits().listing_unit(), listing), 0);

    // A data file opened through the table; it must be closed by the stop.
    std::ofstream(dir + "/cases.dat") << "1 2 3\n";
    std::string name = dir + "/cases.dat";
    std::int32_t unit = -1;
    ASSERT_TRUE(zolm::FLOPEN(name, 4, 2, unit));
    ASSERT_TRUE(zolm::run_units().is_open(unit));

    zolm::GETSEM(2, "/ A MISTAKE IN THE DATA.//");
    int exitCode = -1;
    try {
        zolm::STOPIT("XREADS", 3);
    } catch (const zolm::StopRun& e) {
        exitCode = e.exit_code();
    }
    EXPECT_EQ(exitCode, 4);
    EXPECT_FALSE(zolm::run_units().is_open(unit));
    EXPECT_FALSE(zolm::run_units().is_open(zolm::pcunits().listing_unit()) &&
                 !zolm::run_units().file_name(zolm::pcunits().listing_unit()).empty());
    const std::string out = testkit::read_text(dir + "/run.out");
    EXPECT_NE(out.find("*** MISTAKE *** A MISTAKE IN THE DATA."), std::string::npos) << out;
    EXPECT_NE(out.find("\nPROGRAM TERMINATED"), std::string::npos) << out;

    zolm::reset_library();
}

// A service replaced for a while comes back when the scope ends, also when
// an exception ends it; the library's reset brings back the standard
// services after a test replaced them.
TEST(RunServices, OverrideAndResetBringBackTheServices) {
    zolm::reset_library();
    std::string shown;
    zolm::services().console.line = [&shown](std::string_view t) { shown += "outer:" + std::string(t) + ";"; };
    try {
        const zolm::ServiceOverride inner(zolm::services().console.line,
                                          [&shown](std::string_view t) { shown += "inner:" + std::string(t) + ";"; });
        zolm::services().console.line("a");
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    zolm::services().console.line("b");
    EXPECT_EQ(shown, "inner:a;outer:b;");

    zolm::services().listing.heading_line = false;
    zolm::reset_library();
    EXPECT_TRUE(zolm::services().listing.heading_line);
    ::testing::internal::CaptureStdout();
    zolm::services().console.line("c");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "c\n");
    EXPECT_EQ(shown, "inner:a;outer:b;");
}

// A run's hold on its run file ends with the run: the next finds the file
// free, whether or not the last closed its files.
TEST(RunServices, TheRunFileIsFreeAfterTheRun) {
    const testkit::TempDir tmp("zolm-run");
    const std::string file = tmp.path() + "/ZOLMRUN&.TMP";
    zolm::reset_library();
    ASSERT_TRUE(zolm::pc_own_run_file(file));
    zolm::reset_library();
    zolm::kit::WorkLock next;
    const zolm::kit::Status taken = next.take(file);
    EXPECT_TRUE(taken) << taken.message;
}

}  // namespace
