// The host executables run whole, each in a temporary program directory that
// holds a copy of the host, the program files it needs, a configuration
// file and a start-up file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class HostRun {
public:
    HostRun(const std::string& host, const std::vector<std::string>& programs) {
        char tmpl[] = "/tmp/zolmrunXXXXXX";
        dir_ = mkdtemp(tmpl);
        const fs::path bin = ZOLM_BIN_DIR;
        fs::copy_file(bin / host, dir_ / host);
        for (const auto& p : programs) fs::copy_file(bin / p, dir_ / p);
        host_ = host;
        write("run.dat", "   1   2\n   3   5\n   4   4\n");
    }
    ~HostRun() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    HostRun(const HostRun&) = delete;
    HostRun& operator=(const HostRun&) = delete;

    void write(const std::string& name, const std::string& text) const { spit(dir_ / name, text); }
    std::string read(const std::string& name) const { return slurp(dir_ / name); }

    // Runs the host; returns its exit code, keeps its console output.
    int run(const std::string& args = "", const std::string& env = "") {
        // The console goes through a pipe, as it does to a terminal.
        const std::string cmd = "cd '" + dir_.string() + "' && (env -u DNEWS -u ZOLMCFG ZOLM_SCREEN=headless " + env +
                                " ./" + host_ + " " + args + " 2>&1 < /dev/null; echo $? > rc.txt) | cat > console.txt";
        const int rc = std::system(cmd.c_str());
        console = read("console.txt");
        if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) return -1;
        return std::stoi("0" + read("rc.txt"));
    }

    // Text with the directory and the clock readings replaced by markers.
    std::string normal(std::string text) const {
        const std::string d = dir_.string() + "/";
        for (auto at = text.find(d); at != std::string::npos; at = text.find(d)) text.replace(at, d.size(), "<DIR>/");
        return std::regex_replace(text, std::regex("Date: \\d\\d/\\d\\d/\\d\\d  at \\d\\d:\\d\\d:\\d\\d"),
                                  "Date: MM/DD/YY  at HH:MM:SS");
    }

    std::string console;

private:
    fs::path dir_;
    std::string host_;
};

const char* kConfig = "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\n";
// A valid problem needs its INPUT paragraph.
#define ZOLM_INPUT "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.\n/VARIABLE NAMES = X, Y.\n"
const char* kProblem = "/PROBLEM TITLE IS 'ONE'.\n" ZOLM_INPUT "/END\n/FINISH\n";

TEST(HostRun, Group1ListingMatchesTheGoldenFile) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLM90.CFG", kConfig);
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("run.inp", "/PROBLEM TITLE IS 'FIRST'.\n" ZOLM_INPUT "/END\n/PROBLEM TITLE IS 'SECOND'.\n" ZOLM_INPUT
                        "/END\n/FINISH\n");
    EXPECT_EQ(h.run(), 0);
    const fs::path path = fs::path(ZOLM_TEST_DATA) / "zolmgrp1_run.golden";
    if (const char* u = std::getenv("ZOLM_UPDATE_GOLDEN"); u && *u == '1') spit(path, h.normal(h.read("run.out")));
    const std::string golden = slurp(path);
    EXPECT_EQ(h.normal(h.read("run.out")), golden);
    // The tee showed the same lines on the screen.
    EXPECT_EQ(h.normal(h.console), golden);
}

TEST(HostRun, StopsOfTheProgramGiveTheExitCode) {
    struct Case {
        const char* instructions;
        int code;
    };
    // FINISH and the end of the instructions stop in order; instructions
    // without an END paragraph stop the run after the error.
    for (const Case& c : {Case{"/PROBLEM\n" ZOLM_INPUT "/END\n/FINISH\n", 0}, Case{"/PROBLEM\n" ZOLM_INPUT "/END\n", 0},
                          Case{"/PROBLEM TITLE IS 'X'.\n", 4}}) {
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLMINIT.INI", "ZA01G02R03V01M00E01D\nrun.inp\nrun.out\n");
        h.write("run.inp", c.instructions);
        EXPECT_EQ(h.run(), c.code) << c.instructions;
        EXPECT_NE(h.read("run.out").find("PROGRAM TERMINATED"), std::string::npos);
    }
}

TEST(HostRun, BadStartupFileStopsWithExitCode4) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    EXPECT_EQ(h.run(), 4);
    EXPECT_EQ(h.console,
              "\nUnexpected Fatal error Open/Read  program startup file: ZOLMINIT.INI\n"
              "Press any key to continue ...\n"
              " Bad or missing initialization file: ZOLMINIT.INI\n"
              "  \n"
              " Usage:\n"
              "   ZOLM xx {{IN=}inputfile} {{OUT=}outputfile} {/B|/I|/Q} {/N}\n");
}

TEST(HostRun, UnknownCodeStopsWithExitCode4) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLMINIT.INI", "QQ01G02R02V01M00E01D\n \nNUL\n");
    EXPECT_EQ(h.run(), 4);
    EXPECT_EQ(h.console,
              "     ZOLM Program Output File: <none> \n\n     ...\n"
              " Program Bug: ZOLMGRP1 cannot run program QQ\n");
}

TEST(HostRun, LowerCaseCodeRunsInGroupOneOnly) {
    {
        HostRun h("zolmgrp1", {"zolmxk1.ovl"});
        h.write("ZOLMINIT.INI", "xk01G02R03V01M00E01D\nrun.inp\nout.lst\n");
        h.write("run.inp", kProblem);
        EXPECT_EQ(h.run(), 0);
        EXPECT_NE(h.read("out.lst").find("PROGRAM xk IS A STAND-IN"), std::string::npos);
    }
    {
        HostRun h("zolmgrp3", {"zolmyu3.ovl"});
        h.write("ZOLMINIT.INI", "yu03G02R03V01M00E01D\n \nout.lst\n");
        EXPECT_EQ(h.run(), 4);
        EXPECT_NE(h.console.find(" Program Bug: ZOLMGRP3 cannot run program yu\n"), std::string::npos);
    }
}

TEST(HostRun, EveryHostRunsItsProgramFiles) {
    struct Case {
        const char* host;
        const char* code;
        const char* file;
    };
    const Case cases[] = {{"zolmgrp2", "YS", "zolmys2.ovl"}, {"zolmgrp4", "XA", "zolmxa4.ovl"},
                          {"zolmgrp5", "XB", "zolmxb5.ovl"}, {"zolmgrp6", "YE", "zolmye6.ovl"},
                          {"zolmgrp7", "YD", "zolmyd7.ovl"}, {"zolmgrp8", "YB", "zolmyb8.ovl"},
                          {"zolmdmpc", "XA", "zolmdmpc1.ovl"}};
    for (const auto& c : cases) {
        HostRun h(c.host, {c.file});
        h.write("ZOLMINIT.INI", std::string(c.code) + "04G02R03V01M00E01D\nrun.inp\nout.lst\n");
        h.write("run.inp", kProblem);
        EXPECT_EQ(h.run(), 0) << c.host << h.console;
        EXPECT_NE(h.read("out.lst").find("PROGRAM " + std::string(c.code) + " IS A STAND-IN"), std::string::npos)
            << c.host;
    }
}

TEST(HostRun, MissingProgramFileStopsWithExitCode4) {
    HostRun h("zolmgrp2", {});
    h.write("ZOLMINIT.INI", "XL02G02R03V01M00E01D\n \nout.lst\n");
    EXPECT_EQ(h.run(), 4);
    EXPECT_NE(h.console.find("ZOLMXL2.OVL"), std::string::npos) << h.console;
}

TEST(HostRun, DebugSwitchDumpsTheSettings) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLMINIT.INI", "ZA01G02R03V01M00E01D\n \nout.lst\n");
    EXPECT_EQ(h.run("/d"), 0);
    EXPECT_NE(h.console.find(" /PCSTUFF/ Common Block (built 04/09/91):"), std::string::npos);
    EXPECT_NE(h.console.find(" After PCinifil()...\n"), std::string::npos);
    EXPECT_NE(h.console.find(" In PCsetups()...\n"), std::string::npos);
    EXPECT_NE(h.read("out.lst").find("IBSIZE RETURNED LENGTH =  16300"), std::string::npos);
}

TEST(HostRun, LargerOfFileAndCommandLineLevelsHolds) {
    struct Case {
        const char* args;
        const char* level;
        bool dumps;
    };
    for (const Case& c : {Case{"/t", "04", true}, Case{"/D/t", "01", false}, Case{"", "01", false},
                          Case{"/T", "03", true}}) {
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLMINIT.INI", std::string("ZA01G02R03V01M00E") + c.level + "D\n \nout.lst\n");
        EXPECT_EQ(h.run(c.args), 0);
        EXPECT_EQ(h.console.find(" After PCinifil()...\n") != std::string::npos, c.dumps) << c.args << c.level;
        // The level survives the program's own set-up.
        EXPECT_EQ(h.read("out.lst").find("IBSIZE RETURNED LENGTH") != std::string::npos, c.dumps);
    }
}

TEST(HostRun, OutputFileThatCannotBeOpenedStopsWithExitCode4) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLMINIT.INI", "ZA01G02R03V01M00E01D\n \nnodir/out.lst\n");
    EXPECT_EQ(h.run(), 4);
    EXPECT_EQ(h.console,
              " Output File cannot be opened: nodir/out.lst\n"
              " Fatal ZOLM Initialization Error in PCSETUPS.\n"
              " Press any key to continue ...\n");
}

}  // namespace

// One problem saves its cases, the next reads them back by CODE: the case
// listing and the statistics of the two problems are the same, for the
// package's own save file and for its portable file.
TEST(HostRun, SavedCasesReadBackTheSame) {
    for (const std::string form : {"", " PORT."}) {
        HostRun h("zolmgrp1", {"zolmxd1.ovl"});
        h.write("ZOLM90.CFG", kConfig);
        h.write("ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("pupils.dat", slurp(fs::path(ZOLM_TEST_DATA) / "pupils.dat"));
        h.write("run.inp",
                "/PROBLEM TITLE IS 'SAVE'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. FILE IS 'pupils.dat'.\n"
                "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n/SAVE FILE IS 'pupils.sav'. CODE IS PUPILS. NEW." +
                    form + "\n/END\n/PROBLEM TITLE IS 'READ'.\n/INPUT FILE IS 'pupils.sav'. CODE IS PUPILS." + form +
                    "\n/END\n/FINISH\n");
        ASSERT_EQ(h.run(), 0) << form;
        const std::string out = h.read("run.out");
        // The rows of the case listing and of the statistics table.
        std::vector<std::string> rows;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (std::regex_match(line, std::regex(" +[0-9]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ *")) ||
                std::regex_search(line, std::regex("^ +[123] (SEX|HEIGHT|WEIGHT) +12 ")))
                rows.push_back(line);
        ASSERT_EQ(rows.size(), 2u * 13u) << form << "\n" << out;
        for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(rows[i], rows[i + 13]) << form;
        EXPECT_NE(out.find("CODE. . . IS     PUPILS"), std::string::npos);
    }
}
