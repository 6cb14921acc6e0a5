// The reduced data-manager host zolmdmpc (and program XA of the group-4
// host) as the converter runs it: conversions among the package's portable
// and save files, SPSS portable files and SAS transport files, read back by
// the package and by outside readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "convert/spssport/spssport.h"
#include "flib/casedata/files/record_channel.h"
#include "hosts/tests/host_run.h"
#include "platform/kit/files/bytesource.h"

namespace {

using namespace host_test;

// The rows of the statistics table of the problems of a run.
std::vector<std::string> statistics_rows(const std::string& out) {
    std::vector<std::string> rows;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, std::regex("^ +[123] (SEX|HEIGHT|WEIGHT) +12 "))) rows.push_back(line);
    return rows;
}

// A portable file written by the package goes through the data manager to
// a save file and back to a portable file: the save file's cases give the
// same statistics as the original's, and the portable file comes back
// byte for byte.
TEST(DataManagerRun, PortableToSaveFileAndBack) {
    DataStepRun d;
    const std::string names = "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n/END\n";
    d.write("run.inp",
            "/PROBLEM TITLE IS 'SAVE'.\n"
            "/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. FILE IS 'pupils.dat'.\n"
            "/SAVE FILE IS 'a.por'. NEW. CODE IS PUPILS. PORT.\n" +
                names + "/FINISH\n");
    ASSERT_EQ(d.run(), 0);
    for (const char* host : {"zolmdmpc", "zolmgrp4"}) {
        DataManagerRun x(host, std::string(host) == "zolmdmpc" ? "zolmdmpc1.ovl" : "zolmxa4.ovl");
        x.write("A.POR", d.read("a.por"));
        // The converter's exact form: the code field quoted with its blanks.
        ASSERT_EQ(x.convert("'A.POR'. PORT. CODE IS 'PUPILS  '.", "'B.SAV'. CODE = B."), 0)
            << host << x.console << x.read("ZOLMTRAX.OUT");
        ASSERT_EQ(x.convert("'B.SAV'. CODE IS 'B       '.", "'C.POR'. PORT. CODE = PUPILS  ."), 0)
            << host << x.console << x.read("ZOLMTRAX.OUT");
        const std::string out = x.read("ZOLMTRAX.OUT");
        EXPECT_NE(out.find("12 CASES CONVERTED."), std::string::npos) << out;
        // Only the group host names the instruction file in its listing.
        EXPECT_EQ(out.find("ZOLM Instruction File") == std::string::npos, std::string(host) == "zolmdmpc") << out;
        EXPECT_EQ(x.read("C.POR"), d.read("a.por")) << host;
        d.write("b.sav", x.read("B.SAV"));
        d.write("run.inp", "/PROBLEM TITLE IS 'ORIGINAL'.\n/INPUT FILE IS 'a.por'. CODE IS PUPILS. PORT.\n" + names +
                               "/PROBLEM TITLE IS 'SAVED'.\n/INPUT FILE IS 'b.sav'. CODE IS B.\n" + names +
                               "/FINISH\n");
        ASSERT_EQ(d.run(), 0) << d.read("run.out");
        const auto rows = statistics_rows(d.read("run.out"));
        ASSERT_GE(rows.size(), 6u) << d.read("run.out");
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(rows[i], rows[rows.size() - 3 + i]) << host;
    }
}

// The instructions of a run that keeps the cases of data (three free-format
// variables SEX, SIZE, TINY, grouped by group) in the save file a.sav and
// the portable file a.por, both under the code VALUES.
void save_and_port(HostRun& d, const std::string& data, const std::string& group) {
    const std::string names = "/VARIABLE NAMES ARE SEX, SIZE, TINY.\n" + group + "/END\n";
    d.write("v.dat", data);
    d.write("run.inp",
            "/PROBLEM TITLE IS 'SAVE'.\n/INPUT VARIABLES ARE 3. FORMAT IS FREE. FILE IS 'v.dat'.\n"
            "/SAVE FILE IS 'a.sav'. NEW. CODE IS VALUES.\n" +
                names +
                "/PROBLEM TITLE IS 'PORT'.\n/INPUT VARIABLES ARE 3. FORMAT IS FREE. FILE IS 'v.dat'.\n"
                "/SAVE FILE IS 'a.por'. NEW. CODE IS VALUES. PORT.\n" +
                names + "/FINISH\n");
}

// The data manager reads its input through the package's save-file reader
// and writes through its save-file writer: a save file and a portable file
// with grouped codes, missing values and large and small numbers come out
// as a portable file with the same values and the same group names, and
// the listing holds the reader's description of the data set and the
// writer's completion report.
TEST(DataManagerRun, ReadsAndWritesThroughTheSaveFileRoutines) {
    DataStepRun d;
    save_and_port(d, "1 123456789 0.000123\n2 -7.5 *\n1 * 2.25\n2 42 -0.5\n",
                  "/GROUP CODES(SEX) ARE 1, 2.\nNAMES(SEX) ARE MALE, FEMALE.\n");
    ASSERT_EQ(d.run(), 0) << d.read("run.out");
    for (const char* input : {"A.SAV'. CODE IS 'VALUES  '.", "A.POR'. PORT. CODE IS 'VALUES  '."}) {
        DataManagerRun x;
        x.write("A.SAV", d.read("a.sav"));
        x.write("A.POR", d.read("a.por"));
        ASSERT_EQ(x.convert("'" + std::string(input), "'OUT.POR'. PORT. CODE = VALUES."), 0)
            << input << x.console << x.read("ZOLMTRAX.OUT");
        const std::string out = x.read("ZOLMTRAX.OUT");
        EXPECT_NE(out.find("4 CASES CONVERTED."), std::string::npos) << out;
        EXPECT_NE(out.find("NUMBER OF CASES WRITTEN TO FILE        4"), std::string::npos) << out;
        EXPECT_NE(out.find("CODE. . . IS     VALUES"), std::string::npos) << out;
        EXPECT_NE(out.find("VARIABLES\n     1 SEX         2 SIZE        3 TINY"), std::string::npos) << out;
        const std::string port = x.read("OUT.POR");
        EXPECT_NE(port.find("FEMALE"), std::string::npos) << port;
        d.write("out.por", port);
        d.write("run.inp",
                "/PROBLEM TITLE IS 'ORIGINAL'.\n/INPUT FILE IS 'a.por'. CODE IS VALUES. PORT.\n/END\n"
                "/PROBLEM TITLE IS 'CONVERTED'.\n/INPUT FILE IS 'out.por'. CODE IS VALUES. PORT.\n"
                "/END\n/FINISH\n");
        ASSERT_EQ(d.run(), 0) << d.read("run.out");
        const std::string listing = d.read("run.out");
        std::vector<std::string> rows;
        std::istringstream in(listing);
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, std::regex("^ +[123] (SEX|SIZE|TINY) +[0-9]+( +[-.0-9E]+){7} ")))
                rows.push_back(line);
        // The listing of the run's last two problems: the original, then
        // the converted file.
        ASSERT_GE(rows.size(), 6u) << listing;
        for (std::size_t i = rows.size() - 3; i < rows.size(); ++i) EXPECT_EQ(rows[i - 3], rows[i]) << input;
    }
}

// A command file that begins with a CONTROL paragraph: its SFILE names the
// file the commands are read from; a file that does not exist is reported
// and nothing is converted.
TEST(DataManagerRun, ControlParagraphNamesTheCommandFile) {
    DataStepRun d;
    d.write("run.inp",
            "/PROBLEM TITLE IS 'SAVE'.\n/INPUT VARIABLES ARE 2. FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.\n"
            "/SAVE FILE IS 'a.por'. NEW. CODE IS A. PORT.\n/END\n/FINISH\n");
    ASSERT_EQ(d.run(), 0) << d.read("run.out");
    for (const bool exists : {true, false}) {
        DataManagerRun x;
        x.write("A.POR", d.read("a.por"));
        if (exists)
            x.write("CMDS.INP",
                    "READ SFILE IS 'A.POR'. PORT. CODE IS 'A       './\r\n"
                    "SAVE SFILE IS 'B.SAV'. CODE = B./\r\nfinish/\r\n");
        x.write("ZOLMTRAX.INP", "/CONTROL SFILE = 'CMDS.INP'.\r\n/END\r\n");
        EXPECT_EQ(x.run("XA ZOLMTRAX.INP"), exists ? 0 : 4) << x.console << x.read("ZOLMTRAX.OUT");
        const std::string out = x.read("ZOLMTRAX.OUT");
        EXPECT_EQ(out.find("3 CASES CONVERTED.") != std::string::npos, exists) << out;
        EXPECT_EQ(out.find("CONTROL FILE DOES NOT EXIST.") != std::string::npos, !exists) << out;
        EXPECT_EQ(fs::exists(x.path("B.SAV")), exists);
    }
}

// The converter's fixtures, an SPSS portable file written by PSPP and a SAS
// transport file, through the data manager to a portable file of the
// package: the package's own data step reads the values back.
TEST(DataManagerRun, SpssAndSasFilesBecomePortableFiles) {
    const std::string data = std::string(ZOLM_SOURCE_DIR) + "/convert/";
    const struct {
        const char* fixture;
        const char* clause;
        const char* row;    // the statistics of the last numeric variable
        const char* label;  // the data set's: an SPSS portable file has none
    } cases[] = {
        {"spssport/tests/data/people.por", "FORMAT IS SPSS.",
         "   6 PAY          4  336.12  600.60  300.30  1.7869  0.0000  1234.5  1234.5", ""},
        {"sasxport/tests/data/people.xpt", "FORMAT IS SAS.",
         "   6 SHORT        4  24.875  50.101  25.050  2.0141 -2.0000  100.00  102.00", "People"},
    };
    for (const auto& c : cases) {
        DataManagerRun x;
        x.write("IN.DAT", slurp(data + c.fixture));
        ASSERT_EQ(x.convert("'IN.DAT'. " + std::string(c.clause), "'OUT.POR'. PORT. CODE = PEOPLE."), 0)
            << c.fixture << x.console << x.read("ZOLMTRAX.OUT");
        EXPECT_NE(x.read("ZOLMTRAX.OUT").find("4 CASES CONVERTED."), std::string::npos) << x.read("ZOLMTRAX.OUT");
        // The label is the file's own, blank when it gives none: never the
        // date and time of the reading.
        std::string label = c.label;
        label.resize(40, ' ');
        const std::string header = x.read("OUT.POR").substr(0, 80);
        EXPECT_EQ(header.substr(24, 40), label) << header;
        const std::string listing = x.read("ZOLMTRAX.OUT");
        const auto at = listing.find("LABEL . . IS");
        ASSERT_NE(at, std::string::npos) << listing;
        const std::string line = listing.substr(at + 12, listing.find('\n', at) - at - 12);
        EXPECT_EQ(line.substr(std::min(line.find_first_not_of(' '), line.size())), c.label) << listing;
        DataStepRun d;
        d.write("out.por", x.read("OUT.POR"));
        d.write("run.inp",
                "/PROBLEM TITLE IS 'CONVERTED'.\n/INPUT FILE IS 'out.por'. CODE IS PEOPLE. PORT.\n"
                "/END\n/FINISH\n");
        ASSERT_EQ(d.run(), 0) << d.read("run.out");
        const std::string out = d.read("run.out");
        EXPECT_NE(out.find("   1 ID           4  2.5000  1.2910  .64550  .51640  1.0000  4.0000  3.0000"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find(c.row), std::string::npos) << out;
    }
}

// A code name of accented letters is 8 characters of the PC set, one byte
// each, as the converter writes it; a command file in UTF-8 gives the same
// code. The portable file's header holds its 8 bytes, and a read by that
// code finds the data set.
TEST(DataManagerRun, CodeNamesOfAccentedLetters) {
    DataManagerRun x;
    x.write("IN.DAT", slurp(std::string(ZOLM_SOURCE_DIR) + "/convert/spssport/tests/data/people.por"));
    ASSERT_EQ(x.convert("'IN.DAT'. FORMAT IS SPSS.", "'A.POR'. PORT. CODE = R\x90SULTAT."), 0)
        << x.console << x.read("ZOLMTRAX.OUT");
    EXPECT_EQ(x.read("A.POR").substr(8, 8), "R\x90SULTAT");
    // "RÉSULTAT" and "ÉTÉ" in UTF-8.
    ASSERT_EQ(x.convert("'A.POR'. PORT. CODE IS 'R\xC3\x89SULTAT'.", "'B.POR'. PORT. CODE = \xC3\x89T\xC3\x89."), 0)
        << x.console << x.read("ZOLMTRAX.OUT");
    EXPECT_NE(x.read("ZOLMTRAX.OUT").find("4 CASES CONVERTED."), std::string::npos) << x.read("ZOLMTRAX.OUT");
    EXPECT_EQ(x.read("B.POR").substr(8, 8), "\x90T\x90     ");
}

// Commands the data manager cannot carry out end the run with a message in
// its listing and exit code 4; the output file is not written.
TEST(DataManagerRun, FailuresEndWithExitCode4) {
    struct Case {
        const char* read;
        const char* save;
        const char* message;
    };
    const Case cases[] = {
        {"'NONE.POR'. PORT. CODE IS 'PUPILS  '.", "'B.POR'. PORT. CODE = B       .",
         "INPUT FILE NONE.POR CANNOT BE OPENED: IT MAY NOT EXIST."},
        // A name of accented letters is listed once in UTF-8, never twice.
        {"'donn\xC3\xA9"
         "es.por'. PORT. CODE IS 'PUPILS  '.",
         "'B.POR'. PORT. CODE = B       .",
         "INPUT FILE donn\xC3\xA9"
         "es.por CANNOT BE OPENED: IT MAY NOT EXIST."},
        {"'A.SAS'. FORMAT IS SAS.", "'B.POR'. PORT. CODE = B       .",
         "INPUT FILE A.SAS: * The file is not a SAS transport file."},
        {"'A.POR'. PORT. CODE IS 'PUPILS  '.", "'B.POR'. FORMAT IS SPSS.",
         "INPUT FILE A.POR CANNOT BE OPENED: IT MAY NOT EXIST."},
        {"'A.POR'. PORT. CODE IS 'TOOLONGCODE'.", "'B.POR'. PORT. CODE = B       .",
         "COMMAND 1: THE CODE MUST BE 1 TO 8 PRINTABLE CHARACTERS."},
    };
    for (const auto& c : cases) {
        DataManagerRun x;
        x.write("A.SAS", "not a transport file");
        EXPECT_EQ(x.convert(c.read, c.save), 4) << c.message;
        const std::string out = x.read("ZOLMTRAX.OUT");
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(x.path("B.POR"))) << c.message;
    }
}

// An interrupt (the converter's Esc or Ctrl-C) stops the data manager
// before its next case, while it still reads (its listing does not yet
// describe the file read): its listing says so, the SAVE file stays as it
// was and no new or scratch file is left.
TEST(DataManagerRun, AnInterruptStopsTheRunAndKeepsTheTarget) {
    std::string cases = "41/70/1/X5/8/2/5/8/2/F";
    for (int i = 0; i < 3000000; ++i) cases += "1/";
    std::string text = std::string(200, ' ') + std::string(256, '0') + "SPSSPORTA8/202601016/120000" + cases + "Z";
    std::string big;
    for (std::size_t i = 0; i < text.size(); i += 80) big += text.substr(i, 80) + "\r\n";
    bool stopped_once = false;
    // First once it reads (its scratch file is there), then later.
    for (const char* after : {"reading", "1.5"}) {
        DataManagerRun x;
        x.write("BIG.POR", big);
        x.write("OUT.SAS", "old");
        x.mkdir("tmp");
        x.write("ZOLMTRAX.INP",
                "READ SFILE IS 'BIG.POR'. FORMAT IS SPSS./\r\nSAVE SFILE IS 'OUT.SAS'. FORMAT IS "
                "SAS./\r\nfinish/\r\n");
        // The host runs under its own process number, which the stop is
        // sent to.
        const std::string wait = std::string(after) == "reading"
                                     ? "i=0; while [ $i -lt 400 ] && ! ls tmp | grep -q zolmdm; do sleep 0.05; "
                                       "i=$((i+1)); done"
                                     : std::string("sleep ") + after;
        const std::string stop =
            "( " + wait + "; kill -INT $(cat dm.pid) ) & sh -c 'echo $$ > dm.pid; exec \"$0\" \"$@\"'";
        const int rc = x.run("XA ZOLMTRAX.INP", "TMPDIR=" + x.path("tmp"), stop);
        const std::string out = x.read("ZOLMTRAX.OUT");
        EXPECT_TRUE(fs::is_empty(x.path("tmp"))) << after;
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(x.path(""))) left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"BIG.POR", "OUT.SAS", "ZOLM.LCK", "ZOLMINIT.INI", "ZOLMTRAX.INP",
                                                  "ZOLMTRAX.OUT", "console.txt", "dm.pid", "run.dat", "tmp", "zolmdmpc",
                                                  "zolmdmpc1.ovl"}))
            << after;
        if (rc == 0) {
            EXPECT_NE(out.find("3000000 CASES CONVERTED."), std::string::npos) << out;
            continue;
        }
        stopped_once = true;
        EXPECT_EQ(rc, 128 + SIGINT) << after << x.console;
        EXPECT_EQ(x.read("OUT.SAS"), "old") << after;
        EXPECT_NE(out.find("*** FAILURE *** RUN STOPPED BY A SIGNAL: Interrupt"), std::string::npos) << out;
        EXPECT_EQ(out.find("CASES CONVERTED"), std::string::npos) << out;
        if (std::string(after) == "reading") {
            EXPECT_EQ(out.find("KIND. . . IS"), std::string::npos) << out;
        }
    }
    EXPECT_TRUE(stopped_once);
}

// A data set the READ cannot take is refused once, in the save-file
// reader's words and the package's error form, which the converter takes
// for its screen: a CODE the file does not hold, and a file cut inside its
// description, which is no missing CODE.
TEST(DataManagerRun, TheReadersReasonIsListedOnce) {
    DataStepRun d;
    d.write("w.dat", "1 2\n3 4\n");
    d.write("run.inp",
            "/PROBLEM TITLE IS 'MAKE'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'w.dat'.\n"
            "/SAVE FILE IS 'a.por'. NEW. CODE IS PAIRS. PORT.\n/END\n/FINISH\n");
    ASSERT_EQ(d.run(), 0) << d.read("run.out");
    const std::string port = d.read("a.por");
    const std::size_t descriptors = port.find("\n   5   1") + 1;
    ASSERT_GT(descriptors, 1u) << port;
    const struct {
        std::string bytes;
        const char* read;
        const char* reason;
    } cases[] = {
        {port, "'A.POR'. PORT. CODE IS 'NOPE    '.", "NO DATA SET OF A.POR HAS THE CODE NOPE."},
        {port.substr(0, descriptors), "'A.POR'. PORT. CODE IS 'PAIRS   '.",
         "UNEXPECTED END-OF-FILE ON ZOLM INPUT FILE"},
    };
    for (const auto& c : cases) {
        DataManagerRun x;
        x.write("A.POR", c.bytes);
        EXPECT_EQ(x.convert(c.read, "'B.POR'. FORMAT IS SPSS."), 4) << c.reason;
        const std::string out = x.read("ZOLMTRAX.OUT");
        const std::size_t at = out.find(c.reason);
        ASSERT_NE(at, std::string::npos) << out;
        const std::size_t line = out.rfind('\n', at) + 1;
        EXPECT_EQ(out.substr(line, at - line), "***  ERROR  *** ") << out;
        EXPECT_EQ(out.find(c.reason, at + 1), std::string::npos) << out;
        const bool code = std::string(c.reason).starts_with("NO DATA SET");
        EXPECT_EQ(out.find("NO DATA SET") == std::string::npos, !code) << out;
        EXPECT_NE(out.find("PROGRAM TERMINATED"), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(x.path("B.POR"))) << c.reason;
    }
}

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
using Cases = std::vector<std::vector<double>>;

// The cases of the first data set of a save file (its values without the
// weight), the package's missing code as NaN.
Cases save_file_cases(const std::string& bytes) {
    zolm::kit::MemorySource src{std::string_view(bytes)};
    zolm::cases::ByteChannel ch(src, true);
    std::vector<std::uint8_t> rec;
    Cases out;
    std::int32_t n = -1;
    const auto word = [&](std::size_t i) {
        std::int32_t w;
        std::memcpy(&w, rec.data() + 4 * i, 4);
        return w;
    };
    while (ch.read_record(rec) == 0 && rec.size() >= 4) {
        if (n < 0 && rec.size() == 72 && word(0) >= 1 && word(0) <= 4) n = word(1);
        if (n > 0 && word(0) == -1) break;
        if (n <= 0 || word(0) != 0 || rec.size() != 8 + 4 * static_cast<std::size_t>(n)) continue;
        std::vector<double> c;
        for (std::int32_t i = 0; i < n; ++i) {
            float f;
            std::memcpy(&f, rec.data() + 8 + 4 * i, 4);
            c.push_back(f == std::ldexp(1.0f, 108) ? kMissing : f);
        }
        out.push_back(c);
    }
    return out;
}

// The data rows (names left out, line ends trimmed) of the CSV an outside
// reader makes of file: GNU PSPP's converter for an SPSS portable file,
// python3-pandas for a SAS transport file; none when the reader fails.
// Nothing when the reader is not installed.
std::optional<std::vector<std::string>> outside_csv(const HostRun& x, const std::string& file, bool sas) {
    const std::string in = x.path(file), csv = x.path("outside.csv");
    const std::string cmd =
        sas ? "/usr/bin/python3 -c \"import pandas,sys; pandas.read_sas(sys.argv[1], format='xport', "
              "encoding='latin-1').to_csv(sys.argv[2], index=False)\" '" +
                  in + "' '" + csv + "' 2>/dev/null"
            : "pspp-convert '" + in + "' '" + csv + "' 2>/dev/null";
    const std::string probe = sas ? "/usr/bin/python3 -c 'import pandas; pandas.read_sas' >/dev/null 2>&1"
                                  : "pspp-convert --version >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) return std::nullopt;
    fs::remove(csv);
    std::vector<std::string> rows;
    if (std::system(cmd.c_str()) != 0) return rows;
    std::istringstream lines(x.read("outside.csv"));
    std::string line;
    std::getline(lines, line);  // the names
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        rows.push_back(line);
    }
    return rows;
}

// The cases as an outside program reads them (CSV of one row of names and
// a row per case; an empty or blank field is missing): GNU PSPP's converter for an
// SPSS portable file, python3-pandas for a SAS transport file. Nothing when
// the program is not installed.
std::optional<Cases> outside_cases(const HostRun& x, const std::string& file, bool sas) {
    const auto lines = outside_csv(x, file, sas);
    if (!lines) return std::nullopt;
    Cases out;
    for (const std::string& line : *lines) {
        std::vector<double> c;
        std::istringstream fields(line + ",");
        for (std::string f; std::getline(fields, f, ',');)
            c.push_back(f.find_first_not_of(' ') == std::string::npos ? kMissing : std::strtod(f.c_str(), nullptr));
        out.push_back(c);
    }
    return out;
}

// got equals want as a single-precision value (exactly, or within tol of
// its size when tol is given), missing values alike.
void expect_cases(const Cases& got, const Cases& want, const std::string& what, double tol = 0) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t r = 0; r < want.size(); ++r) {
        ASSERT_EQ(got[r].size(), want[r].size()) << what << " case " << r + 1;
        for (std::size_t v = 0; v < want[r].size(); ++v) {
            const double w = want[r][v], g = got[r][v];
            const std::string at = what + " case " + std::to_string(r + 1) + " variable " + std::to_string(v + 1);
            if (std::isnan(w)) {
                EXPECT_TRUE(std::isnan(g)) << at << ": " << g;
            } else if (tol == 0) {
                EXPECT_EQ(static_cast<float>(g), static_cast<float>(w)) << at;
            } else {
                EXPECT_NEAR(g, static_cast<float>(w), tol * std::max(1e-30, std::fabs(w))) << at;
            }
        }
    }
}

// The values of the outside fixtures. wide.por (written by GNU PSPP): a
// date variable (seconds since 1582), a print format of 32 columns, long
// fractions, a missing-value range up to HIGHEST, and 1E40, which single
// precision cannot hold. wide.xpt: 1E74 in case 6, values beyond the
// decimals of any print format; 3E38 and -3E38, which a single-precision
// number holds but the package takes for the code above its maximum or
// below its minimum, become missing with a note.
const Cases kWidePor = {
    {1, 12906777600.0, 0.3333333333333333 / 7, -483.7, -5.25, kMissing, 1.1234567 / 9e5},
    {2, 13166064000.0, 0.002 / 7, 12.49, -0.5, 2.5, 2.1234567 / 9e5},
    {3, 13928544000.0, 2.718281828459045 / 7, 999, -7, -1e-3, 3.1234567 / 9e5},
};
const Cases kWideXpt = {
    {1, 1.0, -483.7, 12898000000.0},        {2, 2.5, 1.0 / 7, 13000000000.0}, {3, -1e-30, 0.002, kMissing},
    {4, kMissing, 99999.25, 12345678912.0}, {5, kMissing, -0.0001, 0.0},      {6, kMissing, 1234567.875, 1.0},
};

std::string fixture(const std::string& name) { return slurp(std::string(ZOLM_SOURCE_DIR) + "/convert/" + name); }

// Outside files through the data manager: every value a single-precision
// number holds comes through unrounded, a value beyond it becomes missing
// with a note naming its case and variable.
TEST(DataManagerRun, OutsideValuesKeepEveryDigit) {
    const struct {
        const char* fixture;
        const char* clause;
        const Cases* want;
        const char* note;
    } cases[] = {
        {"spssport/tests/data/wide.por", "FORMAT IS SPSS.", &kWidePor,
         "*** NOTE *** CASE 1, VARIABLE HUGE: THE VALUE 1E+40 IS BEYOND THE RANGE OF THE PACKAGE'S NUMBERS AND IS "
         "SET MISSING."},
        {"sasxport/tests/data/wide.xpt", "FORMAT IS SAS.", &kWideXpt,
         "*** NOTE *** CASE 6, VARIABLE Y: THE VALUE 1E+74 IS BEYOND THE RANGE OF THE PACKAGE'S NUMBERS AND IS "
         "SET MISSING."},
    };
    for (const auto& c : cases) {
        DataManagerRun x;
        x.write("IN.DAT", fixture(c.fixture));
        for (const char* target : {"'W.SAV'. CODE = W.", "'W.POR'. PORT. CODE = W."}) {
            ASSERT_EQ(x.convert("'IN.DAT'. " + std::string(c.clause), target), 0)
                << c.fixture << x.console << x.read("ZOLMTRAX.OUT");
            EXPECT_NE(x.read("ZOLMTRAX.OUT").find(c.note), std::string::npos) << x.read("ZOLMTRAX.OUT");
        }
        expect_cases(save_file_cases(x.read("W.SAV")), *c.want, c.fixture);
        // The portable file keeps every digit too: read back into a save file.
        ASSERT_EQ(x.convert("'W.POR'. PORT. CODE IS 'W       '.", "'P.SAV'. CODE = P."), 0) << x.read("ZOLMTRAX.OUT");
        expect_cases(save_file_cases(x.read("P.SAV")), *c.want, std::string(c.fixture) + " through W.POR");
    }
}

// ki's port file of values its variable's limits and decimals would not
// hold (no limits stated: 123456789; no decimals: 0.125) read by a host's
// portable reader: each value arrives as keyed, as near as the package's
// 4-byte reals hold it.
TEST(DataManagerRun, KiPortFileArrivesAsKeyed) {
    DataStepRun d;
    d.mkdir("tmp");
    testkit::ProgramRun ki;
    ki.dir = d.path("");
    ki.command = testkit::shell_quote(std::string(ZOLM_BIN_DIR) + "/ki");
    ki.keys =
        "<Alt-N>big<Down>2<Alt-S><Esc>123456789<Enter>2.5<Enter>7<Enter>0.125<Enter><Alt-S>"
        "<Alt-F4>big.por<Enter><Enter><Esc><Esc>";
    ki.env = "TMPDIR=" + testkit::shell_quote(d.path("tmp"));
    ki.unset = {"PATH"};
    ASSERT_EQ(testkit::run_program(ki), 0) << d.read("out.txt");
    d.write("run.inp",
            "/PROBLEM TITLE IS 'KI PORT FILE'.\n/INPUT FILE IS 'big.por'. CODE IS BIG. PORT.\n"
            "/PRINT DATA.\n/END\n/FINISH\n");
    ASSERT_EQ(d.run(), 0) << d.read("run.out");
    const std::string out = d.read("run.out");
    EXPECT_NE(out.find("\n    1    123456792      2.500"), std::string::npos) << d.read("big.por") << out;
    EXPECT_NE(out.find("\n    2            7      0.125"), std::string::npos) << out;
}

// Every source and target of the converter's form that goes through the
// data manager: the package's portable file, an SPSS portable file and a
// SAS transport file, each into the two others. Each target is read back
// by the package (into a save file) and, for SPSS and SAS targets, by an
// outside reader when it is installed; the values are those of the source.
TEST(DataManagerRun, EverySourceIntoEveryTarget) {
    DataStepRun d;
    d.write("z.dat", "1 12.5 -483.7\n2 0.000123 123456.5\n3 * 99.25\n");
    d.write("run.inp",
            "/PROBLEM TITLE IS 'SAVE'.\n/INPUT VARIABLES ARE 3. FORMAT IS FREE. FILE IS 'z.dat'.\n"
            "/VARIABLE NAMES ARE ID, X, Y.\n/SAVE FILE IS 'z.por'. NEW. CODE IS ZOLM. PORT.\n/END\n/FINISH\n");
    ASSERT_EQ(d.run(), 0) << d.read("run.out");
    const Cases zolm = {{1, 12.5, -483.7}, {2, 0.000123, 123456.5}, {3, kMissing, 99.25}};
    struct Side {
        const char* name;
        const char* file;
        std::string read;  // the READ clause
        std::string save;  // the SAVE clause
    };
    const Side sides[] = {
        {"ZOLM", "Z.POR", "PORT. CODE IS 'ZOLM    '.", "PORT. CODE = ZOLM    ."},
        {"SPSS", "S.POR", "FORMAT IS SPSS.", "FORMAT IS SPSS."},
        {"SAS", "X.XPT", "FORMAT IS SAS.", "FORMAT IS SAS."},
    };
    const struct {
        const Side* from;
        std::string content;
        const Cases* want;
    } sources[] = {
        {&sides[0], d.read("z.por"), &zolm},
        {&sides[1], fixture("spssport/tests/data/wide.por"), &kWidePor},
        {&sides[2], fixture("sasxport/tests/data/wide.xpt"), &kWideXpt},
    };
    bool skipped = false;
    DataManagerRun x;
    for (const auto& src : sources) x.write(src.from->file, src.content);
    for (const auto& src : sources) {
        for (const Side& to : sides) {
            if (&to == src.from) continue;
            const std::string what = std::string(src.from->name) + " to " + to.name;
            fs::remove(x.path("BACK.SAV"));
            const std::string out = std::string("OUT.") + (std::string(to.name) == "SAS" ? "XPT" : "POR");
            // A target of another kind is not replaced unasked: each
            // conversion writes its target anew.
            fs::remove(x.path(out));
            ASSERT_EQ(
                x.convert("'" + std::string(src.from->file) + "'. " + src.from->read, "'" + out + "'. " + to.save), 0)
                << what << x.console << x.read("ZOLMTRAX.OUT");
            // Back into the package.
            ASSERT_EQ(
                x.convert("'" + out + "'. " + (std::string(to.name) == "ZOLM" ? "PORT. CODE IS 'ZOLM    '." : to.read),
                          "'BACK.SAV'. CODE = BACK."),
                0)
                << what << x.read("ZOLMTRAX.OUT");
            expect_cases(save_file_cases(x.read("BACK.SAV")), *src.want, what + ", read by the package");
            if (std::string(to.name) == "ZOLM") continue;
            const auto outside = outside_cases(x, out, std::string(to.name) == "SAS");
            if (!outside) {
                skipped = true;
                continue;
            }
            expect_cases(*outside, *src.want, what + ", read by " + (std::string(to.name) == "SAS" ? "pandas" : "PSPP"),
                         1e-6);
        }
    }
    if (skipped) GTEST_SKIP() << "GNU PSPP (pspp) or python3-pandas is not installed: outside readers not run";
}

// A SAVE into a save file that holds data sets adds the data set, or
// replaces the one of the same CODE, and keeps all others; a file that is
// not a save file is left alone.
// The package's own files take no SAVE of any form, there or not: every
// writer refuses them in the words of the package's other saves, before it
// looks at what the file holds, and leaves what is there (or nothing).
TEST(DataManagerRun, NoSaveGoesOntoThePackagesOwnFiles) {
    DataStepRun d;
    d.write("run.inp",
            "/PROBLEM TITLE IS 'OWN'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. FILE IS 'pupils.dat'.\n"
            "/SAVE FILE IS 'a.por'. NEW. CODE IS PUPILS. PORT.\n/END\n/FINISH\n");
    ASSERT_EQ(d.run(), 0) << d.read("run.out");
    for (const char* name : {"ZOLM90.CFG", "KIDEF.KI", "ZOLMPLOT.CFG", "ZOLMEDIT.TMP"}) {
        for (const char* form : {"FORMAT IS SPSS.", "FORMAT IS SAS.", "PORT. CODE = B.", "CODE = B."}) {
            for (const bool present : {false, true}) {
                SCOPED_TRACE(std::string(name) + " " + form + (present ? " present" : " absent"));
                DataManagerRun x;
                x.write("A.POR", d.read("a.por"));
                // A folder's configuration is read at the start: it must be one.
                const std::string before = std::string(name) == "ZOLM90.CFG" ? std::string(kConfig) : "kept\n";
                if (present) x.write(name, before);
                else fs::remove(x.path(name));
                EXPECT_EQ(x.convert("'A.POR'. PORT. CODE IS 'PUPILS  '.", std::string("'") + name + "'. " + form), 4);
                const std::string out = x.read("ZOLMTRAX.OUT");
                EXPECT_NE(out.find(std::string(name) + " is "), std::string::npos) << out;
                EXPECT_NE(out.find(" of the package: nothing was written"), std::string::npos) << out;
                EXPECT_EQ(out.find("CASES CONVERTED"), std::string::npos) << out;
                if (present) {
                    EXPECT_EQ(x.read(name), before);
                } else {
                    EXPECT_FALSE(fs::exists(x.path(name)));
                }
            }
        }
    }
}

TEST(DataManagerRun, SaveKeepsTheOtherDataSetsOfTheFile) {
    DataStepRun d;
    d.write("run.inp",
            "/PROBLEM TITLE IS 'SAVE'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. FILE IS 'pupils.dat'.\n"
            "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n/SAVE FILE IS 'a.por'. NEW. CODE IS PUPILS. PORT.\n"
            "/END\n/FINISH\n");
    ASSERT_EQ(d.run(), 0) << d.read("run.out");
    DataManagerRun x;
    x.write("A.POR", d.read("a.por"));
    const auto codes = [&] {
        // The CODE of each header record of the file, in order.
        std::vector<std::string> out;
        zolm::kit::MemorySource src{std::string_view(x.read("S.SAV"))};
        zolm::cases::ByteChannel ch(src, true);
        std::vector<std::uint8_t> rec;
        bool after_end = true;
        while (ch.read_record(rec) == 0 && rec.size() >= 4) {
            std::int32_t w;
            std::memcpy(&w, rec.data(), 4);
            if (after_end && w >= 1 && w <= 4 && rec.size() == 72)
                out.emplace_back(reinterpret_cast<const char*>(rec.data()) + 8, 8);
            after_end = w == -1;
        }
        return out;
    };
    for (const char* code : {"ONE", "TWO", "ONE"})
        ASSERT_EQ(x.convert("'A.POR'. PORT. CODE IS 'PUPILS  '.", "'S.SAV'. CODE = " + std::string(code) + "."), 0)
            << code << x.read("ZOLMTRAX.OUT");
    EXPECT_EQ(codes(), (std::vector<std::string>{"TWO     ", "ONE     "}));
    // The listing names the user's file, not the scratch file the data set
    // was written to before the file's other data sets joined it.
    EXPECT_NE(x.read("ZOLMTRAX.OUT").find("FILE NAME IS     S.SAV"), std::string::npos) << x.read("ZOLMTRAX.OUT");
    EXPECT_EQ(x.read("ZOLMTRAX.OUT").find("zolmdm"), std::string::npos) << x.read("ZOLMTRAX.OUT");
    for (const char* code : {"'ONE     '", "'TWO     '"}) {
        ASSERT_EQ(x.convert("'S.SAV'. CODE IS " + std::string(code) + ".", "'B.POR'. PORT. CODE = B."), 0)
            << code << x.read("ZOLMTRAX.OUT");
        EXPECT_NE(x.read("ZOLMTRAX.OUT").find("12 CASES CONVERTED."), std::string::npos) << code;
    }
    x.write("T.SAV", "a text, not a save file\n");
    EXPECT_EQ(x.convert("'A.POR'. PORT. CODE IS 'PUPILS  '.", "'T.SAV'. CODE = ONE."), 4);
    EXPECT_NE(x.read("ZOLMTRAX.OUT")
                  .find("OUTPUT FILE T.SAV IS NOT A SAVE FILE OF THE PACKAGE OR IS DAMAGED: IT IS "
                        "LEFT AS IT WAS."),
              std::string::npos)
        << x.read("ZOLMTRAX.OUT");
    EXPECT_EQ(x.read("T.SAV"), "a text, not a save file\n");
}

// The data set's label and the codes above the maximum and below the
// minimum come through a conversion of a portable file.
TEST(DataManagerRun, LabelAndLimitCodesComeThrough) {
    DataStepRun d;
    d.write("d.dat",
            "   1.0 152.0  45.2\n   1.0 160.5  52.0\n   2.0 149.0  41.8\n   2.0 155.5  -1.0\n   1.0 171.0  50.0\n");
    d.write("run.inp",
            "/PROBLEM TITLE IS 'SAVE'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. FILE IS 'd.dat'.\n"
            "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT. MAXIMUM ARE 9, 200, 51. MINIMUM ARE 0, 100, 42.\n"
            "/TRANSFORM IF (WEIGHT LT 0) THEN WEIGHT = XMIS.\n"
            "/SAVE FILE IS 'd.por'. NEW. CODE IS PUPILS. PORT. FORMAT IS '(3F6.1)'.\n"
            "LABEL IS 'PUPILS OF THE SPRING TERM'.\n/END\n/FINISH\n");
    ASSERT_EQ(d.run(), 0) << d.read("run.out");
    DataManagerRun x;
    x.write("D.POR", d.read("d.por"));
    ASSERT_EQ(x.convert("'D.POR'. PORT. CODE IS 'PUPILS  '.", "'E.POR'. PORT. CODE = PUPILS."), 0)
        << x.read("ZOLMTRAX.OUT");
    EXPECT_NE(x.read("E.POR").find("PUPILS OF THE SPRING TERM"), std::string::npos) << x.read("E.POR");
    d.write("e.por", x.read("E.POR"));
    d.write("run.inp",
            "/PROBLEM TITLE IS 'READ'.\n/INPUT FILE IS 'e.por'. CODE IS PUPILS. PORT.\n"
            "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n/END\n/FINISH\n");
    ASSERT_EQ(d.run(), 0) << d.read("run.out");
    const std::string out = d.read("run.out");
    for (const char* row :
         {"    2     1.0   160.5  GT MAX", "    3     2.0   149.0  LT MIN", "    4     2.0   155.5 MISSING"})
        EXPECT_NE(out.find(row), std::string::npos) << row << out;
}

// A value as the table of conversions shows it: a number (%g of its
// single-precision value), "." for a missing value of an outside reader,
// MISSING, GT MAX and LT MIN for the package's codes, and a text quoted
// without its trailing blanks.
std::string shown_text(std::string t) {
    t.erase(t.find_last_not_of(' ') + 1);
    return "'" + t + "'";
}
std::string shown_number(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(static_cast<float>(v)));
    return b;
}

// The cases of a save file's first data set as the table shows them;
// texts[v] tells whether variable v is a text variable.
std::vector<std::string> package_rows(const std::string& bytes, const std::vector<bool>& texts) {
    zolm::kit::MemorySource src{std::string_view(bytes)};
    zolm::cases::ByteChannel ch(src, true);
    std::vector<std::uint8_t> rec;
    std::vector<std::string> out;
    std::int32_t n = -1;
    const auto word = [&](std::size_t i) {
        std::int32_t w;
        std::memcpy(&w, rec.data() + 4 * i, 4);
        return w;
    };
    const float m = std::ldexp(1.0f, 108);
    while (ch.read_record(rec) == 0 && rec.size() >= 4) {
        if (n < 0 && rec.size() == 72 && word(0) >= 1 && word(0) <= 4) n = word(1);
        if (n > 0 && word(0) == -1) break;
        if (n <= 0 || word(0) != 0 || rec.size() != 8 + 4 * static_cast<std::size_t>(n)) continue;
        std::string row;
        for (std::int32_t i = 0; i < n; ++i) {
            float f;
            std::memcpy(&f, rec.data() + 8 + 4 * i, 4);
            if (i > 0) row += " ";
            if (f == m) row += "MISSING";
            else if (f == 2 * m) row += "GT MAX";
            else if (f == -2 * m) row += "LT MIN";
            else if (static_cast<std::size_t>(i) < texts.size() && texts[static_cast<std::size_t>(i)])
                row += shown_text(std::string(reinterpret_cast<const char*>(&f), 4));
            else row += shown_number(f);
        }
        out.push_back(row);
    }
    return out;
}

// The cases as an outside reader gives them (see outside_cases), as the
// table shows them; nothing when the reader is not installed.
std::optional<std::vector<std::string>> outside_rows(const HostRun& x, const std::string& file, bool sas,
                                                     const std::vector<bool>& texts) {
    const auto lines = outside_csv(x, file, sas);
    if (!lines) return std::nullopt;
    std::vector<std::string> out;
    for (const std::string& line : *lines) {
        std::string row;
        std::istringstream fields(line + ",");
        std::size_t v = 0;
        for (std::string f; std::getline(fields, f, ','); ++v) {
            if (!row.empty()) row += " ";
            if (v < texts.size() && texts[v]) row += shown_text(f);
            else if (f.find_first_not_of(' ') == std::string::npos) row += ".";
            else row += shown_number(std::strtod(f.c_str(), nullptr));
        }
        out.push_back(row);
    }
    return out;
}

// Every source into every target the data manager takes, with a data set
// of ordinary values, a missing value, the codes above the maximum and
// below the minimum, a missing and an empty text: the package's codes stay
// codes in its own files and in SAS's (its special missing values .H and
// .L) and are the format's missing value in SPSS's,
// and a missing text is blank there (with a note: neither format has a
// missing text), never "****"; a blank text comes back blank. Each target is read
// back by the package and, for SPSS and SAS targets, by PSPP and pandas
// when they are installed. The table's rows are printed.
TEST(DataManagerRun, EveryValueArrivesAsWhatItIs) {
    DataStepRun d;
    // X above its maximum (50) in case 3 and below its minimum in case 4;
    // T missing ("*") in case 2 and blank in case 3.
    d.write("c.dat", "   1    12.5 ABCD\n   2       * *\n   3    99.0\n   4   -99.0 WXYZ\n");
    const std::string input =
        "/INPUT VARIABLES ARE 3. FORMAT IS '(F4.0,F8.1,1X,A4)'. FILE IS 'c.dat'.\n"
        "/VARIABLE NAMES ARE ID, X, T. MAXIMUM ARE 9, 50. MINIMUM ARE 0, -50.\n";
    d.write("run.inp", "/PROBLEM TITLE IS 'CODES'.\n" + input +
                           "/SAVE FILE IS 'c.por'. NEW. CODE IS CODES. PORT.\n/END\n"
                           "/PROBLEM TITLE IS 'CODES'.\n" +
                           input + "/SAVE FILE IS 'c.sav'. NEW. CODE IS CODES.\n/END\n/FINISH\n");
    ASSERT_EQ(d.run(), 0) << d.read("run.out");
    const std::vector<bool> texts = {false, false, true};
    struct Side {
        const char* name;
        const char* file;
        std::string read, save;
    };
    const Side sides[] = {
        {"ZOLM portable", "Z.POR", "PORT. CODE IS 'CODES   '.", "PORT. CODE = CODES."},
        {"ZOLM save", "Z.SAV", "CODE IS 'CODES   '.", "CODE = CODES."},
        {"SPSS portable", "S.POR", "FORMAT IS SPSS.", "FORMAT IS SPSS."},
        {"SAS transport", "X.XPT", "FORMAT IS SAS.", "FORMAT IS SAS."},
    };
    DataManagerRun x;
    x.write("Z.POR", d.read("c.por"));
    x.write("Z.SAV", d.read("c.sav"));
    x.write("S.POR", fixture("spssport/tests/data/codes.por"));
    x.write("X.XPT", fixture("sasxport/tests/data/codes.xpt"));
    const std::vector<std::string> package_source = {"1 12.5 'ABCD'", "2 MISSING MISSING", "3 GT MAX ''",
                                                     "4 LT MIN 'WXYZ'"};
    // An outside file's blank texts are blank texts of the package.
    const std::vector<std::string> outside_source = {"1 12.5 'ABCD'", "2 MISSING ''", "3 99 ''", "4 -99 'WXYZ'"};
    const std::vector<std::string> package_outside = {"1 12.5 'ABCD'", "2 . ''", "3 . ''", "4 . 'WXYZ'"};
    const std::vector<std::string> outside_outside = {"1 12.5 'ABCD'", "2 . ''", "3 99 ''", "4 -99 'WXYZ'"};
    bool skipped = false;
    for (std::size_t s = 0; s < 4; ++s) {
        for (std::size_t t = 0; t < 4; ++t) {
            const Side& from = sides[s];
            const Side& to = sides[t];
            const bool own_source = s < 2, own_target = t < 2;
            const std::string what = std::string(from.name) + " to " + to.name;
            const std::string out = t == 1 ? "OUT.SAV" : t == 3 ? "OUT.XPT" : "OUT.POR";
            fs::remove(x.path(out));
            fs::remove(x.path("BACK.SAV"));
            ASSERT_EQ(x.convert("'" + std::string(from.file) + "'. " + from.read, "'" + out + "'. " + to.save), 0)
                << what << x.console << x.read("ZOLMTRAX.OUT");
            if (own_source && !own_target) {
                EXPECT_NE(x.read("ZOLMTRAX.OUT").find("THE MISSING TEXTS OF T ARE WRITTEN BLANK: THE "),
                          std::string::npos)
                    << what << x.read("ZOLMTRAX.OUT");
            }
            // Back into a save file of the package, read as it stands.
            if (t != 1) {
                ASSERT_EQ(x.convert("'" + out + "'. " + (t == 0 ? "PORT. CODE IS 'CODES   '." : to.read),
                                    "'BACK.SAV'. CODE = BACK."),
                          0)
                    << what << x.read("ZOLMTRAX.OUT");
            }
            const auto package = package_rows(x.read(t == 1 ? out : "BACK.SAV"), texts);
            // A package file keeps the codes; a SAS file keeps them as its
            // special missing values .H and .L; an SPSS file has none.
            std::vector<std::string> want = own_source ? package_source : outside_source;
            if (own_source && t == 2) want = {"1 12.5 'ABCD'", "2 MISSING ''", "3 MISSING ''", "4 MISSING 'WXYZ'"};
            if (own_source && t == 3) want = {"1 12.5 'ABCD'", "2 MISSING ''", "3 GT MAX ''", "4 LT MIN 'WXYZ'"};
            EXPECT_EQ(package, want) << what << ", read by the package";
            for (const auto& row : package) std::cout << "[ " << what << " | package ] " << row << "\n";
            if (own_target) continue;
            const auto outside = outside_rows(x, out, t == 3, texts);
            if (!outside) {
                skipped = true;
                continue;
            }
            EXPECT_EQ(*outside, own_source ? package_outside : outside_outside)
                << what << ", read by " << (t == 3 ? "pandas" : "PSPP");
            for (const auto& row : *outside)
                std::cout << "[ " << what << " | " << (t == 3 ? "pandas" : "PSPP") << " ] " << row << "\n";
        }
    }
    if (skipped) GTEST_SKIP() << "GNU PSPP (pspp) or python3-pandas is not installed: outside readers not run";
}

// Values of outside files that the package's numbers cannot hold as they
// are each get a note naming case and variable: at or above the missing
// code, or at or below minus it (which would turn them into MISSING, GT
// MAX or LT MIN), and beyond
// single precision they are set missing, below the smallest single-
// precision number they are 0. Once per data set the listing names the
// variables whose own missing values are read as values and whose texts
// are cut. The data set's label comes along.
TEST(DataManagerRun, ValuesThePackageCannotHoldAreNoted) {
    const struct {
        const char* fixture;
        const char* clause;
        const char* tiny;  // case 6's value as the note shows it
        const char* label;
        std::vector<std::string> once;
    } cases[] = {
        {"spssport/tests/data/limits.por",
         "FORMAT IS SPSS.",
         "1E-300",
         nullptr,
         {"THE MISSING VALUES THE FILE GIVES V ARE READ AS ORDINARY VALUES: ONLY THE SYSTEM-MISSING VALUE IS "
          "MISSING.",
          "THE TEXTS OF NAME ARE LONGER THAN 4 CHARACTERS: THEIR FIRST 4 ARE KEPT."}},
        {"sasxport/tests/data/limits.xpt",
         "FORMAT IS SAS.",
         "1E-60",
         nullptr,
         {"THE TEXTS OF NAME ARE LONGER THAN 4 CHARACTERS: THEIR FIRST 4 ARE KEPT."}},
        {"sasxport/tests/data/codes.xpt", "FORMAT IS SAS.", nullptr, "Codes", {}},
    };
    for (const auto& c : cases) {
        DataManagerRun x;
        x.write("IN.DAT", fixture(c.fixture));
        ASSERT_EQ(x.convert("'IN.DAT'. " + std::string(c.clause), "'W.POR'. PORT. CODE = W."), 0)
            << c.fixture << x.read("ZOLMTRAX.OUT");
        const std::string out = x.read("ZOLMTRAX.OUT");
        const auto count = [&](const std::string& s) {
            std::size_t n = 0;
            for (auto at = out.find(s); at != std::string::npos; at = out.find(s, at + 1)) ++n;
            return n;
        };
        for (const std::string& note : c.once) EXPECT_EQ(count("*** NOTE *** " + note), 1u) << note << out;
        if (c.label) {
            EXPECT_NE(x.read("W.POR").find(c.label), std::string::npos) << x.read("W.POR");
            EXPECT_NE(out.find(c.label), std::string::npos) << out;
            continue;
        }
        const std::string above = " IS AT OR ABOVE THE PACKAGE'S MISSING CODE 3.2451855E+32 AND IS SET MISSING.";
        for (const std::string& note : std::vector<std::string>{
                 "CASE 1, VARIABLE V: THE VALUE 3.2451855E+32" + above,
                 "CASE 2, VARIABLE V: THE VALUE 6.49E+32" + above, "CASE 3, VARIABLE V: THE VALUE 1E+33" + above,
                 "CASE 4, VARIABLE V: THE VALUE -6.49E+32 IS AT OR BELOW MINUS THE PACKAGE'S MISSING CODE "
                 "3.2451855E+32 AND IS SET MISSING.",
                 "CASE 5, VARIABLE V: THE VALUE 3E+38" + above,
                 "CASE 6, VARIABLE V: THE VALUE " + std::string(c.tiny) +
                     " IS BELOW THE SMALLEST NUMBER OF THE PACKAGE AND IS SET TO 0.",
                 std::string("CASE 7, VARIABLE V: THE VALUE 5.4E-79 IS BELOW THE SMALLEST NUMBER OF THE PACKAGE AND IS "
                             "SET TO 0.")})
            EXPECT_EQ(count("*** NOTE *** " + note), 1u) << note << "\n" << out;
        ASSERT_EQ(x.convert("'W.POR'. PORT. CODE IS 'W       '.", "'W.SAV'. CODE = W."), 0) << x.read("ZOLMTRAX.OUT");
        std::vector<float> v;
        for (const auto& row : save_file_cases(x.read("W.SAV"))) v.push_back(static_cast<float>(row.at(1)));
        ASSERT_EQ(v.size(), 9u) << c.fixture;
        for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(std::isnan(v[i])) << c.fixture << " case " << i + 1;
        EXPECT_EQ(v[5], 0.0f);
        EXPECT_EQ(v[6], 0.0f);
        EXPECT_EQ(v[7], 1.5f);
        EXPECT_EQ(v[8], 2.25f);
    }
}

// Values within a thousandth of the missing code or of minus it, which the
// package would read as the code, and minus the code itself are set
// missing, each with a note that says so; none of them is noted as a
// value that only lost digits.
TEST(DataManagerRun, ValuesNearTheMissingCodeAreNotedAsSetMissing) {
    DataManagerRun x;
    x.write("IN.DAT", fixture("spssport/tests/data/near.por"));
    ASSERT_EQ(x.convert("'IN.DAT'. FORMAT IS SPSS.", "'W.POR'. PORT. CODE = W."), 0) << x.read("ZOLMTRAX.OUT");
    const std::string out = x.read("ZOLMTRAX.OUT");
    EXPECT_NE(out.find("*** NOTE *** CASE 3, VARIABLE V: THE VALUE -3.2451855E+32 IS AT OR BELOW MINUS THE "
                       "PACKAGE'S MISSING CODE 3.2451855E+32 AND IS SET MISSING."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("*** NOTE *** THE VALUES OF V LIE WITHIN A THOUSANDTH OF THE PACKAGE'S MISSING CODE "
                       "3.2451855E+32 OR OF MINUS IT, AND ARE READ AS IT: THEY ARE SET MISSING (FIRST: CASE 2, V, "
                       "3.2448609799999734e+32 BECOMES MISSING)."),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("SINGLE PRECISION"), std::string::npos) << out;
    ASSERT_EQ(x.convert("'W.POR'. PORT. CODE IS 'W       '.", "'W.SAV'. CODE = W."), 0) << x.read("ZOLMTRAX.OUT");
    // The cases by their ID (the reader of the test takes any record of
    // their size for one).
    std::vector<float> v;
    for (const auto& row : save_file_cases(x.read("W.SAV")))
        if (row.at(0) >= 1) v.push_back(static_cast<float>(row.at(1)));
    ASSERT_EQ(v.size(), 5u) << ::testing::PrintToString(v);
    EXPECT_EQ(v[0], 1.5f);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(std::isnan(v[i])) << "case " << i + 1;
    EXPECT_EQ(v[4], 2.25f);
}

// A portable file of the package whose data format holds more digits than
// single precision keeps (written by another program, F20.4) is noted as
// an outside file's digits are, on every target: the variables, the first
// case and what its value became.
TEST(DataManagerRun, PortableDigitsBeyondSinglePrecisionAreNoted) {
    DataManagerRun x;
    x.write("A.POR",
            "   3   2A       DATA                                               0   0   2   4\n"
            "   3   1   2\nBIG     NINES   \n   5   1   0   8\n   5  40  40\n   0   0   0   0\n(2F20.4)\n"
            "              1.0000       99999999.9999\n"
            "   123456789012.5000              5.0000\n");
    const std::string note =
        "*** NOTE *** THE VALUES OF NINES, BIG HOLD MORE DIGITS THAN THE PACKAGE'S SINGLE PRECISION KEEPS: THEY GO "
        "THROUGH SINGLE PRECISION (FIRST: CASE 1, NINES, 99999999.9999 BECOMES 1e+08).";
    for (const char* save : {"'Z.POR'. FORMAT IS SPSS.", "'Z.XPT'. FORMAT IS SAS.", "'Z.SAV'. CODE = Z."}) {
        fs::remove(x.path("ZOLMTRAX.OUT"));
        ASSERT_EQ(x.convert("'A.POR'. PORT. CODE IS 'A       '.", save), 0) << save << x.read("ZOLMTRAX.OUT");
        EXPECT_NE(x.read("ZOLMTRAX.OUT").find(note), std::string::npos) << save << x.read("ZOLMTRAX.OUT");
    }
    // Digits single precision keeps are not noted.
    x.write("A.POR",
            "   3   2A       DATA                                               0   0   2   4\n"
            "   3   1   2\nBIG     NINES   \n   5   1   0   8\n   5  40  40\n   0   0   0   0\n(2F20.4)\n"
            "              0.1000           1234.5000\n");
    fs::remove(x.path("ZOLMTRAX.OUT"));
    ASSERT_EQ(x.convert("'A.POR'. PORT. CODE IS 'A       '.", "'Y.POR'. FORMAT IS SPSS."), 0);
    EXPECT_EQ(x.read("ZOLMTRAX.OUT").find("SINGLE PRECISION"), std::string::npos) << x.read("ZOLMTRAX.OUT");
    // Fields that touch are taken as the data format cuts them: 2.000000
    // and the text 0123 are no number 2.0000000123.
    x.write("A.POR",
            "   3   2A       DATA                                               0   0   3   4\n"
            "   3   1   2\nID      NOTE    \n   5   1   0   8\n   5  86 -40\n   0   0   0   0\n(F8.6,A4)   \n"
            "2.0000000123\n3.000000****\n");
    fs::remove(x.path("ZOLMTRAX.OUT"));
    ASSERT_EQ(x.convert("'A.POR'. PORT. CODE IS 'A       '.", "'T.POR'. FORMAT IS SPSS."), 0) << x.read("ZOLMTRAX.OUT");
    EXPECT_EQ(x.read("ZOLMTRAX.OUT").find("SINGLE PRECISION"), std::string::npos) << x.read("ZOLMTRAX.OUT");
}

// A data set of 140 variables whose values F13.6 cannot keep (1.5E-7)
// goes to a portable file with a short format of repeat counts, so every
// digit is kept and no note says otherwise.
TEST(DataManagerRun, WideDataSetsKeepTheirDigits) {
    constexpr int kVars = 142;
    DataStepRun d;
    std::string data;
    Cases want(2);
    for (int c = 0; c < 2; ++c) {
        for (int v = 0; v < kVars; ++v) {
            const double x = (v + 1) * 1.5e-7 * (c + 1);
            want[static_cast<std::size_t>(c)].push_back(x);
            char b[32];
            std::snprintf(b, sizeof b, "%.9E", x);
            data += b;
            data += v % 4 == 3 ? "\n" : " ";
        }
        data += "\n";
    }
    d.write("w.dat", data);
    d.write("run.inp", "/PROBLEM TITLE IS 'WIDE'.\n/INPUT VARIABLES ARE " + std::to_string(kVars) +
                           ". FORMAT IS FREE. FILE IS 'w.dat'.\n/SAVE FILE IS 'w.sav'. NEW. CODE IS WIDE.\n/END\n"
                           "/FINISH\n");
    ASSERT_EQ(d.run(), 0) << d.read("run.out");
    DataManagerRun x;
    x.write("W.SAV", d.read("w.sav"));
    ASSERT_EQ(x.convert("'W.SAV'. CODE IS 'WIDE    '.", "'W.POR'. PORT. CODE = WIDE."), 0) << x.read("ZOLMTRAX.OUT");
    EXPECT_EQ(x.read("ZOLMTRAX.OUT").find("WRITTEN F13.6"), std::string::npos) << x.read("ZOLMTRAX.OUT");
    EXPECT_NE(x.read("W.POR").find("(27(5E16.9/),5E16.9/2E16.9)"), std::string::npos) << x.read("W.POR");
    ASSERT_EQ(x.convert("'W.POR'. PORT. CODE IS 'WIDE    '.", "'B.SAV'. CODE = B."), 0) << x.read("ZOLMTRAX.OUT");
    expect_cases(save_file_cases(x.read("B.SAV")), want, "142 variables through W.POR");
}

// What GNU PSPP's DISPLAY DICTIONARY makes of an SPSS portable file;
// nothing when PSPP is not installed.
std::optional<std::string> pspp_dictionary(const HostRun& x, const std::string& file) {
    if (std::system("pspp --version >/dev/null 2>&1") != 0) return std::nullopt;
    x.write("dict.sps", "IMPORT FILE='" + x.path(file) + "'.\nDISPLAY DICTIONARY.\n");
    const std::string cmd = "pspp -O format=txt -o '" + x.path("dict.txt") + "' '" + x.path("dict.sps") + "' 2>&1";
    if (std::system(cmd.c_str()) != 0) return "REFUSED";
    return x.read("dict.txt");
}

// The GROUP paragraph's category names kept in a save file (or a portable
// file) become the value labels of an SPSS portable file; names of cut-point
// ranges, which a value label cannot carry, and every name in a SAS
// transport file, are named in the listing as not kept.
TEST(DataManagerRun, CategoryNamesBecomeValueLabels) {
    DataStepRun d;
    save_and_port(d, "1 123 0.5\n2 -7.5 *\n1 * 2.25\n",
                  "/GROUP CODES(SEX) ARE 1, 2.\nNAMES(SEX) ARE MALE, FEMALE.\nCUTPOINTS(SIZE) ARE 0, 100.\n"
                  "NAMES(SIZE) ARE LOW, MID, HIGH.\n");
    ASSERT_EQ(d.run(), 0) << d.read("run.out");
    bool skipped = false;
    for (const char* host : {"zolmdmpc", "zolmgrp4"}) {
        DataManagerRun x(host, std::string(host) == "zolmdmpc" ? "zolmdmpc1.ovl" : "zolmxa4.ovl");
        x.write("A.SAV", d.read("a.sav"));
        x.write("A.POR", d.read("a.por"));
        for (const char* input : {"'A.SAV'. CODE IS 'VALUES  '.", "'A.POR'. PORT. CODE IS 'VALUES  '."}) {
            const std::string what = std::string(host) + " " + input;
            fs::remove(x.path("ZOLMTRAX.OUT"));
            ASSERT_EQ(x.convert(input, "'OUT.POR'. FORMAT IS SPSS."), 0) << what << x.read("ZOLMTRAX.OUT");
            const std::string out = x.read("ZOLMTRAX.OUT");
            EXPECT_NE(out.find("THE CATEGORY NAMES OF SIZE ARE NOT KEPT: THE SPSS PORTABLE FILE NAMES SINGLE "
                               "NUMBERS, NOT RANGES, CELLS OR TEXTS."),
                      std::string::npos)
                << what << out;
            EXPECT_EQ(out.find("CATEGORY NAMES OF SEX"), std::string::npos) << what << out;
            {
                const auto in = zolm::kit::open_read_source(x.path("OUT.POR"));
                ASSERT_TRUE(in);
                zolm::convert::SpssPortReader r(*in);
                ASSERT_EQ(r.is_SPSSFile(), 1);
                ASSERT_TRUE(r.SPSSgetFileInfo()) << what;
                ASSERT_EQ(r.variables().size(), 3u);
                EXPECT_EQ(r.variables()[0].value_labels, 2) << what;
                EXPECT_EQ(r.variables()[1].value_labels, 0) << what;
            }
            fs::remove(x.path("ZOLMTRAX.OUT"));
            ASSERT_EQ(x.convert(input, "'OUT.XPT'. FORMAT IS SAS."), 0) << what << x.read("ZOLMTRAX.OUT");
            EXPECT_NE(x.read("ZOLMTRAX.OUT")
                          .find("THE CATEGORY NAMES OF SEX, SIZE ARE NOT KEPT: THE SAS TRANSPORT FILE HAS NO "
                                "PLACE FOR THEM."),
                      std::string::npos)
                << what << x.read("ZOLMTRAX.OUT");
            const auto dict = pspp_dictionary(x, "OUT.POR");
            if (!dict) {
                skipped = true;
                continue;
            }
            for (const std::regex& row :
                 {std::regex("\\|SEX +1\\.00 +\\|MALE +\\|"), std::regex("\\| +2\\.00 +\\|FEMALE\\|")})
                EXPECT_TRUE(std::regex_search(*dict, row)) << what << "\n" << *dict;
            EXPECT_EQ(dict->find("LOW"), std::string::npos) << *dict;
        }
    }
    if (skipped) GTEST_SKIP() << "GNU PSPP (pspp) is not installed: the outside reader not run";
}

// SPSS value labels do not become the package's category names (those
// come only from the GROUP paragraph): the portable file gets no category
// records, and a note names the variables whose labels are not kept; back
// in SPSS the variables have no value labels.
TEST(DataManagerRun, ValueLabelsAreNotCategoryNames) {
    DataManagerRun x;
    x.write("P.POR", fixture("spssport/tests/data/people.por"));
    ASSERT_EQ(x.convert("'P.POR'. FORMAT IS SPSS.", "'Z.POR'. PORT. CODE = PEOPLE."), 0) << x.read("ZOLMTRAX.OUT");
    const std::string listing = x.read("ZOLMTRAX.OUT");
    EXPECT_NE(listing.find("THE VALUE LABELS OF NAME, SCORE ARE NOT KEPT: THE PACKAGE'S CATEGORY NAMES COME ONLY "
                           "FROM ITS GROUP PARAGRAPH."),
              std::string::npos)
        << listing;
    EXPECT_EQ(listing.find("CUT TO 8 CHARACTERS"), std::string::npos) << listing;
    const std::string port = x.read("Z.POR");
    EXPECT_TRUE(port.starts_with("   3   7PEOPLE")) << port.substr(0, 80);
    EXPECT_EQ(port.find("Not take"), std::string::npos) << port;
    ASSERT_EQ(x.convert("'Z.POR'. PORT. CODE IS 'PEOPLE  '.", "'BACK.POR'. FORMAT IS SPSS."), 0)
        << x.read("ZOLMTRAX.OUT");
    const auto in = zolm::kit::open_read_source(x.path("BACK.POR"));
    ASSERT_TRUE(in);
    zolm::convert::SpssPortReader r(*in);
    ASSERT_EQ(r.is_SPSSFile(), 1);
    ASSERT_TRUE(r.SPSSgetFileInfo()) << r.message();
    ASSERT_EQ(r.variables().size(), 7u);
    for (const auto& v : r.variables()) EXPECT_EQ(v.value_labels, 0) << v.name;
}

// A SAS double goes through the package's single precision with a note;
// a single leaves as its shortest decimal (0.1, 45.2). SAS's special
// missing values .H and .L are the package's codes above the maximum and
// below the minimum, and come back as .H and .L; any other (.A) is the
// missing value, with a note.
TEST(DataManagerRun, SasDigitsAndSpecialMissingValues) {
    DataManagerRun x;
    x.write("D.XPT", fixture("sasxport/tests/data/digits.xpt"));
    ASSERT_EQ(x.convert("'D.XPT'. FORMAT IS SAS.", "'D.POR'. FORMAT IS SPSS."), 0) << x.read("ZOLMTRAX.OUT");
    const std::string listing = x.read("ZOLMTRAX.OUT");
    for (const char* note :
         {"THE VALUES OF X HOLD MORE DIGITS THAN THE PACKAGE'S SINGLE PRECISION KEEPS: THEY GO THROUGH SINGLE "
          "PRECISION (FIRST: CASE 1, X, 123456.789 BECOMES 123456.79).",
          "THE SPECIAL MISSING VALUES .H AND .L OF Y ARE READ AS THE PACKAGE'S CODES ABOVE THE MAXIMUM (.H) AND "
          "BELOW THE MINIMUM (.L).",
          "THE SPECIAL MISSING VALUE .A OF Y IS READ AS THE PACKAGE'S MISSING VALUE: THE PACKAGE HAS NO CODE OF ITS "
          "OWN FOR IT.",
          "THE CODES ABOVE THE MAXIMUM AND BELOW THE MINIMUM OF Y ARE WRITTEN AS THE MISSING VALUE: THE SPSS "
          "PORTABLE FILE HAS NO CODE FOR THEM."})
        EXPECT_NE(listing.find(note), std::string::npos) << note << "\n" << listing;
    {
        const auto in = zolm::kit::open_read_source(x.path("D.POR"));
        ASSERT_TRUE(in);
        zolm::convert::SpssPortReader r(*in);
        ASSERT_EQ(r.is_SPSSFile(), 1);
        ASSERT_TRUE(r.SPSSgetFileInfo()) << r.message();
        std::vector<zolm::convert::SpssValue> v;
        std::vector<double> xs;
        while (r.next_case(v) == 1) xs.push_back(v[0].number);
        EXPECT_EQ(xs, (std::vector<double>{123456.79, 0.1, 45.2, 1.0}));
    }
    ASSERT_EQ(x.convert("'D.XPT'. FORMAT IS SAS.", "'Z.POR'. PORT. CODE = DIGITS."), 0) << x.read("ZOLMTRAX.OUT");
    ASSERT_EQ(x.convert("'Z.POR'. PORT. CODE IS 'DIGITS  '.", "'BACK.XPT'. FORMAT IS SAS."), 0)
        << x.read("ZOLMTRAX.OUT");
    EXPECT_NE(x.read("ZOLMTRAX.OUT")
                  .find("THE CODES ABOVE THE MAXIMUM AND BELOW THE MINIMUM OF Y ARE WRITTEN AS SAS'S SPECIAL MISSING "
                        "VALUES .H AND .L."),
              std::string::npos)
        << x.read("ZOLMTRAX.OUT");
    const std::string back = x.read("BACK.XPT");
    std::string specials;
    // Y of each observation: the second 8 bytes after the observation header.
    const auto obs = back.find("HEADER RECORD*******OBS     HEADER RECORD");
    ASSERT_NE(obs, std::string::npos);
    for (std::size_t k = 0; k < 4; ++k) specials += back[obs + 80 + 16 * k + 8];
    EXPECT_EQ(specials, ".HL.");
}

}  // namespace

// XA in an interactive run started from the menu or from another
// program's "Run Analysis": the commands typed at the prompt, or the
// editor's text in the run file, each shown on the screen and ended by
// FINISH/, never a blank screen that takes keys until they run out (exit
// code 3).
TEST(DataManagerRun, InteractiveRunTakesTheCommandsFromThePromptOrTheEditor) {
    struct Case {
        const char* what;
        const char* modes;
        const char* input;
        const char* keys;
        const char* shown;
    };
    for (const Case& c : {
             Case{"typed at the prompt", "01R01V01M00E02D", " ", "finish/<Enter><Wait>n<Wait><Enter>", " ZOLM>finish/"},
             Case{"the editor's text", "01R01V01M02E01D", "cmds.txt", "<Enter><Wait>n<Wait><Enter>",
                  "PROGRAM INSTRUCTIONS (from Editor)"},
             Case{"another program's Run Analysis", "01R01V00M02E01D", " ", "<Wait>n<Wait><Enter>",
                  "PROGRAM INSTRUCTIONS (from Editor)"},
         }) {
        SCOPED_TRACE(c.what);
        HostRun h("zolmgrp4", {"zolmxa4.ovl"});
        h.write("ZOLM90.CFG", kConfig);
        h.write("ZOLMINIT.INI", std::string("XA04G") + c.modes + "\n" + c.input + "\nrun.out\n");
        h.write("cmds.txt", "finish/\n");
        h.write("ZOLMRUN&.TMP", "finish/\n");
        h.write("keys.txt", c.keys);
        EXPECT_EQ(h.run("", "ZOLM_KEYS_FILE=keys.txt ZOLM_SCREEN_DUMP=dump.txt"), 4);
        const std::string screen = h.read("dump.txt").substr(0, 25 * 81 * 3);
        EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
        EXPECT_NE(screen.find("THE COMMANDS NEED A READ AND A SAVE SENTENCE."), std::string::npos) << screen;
    }
}
