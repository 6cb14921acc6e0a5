// The chart scratch files when the system will not take them: a data file
// opened as a person opens it (the file-type choice, the name, the raw-data
// form) with the scratch folder full or under a file-size limit. The
// message names the scratch file whole and the system's reason, the
// file-type choice is offered again, and no scratch file is left.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hosts/tests/host_run.h"
#include "testkit/files.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

// One variable of 12,000 cases as raw data, and as the save file and the
// portable file a run writes of it: the 10,000 cases charted take 40 KB of
// scratch file.
struct BigData {
    std::string raw, sav, por;
};

const BigData& big_data() {
    static const BigData files = [] {
        BigData d;
        for (int i = 1; i <= 12000; ++i) d.raw += std::to_string(i % 97) + "\n";
        host_test::HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLM90.CFG", host_test::kConfig);
        h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("big.dat", d.raw);
        for (const std::string save :
             {"FILE IS 'big.por'. CODE IS BIG. PORT.", "FILE IS 'big.sav'. CODE IS BIG. NEW."}) {
            h.write("run.inp",
                    "/PROBLEM TITLE IS 'MANY'.\n/INPUT VARIABLES ARE 1. FORMAT IS FREE. FILE IS 'big.dat'.\n"
                    "/VARIABLE NAMES ARE X.\n/SAVE " +
                        save + "\n/END\n/FINISH\n");
            EXPECT_EQ(h.run(), 0) << h.console << h.read("run.out");
        }
        d.sav = testkit::read_text(h.path("big.sav"));
        d.por = testkit::read_text(h.path("big.por"));
        return d;
    }();
    return files;
}

class ChartScratchRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(scratch);
        std::ofstream(dir / "ZOLM90.CFG")
            << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nSCRPATH:" << scratch.string()
            << "/\nPLOTINI:" << (dir / "ZOLMPLOT.CFG").string() << "\n";
        fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMPLOT.CFG", dir / "ZOLMPLOT.CFG");
        ASSERT_FALSE(big_data().por.empty());
        testkit::write_text(dir / "big.dat", big_data().raw);
        testkit::write_text(dir / "big.sav", big_data().sav);
        testkit::write_text(dir / "big.por", big_data().por);
    }
    // Opens name as the kind `right` steps right of the plot file (1 port,
    // 2 save, 3 raw data), then the keys, with the run's shell limited by
    // prelude and its command put into wrap ("%s" where it goes).
    int open(int right, const std::string& name, const std::string& keys, const std::string& prelude,
             const std::string& wrap) {
        std::string k;
        for (int i = 0; i < right; ++i) k += "<Right>";
        k += "<Enter><End>";
        for (std::size_t i = 0; i < dir.string().size() + 16; ++i) k += "<Bksp>";
        testkit::ProgramRun r;
        r.dir = dir.string();
        r.command = wrap;
        r.command.replace(r.command.find("%s"), 2, testkit::shell_quote(testkit::program_path("zolmplot")));
        r.keys = k + name + "<Enter>" + keys;
        r.env = "ZOLMCFG=" + (dir / "ZOLM90.CFG").string() + " TMPDIR=" + scratch.string();
        r.unset = {"DNEWS", "ZOLM_GRAPHICS"};
        r.prelude = prelude;
        r.timeout = 60;
        r.dump_file = (dir / "dump.txt").string();
        r.console_file = (dir / "console.txt").string();
        return testkit::run_program(r);
    }
    std::string dump() const { return testkit::ScreenDump::read((dir / "dump.txt").string()).text(); }
    // The rows inside a message box (between its sides) joined by a blank:
    // a message broken over them reads as one.
    static std::string boxed(const std::string& text) {
        const std::string side = "\u2551";
        std::string out, line;
        std::istringstream rows(text);
        while (std::getline(rows, line)) {
            const std::size_t a = line.find(side), b = line.rfind(side);
            if (a == std::string::npos || b <= a) continue;
            std::string inner = line.substr(a + side.size(), b - a - side.size());
            inner.erase(0, inner.find_first_not_of(' '));
            inner.erase(inner.find_last_not_of(' ') + 1);
            if (!inner.empty()) out += (out.empty() ? "" : " ") + inner;
        }
        return out;
    }
    // The scratch folder full (testkit::on_full_folder); empty when no file
    // system can be mounted here.
    std::string full_folder() const { return testkit::on_full_folder(scratch.string()); }
    testkit::TempDir tmp{"zolmplotscratch"};
    fs::path dir = tmp.path();
    fs::path scratch = dir / "scratch";
};

// Each source, the scratch folder full or the file-size limit below the
// cases: the message names the chart scratch file and the system's reason,
// the file-type choice is back after it, and the folder holds nothing of
// the run.
TEST_F(ChartScratchRun, AFailedWriteIsNamedWithItsReason) {
    const std::string full = full_folder();
    if (full.empty()) std::printf("(no file system can be mounted here: only the file-size limit is tried)\n");
    const struct {
        const char* road;
        std::string prelude, wrap, reason;
    } roads[] = {
        // 16 KB in the shell's blocks of 512 bytes: the screen dump fits.
        {"file-size limit", "ulimit -f 32; trap '' XFSZ;", "%s", "File too large"},
        {"scratch folder full", "", full, "No space left on device"},
    };
    const struct {
        int kind;
        const char* file;
        const char* form;  // the raw-data form's answers
    } sources[] = {{1, "big.por", ""}, {2, "big.sav", ""}, {3, "big.dat", "1<Enter>12000<Enter>*<Enter>"}};
    for (const auto& road : roads) {
        if (road.wrap.empty()) continue;
        for (const auto& src : sources) {
            SCOPED_TRACE(std::string(road.road) + ": " + src.file);
            fs::remove(dir / "left.txt");
            EXPECT_EQ(open(src.kind, src.file, src.form, road.prelude, road.wrap), 3)
                << testkit::read_text(dir / "console.txt");
            // The message, longer than the message line, stands whole in a
            // box: the scratch folder's name is never shortened.
            const std::string shown = dump();
            const std::string said = boxed(shown);
            EXPECT_TRUE(said.starts_with("Cannot write the chart scratch file " + scratch.string() + "/")) << shown;
            EXPECT_NE(said.find(".TMP: " + road.reason), std::string::npos) << shown;
            EXPECT_NE(shown.find("Press any key to continue"), std::string::npos) << shown;
            // A key and the file-type choice is back.
            EXPECT_EQ(open(src.kind, src.file, std::string(src.form) + "<Wait><Enter><Wait>", road.prelude, road.wrap),
                      3)
                << testkit::read_text(dir / "console.txt");
            EXPECT_NE(dump().find("Select a file type to open"), std::string::npos) << dump();
            EXPECT_TRUE(fs::is_empty(scratch));
            if (fs::exists(dir / "left.txt")) {
                EXPECT_EQ(testkit::read_text(dir / "left.txt"), "");
            }
        }
    }
}

}  // namespace
