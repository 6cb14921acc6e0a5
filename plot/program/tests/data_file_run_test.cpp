// The save and portable files a statistical run writes, opened by the plot
// program as a person opens them (the file-type choice, the name, the
// Plot menu) on the headless screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hosts/tests/host_run.h"
#include "testkit/files.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

// A run of zolmgrp1 that reads a text column and two numbers for five
// cases and saves them in the file `save` (PORT: a portable file).
void write_data_file(host_test::HostRun& h, const std::string& save) {
    h.write("ZOLM90.CFG", host_test::kConfig);
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("txt.dat", "ann  152.0  45.2\nbob  160.5  52.0\ncy   149.0  41.8\ndan  171.2  66.3\neve  158.3  50.1\n");
    h.write("run.inp",
            "/PROBLEM TITLE IS 'TEXT COLUMN'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(A4,2F6.1)'. FILE IS 'txt.dat'.\n"
            "/VARIABLE NAMES ARE NAME, HEIGHT, WEIGHT.\n/SAVE " +
                save + "\n/END\n/FINISH\n");
    ASSERT_EQ(h.run(), 0) << h.console << h.read("run.out");
}

class DataFileRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir / "ZOLM90.CFG")
            << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:" << (dir / "ZOLMPLOT.CFG").string() << "\n";
        fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMPLOT.CFG", dir / "ZOLMPLOT.CFG");
        host_test::HostRun h("zolmgrp1", {"zolmza1.ovl"});
        write_data_file(h, "FILE IS 'txt.por'. CODE IS TXT. PORT.");
        write_data_file(h, "FILE IS 'txt.sav'. CODE IS TXT. NEW.");
        fs::copy_file(h.path("txt.por"), dir / "txt.por");
        fs::copy_file(h.path("txt.sav"), dir / "txt.sav");
    }
    // Opens name as the kind `right` steps right of the plot file (1 port,
    // 2 save), then the keys; the screen as the key script ran out.
    std::string open(int right, const std::string& name, const std::string& keys) {
        std::string k;
        for (int i = 0; i < right; ++i) k += "<Right>";
        k += "<Enter><End>";
        for (std::size_t i = 0; i < dir.string().size() + 16; ++i) k += "<Bksp>";
        testkit::ProgramRun r;
        r.dir = dir.string();
        r.command = testkit::shell_quote(testkit::program_path("zolmplot"));
        r.keys = k + name + "<Enter>" + keys;
        r.env = "ZOLMCFG=ZOLM90.CFG";
        r.unset = {"DNEWS", "ZOLM_GRAPHICS"};
        r.timeout = 60;
        EXPECT_EQ(testkit::run_program(r), 3);
        return testkit::ScreenDump::read((dir / "dump.txt").string()).text();
    }
    testkit::TempDir tmp{"zolmplotdata"};
    fs::path dir = tmp.path();
};

// A text variable is left out of the variable list with a note naming it;
// the numbers are charted. A portable file without its last line end
// whose last line holds all its fields is read whole, as the hosts read it.
TEST_F(DataFileRun, TextVariablesAreLeftOutWithANote) {
    {
        const std::string por = testkit::read_text(dir / "txt.por");
        ASSERT_EQ(por.back(), '\n');
        testkit::write_text(dir / "noend.por", por.substr(0, por.size() - 1));
    }
    const struct {
        int kind;
        const char* file;
    } table[] = {{1, "txt.por"}, {2, "txt.sav"}};
    for (const auto& c : table) {
        SCOPED_TRACE(c.file);
        const std::string opened = open(c.kind, c.file, "");
        EXPECT_NE(opened.find(std::string(c.file) + ": text variables left out of the charts: NAME"), std::string::npos)
            << opened;
        // The scatterplot's variable list.
        const std::string list = open(c.kind, c.file, "<F6><Down><Down><Down><Enter>");
        EXPECT_NE(list.find("HEIGHT"), std::string::npos) << list;
        EXPECT_NE(list.find("WEIGHT"), std::string::npos) << list;
        EXPECT_EQ(list.find("NAME"), std::string::npos) << list;
    }
    // Its last line end lost, the file still holds every value: it opens.
    const std::string whole = open(1, "noend.por", "");
    EXPECT_NE(whole.find("noend.por: text variables left out of the charts: NAME"), std::string::npos) << whole;
}

// A data file cut inside a case is named so, not called a file of another
// kind; the file-type choice is offered again.
TEST_F(DataFileRun, ACutFileIsNamedAsCut) {
    const std::string sav = testkit::read_text(dir / "txt.sav");
    testkit::write_text(dir / "cut.sav", sav.substr(0, 300));
    const std::string shown = open(2, "cut.sav", "");
    EXPECT_NE(shown.find("cut.sav ends inside case 5: the file is incomplete"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("is not a ZOLM SAVE file"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Select a file type to open"), std::string::npos) << shown;
}

// A data set of 12,000 cases: the save file and the portable file of it
// chart the first 10,000 alike, with the same note.
TEST_F(DataFileRun, TheFirst10000CasesAreChartedFromEitherFile) {
    host_test::HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLM90.CFG", host_test::kConfig);
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    std::string data;
    for (int i = 1; i <= 12000; ++i) data += std::to_string(i % 97) + "\n";
    h.write("big.dat", data);
    for (const std::string save : {"FILE IS 'big.por'. CODE IS BIG. PORT.", "FILE IS 'big.sav'. CODE IS BIG. NEW."}) {
        h.write("run.inp",
                "/PROBLEM TITLE IS 'MANY'.\n/INPUT VARIABLES ARE 1. FORMAT IS FREE. FILE IS 'big.dat'.\n"
                "/VARIABLE NAMES ARE X.\n/SAVE " +
                    save + "\n/END\n/FINISH\n");
        ASSERT_EQ(h.run(), 0) << h.console << h.read("run.out");
    }
    fs::copy_file(h.path("big.por"), dir / "big.por");
    fs::copy_file(h.path("big.sav"), dir / "big.sav");
    const struct {
        int kind;
        const char* file;
    } table[] = {{1, "big.por"}, {2, "big.sav"}};
    for (const auto& c : table) {
        SCOPED_TRACE(c.file);
        const std::string opened = open(c.kind, c.file, "");
        EXPECT_NE(opened.find(std::string(c.file) + ": the first 10,000 of more than 10,000 cases are charted"),
                  std::string::npos)
            << opened;
    }
}

}  // namespace
