// Every program under a file-size limit (ulimit -f) that its first write
// passes: the write fails with EFBIG and goes the program's way for a write
// that failed; SIGXFSZ never ends a program without a word.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "testkit/files.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

// The screen programs write their screen dump as the key script runs out
// (the plot-output programs: plotout/tests/programs_test.cpp; the hosts:
// hosts/tests/run_signals_test.cpp).
TEST(FileSizeLimit, NoProgramIsEndedBySigxfsz) {
    for (const char* command : {"zolmmenu 1", "zolm90", "zolmplot", "ki", "trax"}) {
        SCOPED_TRACE(command);
        testkit::TempDir bin("zolmbin"), work("zolmwork");
        const fs::path dir = fs::path(bin.path()) / "bin";
        testkit::copy_program_directory(dir);
        testkit::ProgramRun r;
        r.dir = work.path();
        r.command = (dir / command).string();
        r.prelude = "ulimit -f 0;";
        r.timeout = 60;
        const int rc = testkit::run_program(r);
        EXPECT_NE(rc, 128 + SIGXFSZ) << testkit::read_text(work / "out.txt");
    }
}

}  // namespace
