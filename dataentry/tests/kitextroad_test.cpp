// Text that leaves ki and comes back: the text export read back by the
// import, UTF-8 text files, the port file read by a host, the command
// prompt, and a case file that holds more cases than were saved. ki runs
// whole on the headless screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dataentry/store/kidch.h"
#include "dataentry/tests/kirun.h"
#include "testkit/files.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;
using namespace zolm::ki;
using ki_test::KiRun;
using ki_test::kMakeDemo;

Variable road_var(const std::string& name, int type, int style_or_decimals = 0, int length = 8) {
    Variable v = mkvar(name, 0);
    v.type = type;
    if (type == kNumeric) v.decimals = style_or_decimals;
    else v.style = style_or_decimals;
    v.length = length;
    return v;
}

// A data file of the variables, without cases.
void road_define(const KiRun& ki, const std::string& name, std::vector<Variable> vars) {
    DataFile f;
    f.name = ki.dir / name;
    f.vars = std::move(vars);
    f.reclen = setslots(f);
    ASSERT_TRUE(putchk(f).ok);
}

// The case records of a case file of records of length reclen.
std::vector<std::string> road_cases(const KiRun& ki, const std::string& file, std::size_t reclen) {
    const std::string bytes = testkit::read_text(ki.dir / file);
    std::vector<std::string> out;
    for (std::size_t at = 0; at + reclen <= bytes.size(); at += reclen) out.push_back(bytes.substr(at, reclen));
    return out;
}

// Keyed values go out with Alt-F3 as UTF-8 with every digit and the
// year's four digits, and Alt-J reads them back into the same bytes.
TEST(TextRoads, ExportThenImportGivesBackWhatWasStored) {
    KiRun ki;
    road_define(ki, "trip",
                {road_var("weight", kNumeric, 2), road_var("born", kDate, 0), road_var("seen", kDate, 2),
                 road_var("name", kText, 0, 12)});
    EXPECT_EQ(ki.run("<Alt-O>trip<Enter>27.625<Enter>07/04/2005<Enter>07 04 2005<Enter>José<Enter><Alt-S>"
                     "<Alt-F3>trip.txt<Enter><Alt-J>y<Enter>trip.txt<Enter><Enter><Esc><Esc>"),
              0)
        << ki.boxed();
    EXPECT_EQ(testkit::read_text(ki.dir / "trip.txt"),
              "       27.625 07/04/2005 07 04 2005         Jos\xC3\xA9        \n");
    const auto cases = road_cases(ki, "trip.KIA", 9 + 9 + 9 + 13);
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[1], cases[0]);
    EXPECT_EQ(cases[0].substr(9),
              "\x02"
              "07042005\x02"
              "07042005\x02"
              "Jos\x82        ");
}

// A value is missing only when its whole token is the missing code: a
// number or a text that merely begins with the code ("-0.0005" under "-",
// "95" under "9") is read back as itself, not as missing.
TEST(TextRoads, ValuesBeginningWithTheMissingCodeReadBack) {
    const struct {
        const char* code;
        const char* number;  // keyed (nothing: missing), exported and read back
        const char* text;
        bool number_present, text_present;  // false: stored as missing
    } cases[] = {
        {"-", "-0.0005", "-note", true, true},
        {"9", "95", "9 lives", true, true},
        {"-", "", "note", false, true},
        {"9", "1", "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.number + " " + c.text);
        KiRun ki;
        std::vector<Variable> vars = {road_var("x", kNumeric, 4), road_var("t", kText, 0, 8)};
        for (Variable& v : vars) {
            v.missing_ok = 1;
            v.missing_code = c.code;
        }
        road_define(ki, "miss", vars);
        EXPECT_EQ(ki.run(std::string("<Alt-O>miss<Enter>") + c.number + "<Enter>" + c.text +
                         "<Enter><Alt-S><Alt-F3>a.txt<Enter><Alt-J>y<Enter>a.txt<Enter><Enter><Esc><Esc>"),
                  0)
            << ki.boxed();
        const auto cases_read = road_cases(ki, "miss.KIA", 9 + 9);
        ASSERT_EQ(cases_read.size(), 2u) << testkit::read_text(ki.dir / "a.txt");
        EXPECT_EQ(cases_read[0][0], c.number_present ? '\x02' : '\x01');
        EXPECT_EQ(cases_read[0][9], c.text_present ? '\x02' : '\x01');
        EXPECT_EQ(cases_read[1], cases_read[0]) << testkit::read_text(ki.dir / "a.txt");
        EXPECT_EQ(testkit::read_text(ki.dir / "errfile.txt"), "");
    }
}

// The export reads back case for case whatever its texts hold: a blank
// text (a port file's blank piece) is written as the missing code, and a
// missing code longer than its text is read whole; before, both left the
// values after them shifted into the next variables and cases.
TEST(TextRoads, BlankAndMissingTextsReadBackInTheirPlaces) {
    const char* const port =
        "   3   3T       DATA                12/15/26            19:24:59   0   0   5   4\r\n"
        "   3   1   2   3\r\n"
        "namea   nameb   n       \r\n"
        "   5   1   0  12\r\n"
        "   5 -40 -40  20\r\n"
        "   0   0   0   0\r\n"
        "(6X,A4,6X,A4,F10.1)\r\n"
        "      ab                   5.0\r\n"
        "      ef        gh         6.0\r\n";
    const struct {
        const char* name;
        const char* open;  // the keys that open (or make) the data file
        const char* exported;
    } cases[] = {
        {"blank piece", "<Alt-O>demo<Enter><Alt-F9>T.por<Enter><Enter>",
         " ab   ***           5.0\n ef   gh            6.0\n"},
        {"missing code longer than the text", "<Alt-O>short<Enter><Enter>5<Enter>M<Enter>6<Enter><Alt-S>",
         " ***            5\n M            6\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        ki.dir.put("T.por", port);
        road_define(ki, "short", {road_var("sex", kText, 0, 1), road_var("n", kNumeric)});
        EXPECT_EQ(ki.run(std::string(c.open) +
                         "<Alt-F3>a.txt<Enter><Alt-J>y<Enter>a.txt<Enter><Enter><Alt-F3>b.txt<Enter><Esc><Esc>"),
                  0)
            << ki.boxed();
        const std::string a = testkit::read_text(ki.dir / "a.txt");
        EXPECT_EQ(a, c.exported);
        EXPECT_EQ(testkit::read_text(ki.dir / "b.txt"), a + a);
        EXPECT_EQ(testkit::read_text(ki.dir / "errfile.txt"), "");
    }
}

// A number of 13 characters or more keeps a blank before it in the text
// export, so that it never runs into the value before it and Alt-J reads
// the line back into the same values; shorter ones keep their 13 columns.
TEST(TextRoads, LongNumbersAreExportedApartAndReadBack) {
    KiRun ki;
    road_define(ki, "wide", {road_var("ratio", kNumeric, 6), road_var("day", kNumeric, 6), road_var("n", kNumeric, 3)});
    EXPECT_EQ(ki.run("<Alt-O>wide<Enter>1.5<Enter>2448441<Enter>-149999999.125<Enter><Alt-S>"
                     "<Alt-F3>wide.txt<Enter><Alt-J>y<Enter>wide.txt<Enter><Enter><Esc><Esc>"),
              0)
        << ki.boxed();
    EXPECT_EQ(testkit::read_text(ki.dir / "wide.txt"), "     1.500000 2448441.000000 -149999999.125\n");
    const auto cases = road_cases(ki, "wide.KIA", 3 * 9);
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[1], cases[0]);
}

// The import reads UTF-8 (after a byte-order mark) and PC-set bytes alike;
// a date ends with its third number, so that a four-digit year is read
// whole and a text may follow on its line; the error file quotes in UTF-8.
TEST(TextRoads, ImportReadsUTF8AndDatesWithTheirWholeYear) {
    KiRun ki;
    road_define(ki, "names", {road_var("id", kNumeric), road_var("born", kDate, 0), road_var("name", kText, 0, 12)});
    ki.dir.put("in.txt",
               "\xEF\xBB\xBF"
               "1 07/04/2005 Jos\xC3\xA9 M\xC3\xBCll\n"
               "2 1/2/03 Jos\x82\n"
               "3 12/30/1989 Zo\xC3\xAB\n"
               "\xC3\xA9 01/01/2000 Ann\n");
    EXPECT_EQ(ki.run("<Alt-O>names<Enter><Alt-J>in.txt<Enter><Enter><Enter><Esc><Esc>"), 0) << ki.boxed();
    const auto cases = road_cases(ki, "names.KIA", 9 + 9 + 13);
    ASSERT_EQ(cases.size(), 4u);
    const struct {
        const char* date;
        const char* text;
    } want[] = {
        {"07042005", "Jos\x82 M\x81ll   "},
        {"01021903", "Jos\x82        "},
        {"12301989", "Zo\x89         "},
        {"01012000", "Ann         "},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].substr(10, 8), want[i].date) << i;
        EXPECT_EQ(cases[i].substr(19), want[i].text) << i;
    }
    EXPECT_EQ(cases[3][0], '\x01');  // the refused number is left empty
    EXPECT_EQ(testkit::read_text(ki.dir / "errfile.txt"),
              "Case: 4, variable: 1, variable name: id\n     Illegal number: \xC3\xA9\n1 error(s) in 4 case(s)");
}

// The description file and the printed table listing are UTF-8 as well.
TEST(TextRoads, ReportsForPeopleAreUTF8) {
    KiRun ki;
    Variable host = road_var("host", kCategory);
    for (std::string item : {"H\x93te = 1", "guest = 2"}) {
        item.resize(kItemWidth, ' ');
        host.items.push_back(item);
    }
    road_define(ki, "names", {road_var("name", kText, 0, 8), host});
    ki.dir.put("print.sh", "/bin/cat \"$1\" >> printed.txt\n");
    EXPECT_EQ(ki.run("<Alt-O>names<Enter>José<Enter>1<Enter><Alt-S><Alt-F2>desc.txt<Enter><Alt-F6>",
                     "ZOLMPRINT='/bin/sh ./print.sh'"),
              3)
        << ki.boxed();
    EXPECT_NE(testkit::read_text(ki.dir / "desc.txt").find("               H\xC3\xB4te       1 "), std::string::npos)
        << testkit::read_text(ki.dir / "desc.txt");
    EXPECT_NE(testkit::read_text(ki.dir / "printed.txt").find("      1 Jos\xC3\xA9     H\xC3\xB4te"), std::string::npos)
        << testkit::read_text(ki.dir / "printed.txt");
}

// A host's run of the port file ki wrote in its directory: the input
// paragraph reads it by its CODE and the data are listed (and saved by
// the SAVE paragraph given). The exit code; the listing in out.
int host_reads(const KiRun& ki, const std::string& port, const std::string& code, std::string& out,
               const std::string& save = "") {
    for (const char* p : {"zolmgrp1", "zolmxd1.ovl"})
        if (!fs::exists(ki.dir / p)) fs::copy_file(testkit::program_path(p), ki.dir / p);
    ki.dir.put("ZOLM90.CFG", "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\n");
    ki.dir.put("ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    ki.dir.put("run.inp", "/PROBLEM TITLE IS 'KI PORT'.\n/INPUT FILE IS '" + port + "'. CODE IS " + code +
                              ". PORT.\n/PRINT DATA.\n" + save + "/END\n/FINISH\n");
    testkit::ProgramRun host;
    host.dir = ki.dir.path();
    host.command = "./zolmgrp1";
    host.unset = {"DNEWS", "ZOLMCFG"};
    host.piped = true;
    host.keys_file = "";
    host.dump_file = "";
    host.console_file = "console.txt";
    const int rc = testkit::run_program(host);
    out = testkit::read_text(ki.dir / "run.out") + testkit::read_text(ki.dir / "console.txt");
    return rc;
}

// ki's port file read by a host: the year of a date is listed whole.
TEST(TextRoads, PortFileYearIsListedWholeByTheHost) {
    KiRun ki;
    road_define(ki, "dates", {road_var("id", kNumeric), road_var("born", kDate, 0)});
    ASSERT_EQ(ki.run("<Alt-O>dates<Enter>1<Enter>07/04/2005<Enter>2<Enter>12/30/1989<Enter><Alt-S>"
                     "<Alt-F4>dates.por<Enter><Enter><Esc><Esc>"),
              0)
        << ki.boxed();
    std::string out;
    ASSERT_EQ(host_reads(ki, "dates.por", "DATES", out), 0) << out;
    EXPECT_NE(out.find("\n    1          1  7  4 2005 "), std::string::npos) << out;
    EXPECT_NE(out.find("\n    2          2 12 30 1989 "), std::string::npos) << out;
}

// Numbers wider than the other programs' fields take (limits of 24
// digits), or smaller than a fixed field shows, go into the port file in
// exponent form, which a host reads, each value within single precision.
TEST(TextRoads, PortFileNumbersOfAnySizeAreReadByTheHost) {
    KiRun ki;
    Variable big = road_var("big", kNumeric, 1);
    big.maximum = 999999999999999999999999.0;
    big.minimum = -999999999999999999999999.0;
    big.width = 30;
    road_define(ki, "big", {road_var("id", kNumeric), big});
    const struct {
        const char* keyed;
        float want;
    } cases[] = {{"1000000000000000000000", 1e21f},
                 {"-10000000000000000000", -1e19f},
                 {"123.456", 123.456f},
                 {"0.00000000000555", 5.55e-12f}};
    std::string keys = "<Alt-O>big<Enter>";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        keys += std::to_string(i + 1) + "<Enter>" + cases[i].keyed + "<Enter>";
    ASSERT_EQ(ki.run(keys + "<Alt-S><Alt-F4>big.por<Enter><Enter><Esc><Esc>"), 0) << ki.boxed();
    // The host saves what it read with every digit it keeps.
    std::string out;
    ASSERT_EQ(
        host_reads(ki, "big.por", "big", out, "/SAVE FILE IS 'read.dat'. NEW. CODE IS R. FORMAT IS '(2E16.8)'.\n"), 0)
        << testkit::read_text(ki.dir / "big.por") << out;
    // Its cases follow the description, after the format line.
    const std::string saved = testkit::read_text(ki.dir / "read.dat");
    const auto data = saved.find("(2E16.8)");
    ASSERT_NE(data, std::string::npos) << saved;
    std::istringstream read(saved.substr(data + 8));
    for (const auto& c : cases) {
        float id = 0, value = 0;
        ASSERT_TRUE(read >> id >> value) << c.keyed << "\n" << saved;
        EXPECT_EQ(value, c.want) << c.keyed;
    }
}

// Access DOS reads its lines from ki's own keys; print takes a quoted name
// with blanks and says why a file cannot be printed.
TEST(TextRoads, AccessDosTakesItsLinesFromTheKeys) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    ki.dir.put("sp ace.txt", "spaced out\n");
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-D>print \"sp ace.txt\"<Enter>print \"no such.txt\"<Enter>"
                     "print sp ace.txt<Enter>exit<Enter><Alt-F3>all.txt<Enter><Esc><Esc>"),
              0)
        << ki.boxed();
    const std::string shown = testkit::read_text(ki.dir / "out.txt");
    EXPECT_NE(shown.find("fopen failed. \"no such.txt\": No such file or directory\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("fopen failed. \"sp\": No such file or directory\n"), std::string::npos) << shown;
    // No print command: the copy is kept in the temporary directory.
    std::vector<std::string> copies;
    for (const auto& name : ki.temp_files())
        if (name.starts_with("zolm-prn-")) copies.push_back(testkit::read_text(ki.dir / ("tmp/" + name)));
    EXPECT_EQ(copies, std::vector<std::string>{"spaced out\n"});
    // Back in the session: the export after "exit" ran.
    EXPECT_EQ(testkit::read_text(ki.dir / "all.txt"),
              "           30            5\n           41            7\n           52            9\n");
}

// A case file that holds more cases than were saved with its definition
// file is told and opened read-only, as one that holds fewer.
TEST(TextRoads, ACaseFileLongerThanItsDefinitionsSayIsTold) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    fs::resize_file(ki.dir / "demo.KIA", 5 * 18);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
    EXPECT_NE(ki.boxed().find("demo.KIA holds 5 cases, but demo.DCH was saved with 3: the file is opened read-only."),
              std::string::npos)
        << ki.boxed();
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>xn<Enter><Alt-S>"), 3);
    EXPECT_NE(ki.boxed().find("the file is read-only."), std::string::npos) << ki.boxed();
    EXPECT_EQ(fs::file_size(ki.dir / "demo.KIA"), 5u * 18);
    // Chosen: the file goes on with its five cases and says so no more.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>xy<Enter><Alt-S><Esc><Esc>"), 0) << ki.boxed();
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
    EXPECT_FALSE(ki.shows("was saved with")) << ki.boxed();
}

}  // namespace
