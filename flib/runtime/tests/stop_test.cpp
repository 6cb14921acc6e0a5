#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/runtime/listing.h"
#include "flib/runtime/pcunits.h"
#include "flib/runtime/services.h"
#include "flib/runtime/stopit.h"
#include "flib/runtime/trace.h"
#include "msg_support.h"
#include "ws_support.h"

using namespace zolm;
using Lines = std::vector<std::string>;

namespace {

// Runs STOPIT and records what it closed and how it ended.
struct Stopped {
    std::string routine;
    std::int32_t code = -1;
    int exit_code = -1;
    int closes = 0;
    int tee_stops = 0;
};

Stopped stop(std::string_view name, std::int32_t code) {
    Stopped r;
    service_hooks().close_all_units = [&r] { ++r.closes; };
    service_hooks().stop_tee = [&r] { ++r.tee_stops; };
    try {
        STOPIT(name, code);
    } catch (const StopRun& e) {
        r.routine = e.routine();
        r.code = e.code();
        r.exit_code = e.exit_code();
    }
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
    EXPECT_EQ(r.closes, 1);
    EXPECT_EQ(r.tee_stops, 1);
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
        // A run that crossed midnight shows no time.
        {1, 1, 8000000, false, {"", " PROGRAM TERMINATED", "", storage}},
        {1, 3, 0, false, {"", " PROGRAM TERMINATED", "", storage, cpu, "", where}},
    };
    for (const auto& c : cases) {
        test::Services s;
        s.clock = 12345;
        trace().TIMBAS = c.timbas;
        service_hooks().subproblem = [&c] { return c.sub; };
        pcunits()[10] = c.problems;
        pcunits().ndebug() = c.ndebug;
        pcunits().high_water() = 1234;
        const Stopped r = stop("RESYZE", 3);
        EXPECT_EQ(s.lines(), c.lines);
        EXPECT_EQ(r.exit_code, 4);
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.closes, 1);
        EXPECT_EQ(pcunits().high_water(), c.problems > 0 ? 0 : 1234);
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
    service_hooks().set_viewmode(1);
    service_hooks().pager = [](std::int32_t) -> std::int32_t { throw StopRun("PAGER", 9); };
    pcunits()[11] = 3;
    pcunits().page_lines() = 58;
    const Stopped r = stop("IUSERR", 3);
    EXPECT_EQ(r.routine, "IUSERR");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.closes, 1);
    EXPECT_EQ(r.tee_stops, 1);
}

TEST(Strace, TraceLinesAndUnbalancedReturns) {
    test::Services s;
    pcunits().ndebug() = 3;
    float seconds = -1;
    s.clock = 1000;
    TIMET(seconds, 0);
    EXPECT_EQ(seconds, 10.0f);
    s.clock = 1150;
    STRACE("PLINFO", 0);
    s.clock = 1275;
    STRACE("GETMEXYZ", -2);
    s.clock = 1280;
    STRACE("GETMEXYZ", 1);
    STRACE("PLINFO", 4);
    EXPECT_EQ(trace().TRACEC, 1);
    STRACE("PLINFO", 1);  // a return never entered
    EXPECT_EQ(trace().TRACEC, 1);
    EXPECT_EQ(s.listing(), test::golden("stop_trace.txt", s.listing()));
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
        service_hooks().run_command = [&run](std::string_view cmd) { run.emplace_back(cmd); };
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
