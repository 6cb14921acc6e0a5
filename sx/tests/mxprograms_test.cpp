/*
 * Tests the program directory scan, MXONLINE's console report, the program list text and
 * MXPGMLST's checking and picking, each over a temporary directory of empty files made by
 * TempFiles. The scan tests call scan_program_directory directly. MXONLINE and MXPGMLST read the
 * directory through PGMPATH, which the tests set with a trailing separator. The ProgramPick
 * fixture drives MXPGMLST with scripted keys through the SxScreenTest backend. Its tests check the
 * returned code, status and group, and the screen captured at each key wait.
 */
#include "sx/programs/mxprograms.h"

#include <vector>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/run/pcconsole.h"
#include "sx/tests/sx_test_util.h"

namespace sx_test {
namespace {

// Turns each 3-character entry into a string, so a failed comparison prints readable codes.
std::vector<std::string> entries(const ProgramScan& s) {
    std::vector<std::string> out;
    for (const InstalledEntry& e : s.table) out.emplace_back(e.data(), 3);
    return out;
}

TEST(ProgramScan, TableOverAProgramDirectory) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        int capacity;
        int count;
        std::vector<std::string> table;
    };
    // In the first case only ZA1 and XA4 have hosts (groups 1 and 4); YB5 has no host 5, AB9's
    // digit is outside 1..8, and the cfg and data-manager files are not program files. count
    // follows MXONLINE, so the last case expects -1 with an empty table.
    const Case cases[] = {
        // Hosts installed without a type or with ".EXE", program files in any
        // case; a program whose host is missing, a group digit outside 1..8
        // and the data-manager's own names are left out.
        {"hosts and program files",
         {"zolmgrp1", "ZOLMGRP4.EXE", "zolmgrp1.cfg", "zolmdmpc", "zolmza1.ovl", "ZolmXA4.OVL", "zolmyb5.ovl",
          "zolmab9.ovl", "zolmdmpc1.ovl"},
         45,
         2,
         {"XA4", "ZA1"}},
        {"a code in two groups", {"zolmgrp1", "zolmgrp2", "zolmza2.ovl", "zolmza1.ovl"}, 45, 2, {"ZA1", "ZA2"}},
        {"more than the capacity", {"zolmgrp1", "zolmza1.ovl", "zolmxd1.ovl", "zolmxa1.ovl"}, 2, 2, {"XA1", "XD1"}},
        {"no host", {"zolmza1.ovl", "zolmdmpc", "zolmgrp"}, 45, 0, {}},
        {"no program file", {"zolmgrp1", "zolmgrp2.exe"}, 45, 0, {}},
        {"a program file without code and group", {"zolmgrp1", "zolmza1.ovl", "zolm1.ovl"}, 45, -1, {}},
    };
    for (const Case& c : cases) {
        TempFiles t(c.files);
        // The scan appends its patterns straight to dir, so the separator has to be there.
        const ProgramScan scan = scan_program_directory(t.dir + "/", c.capacity);
        EXPECT_EQ(scan.count, c.count) << c.what;
        EXPECT_EQ(entries(scan), c.table) << c.what;
    }
}

TEST(ProgramScan, BadProgramFileIsReportedOnTheConsole) {
    // Resetting before and after keeps this test's PGMPATH and console hooks from reaching other
    // tests.
    reset_library();
    TempFiles t({"zolmgrp1", "zolmza1.ovl", "zolm1.ovl"});
    put_text(pcstuff().PGMPATH, t.dir + "/");
    std::vector<std::string> lines;
    int waits = 0;
    services().console.line = [&](std::string_view s) { lines.emplace_back(s); };
    services().runtime.wait_key = [&] { ++waits; };
    std::array<InstalledEntry, 45> table{};
    // Preset to 7, so the -1 is seen to come from MXONLINE.
    std::int16_t count = 7;
    MXONLINE(table, 45, count);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"ZOLMPATH =" + t.dir + "/ZOLM???.OVL", "FILFND  =zolm1.ovl", "NF1,NF2 = 3 5",
                                        "---- Fatal ZOLM Error ----", "Press any key to continue..."}));
    EXPECT_EQ(waits, 1);
    reset_library();
}

TEST(ProgramList, CatalogueTextWithNothingInstalled) {
    // groups has one entry per line, all 0 since no line shows an installed program.
    const ProgramList list = build_program_list({}, 2, "  ");
    std::string text;
    for (const std::string& l : list.lines) text += l + "\n";
    EXPECT_EQ(text, read_text_file(std::string(ZOLM_TEST_DATA) + "/program_list_none.txt"));
    EXPECT_EQ(list.groups, std::vector<int>(49, 0));
    EXPECT_EQ(program_catalog().size(), 45u);
}

TEST(ProgramList, InstalledProgramsFirstOnceEachWithTheFirstGroup) {
    const std::vector<InstalledEntry> installed = {{'X', 'D', '3'}, {'Z', 'A', '2'}, {'Z', 'A', '1'}};
    const ProgramList two = build_program_list(installed, 2, "XD");
    ASSERT_EQ(two.lines.size(), 2u + 2u + 3u + 43u);
    EXPECT_EQ(two.lines[0], " ZOLM Programs Currently Loaded");
    EXPECT_EQ(two.lines[1], "");
    EXPECT_EQ(two.lines[2], "ZA  Simple Data Description");  // catalogue order
    EXPECT_EQ(two.lines[3], "XD  Detailed Data Description, including Frequencies");
    EXPECT_EQ(two.groups[2], 2);
    EXPECT_EQ(two.groups[3], 3);
    EXPECT_EQ(two.highlight, 4);
    EXPECT_EQ(two.lines[5], " ZOLM Programs NOT Currently Loaded");
    EXPECT_EQ(two.lines[7], "XA  ZOLM Data Manager: File merge, join, restructure, etc.");
    EXPECT_EQ(two.groups[7], 0);

    // Mode 3 lists installed programs only: 2 heading lines plus ZA and XD. QQ is not listed, so
    // highlight keeps its default 3.
    const ProgramList three = build_program_list(installed, 3, "QQ");
    EXPECT_EQ(three.lines.size(), 4u);
    EXPECT_EQ(three.highlight, 3);

    // Every program installed: no "NOT Currently Loaded" part.
    std::vector<InstalledEntry> all;
    // With all 45 installed, only the 2 heading lines and 45 programs remain, 47 lines.
    for (const CatalogEntry& e : program_catalog()) all.push_back({e.code[0], e.code[1], '1'});
    EXPECT_EQ(build_program_list(all, 2, "").lines.size(), 47u);
}

class ProgramPick : public SxScreenTest {
protected:
    // The base SetUp comes first so the windows are defined on the screen the test binds. ZA and
    // XD are installed in group 1.
    void SetUp() override {
        SxScreenTest::SetUp();
        sx_define_windows();
        sxscreen().Jcontext = 4;  // the menu: the list starts below row ULrow
        put_text(pcstuff().PGMPATH, files.dir + "/");
    }
    TempFiles files{{"zolmgrp1", "zolmza1.ovl", "zolmxd1.ovl"}};
};

TEST_F(ProgramPick, CheckingATypedCode) {
    struct Case {
        const char* code;
        std::int16_t status, group;
        const char* after;
    };
    // XD is installed, giving status 2 and group 1. YB is in the catalogue but not installed:
    // status 2, group 0. QQ is not a catalogue code: status 1, with the code blanked. group starts
    // at 9 so each value is seen to be set.
    for (const Case& c : {Case{"XD", 2, 1, "XD"}, Case{"YB", 2, 0, "YB"}, Case{"QQ", 1, 0, "  "}}) {
        std::string code = c.code;
        std::int16_t group = 9, status = 0;
        MXPGMLST(code, group, 1, "", status);
        EXPECT_EQ(status, c.status) << c.code;
        EXPECT_EQ(group, c.group) << c.code;
        EXPECT_EQ(code, c.after) << c.code;
    }
    // Columns 0..23 of row 0 hold the start of the message left for QQ.
    EXPECT_EQ(row(0, 0, 23), " Invalid Program Name: Q");
}

TEST_F(ProgramPick, ChoosingFromTheList) {
    struct Case {
        const char* keys;
        const char* code;
        std::int16_t status, group;
    };
    // The list opens on the first installed program (or the given one);
    // a program not installed gives group 0.
    for (const Case& c : {Case{"<Down><Enter>", "XD", 2, 1}, Case{"<Enter>", "ZA", 2, 1}, Case{"<Esc>", "  ", 1, 0},
                          Case{"<Up><Enter>", "ZG", 2, 0}}) {
        // Up from ZA, the first line, ends on ZG, which is not installed and so gives group 0. Esc
        // gives status 1 and a blank code. left() of 0 shows every scripted key was read.
        start(c.keys);
        std::string code = "ZA";
        std::int16_t group = 9, status = 0;
        MXPGMLST(code, group, 2, "Select Program to Run", status);
        EXPECT_EQ(code, c.code) << c.keys;
        EXPECT_EQ(status, c.status) << c.keys;
        EXPECT_EQ(group, c.group) << c.keys;
        EXPECT_EQ(backend->left(), 0u) << c.keys;
    }
    // The title heads the list.
    ASSERT_FALSE(backend->waits.empty());
    // The screen at the first key wait: the frame corner on row 2, the title on row 3 and the
    // loaded heading on row 4.
    const kit::CellBuffer& shown = backend->waits.front();
    EXPECT_EQ(row_text(shown, 2, 5, 6), "\xDA\xC4");  // the frame's corner
    EXPECT_EQ(row_text(shown, 3, 30, 50), "Select Program to Run");
    EXPECT_EQ(row_text(shown, 4, 25, 54), "ZOLM Programs Currently Loaded");
}

// Ctrl-Home and Ctrl-PgUp go to the list's first program, Ctrl-End and
// Ctrl-PgDn to its last, which the list scrolls into view.
TEST_F(ProgramPick, ControlKeysGoToTheFirstAndTheLastProgram) {
    // ZA and XD are installed: they come first in catalogue order, the
    // programs not installed after them.
    std::string first, last;
    // The expected ends follow the list's order: the first installed program in catalogue order,
    // and the last catalogue program not installed.
    for (const CatalogEntry& e : program_catalog()) {
        const bool installed = e.code == "ZA" || e.code == "XD";
        if (installed && first.empty()) first = e.code;
        if (!installed) last = e.code;
    }
    struct Case {
        const char* keys;
        std::string code;
    };
    for (const Case& c : {Case{"<Ctrl-End><Enter>", last}, Case{"<Ctrl-PgDn><Enter>", last},
                          Case{"<Down><Ctrl-Home><Enter>", first}, Case{"<Ctrl-End><Ctrl-PgUp><Enter>", first}}) {
        start(c.keys);
        std::string code = "XD";
        std::int16_t group = 9, status = 0;
        MXPGMLST(code, group, 2, "Select Program to Run", status);
        EXPECT_EQ(code, c.code) << c.keys;
        EXPECT_EQ(status, 2) << c.keys;
        EXPECT_EQ(backend->left(), 0u) << c.keys;
        // The chosen program's row is highlighted where ENTER was read.
        const kit::CellBuffer& shown = backend->waits.back();
        int highlighted = -1;
        for (int r = 0; r < 25; ++r)
            if (row_text(shown, r, 7, 8) == c.code && shown.at(r, 7).attr != shown.at(r, 5).attr) highlighted = r;
        EXPECT_GE(highlighted, 0) << c.keys;
    }
}

TEST_F(ProgramPick, NothingInstalledInModeThree) {
    // A missing directory means nothing is installed. No keys are scripted, and mode 3 still ends
    // with status 2 and group 0.
    put_text(pcstuff().PGMPATH, "/nonexistent/");
    std::string code = "ZA";
    std::int16_t group = 9, status = 0;
    MXPGMLST(code, group, 3, "Help for which Program?", status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(group, 0);
}

}  // namespace
}  // namespace sx_test
