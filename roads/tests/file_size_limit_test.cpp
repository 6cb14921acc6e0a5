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
// made. Ten variables; the limit is in the shell's blocks of 512 bytes:
// the scratch file of 5,000 cases (about 300 KB) passes 50 KB and 250 KB,
// 300 cases (18 KB) pass 24 KB in their portable or text file (36-40 KB)
// alone. A data set added to a save file of 5,000 cases passes the limit
// just past the old file's end, in the save file itself, or finds the old
// file already past the limit (50 KB): its end record, which the addition
// would write over first, could not be written back there.
TEST(FileSizeLimit, ASaveCutShortLeavesTheOldFileAndFails) {
    struct Row {
        const char* file;
        const char* kind;   // words after CODE in the SAVE paragraph
        int blocks;         // ulimit -f; 0: 8 blocks past the old file's end
        const char* old;    // the cases saved there first (the same words), or none
        const char* cases;  // the cases of the save that fails
    };
    const std::vector<Row> rows{{"o.sav", " NEW.", 100, "", "d.dat"},
                                {"o.sav", " NEW.", 100, "s.dat", "d.dat"},
                                {"o.por", " NEW. PORT.", 500, "", "d.dat"},
                                {"o.por", " NEW. PORT.", 500, "s.dat", "d.dat"},
                                {"o.sav", "", 0, "d.dat", "m.dat"},
                                {"o.sav", "", 100, "d.dat", "m.dat"},
                                {"o.por", " PORT.", 48, "s.dat", "m.dat"},
                                {"o.txt", " FORMAT IS '(10F12.2)'.", 48, "s.dat", "m.dat"},
                                {"o.txt", " FORMAT IS '(10F12.2)'.", 48, "", "m.dat"}};
    std::string data;
    for (int i = 0; i < 5000; ++i) {
        for (int j = 0; j < 10; ++j) {
            const std::string v = std::to_string(i * 10 + j);
            data += std::string(8 - v.size(), ' ') + v;
        }
        data += "\n";
    }
    for (const Row& row : rows) {
        const bool old = *row.old != 0;
        SCOPED_TRACE(std::string(row.file) + row.kind + (old ? " onto an old one" : " new"));
        testkit::TempDir dir;
        dir.put("ZOLM90.CFG", "SETRUN : 2Input  2Output 2Rmode  2Vmode  3Omode  0Unused 0Unused 0Unused\n");
        dir.put("d.dat", data);
        dir.put("s.dat", data.substr(0, 3 * 81));
        dir.put("m.dat", data.substr(0, 300 * 81));
        auto run = [&](const std::string& cases, const std::string& code, const std::string& kind, int blocks) {
            dir.put("t.inp", "/PROBLEM TITLE IS 'T'.\n/INPUT VARIABLES ARE 10. FORMAT IS '(10F8.0)'. FILE IS '" +
                                 cases + "'.\n/SAVE FILE IS '" + row.file + "'. CODE IS '" + code + "'." + kind +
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
        if (old) {
            const std::string first = *row.kind == 0 ? " NEW." : row.kind;
            ASSERT_EQ(run(row.old, "A", first, 0), 0) << testkit::read_text(dir / "out.txt");
            before = testkit::read_text(dir / row.file);
        }
        fs::remove(dir / "t.out");
        const int blocks = row.blocks > 0 ? row.blocks : static_cast<int>(before.size() / 512) + 8;
        const int rc = run(row.cases, "B", row.kind, blocks);
        const std::string console = testkit::read_text(dir / "out.txt");
        EXPECT_EQ(rc, 4) << console;
        EXPECT_NE(console.find("File too large"), std::string::npos) << console;
        const std::string after = fs::exists(dir / row.file) ? testkit::read_text(dir / row.file) : "(none)";
        EXPECT_TRUE(after == before) << "the file on disk holds " << after.size() << " bytes, it held "
                                     << before.size();
        const std::string listing = testkit::read_text(dir / "t.out");
        EXPECT_EQ(listing.find("HAS BEEN COMPLETED"), std::string::npos);
        // Where the save file itself failed, the listing says what became of
        // it: an old file is left as it was, and none is made where none was.
        if (std::string(row.cases) == "m.dat") {
            EXPECT_NE(listing.find(old ? "THE FILE ON DISK IS LEFT AS IT WAS" : "NO FILE OF THAT NAME IS MADE"),
                      std::string::npos)
                << listing;
            EXPECT_EQ(listing.find(old ? "NO FILE OF THAT NAME IS MADE" : "THE FILE ON DISK IS LEFT AS IT WAS"),
                      std::string::npos)
                << listing;
        }
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_FALSE(e.path().filename().string().starts_with(".o.")) << e.path();
    }
}

}  // namespace
