// Values as a run takes them from instructions and files: a tab in a value
// list passes over values without changing them, a value the instructions
// cannot take is reported, and a save file or portable file cut short is
// refused with the file and the case named.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "flib/casedata/files/record_channel.h"
#include "flib/casedata/files/savefile_codec.h"
#include "hosts/tests/host_run.h"
#include "platform/kit/files/bytesource.h"

namespace {

using namespace host_test;

// The listing from its second page on: what the problem printed.
std::string after_heading(const std::string& out) {
    const auto at = out.find("Page   2");
    return at == std::string::npos ? out : out.substr(at);
}

// MISSING = (2)99 gives the second variable its code and leaves the first
// without one, so an ID of 0 is a value; MAXIMUM = (2)400 likewise.
TEST(ValueRoad, TabKeepsTheValuesItPassesOver) {
    DataStepRun h;
    h.write("t.dat", "0 1\n5 99\n3 500\n7 2\n");
    h.write("run.inp",
            "/PROBLEM TITLE IS 'TAB'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 't.dat'.\n"
            "/VARIABLE NAMES ARE ID, S. MISSING = (2)99. MAXIMUM = (2)400.\n/END\n/FINISH\n");
    ASSERT_EQ(h.run(), 0) << h.read("run.out");
    const std::string out = after_heading(h.read("run.out"));
    for (const char* line : {"    1     0.00     1.00 \n", "    2     5.00  MISSING \n", "    3     3.00   GT MAX \n",
                             "\n   2  S                   400.0   99.00\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    // ID has no stated values: no line of the table, no case left out.
    EXPECT_EQ(out.find("   1  ID     "), std::string::npos) << out;
    EXPECT_EQ(out.find("EXCESSIVE NUMBER OF MISSING"), std::string::npos) << out;
}

// A value the instructions cannot take gets the package's message, and the
// run is no success; text before the first paragraph is named as unread.
TEST(ValueRoad, BadValuesAreReported) {
    struct Case {
        const char* what;
        std::string instructions;
        int code;
        std::vector<std::string> shown;
    };
    const std::string input = "/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 't.dat'.\n";
    const Case cases[] = {
        {"a fraction where a count is wanted",
         "/PROBLEM TITLE IS 'F'.\n/INPUT VARIABLES = 4.5. FORMAT IS FREE. FILE IS 't.dat'.\n/END\n",
         4,
         {"*** ERROR IN THE VAR COMMAND OF THE INP PARAGRAPH.",
          "A NUMBER WITH A FRACTION WAS FOUND WHERE AN INTEGER IS REQUIRED."}},
        {"a save format that is no word and no format",
         "/PROBLEM TITLE IS 'Q'.\n" + input + "/SAVE FILE IS 'q.dat'. FORMAT = QQQ.\n/END\n",
         4,
         {"*** ERROR IN THE FORMAT COMMAND OF THE SAVE PARAGRAPH.",
          "'QQQ'  IS NOT A FORMAT: NEITHER ZO, BIN, F NOR G, NOR A FORMAT TEXT", "SUCH AS (10F8.3).  NOTHING IS SAVED.",
          "The save file <DIR>/q.dat was not written: its FORMAT 'QQQ' is not a format"}},
        {"a save format text left open",
         "/PROBLEM TITLE IS 'P'.\n" + input + "/SAVE FILE IS 'q.dat'. FORMAT = '(4F2'. CODE IS P.\n/END\n",
         4,
         {"'(4F2'  IS NOT A FORMAT", "The save file <DIR>/q.dat was not written: its FORMAT '(4F2' is not a format"}},
        {"a negative number of cases to list",
         "/PROBLEM TITLE IS 'C'.\n" + input + "/PRINT CASES = -4.\n/END\n",
         1,
         {"*** ERROR IN THE CASES COMMAND OF THE PRINT PARAGRAPH.",
          "CASES = -4 IS NOT ACCEPTABLE.  THE NUMBER OF CASES TO LIST IS 0 OR MORE."}},
        {"a plot size of 0",
         "/PROBLEM TITLE IS 'S'.\n" + input +
             "/VARIABLE NAMES ARE A, B.\n/PLOT XVAR = A. YVAR = B. SIZE = 0, 10.\n/END\n",
         1,
         {"*** ERROR IN THE SIZE COMMAND OF THE PLOT PARAGRAPH.",
          "SIZE = 0, 10 IS NOT ACCEPTABLE.  THE WIDTH AND THE HEIGHT ARE 1 OR MORE.",
          "THE PLOTS KEEP THE SIZE IN USE, 50, 40."}},
        {"text before the first paragraph",
         "PROBLEM TITLE IS 'T'.\n/PROBLEM TITLE IS 'R'.\n" + input + "/END\n",
         0,
         {"THE FOLLOWING TEXT STANDS BEFORE THE FIRST PARAGRAPH, SO IT WAS NOT READ:", "PROBLEM TITLE IS 'T'."}},
        {"a logical command given YES",
         "/PROBLEM TITLE IS 'L'.\n" + input + "/SAVE FILE IS 'q.dat'. NEW = YES. CODE IS 'L'.\n/END\n",
         4,
         {"*** ERROR IN THE NEW COMMAND OF THE SAV PARAGRAPH.\nPERIOD MUST FOLLOW LOGICAL COMMAND."}},
        {"a logical command given NO",
         "/PROBLEM TITLE IS 'L'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 't.dat'. REWIND = NO.\n/END\n",
         1,
         {"*** ERROR IN THE REW COMMAND OF THE INP PARAGRAPH.\nPERIOD MUST FOLLOW LOGICAL COMMAND."}},
        {"a logical command given a number",
         "/PROBLEM TITLE IS 'L'.\n" + input + "/VARIABLE NAMES ARE A, B. RETAIN = 1.\n/END\n",
         1,
         {"*** ERROR IN THE RET COMMAND OF THE VAR PARAGRAPH.\nPERIOD MUST FOLLOW LOGICAL COMMAND."}},
        {"a CODE that no data set of the file has",
         "/PROBLEM TITLE IS 'MAKE'.\n" + input +
             "/SAVE FILE IS 'k5.sav'. NEW. CODE IS 'K5'.\n/END\n"
             "/PROBLEM TITLE IS 'NOPE'.\n/INPUT FILE IS 'k5.sav'. CODE IS 'NOPE'.\n/END\n",
         4,
         {"NO DATA SET OF <DIR>/k5.sav HAS THE CODE NOPE."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataStepRun h;
        h.write("t.dat", "1 2\n3 4\n");
        h.write("run.inp", c.instructions + "/FINISH\n");
        EXPECT_EQ(h.run(), c.code);
        const std::string out = h.normal(h.read("run.out") + h.console);
        for (const std::string& text : c.shown) EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
        EXPECT_EQ(out.find("error in format"), std::string::npos) << out;
        EXPECT_EQ(out.find("STATE THE NUMBER OF CASES"), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(h.path("q.dat")));
    }
}

// A variable that a case's transformations leave unset is missing for that
// case, unless RETAIN keeps the value the case before gave it; NO RETAIN is
// the default.
TEST(ValueRoad, AVariableACaseDoesNotSetIsMissingUnlessRetained) {
    struct Case {
        const char* sentence;
        const char* third;  // the listing line of the third case
    };
    for (const Case c : {Case{"NO RETAIN.", "    3   150.00  MISSING \n"},
                         Case{"RETAIN.", "    3   150.00     1.00 \n"}, Case{"", "    3   150.00  MISSING \n"}}) {
        SCOPED_TRACE(c.sentence);
        DataStepRun h;
        h.write("t.dat", "150\n170\n150\n");
        h.write("run.inp",
                std::string("/PROBLEM TITLE IS 'R'.\n/INPUT VARIABLES = 1. FORMAT IS FREE. FILE IS 't.dat'.\n"
                            "/VARIABLE NAMES ARE HEIGHT. ") +
                    c.sentence + "\n/TRANSFORM IF (HEIGHT GT 160) THEN TALL = 1.\n/PRINT CASES = 3.\n/END\n/FINISH\n");
        ASSERT_EQ(h.run(), 0) << h.read("run.out");
        const std::string out = h.read("run.out");
        for (const char* line : {"    1   150.00  MISSING \n", "    2   170.00     1.00 \n", c.third})
            EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
}

// Eight variables, so that each case of the portable file takes two lines
// (F13.6 six to a line), and three cases.
struct CutFiles : DataStepRun {
    CutFiles() {
        write("w.dat", "1 2 3 4 5 6 7 8.25\n11 12 13 14 15 16 17 18.5\n21 22 23 24 25 26 27 -0.2999E+33\n");
        write("run.inp",
              "/PROBLEM TITLE IS 'MAKE'.\n/INPUT VARIABLES = 8. FORMAT IS FREE. FILE IS 'w.dat'.\n"
              "/SAVE FILE IS 'w.por'. NEW. CODE IS 'PREC'. PORT.\n/END\n"
              "/PROBLEM TITLE IS 'MAKE'.\n/INPUT VARIABLES = 8. FORMAT IS FREE. FILE IS 'w.dat'.\n"
              "/SAVE FILE IS 'w.sav'. NEW. CODE IS 'PREC'.\n/END\n/FINISH\n");
        EXPECT_EQ(run(), 0) << read("run.out");
    }
};

// Save files and portable files cut at every kind of place: the host that
// reads one refuses it in the package's error form, names the file and
// the case, and exits 4.
TEST(ValueRoad, CutFilesAreRefused) {
    CutFiles made;
    const std::string port = made.read("w.por"), save = made.read("w.sav");
    ASSERT_FALSE(port.empty());
    ASSERT_FALSE(save.empty());
    // Where the data lines of the portable file start, and the save file's
    // end records: the end of its data set (25 bytes for a record of 8
    // values: 4 + 4 * 10 + 1 = 45) and of the file (78).
    const std::size_t data = port.find("\n     1.000000") + 1;
    const std::size_t format = port.find("\n(") + 1;
    const std::size_t save_data_end = save.size() - 78 - 45;
    struct Case {
        const char* what;
        bool binary;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"portable, inside the header", false, port.substr(0, 40), "INPUT FILE IS NOT A ZOLM FILE."},
        {"portable, inside the format line", false, port.substr(0, format + 5),
         "UNEXPECTED END-OF-FILE ON ZOLM INPUT FILE"},
        {"portable, inside a number of case 3", false, port.substr(0, port.size() - 12),
         "***  ERROR  *** THE PORT FILE <DIR>/cut.dat ENDS INSIDE CASE 3."},
        {"portable, at a line end inside case 2", false, port.substr(0, port.find('\n', data + 120) + 1),
         "***  ERROR  *** THE PORT FILE <DIR>/cut.dat ENDS INSIDE CASE 2."},
        {"save file, inside the header", true, save.substr(0, 40), "UNEXPECTED END-OF-FILE ON ZOLM INPUT FILE"},
        {"save file, inside a data record", true, save.substr(0, save_data_end - 20),
         "***  ERROR  *** THE ZOLM FILE <DIR>/cut.dat ENDS AFTER CASE 2, BEFORE THE END OF ITS DATA SET."},
        {"save file, at the end of the last case", true, save.substr(0, save_data_end),
         "***  ERROR  *** THE ZOLM FILE <DIR>/cut.dat ENDS AFTER CASE 3, BEFORE THE END OF ITS DATA SET."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataStepRun h;
        h.write("cut.dat", c.bytes);
        h.write("run.inp", std::string("/PROBLEM TITLE IS 'READ'.\n/INPUT FILE IS 'cut.dat'. CODE IS 'PREC'.") +
                               (c.binary ? "" : " PORT.") + "\n/END\n/FINISH\n");
        EXPECT_EQ(h.run(), 4) << h.read("run.out");
        const std::string out = h.normal(h.read("run.out"));
        EXPECT_NE(out.find(c.message), std::string::npos) << c.message << "\n" << out;
        // A save file cut among its data records: the reader's box first.
        if (c.binary && c.message.find("ENDS AFTER CASE") != std::string::npos) {
            EXPECT_NE(out.find("E     UNEXPECTED END OF FILE WAS ENCOUNTERED."), std::string::npos) << out;
        }
        EXPECT_EQ(out.find("NUMBER OF CASES READ"), std::string::npos) << out;
    }
}

}  // namespace

namespace {

using namespace host_test;

// The data sets of a save file: the records that follow an end-of-data (or
// the opening -1) record and are no end-of-file record.
int data_sets(const std::string& bytes) {
    zolm::kit::MemorySource src{std::string_view(bytes)};
    zolm::cases::ByteChannel ch(src, true);
    std::vector<std::uint8_t> rec;
    int sets = 0;
    bool after_end = false;
    while (ch.read_record(rec) == 0) {
        std::int32_t w = 0;
        if (!zolm::cases::first_word(rec, w)) return -1;
        if (after_end && w >= 1 && w <= 4) ++sets;
        after_end = w == -1;
    }
    return sets;
}

// Two runs in two folders save thirty data sets each into one save file
// at the same time: each waits while the other writes, so every data set
// is kept and both end in order. Ten rounds.
TEST(ValueRoad, TwoRunsSaveIntoOneFile) {
    testkit::TempDir tmp("zolmtwo");
    const fs::path top = tmp.path();
    const fs::path bin = ZOLM_BIN_DIR;
    for (const char* who : {"a", "b"}) {
        const fs::path d = top / who;
        fs::create_directory(d);
        for (const char* f : {"zolmgrp1", "zolmxd1.ovl"}) fs::copy_file(bin / f, d / f);
        spit(d / "ZOLM90.CFG", kConfig);
        spit(d / "ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        spit(d / "d.dat", "1 2\n3 4\n5 6\n");
        std::string inp;
        for (int i = 1; i <= 30; ++i)
            inp += "/PROBLEM TITLE IS 'P" + std::to_string(i) +
                   "'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'd.dat'.\n/SAVE FILE IS '../shared.sav'. "
                   "CODE IS '" +
                   std::string(who) + std::to_string(i) + "'.\n/END\n";
        spit(d / "run.inp", inp + "/FINISH\n");
    }
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A new save file holds the records -1 and -2 only.
        const std::string empty = {0x10, '\xff', '\xff', '\xff', '\xff', 0x14,
                                   0x10, '\xfe', '\xff', '\xff', '\xff', 0x14};
        spit(top / "shared.sav", empty);
        testkit::ProgramRun r;
        r.dir = top.string();
        r.command = "sh -c " + testkit::shell_quote(
                                   "(cd a && rm -f run.out && ./zolmgrp1 >out.txt 2>&1; echo $? >rc) & "
                                   "(cd b && rm -f run.out && ./zolmgrp1 >out.txt 2>&1; echo $? >rc) & "
                                   "wait");
        r.unset = {"DNEWS", "ZOLMCFG"};
        r.keys_file = r.dump_file = "";
        r.console_file = "console.txt";
        r.timeout = 600;
        ASSERT_EQ(testkit::run_program(r), 0);
        EXPECT_EQ(slurp(top / "a" / "rc"), "0\n") << slurp(top / "a" / "run.out");
        EXPECT_EQ(slurp(top / "b" / "rc"), "0\n") << slurp(top / "b" / "run.out");
        EXPECT_EQ(data_sets(slurp(top / "shared.sav")), 60);
    }
}

// A program started in dir with its arguments, its console going to
// console.txt there; the run's own start-up file says what it runs.
pid_t start_in(const fs::path& dir, const char* program, std::vector<const char*> args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::unsetenv("DNEWS");
        ::unsetenv("ZOLMCFG");
        ::setenv("ZOLM_SCREEN", "headless", 1);
        if (!std::freopen("console.txt", "w", stdout) || !std::freopen("/dev/null", "r", stdin)) ::_exit(126);
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
        args.insert(args.begin(), program);
        args.push_back(nullptr);
        ::execv(program, const_cast<char* const*>(args.data()));
        ::_exit(127);
    }
    return pid;
}

// The exit code of the program started as pid, waited for at most a
// minute (then it is ended: -1).
int end_of(pid_t pid) {
    for (int i = 0; i < 6000; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

// Whether the test waited for until ten seconds have passed.
template <typename Until>
bool comes(Until until) {
    for (int i = 0; i < 1000; ++i) {
        if (until()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Whether the program started as adder in dir either says on its console
// that it waits for the file's holder or ends (its exit code then in
// added) within ten seconds.
bool says_it_waits_or_ends(const fs::path& dir, pid_t adder, int& added) {
    return comes([&] {
        if (slurp(dir / "console.txt").find("waiting for it at most 300 seconds ...") != std::string::npos) return true;
        int status = 0;
        if (::waitpid(adder, &status, WNOHANG) != adder) return false;
        added = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    });
}

// A save file of one data set under the code OLD at top/other/k.sav, made
// by a run in top/make; whether the run ended well.
bool make_old_save_file(const fs::path& top) {
    const fs::path bin = ZOLM_BIN_DIR;
    const fs::path make = top / "make";
    fs::create_directory(make);
    for (const char* f : {"zolmgrp1", "zolmxd1.ovl"}) fs::copy_file(bin / f, make / f);
    spit(make / "ZOLM90.CFG", kConfig);
    spit(make / "ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    spit(make / "d.dat", "1 2\n3 4\n5 6\n");
    spit(make / "run.inp",
         "/PROBLEM TITLE IS 'OLD'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'd.dat'.\n"
         "/SAVE FILE IS '../other/k.sav'. NEW. CODE IS 'OLD'.\n/END\n/FINISH\n");
    return end_of(start_in(make, "./zolmgrp1", {})) == 0;
}

// A run in top/new that writes top/other/k.sav anew under the code FIRST,
// reading its cases from a FIFO the test writes, so that it is still at
// work while another program comes: started, its first case written and
// its new file begun beside the save file's name. The FIFO's descriptor
// (-1 when the run did not start so), the run's process in anew.
int start_save_written_anew(const fs::path& top, pid_t& anew) {
    const fs::path bin = ZOLM_BIN_DIR;
    const fs::path fresh = top / "new";
    const fs::path other = top / "other";
    fs::create_directory(fresh);
    for (const char* f : {"zolmgrp1", "zolmxd1.ovl"}) fs::copy_file(bin / f, fresh / f);
    spit(fresh / "ZOLM90.CFG", kConfig);
    spit(fresh / "ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    spit(fresh / "run.inp",
         "/PROBLEM TITLE IS 'NEW'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'slow.dat'.\n"
         "/SAVE FILE IS '../other/k.sav'. NEW. CODE IS 'FIRST'.\n/END\n/FINISH\n");
    anew = -1;
    if (::mkfifo((fresh / "slow.dat").c_str(), 0600) != 0) return -1;
    // The writer's end is open, and the first case in the pipe, before the
    // run starts: a run that reached its data first would otherwise find no
    // writer and end at once, and an open for writing alone would then wait
    // for a reader for ever.
    const int fifo = ::open((fresh / "slow.dat").c_str(), O_RDWR | O_CLOEXEC);
    if (fifo < 0) return -1;
    if (::write(fifo, "1 2\n", 4) != 4) {
        ::close(fifo);
        return -1;
    }
    anew = start_in(fresh, "./zolmgrp1", {});
    if (anew <= 0) {
        ::close(fifo);
        return -1;
    }
    const bool begun = comes([&] {
        for (const auto& e : fs::directory_iterator(other))
            if (e.path().filename().string().rfind(".k.sav.new-", 0) == 0) return true;
        return false;
    });
    if (!begun) {
        ::close(fifo);
        return -1;
    }
    return fifo;
}

// A run that saves a NEW save file holds it from its SAVE paragraph until
// the new file is in place: another program that adds a data set to the
// file meanwhile (a run's SAVE, the data manager's) waits for it, the
// console saying so at once, and then adds its set to the new file. Never
// a data set reported written and then lost when the new file replaces
// the old one. The data manager holds a name not made yet as the file the
// run then makes: once let go, it is its own to write.
TEST(ValueRoad, ASaveWrittenAnewHoldsItsFileUntilItIsInPlace) {
    const fs::path bin = ZOLM_BIN_DIR;
    const struct {
        const char* what;
        const char* program;
        std::vector<const char*> args;
        const char* listing;
        const char* says;
        bool old;  // the save file is there before (else the run makes it)
    } writers[] = {
        {"a run's SAVE adding a data set", "./zolmgrp1", {}, "run.out", "NUMBER OF CASES WRITTEN TO FILE", true},
        {"the data manager's SAVE adding a data set",
         "./zolmdmpc",
         {"XA", "ZOLMTRAX.INP"},
         "ZOLMTRAX.OUT",
         "CASES CONVERTED.",
         true},
        {"the data manager's SAVE onto the file the run makes",
         "./zolmdmpc",
         {"XA", "ZOLMTRAX.INP"},
         "ZOLMTRAX.OUT",
         "CASES CONVERTED.",
         false},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        testkit::TempDir tmp("zolmanew");
        const fs::path top = tmp.path();
        // The save file is in the folder of the program that adds to it,
        // named there as it stands.
        const fs::path other = top / "other";
        fs::create_directory(other);
        const fs::path saved_as = other / "k.sav";
        // The save file holds one data set already, under the code OLD.
        if (w.old) {
            ASSERT_TRUE(make_old_save_file(top)) << slurp(top / "make" / "run.out");
        }
        // The run that writes the file anew is still at work (its cases
        // come through a FIFO) while the other program adds its data set.
        const fs::path fresh = top / "new";
        pid_t anew = -1;
        const int fifo = start_save_written_anew(top, anew);
        ASSERT_GE(fifo, 0) << slurp(fresh / "console.txt");
        // The other program adds its data set meanwhile.
        fs::copy_file(bin / w.program, other / w.program);
        if (std::string(w.program) == "./zolmgrp1") {
            fs::copy_file(bin / "zolmxd1.ovl", other / "zolmxd1.ovl");
            spit(other / "ZOLM90.CFG", kConfig);
            spit(other / "ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
            spit(other / "d.dat", "7 8\n9 10\n");
            spit(other / "run.inp",
                 "/PROBLEM TITLE IS 'ADD'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'd.dat'.\n"
                 "/SAVE FILE IS 'k.sav'. CODE IS 'SECOND'.\n/END\n/FINISH\n");
        } else {
            fs::copy_file(bin / "zolmdmpc1.ovl", other / "zolmdmpc1.ovl");
            fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "convert/spssport/tests/data/people.por", other / "people.por");
            spit(other / "ZOLMINIT.INI", "XA 4G 2R 3V 1M 0E 1D\r\nZOLMTRAX.INP\r\nZOLMTRAX.OUT\r\n");
            spit(other / "ZOLMTRAX.INP",
                 "READ SFILE IS 'people.por'. FORMAT IS SPSS./\r\nSAVE SFILE IS 'k.sav'. CODE = SECOND./\r\n"
                 "finish/\r\n");
        }
        const pid_t adder = start_in(other, w.program, w.args);
        ASSERT_GT(adder, 0);
        int added = -2;
        EXPECT_TRUE(says_it_waits_or_ends(other, adder, added));
        // The rest of the cases: the new file is put in place.
        ASSERT_EQ(::write(fifo, "3 4\n5 6\n", 8), 8);
        ::close(fifo);
        EXPECT_EQ(end_of(anew), 0) << slurp(fresh / "run.out");
        if (added == -2) added = end_of(adder);
        const std::string told = slurp(other / "console.txt");
        EXPECT_NE(
            told.find(fs::weakly_canonical(saved_as).string() + " is in use by another program (zolmgrp1, process " +
                      std::to_string(anew) + "): waiting for it at most 300 seconds ..."),
            std::string::npos)
            << told;
        EXPECT_EQ(added, 0) << told << slurp(other / w.listing);
        EXPECT_NE(slurp(other / w.listing).find(w.says), std::string::npos) << slurp(other / w.listing);
        // The new file holds the new data set and the one added after it.
        const std::string saved = slurp(saved_as);
        EXPECT_EQ(data_sets(saved), 2);
        EXPECT_NE(saved.find("FIRST   DATA"), std::string::npos);
        EXPECT_NE(saved.find("SECOND  DATA"), std::string::npos);
        EXPECT_EQ(saved.find("OLD     DATA"), std::string::npos);
    }
}

// A save file is looked up without regard to case: a writer naming it in
// another spelling than the run that writes it anew meets that run's hold
// and waits for it, whether the file stands already or is not made yet,
// and then writes to the one file the run put in place. A run adding to a
// file not made yet waits for the run that makes it, and adds its set
// behind that run's. Never a data set added to the old file only to be
// lost, a save refused while the file it names is being made, a NEW save
// refused as though another file were in use, or a second file beside the
// first.
TEST(ValueRoad, AWriterNamingTheSaveFileInAnotherCaseWaitsForItsHold) {
    const fs::path bin = ZOLM_BIN_DIR;
    const struct {
        const char* what;
        const char* name;  // the name the second writer gives
        bool old;          // the save file is there before (else the run makes it)
    } spellings[] = {
        {"the same spelling", "k.sav", true},
        {"in capitals", "K.SAV", true},
        {"the same spelling, the file not made yet", "k.sav", false},
        {"in capitals, the file not made yet", "K.SAV", false},
    };
    const struct {
        const char* what;
        const char* program;
        std::vector<const char*> args;
        const char* listing;
        const char* says;
        bool fresh;  // the writer writes the file anew: only its own set stays
    } writers[] = {
        {"a run's SAVE adding a data set", "./zolmgrp1", {}, "run.out", "NUMBER OF CASES WRITTEN TO FILE", false},
        {"a run's NEW SAVE", "./zolmgrp1", {}, "run.out", "NUMBER OF CASES WRITTEN TO FILE", true},
        {"the data manager's SAVE adding a data set",
         "./zolmdmpc",
         {"XA", "ZOLMTRAX.INP"},
         "ZOLMTRAX.OUT",
         "CASES CONVERTED.",
         false},
    };
    for (const auto& s : spellings)
        for (const auto& w : writers) {
            SCOPED_TRACE(std::string(w.what) + ", " + s.what);
            testkit::TempDir tmp("zolmcase");
            const fs::path top = tmp.path();
            const fs::path other = top / "other";
            fs::create_directory(other);
            const fs::path saved_as = other / "k.sav";
            if (s.old) {
                ASSERT_TRUE(make_old_save_file(top)) << slurp(top / "make" / "run.out");
            }
            const fs::path fresh = top / "new";
            pid_t anew = -1;
            const int fifo = start_save_written_anew(top, anew);
            ASSERT_GE(fifo, 0) << slurp(fresh / "console.txt");
            const std::string name = s.name;
            fs::copy_file(bin / w.program, other / w.program);
            if (std::string(w.program) == "./zolmgrp1") {
                fs::copy_file(bin / "zolmxd1.ovl", other / "zolmxd1.ovl");
                spit(other / "ZOLM90.CFG", kConfig);
                spit(other / "ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
                spit(other / "d.dat", "7 8\n9 10\n");
                spit(other / "run.inp",
                     "/PROBLEM TITLE IS 'ADD'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS "
                     "'d.dat'.\n/SAVE FILE IS '" +
                         name + "'." + (w.fresh ? " NEW." : "") + " CODE IS 'SECOND'.\n/END\n/FINISH\n");
            } else {
                fs::copy_file(bin / "zolmdmpc1.ovl", other / "zolmdmpc1.ovl");
                fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "convert/spssport/tests/data/people.por",
                              other / "people.por");
                spit(other / "ZOLMINIT.INI", "XA 4G 2R 3V 1M 0E 1D\r\nZOLMTRAX.INP\r\nZOLMTRAX.OUT\r\n");
                spit(other / "ZOLMTRAX.INP", "READ SFILE IS 'people.por'. FORMAT IS SPSS./\r\nSAVE SFILE IS '" + name +
                                                 "'. CODE = SECOND./\r\nfinish/\r\n");
            }
            const pid_t adder = start_in(other, w.program, w.args);
            ASSERT_GT(adder, 0);
            int added = -2;
            EXPECT_TRUE(says_it_waits_or_ends(other, adder, added));
            EXPECT_EQ(added, -2) << "the second writer ended before the first let go: " << slurp(other / "console.txt")
                                 << slurp(other / w.listing);
            ASSERT_EQ(::write(fifo, "3 4\n5 6\n", 8), 8);
            ::close(fifo);
            EXPECT_EQ(end_of(anew), 0) << slurp(fresh / "run.out");
            if (added == -2) added = end_of(adder);
            const std::string told = slurp(other / "console.txt");
            EXPECT_NE(told.find(fs::weakly_canonical(saved_as).string() +
                                " is in use by another program (zolmgrp1, "
                                "process " +
                                std::to_string(anew) + "): waiting for it at most 300 seconds ..."),
                      std::string::npos)
                << told;
            EXPECT_EQ(added, 0) << told << slurp(other / w.listing);
            EXPECT_NE(slurp(other / w.listing).find(w.says), std::string::npos) << slurp(other / w.listing);
            // One save file, under the name the first run gave it.
            int files = 0;
            for (const auto& e : fs::directory_iterator(other))
                if (e.path().filename().string() == "k.sav" || e.path().filename().string() == "K.SAV") ++files;
            EXPECT_EQ(files, 1);
            const std::string saved = slurp(saved_as);
            EXPECT_EQ(data_sets(saved), w.fresh ? 1 : 2);
            EXPECT_EQ(saved.find("FIRST   DATA") != std::string::npos, !w.fresh);
            EXPECT_NE(saved.find("SECOND  DATA"), std::string::npos);
            EXPECT_EQ(saved.find("OLD     DATA"), std::string::npos);
        }
}

}  // namespace

namespace {

// A number with more significant digits than single precision gives back
// is noted once per variable, with its first example, on each road that
// reads numbers from text: free format, a FORMAT of short and of wide
// fields, and a data file large enough to be read ahead. A number that
// comes back as written (45.2, 16777216) is not noted.
TEST(ValueRoad, NumbersSinglePrecisionCannotGiveBackAreNoted) {
    struct Road {
        const char* name;
        const char* input;
        std::string data;
    };
    // Cases 2 and 3 hold the numbers that lose digits; the big file's
    // fields convert on the reading thread until its last case.
    const auto fixed = [](int pad) {
        std::string d;
        for (int k = 0; k < pad; ++k) d += "  45.2 16777216         1.5\n";
        return d + "  45.2 16777216         1.5\n  45.2123456789 1234.567891\n  45.2987654321         2.0\n";
    };
    const Road roads[] = {
        {"free format", "FORMAT IS FREE.", "45.2 16777216 1.5\n45.2 123456789 1234.567891\n45.2 987654321 2\n"},
        {"a format", "FORMAT IS '(F6.1,F9.0,F12.6)'.", fixed(0)},
        {"a format read ahead", "FORMAT IS '(F6.1,F9.0,F12.6)'.", fixed(40000)},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        DataStepRun h;
        h.write("t.dat", r.data);
        h.write("run.inp", std::string("/PROBLEM TITLE IS 'DIGITS'.\n/INPUT VARIABLES = 3. ") + r.input +
                               " FILE IS 't.dat'.\n/VARIABLE NAMES ARE A, B, C.\n/END\n/FINISH\n");
        ASSERT_EQ(h.run(), 0) << h.read("run.out");
        const std::string out = h.read("run.out");
        const int first = r.data.size() > 1000 ? 40002 : 2;
        for (const std::string& example : {"CASE " + std::to_string(first) + ", 123456789 BECOMES 123456792)",
                                           "CASE " + std::to_string(first) + ", 1234.567891 BECOMES 1234.567871)"})
            EXPECT_NE(out.find(example), std::string::npos) << example << "\n" << out;
        for (const char* name : {"B", "C"}) {
            const std::string note = std::string("THE VALUES OF ") + name + " HOLD MORE DIGITS";
            const auto at = out.find(note);
            EXPECT_NE(at, std::string::npos) << note << "\n" << out;
            EXPECT_EQ(out.find(note, at + 1), std::string::npos) << "noted twice: " << note;
        }
        EXPECT_EQ(out.find("THE VALUES OF A "), std::string::npos) << out;
        EXPECT_EQ(out.find("16777216 BECOMES"), std::string::npos) << out;
    }
}

}  // namespace
