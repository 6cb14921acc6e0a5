// Every program under a file-size limit (ulimit -f) that its first write
// passes: the write fails with EFBIG and goes the program's way for a write
// that failed; SIGXFSZ never ends a program without a word.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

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

// A save that passes the limit on the way (the data step's scratch file of
// the cases, or the save file itself) ends the run as a failure: the
// console says why, the old file is left as it was and a new one is not
// made. Ten variables: the scratch file of 5,000 cases (about 300 KB)
// passes 100 KB but not 500 KB; their portable file passes 500 KB.
TEST(FileSizeLimit, ASaveCutShortLeavesTheOldFileAndFails) {
    struct Row {
        const char* file;
        const char* kind;  // words after NEW in the SAVE paragraph
        int blocks;        // ulimit -f
        bool old;          // a save of three cases there first
    };
    const std::vector<Row> rows{{"o.sav", "", 100, false},
                                {"o.sav", "", 100, true},
                                {"o.por", " PORT.", 500, false},
                                {"o.por", " PORT.", 500, true}};
    std::string data;
    for (int i = 0; i < 5000; ++i) {
        for (int j = 0; j < 10; ++j) {
            const std::string v = std::to_string(i * 10 + j);
            data += std::string(8 - v.size(), ' ') + v;
        }
        data += "\n";
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + (row.old ? " over an old one" : " new"));
        testkit::TempDir dir;
        dir.put("ZOLM90.CFG", "SETRUN : 2Input  2Output 2Rmode  2Vmode  3Omode  0Unused 0Unused 0Unused\n");
        dir.put("d.dat", data);
        dir.put("s.dat", data.substr(0, 3 * 81));
        auto run = [&](const std::string& cases, int blocks) {
            dir.put("t.inp", "/PROBLEM TITLE IS 'T'.\n/INPUT VARIABLES ARE 10. FORMAT IS '(10F8.0)'. FILE IS '" +
                                 cases + "'.\n/SAVE FILE IS '" + row.file + "'. CODE IS 'C'. NEW." + row.kind +
                                 "\n/PRINT CASES=0.\n/END\n/FINISH\n");
            testkit::ProgramRun r;
            r.dir = dir.path();
            r.dump_file.clear();
            if (blocks > 0) r.prelude = "ulimit -f " + std::to_string(blocks) + ";";
            r.command = testkit::shell_quote(testkit::program_path("zolm")) + " ZA IN=t.inp OUT=t.out /Q";
            r.timeout = 120;
            return testkit::run_program(r);
        };
        std::string before = "(none)";
        if (row.old) {
            ASSERT_EQ(run("s.dat", 0), 0) << testkit::read_text(dir / "out.txt");
            before = testkit::read_text(dir / row.file);
        }
        fs::remove(dir / "t.out");
        const int rc = run("d.dat", row.blocks);
        const std::string console = testkit::read_text(dir / "out.txt");
        EXPECT_EQ(rc, 4) << console;
        EXPECT_NE(console.find("File too large"), std::string::npos) << console;
        const std::string after = fs::exists(dir / row.file) ? testkit::read_text(dir / row.file) : "(none)";
        EXPECT_TRUE(after == before) << "the file on disk holds " << after.size() << " bytes, it held "
                                     << before.size();
        EXPECT_EQ(testkit::read_text(dir / "t.out").find("HAS BEEN COMPLETED"), std::string::npos);
    }
}

}  // namespace
