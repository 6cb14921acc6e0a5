// Interactive runs of a group host on the headless screen: instructions
// written in the editor and run, the editor left with Quit, and the switch
// to another program through "Run Analysis".
#include <gtest/gtest.h>

#include <string>

#include "hosts/tests/host_run.h"

namespace {

using namespace host_test;

// Types text into the editor, one line at a time, and runs it. Writing
// the run file looks for Escape after each line, which takes a key typed
// ahead each time: a blank per line stands in for those.
std::string typed_and_run(const std::vector<std::string>& lines) {
    std::string keys;
    for (const std::string& l : lines) keys += l + "<Enter>";
    keys += "<F6>";
    for (std::size_t i = 0; i < lines.size(); ++i) keys += "<Space>";
    return keys;
}

const std::vector<std::string> kEdited = {"/PROBLEM TITLE IS 'EDITED'.",
                                          "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.",
                                          "/VARIABLE NAMES = X, Y.", "/END"};

// An interactive run of ZA with the editor: the start-up file as the
// launcher writes it for MENUMODE menu and EDITMODE 1, output to output.
struct EditorRun : HostRun {
    EditorRun(int menu, const std::string& output, const std::vector<std::string>& programs = {"zolmza1.ovl"})
        : HostRun("zolmgrp1", programs) {
        write("ZOLM90.CFG", kConfig);
        write("ZOLMINIT.INI", "ZA01G01R02V0" + std::to_string(menu) + "M01E01D\n \n" + output + "\n");
    }
    int run_keys(const std::string& keys) {
        write("keys.txt", keys);
        return run("", "ZOLM_KEYS=keys.txt ZOLM_SCREEN_DUMP=dump.txt");
    }
};

// RUN hands the text to the loader, which runs it; the editor comes back
// for the next problem and QUIT ends the run with 0. The listing says where
// the output is appended unless the output is NUL.
TEST(InteractiveRun, EditorRunThenQuit) {
    struct Case {
        const char* output;
        bool appended_line;
    };
    for (const Case c : {Case{"run.out", true}, Case{"NUL", false}}) {
        EditorRun h(1, c.output);
        EXPECT_EQ(h.run_keys(typed_and_run(kEdited) + "<F7>n"), 0) << c.output << h.console;
        const std::string listing = std::string(c.output) == "NUL" ? h.console : h.read("run.out");
        EXPECT_NE(listing.find("NUMBER OF CASES READ. . . . . . . . . . . . . .       3"), std::string::npos);
        EXPECT_EQ(listing.find("\n--- Following output appended to run.out ---\n") != std::string::npos,
                  c.appended_line)
            << listing;
        EXPECT_EQ(listing.find("Following output appended"), listing.rfind("Following output appended"));
    }
}

// With MENUMODE 0 "Run Analysis" offers the installed programs: choosing
// XB (installed in group 5) writes the start-up file for XB's own host and
// ends with 10 + 5, over the sign-on panel; that host then runs the run
// file as its first problem.
TEST(InteractiveRun, RunAnalysisStartsTheChosenProgramsHost) {
    EditorRun h(0, "run.out", {"zolmza1.ovl", "zolmxb5.ovl", "zolmgrp5"});
    std::string keys = typed_and_run(kEdited);
    keys.insert(keys.find("<F6>") + 4, "<Up><Enter>");  // XB stands above ZA in the list
    EXPECT_EQ(h.run_keys(keys), 15) << h.console;
    EXPECT_EQ(h.read("ZOLMINIT.INI"), "XB05G01R02V00M02E01D\n \nrun.out\n");
    EXPECT_NE(h.read("dump.txt").find("Running XB ..."), std::string::npos) << h.read("dump.txt");
    EXPECT_EQ(h.read("ZOLMRUN&.TMP"), kEdited[0] + "\n" + kEdited[1] + "\n" + kEdited[2] + "\n" + kEdited[3] + "\n");

    h.switch_host("zolmgrp5");
    EXPECT_EQ(h.run_keys("<F7>n"), 0) << h.console;
    const std::string listing = h.read("run.out");
    const auto xb = listing.find("ZOLMXB - STAND-IN FOR PROGRAM XB");
    ASSERT_NE(xb, std::string::npos) << listing;
    EXPECT_NE(listing.find("NUMBER OF CASES READ. . . . . . . . . . . . . .       3", xb), std::string::npos)
        << listing;
}

}  // namespace
