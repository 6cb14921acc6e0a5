#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/services.h"
#include "flib/runtime/run/stopit.h"
#include "flib/runtime/run/trace.h"
#include "msg_support.h"
#include "platform/units/units.h"
#include "testkit/files.h"
#include "ws_support.h"

using namespace zolm;
using Lines = std::vector<std::string>;

namespace {

// Runs STOPIT with a file open on a unit of the run's units and the console
// tee running, and records how it ended and whether it closed both.
struct Stopped {
    std::string routine;
    std::int32_t code = -1;
    int exit_code = -1;
    bool unit_closed = false;
    bool tee_stopped = false;
};

constexpr int kOpenUnit = 20;

Stopped stop(std::string_view name, std::int32_t code) {
    Stopped r;
    const testkit::TempDir dir("zolm-stop");
    const std::string data = dir / "stop.tmp";
    const std::string tee = dir / "stop.lst";
    zolm::units::OpenSpec spec;
    spec.file = data;
    EXPECT_EQ(run_units().open(kOpenUnit, spec), 0);
    EXPECT_TRUE(console_tee().start(tee));
    try {
        STOPIT(name, code);
    } catch (const StopRun& e) {
        r.routine = e.routine();
        r.code = e.code();
        r.exit_code = e.exit_code();
    }
    r.unit_closed = !run_units().is_open(kOpenUnit);
    r.tee_stopped = !console_tee().running();
    run_units().close(kOpenUnit);
    console_tee().stop();
    return r;
}

TEST(Stopit, PlainEndExitsZero) {
    test::Services s;
    pcunits()[10] = 2;
    pcunits().page_lines() = 5;
    const Stopped r = stop("LODBUF", 0);
    EXPECT_EQ(s.lines(), (Lines{"", " PROGRAM TERMINATED"}));
    EXPECT_EQ(r.routine, "LODBUF");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.unit_closed);
    EXPECT_TRUE(r.tee_stopped);
    EXPECT_EQ(pcunits().page_lines(), 8);
}

TEST(Stopit, ErrorStopReportsStorageTimeAndExitsFour) {
    struct Case {
        std::int32_t problems, ndebug, timbas;
        bool sub;
        Lines lines;
    };
    const std::string storage = " NUMBER OF INTEGER WORDS OF STORAGE USED IN PRECEDING    PROBLEM    1234";
    const std::string cpu = " CPU TIME USED    123.450 SECONDS";
    const std::string where = " TERMINATION IN ROUTINE RESYZE ERROR CODE           3";
    const Case cases[] = {
        {1, 1, 0, false, {"", " PROGRAM TERMINATED", "", storage, cpu}},
        {1,
         1,
         0,
         true,
         {"", " PROGRAM TERMINATED", "", " NUMBER OF INTEGER WORDS OF STORAGE USED IN PRECEDING SUBPROBLEM    1234",
          cpu}},
        // Before the first problem there is nothing to report.
        {0, 1, 0, false, {"", " PROGRAM TERMINATED"}},
        // A time base ahead of the clock shows no time.
        {1, 1, 8000000, false, {"", " PROGRAM TERMINATED", "", storage}},
        {1, 3, 0, false, {"", " PROGRAM TERMINATED", "", storage, cpu, "", where}},
    };
    for (const auto& c : cases) {
        // The CPU clock stands at 12345 hundredths and the time base
        // at timbas; the stop is taken again if the clock moved on during it.
        for (;;) {
            test::Services s;
            services().listing.subproblem = [&c] { return c.sub; };
            pcunits()[10] = c.problems;
            pcunits().ndebug() = c.ndebug;
            pcunits().high_water() = 1234;
            const std::int32_t reading = test::time_base_before(12345 - c.timbas);
            const Stopped r = stop("RESYZE", 3);
            if (test::clock_moved(reading)) continue;
            EXPECT_EQ(s.lines(), c.lines);
            EXPECT_EQ(r.exit_code, 4);
            EXPECT_EQ(r.code, 3);
            EXPECT_TRUE(r.unit_closed);
            EXPECT_EQ(pcunits().high_water(), c.problems > 0 ? 0 : 1234);
            break;
        }
    }
}

TEST(Stopit, TerminationLineAtDebugThreeEvenForAPlainEnd) {
    test::Services s;
    pcunits().ndebug() = 3;
    stop("LODBUF", 0);
    EXPECT_EQ(s.lines(),
              (Lines{"", " PROGRAM TERMINATED", "", " TERMINATION IN ROUTINE LODBUF ERROR CODE           0"}));
}

TEST(Stopit, WorkspaceDumpOnRequest) {
    test::fresh_workspace({1});
    auto has_dump = [](const test::Services& s) {
        for (const auto& l : s.lines()) {
            if (l.find("LENGTH, LEXICN, LOFFST") != std::string::npos) return true;
        }
        return false;
    };
    {
        test::Services s;  // batch, debug level 4
        pcunits().ndebug() = 4;
        stop("BCHEK", 2);
        EXPECT_TRUE(has_dump(s));
    }
    for (const char* answer : {"N", "Y"}) {
        test::Services s;  // interactive, debug level 2: asked
        s.interactive = true;
        s.keys = {answer, ""};
        pcunits().ndebug() = 2;
        stop("BCHEK", 2);
        EXPECT_EQ(s.screen.substr(0, 50), " *** WOULD YOU LIKE TO SEE A MEMORY DUMP? (Y/N)  \x10");
        EXPECT_EQ(has_dump(s), answer[0] == 'Y');
    }
    {
        test::Services s;  // interactive plain end: never asked
        s.interactive = true;
        pcunits().ndebug() = 4;
        stop("LODBUF", 0);
        EXPECT_TRUE(s.screen.empty());
    }
}

TEST(Stopit, AStopWhileStoppingStillClosesTheFiles) {
    test::Services s;
    // The reservation of STOPIT's lines reaches a page break, whose pager
    // stops the run again.
    pcstuff().VIEWMODE = 1;
    services().listing.pager = [](std::int32_t) -> std::int32_t { throw StopRun("PAGER", 9); };
    pcunits()[11] = 3;
    pcunits().page_lines() = 58;
    const Stopped r = stop("IUSERR", 3);
    EXPECT_EQ(r.routine, "IUSERR");
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.unit_closed);
    EXPECT_TRUE(r.tee_stopped);
}

// The time TIMET measures is the CPU time the run uses: a wait (for a
// file another program holds, for a key) adds nothing to it.
TEST(Timet, AWaitIsNoCpuTime) {
    float seconds = -1;
    TIMET(seconds, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    TIMET(seconds, 1);
    EXPECT_GE(seconds, 0.0f);
    EXPECT_LT(seconds, 0.3f);
    // Work is counted: a fifth of a second of it.
    const std::clock_t from = std::clock();
    const auto start = std::chrono::steady_clock::now();
    volatile double sink = 0;
    while (std::clock() - from < CLOCKS_PER_SEC / 5 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        sink = sink + 1.0;
    TIMET(seconds, 1);
    EXPECT_GE(seconds, 0.19f);
}

TEST(Strace, TraceLinesAndUnbalancedReturns) {
    // The clock stands 1000 hundredths past the time base at TIMET, then
    // 150, 275 and 280 past the base TIMET set; the trace is taken again if
    // the clock moved on during it.
    for (;;) {
        test::Services s;
        pcunits().ndebug() = 3;
        float seconds = -1;
        const std::int32_t reading = test::time_base_before(1000);
        TIMET(seconds, 0);
        const std::int32_t base = trace().TIMBAS;  // the clock's reading
        test::time_base_before(150);
        STRACE("PLINFO", 0);
        test::time_base_before(275);
        STRACE("GETMEXYZ", -2);
        test::time_base_before(280);
        STRACE("GETMEXYZ", 1);
        STRACE("PLINFO", 4);
        const std::int32_t trace_count = trace().TRACEC;
        STRACE("PLINFO", 1);  // a return never entered
        if (test::clock_moved(reading)) continue;
        EXPECT_EQ(seconds, 10.0f);
        EXPECT_EQ(base, reading);
        EXPECT_EQ(trace_count, 1);
        EXPECT_EQ(trace().TRACEC, 1);
        EXPECT_EQ(s.listing(), test::golden("stop_trace.txt", s.listing()));
        break;
    }
}

TEST(Strace, QuietBelowDebugThree) {
    test::Services s;
    pcunits().ndebug() = 2;
    STRACE("PLINFO", 0);
    EXPECT_EQ(trace().TRACEC, 4);
    STRACE("PLINFO", 1);
    STRACE("PLINFO", 1);
    EXPECT_EQ(trace().TRACEC, -2) << "the indent is repaired only where traces are written";
    EXPECT_TRUE(s.records.empty());
    pcunits().ndebug() = -3;  // the level counts by its magnitude
    STRACE("PLINFO", 0);
    EXPECT_EQ(s.records.size(), 4u);
}

TEST(Bsystm, OnlyBangLinesAreCommands) {
    struct Case {
        std::string line;
        bool interactive;
        std::int32_t done;
        std::vector<std::string> run;
        Lines listing;
    };
    const std::string long_command(78, 'x');
    const Case cases[] = {
        {"", true, 0, {}, {}},
        {"ls -l", true, 0, {}, {}},
        {" !ls", true, 0, {}, {}},
        {"!ls -l" + std::string(74, ' '), true, 1, {"ls -l"}, {}},
        {"!" + std::string(79, ' '), true, 1, {}, {}},
        {"!" + std::string(77, 'y') + "   ", true, 1, {std::string(77, 'y')}, {}},
        {"!" + long_command, true, 1, {}, {}},
        {"!ls", false, 1, {}, {" COMMANDS ARE NOT RUN IN A BATCH RUN."}},
    };
    for (const auto& c : cases) {
        test::Services s;
        s.interactive = c.interactive;
        std::vector<std::string> run;
        services().listing.run_command = [&run](std::string_view cmd) { run.emplace_back(cmd); };
        std::int32_t done = 9;
        BSYSTM(c.line, done);
        EXPECT_EQ(done, c.done) << c.line;
        EXPECT_EQ(run, c.run) << c.line;
        EXPECT_EQ(s.lines(), c.listing) << c.line;
        if (c.line == "!" + long_command) {
            EXPECT_EQ(s.screen, " COMMAND LONGER THAN 77 CHARACTERS: NOT RUN.\n");
        }
    }
}

}  // namespace
