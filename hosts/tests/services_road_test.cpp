// Each service a group host's program reaches through the program's
// services, run through the real host on a small instruction file: the
// listing shows the service at work (a service left at its default shows
// nothing, or the wrong thing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/tests/host_run.h"
#include "platform/kit/base/tests/case_names.h"

namespace {

using namespace host_test;

const char* kServiceInput = "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.\n/VARIABLE NAMES = A, B.\n";

struct ServiceRow {
    const char* service;                 // the slot the row shows at work
    std::string instructions;            // run.inp
    std::vector<std::string> files;      // more files: name, text, name, text ...
    std::vector<std::string> shown;      // texts the listing holds
    std::vector<std::string> not_shown;  // texts it must not hold
    std::vector<std::string> made;       // files the run makes
    int code = 0;                        // the host's exit code
};

class ServicesRoad : public ::testing::TestWithParam<ServiceRow> {};

TEST_P(ServicesRoad, TheHostRunShowsTheService) {
    const ServiceRow& row = GetParam();
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLM90.CFG", kConfig);
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("run.inp", row.instructions);
    for (std::size_t i = 0; i + 1 < row.files.size(); i += 2) h.write(row.files[i], row.files[i + 1]);
    const int rc = h.run();
    const std::string out = h.normal(h.read("run.out"));
    EXPECT_EQ(rc, row.code) << row.service << "\n" << h.console << out;
    for (const std::string& s : row.shown)
        EXPECT_NE(out.find(s), std::string::npos) << row.service << ": " << s << "\n" << out;
    for (const std::string& s : row.not_shown)
        EXPECT_EQ(out.find(s), std::string::npos) << row.service << ": " << s << "\n" << out;
    for (const std::string& f : row.made) EXPECT_FALSE(h.read(f).empty()) << row.service << ": " << f;
}

INSTANTIATE_TEST_SUITE_P(
    EveryService, ServicesRoad,
    ::testing::Values(
        // The macro file the CONTROL paragraph names is read on its unit.
        ServiceRow{"macro file",
                   std::string("/CONTROL MACRO = 'mac.txt'.\n/END\n/PROBLEM TITLE IS 'MACRO'.\n") + kServiceInput +
                       "INCLUDE MYMAC\n/PRINT DATA.\n/END\n/FINISH\n",
                   {"mac.txt", "MYMAC   /TRANSFORM E = A * 3.\n"},
                   {"/TRANSFORM E = A * 3."},
                   {"IS NOT ON THE MACRO FILE"},
                   {}},
        // A macro included in a loop's body is in every copy, with the
        // loop's symbol replaced in it.
        ServiceRow{"macro file in a loop",
                   std::string("/CONTROL MACRO = 'mac.txt'.\n/END\n/PROBLEM TITLE IS 'MACRO'.\n") + kServiceInput +
                       "FOR K = 1. % INCLUDE MYMAC %\n/PRINT DATA.\n/END\n/FINISH\n",
                   {"mac.txt", "MYMAC   /TRANSFORM E|K = A * K.\n"},
                   {"/TRANSFORM E1 = A * 1."},
                   {"IS NOT ON THE MACRO FILE", "ERROR DETECTED WHEN READING", "INCLUDE MYMAC"},
                   {}},
        // The error decision of a batch run ends it after an error.
        ServiceRow{"error decision",
                   std::string("/PROBLEM TITLE IS 'BAD'.\n") + kServiceInput + "/TRANSFORM E = A + .\n/END\n/FINISH\n",
                   {},
                   {"STATEMENT IN ERROR IS SHOWN BELOW", "SEE ERROR MESSAGE ABOVE."},
                   {},
                   {},
                   4},
        // A later problem without INPUT is a subproblem, which the stand-in
        // does not allow: the stop names it.
        ServiceRow{"subproblem",
                   std::string("/PROBLEM TITLE IS 'FIRST'.\n") + kServiceInput +
                       "/END\n/PRINT LINESIZE = 80.\n/END\n/FINISH\n",
                   {},
                   {"NO INPUT PARAGRAPH WAS SPECIFIED.", "STORAGE USED IN PRECEDING SUBPROBLEM"},
                   {},
                   {},
                   4},
        // NO VALUES leaves the stated values out of the variable table.
        ServiceRow{"stated values",
                   "/PROBLEM TITLE IS 'VALUES'.\n/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.\n"
                   "/VARIABLE NAMES = A, B. MINIMUM = 1, 2.\n/PRINT NO VALUES.\n/END\n/FINISH\n",
                   {},
                   {"VALUES"},
                   {"STATED VALUES FOR", "   1  A           1.000"},
                   {}},
        // The save file's input data set and its report.
        ServiceRow{"save-file input",
                   std::string("/PROBLEM TITLE IS 'SAVE'.\n") + kServiceInput +
                       "/SAVE FILE IS 'run.sav'. NEW. CODE IS R.\n/END\n"
                       "/PROBLEM TITLE IS 'READ'.\n/INPUT FILE IS 'run.sav'. CODE IS R.\n/END\n/FINISH\n",
                   {},
                   {"INPUT ZOLM FILE\nCODE. . . IS     R", "INPUT FILE. . . <DIR>/run.sav"},
                   {},
                   {"run.sav"}}),
    kit_test::case_names([](const ServiceRow& r) { return std::string(r.service); }));

}  // namespace
