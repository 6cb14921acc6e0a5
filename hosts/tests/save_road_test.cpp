// The SAVE paragraph through a batch run: what a saved file gives back to a
// later problem, and what a save that cannot go ahead leaves behind.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "hosts/tests/host_run.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/tests/full_disk.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/files/writepath.h"
#include "testkit/program_pty.h"

namespace {

using namespace host_test;

// A portable file written with FORMAT = F has F8.3 fields. A value too
// large for its field is written in the same eight columns in a form that
// reads back as the very same value; one that no such form gives back is
// written as asterisks, which read back as missing, and the run says how
// many and ends as a failure. A value that fits is rounded to the field's
// three decimals. A later problem reads the file and writes its values as
// binary values, compared here as floats.
TEST(SaveRoad, PortableFFormGivesBackEachValueOrMissing) {
    struct Value {
        const char* given;
        const char* field;  // as the portable file holds it
        float back;         // read back; NaN: missing
    };
    const float missing = std::nanf("");
    const Value values[] = {
        {"99999", "99999.00", 99999.0f}, {"12345.678", "********", missing}, {"-1234.5678", "********", missing},
        {"0.0005", "   0.001", 0.001f},  {"1e10", ".100E+11", 1e10f},        {"-1e-10", "  -0.000", 0.0f},
    };
    DataStepRun h;
    std::string data, line;
    for (const Value& v : values) {
        data += std::string(v.given) + " ";
        line += v.field;
    }
    // A second case of plain values: the program takes two cases or more.
    h.write("d.dat", data + "\n1 2 3 4 5 6\n");
    h.write("run.inp",
            "/PROBLEM TITLE IS 'WRITE'.\n/INPUT VARIABLES = 6. FORMAT IS FREE. FILE IS 'd.dat'.\n"
            "/SAVE FILE IS 'f.por'. NEW. CODE IS F. PORT. FORMAT = F.\n/END\n"
            "/PROBLEM TITLE IS 'READ'.\n/INPUT FILE IS 'f.por'. CODE IS F. PORT.\n"
            "/SAVE FILE IS 'b.dat'. NEW. FORMAT = BIN.\n/END\n/FINISH\n");
    EXPECT_EQ(h.run(), 1);
    const std::string out = h.read("run.out");
    EXPECT_NE(out.find("2 VALUES DID NOT FIT THE FIELDS OF THE OUTPUT FORMAT.  THEY ARE WRITTEN AS ASTERISKS, "
                       "WHICH READ"),
              std::string::npos)
        << out;
    const std::string port = h.read("f.por");
    EXPECT_NE(port.find("(10F8.3)\n" + line + "\n"), std::string::npos) << port;
    // The first case's record of six binary values, behind its leading
    // marker (the low two bits of its first byte give its size less one).
    const std::string bin = h.read("b.dat");
    ASSERT_FALSE(bin.empty()) << out;
    const std::size_t at = (static_cast<unsigned char>(bin[0]) & 3u) + 1;
    ASSERT_GE(bin.size(), at + 24) << out;
    for (std::size_t i = 0; i < 6; ++i) {
        float v = 0;
        std::memcpy(&v, bin.data() + at + 4 * i, 4);
        if (std::isnan(values[i].back)) {
            EXPECT_GT(std::fabs(v), 1e30f) << values[i].given << " reads back as missing";
        } else {
            EXPECT_EQ(v, values[i].back) << values[i].given;
        }
    }
}

// A save that does not go ahead is refused when its paragraph is read,
// and leaves no file: a FORMAT that is no format (a blank one among them)
// and a portable file without its CODE.
TEST(SaveRoad, ARefusedSaveLeavesNoFile) {
    struct Case {
        const char* save;
        const char* message;
    };
    const Case cases[] = {
        {"FORMAT = ' '.", "' '  IS NOT A FORMAT: NEITHER ZO, BIN, F NOR G, NOR A FORMAT TEXT"},
        {"FORMAT = '(F8.2,Q5)'.", "'(F8.2,Q5)'  IS NOT A FORMAT: NEITHER ZO, BIN, F NOR G, NOR A FORMAT TEXT"},
        {"PORT.", "YOU MUST ENTER A CODE WHEN YOU USE ZOLM \"SAVE\" FORMAT OR WHEN YOU SPECIFY \"PORT\"."},
    };
    for (const Case& c : cases) {
        DataStepRun h;
        h.write("d.dat", "1 2\n3 4\n");
        h.write("run.inp",
                std::string("/PROBLEM TITLE IS 'REFUSED'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'd.dat'.\n"
                            "/SAVE FILE IS 'o.dat'. ") +
                    c.save + "\n/END\n/FINISH\n");
        EXPECT_NE(h.run(), 0) << c.save;
        const std::string out = h.read("run.out");
        EXPECT_NE(out.find(c.message), std::string::npos) << c.save << "\n" << out;
        EXPECT_EQ(out.find("COULD NOT BE WRITTEN"), std::string::npos) << c.save << "\n" << out;
        EXPECT_FALSE(fs::exists(h.path("o.dat"))) << c.save;
    }
}

// Text of the SAVE paragraph that no command read (DELETE beside KEEP) is
// reported, and the error decision taken on it, before the save is
// written: answered No, or stopped by ERRORS = STR, the problem saves
// nothing and the listing says so (a save not written ends the run with
// 4); answered Yes, or in a normal batch run, the file is written after
// the report.
TEST(SaveRoad, TextTheSaveDidNotReadIsDecidedOnBeforeTheFileIsWritten) {
    const std::string problem =
        "/PROBLEM TITLE IS 'UNREAD'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n"
        "/VARIABLE NAMES ARE X, Y.\n/SAVE FILE IS 'w.sav'. NEW. CODE IS W. KEEP = X. DELETE = Y.\n/END\n";
    const struct {
        const char* run;
        bool interactive;
        const char* control;  // a CONTROL block ahead of the problem
        const char* keys;     // the answer to "Proceed with execution ?"
        int exit_code;
        bool written;
        const char* said;  // the listing's words on the save, "" none beyond the completion
    } cases[] = {
        {"batch", false, "", "", 0, true, ""},
        {"batch, strict", false, "/CONTROL ERRORS = STR.\n/END\n", "", 4, false,
         "w.sav WAS NOT WRITTEN.  NO FILE OF THAT NAME IS MADE."},
        {"answered yes", true, "", "<Wait>y<Enter><Wait>", 0, true, ""},
        {"answered no", true, "", "<Wait>n<Enter><Wait><Enter><Wait>", 4, false,
         "THE OUTPUT FILE COULD NOT BE WRITTEN.  NO FILE OF THAT NAME IS MADE."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        DataStepRun h;
        if (c.interactive) h.write("ZOLMINIT.INI", "XD01G01R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("run.inp", std::string(c.control) + problem + "/FINISH\n");
        h.write("keys.txt", c.keys);
        EXPECT_EQ(h.run("", c.interactive ? "ZOLM_KEYS_FILE=keys.txt ZOLM_SCREEN_DUMP=dump.txt" : ""), c.exit_code)
            << h.console;
        EXPECT_EQ(fs::exists(h.path("w.sav")), c.written);
        const std::string out = testkit::unwrapped(h.read("run.out"));
        const auto unread = out.find(testkit::unwrapped("SAVE      THE FOLLOWING TEXT WAS NOT READ:"));
        ASSERT_NE(unread, std::string::npos) << out;
        EXPECT_NE(out.find("DELETE=Y.", unread), std::string::npos) << out;
        const auto completed = out.find("FILEHASBEENCOMPLETED");
        if (c.written) {
            EXPECT_NE(completed, std::string::npos) << out;
            EXPECT_GT(completed, unread) << out;
        } else {
            EXPECT_EQ(completed, std::string::npos) << out;
            EXPECT_EQ(out.find("CASESWRITTENTOFILE"), std::string::npos) << out;
            EXPECT_NE(out.find(testkit::unwrapped(c.said), unread), std::string::npos) << out;
        }
    }
}

// The save file a problem reads takes a further data set, as any save file
// does (a repeated CODE, CONTENT and LABEL is warned of); given NEW, or in
// another form, it would lose the data being read: refused, left as it is.
TEST(SaveRoad, TheSaveFileBeingReadTakesAFurtherDataSetOnly) {
    const struct {
        const char* save;
        int exit;
        const char* says;
    } cases[] = {
        {"CODE IS B.", 0, "ZOLM    FILE HAS BEEN COMPLETED."},
        {"CODE IS A.", 0, "HAS THE SAME CODE, CONTENT AND LABEL AS A FILE WRITTEN PREVIOUSLY"},
        {"NEW. CODE IS B.", 4, "THE SAVE FILE IS A FILE THIS RUN READS OR WRITES."},
        {"CODE IS B. PORT.", 4, "IS OPEN AS BOTH AN INPUT DATA FILE AND OUTPUT SAVE FILE."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.save);
        DataStepRun h;
        h.write("d.dat", "1 2\n3 4\n");
        h.write("run.inp",
                "/PROBLEM TITLE IS 'MAKE'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'd.dat'.\n"
                "/SAVE FILE IS 's.sav'. NEW. CODE IS A.\n/END\n/FINISH\n");
        ASSERT_EQ(h.run(), 0) << h.read("run.out");
        const std::string before = h.read("s.sav");
        h.write("run.inp", std::string("/PROBLEM TITLE IS 'READ'.\n/INPUT FILE IS 's.sav'. CODE IS A.\n"
                                       "/SAVE FILE IS 's.sav'. ") +
                               c.save + "\n/END\n/FINISH\n");
        std::remove(h.path("run.out").c_str());
        EXPECT_EQ(h.run(), c.exit);
        const std::string out = testkit::unwrapped(h.read("run.out"));
        EXPECT_NE(out.find(testkit::unwrapped(c.says)), std::string::npos) << out;
        const std::string after = h.read("s.sav");
        if (c.exit == 0) {
            // The old data set is kept, the new one behind it.
            EXPECT_GT(after.size(), before.size());
            EXPECT_EQ(after.substr(0, before.size() / 2), before.substr(0, before.size() / 2));
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

// A data file data entry has open is held under every name of its family
// for as long as the person works: a SAVE onto any of them (made or not,
// a kept copy of the person's kind too) is refused at once, the listing
// naming the program that holds it; no wait is said, and nothing changes.
TEST(SaveRoad, ASaveOntoADataFileDataEntryHoldsIsRefusedAtOnce) {
    const std::string definition(
        "\x04\x00"
        "demo\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x08\x00",
        18);
    for (const char* name : {"kd.BAK", "kd.KIA", "kd.DCH", "kd.DAK", "KD.bak"}) {
        for (const char* form : {"", " PORT."}) {
            SCOPED_TRACE(std::string(name) + form);
            DataStepRun h;
            h.write("d.dat", "1 2\n3 4\n");
            h.write("kd.DCH", definition);
            h.write("kd.BAK", "an earlier copy of the cases\n");
            zolm::kit::WorkLock ki;
            ASSERT_TRUE(ki.take(zolm::kit::hold_target(h.path("kd.DCH"))));
            h.write("run.inp", std::string("/PROBLEM TITLE IS 'HELD'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS "
                                           "'d.dat'.\n/SAVE FILE IS '") +
                                   name + "'. NEW. CODE IS S." + form + "\n/END\n/FINISH\n");
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(h.run(), 4);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
            const std::string out = testkit::unwrapped(h.read("run.out"));
            EXPECT_EQ(h.console.find("seconds ..."), std::string::npos) << h.console;
            EXPECT_NE(out.find(testkit::unwrapped("data file of the package's data entry")), std::string::npos) << out;
            EXPECT_NE(out.find(testkit::unwrapped("in use by another program (" + zolm::kit::program_of(::getpid()) +
                                                  ", process " + std::to_string(::getpid()) + ")")),
                      std::string::npos)
                << out;
            EXPECT_EQ(h.read("kd.DCH"), definition);
            EXPECT_EQ(h.read("kd.BAK"), "an earlier copy of the cases\n");
            EXPECT_FALSE(fs::exists(h.path("kd.KIA")) || fs::exists(h.path("kd.DAK")));
        }
    }
}

// A save onto a symbolic link that names nothing yet, NEW or not, makes the
// file the link names, as a save onto a name with no file makes it.
TEST(SaveRoad, ALinkToNothingGetsTheFileItNames) {
    for (const char* fresh : {"", "NEW. "}) {
        DataStepRun h;
        h.write("d.dat", "1 2\n3 4\n");
        fs::create_directories(h.path("sub"));
        fs::create_symlink("sub/x.por", h.path("Q.por"));
        h.write("run.inp", std::string("/PROBLEM TITLE IS 'LINK'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. "
                                       "FILE IS 'd.dat'.\n/SAVE FILE IS 'Q.por'. ") +
                               fresh + "CODE IS A. PORT.\n/END\n/FINISH\n");
        EXPECT_EQ(h.run(), 0) << fresh << h.read("run.out");
        EXPECT_TRUE(fs::is_symlink(h.path("Q.por"))) << fresh;
        EXPECT_NE(h.read("sub/x.por").find("A       DATA"), std::string::npos) << fresh << h.read("sub/x.por");
    }
}

// A file its owner made read-only is never replaced or added to by a save,
// whatever its form, for a privileged user too: the run fails and says why,
// at set-up, before the data are read.
TEST(SaveRoad, AReadOnlyFileIsLeftAsItWas) {
    const struct {
        const char* make;  // the save that makes the file
        const char* save;  // the save onto it once read-only
    } cases[] = {
        {"NEW. CODE IS A. PORT.", "NEW. CODE IS A. PORT."},
        {"CODE IS A. PORT.", "CODE IS A. PORT."},
        {"NEW. CODE IS A.", "NEW. CODE IS A."},
        {"NEW. CODE IS A.", "CODE IS B."},  // a further data set
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.save);
        DataStepRun h;
        h.write("d.dat", "1 2\n3 4\n");
        h.write("run.inp", std::string("/PROBLEM TITLE IS 'RO'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. "
                                       "FILE IS 'd.dat'.\n/SAVE FILE IS 'ro.sav'. ") +
                               c.make + "\n/END\n/FINISH\n");
        ASSERT_EQ(h.run(), 0) << h.read("run.out");
        const std::string before = h.read("ro.sav");
        fs::permissions(h.path("ro.sav"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        struct stat old {};
        ASSERT_EQ(::stat(h.path("ro.sav").c_str(), &old), 0);
        const std::size_t first = h.read("run.out").size();  // the listing is added to
        h.write("run.inp", std::string("/PROBLEM TITLE IS 'RO2'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. "
                                       "FILE IS 'd.dat'.\n/SAVE FILE IS 'ro.sav'. ") +
                               c.save + "\n/END\n/FINISH\n");
        EXPECT_NE(h.run(), 0) << h.read("run.out");
        struct stat now {};
        ASSERT_EQ(::stat(h.path("ro.sav").c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, old.st_ino);
        EXPECT_EQ(h.read("ro.sav"), before);
        EXPECT_NE(h.read("run.out").find("read-only"), std::string::npos) << h.read("run.out");
        EXPECT_EQ(h.read("run.out").find("NUMBER OF CASES READ", first), std::string::npos) << h.read("run.out");
    }
}

// A save that writes its file anew into a folder that cannot take a new
// file (here on a read-only disk, which binds every user) is refused at
// set-up, before the data are read, in the writer's own words, and
// leaves nothing there: NEW onto a file there or not, a new portable file.
TEST(SaveRoad, AFolderThatCannotTakeTheNewFileIsRefusedAtSetUp) {
    for (const char* save : {"FILE IS 'ro/n.sav'. NEW. CODE IS A.", "FILE IS 'ro/x.sav'. NEW. CODE IS A.",
                             "FILE IS 'ro/n.por'. CODE IS A. PORT."}) {
        SCOPED_TRACE(save);
        DataStepRun h;
        h.write("d.dat", "1 2\n3 4\n");
        h.write("run.inp",
                "/PROBLEM TITLE IS 'MAKE'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'd.dat'.\n"
                "/SAVE FILE IS 'made.sav'. NEW. CODE IS A.\n/END\n/FINISH\n");
        ASSERT_EQ(h.run(), 0) << h.read("run.out");
        const std::string made = h.read("made.sav");
        std::remove(h.path("run.out").c_str());
        h.write("run.inp", std::string("/PROBLEM TITLE IS 'RODIR'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. "
                                       "FILE IS 'd.dat'.\n/SAVE ") +
                               save + "\n/END\n/FINISH\n");
        h.mkdir("ro");
        const std::string ro = h.path("ro");
        const int rc = zolm::disktest::on_full_disk(ro, 32 * 1024, [&] {
            spit(ro + "/x.sav", made);
            ::unlink((ro + "/filler").c_str());
            if (::mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return 77;
            if (h.run() != 4) return 1;
            const std::string out = testkit::unwrapped(h.read("run.out"));
            const auto says = [&out](const std::string& words) {
                return out.find(testkit::unwrapped(words)) != std::string::npos;
            };
            if (!says("THE OUTPUT FILE CANNOT BE CREATED.") || !says("cannot write a new file beside " + ro + "/") ||
                !says(std::strerror(EROFS)))
                return 2;
            if (says("NUMBER OF CASES READ")) return 3;
            if (std::distance(fs::directory_iterator(ro), fs::directory_iterator()) != 1) return 4;
            return slurp(ro + "/x.sav") == made ? 0 : 5;
        });
        if (rc == 77) GTEST_SKIP() << "no read-only file system can be mounted here";
        EXPECT_EQ(rc, 0) << "1: not exit code 4, 2: not said why, 3: the data read first, 4: a file left behind, "
                            "5: a file changed";
    }
}

// A save that writes its file anew (NEW, or a portable file) onto a file
// with a second hard link writes into it: both names see the new data set.
TEST(SaveRoad, AFileWithASecondNameKeepsIt) {
    for (const char* save : {"FILE IS 'H.por'. NEW. CODE IS A. PORT.", "FILE IS 'H.por'. CODE IS A. PORT."}) {
        DataStepRun h;
        h.write("d.dat", "1 2\n3 4\n");
        h.write("H.por", "");
        fs::create_hard_link(h.path("H.por"), h.path("H2.por"));
        h.write("run.inp", std::string("/PROBLEM TITLE IS 'LINKED'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. "
                                       "FILE IS 'd.dat'.\n/SAVE ") +
                               save + "\n/END\n/FINISH\n");
        EXPECT_EQ(h.run(), 0) << save << h.read("run.out");
        EXPECT_TRUE(fs::equivalent(h.path("H.por"), h.path("H2.por"))) << save;
        EXPECT_NE(h.read("H2.por").find("A       DATA"), std::string::npos) << save;
    }
}

// A new save file of the problem's cases is written while the data are
// read: its data records (several blocks of them) hold each case's weight
// and values as read, a bad field as missing; the file keeps the old
// file's mode, and nothing is left beside it.
TEST(SaveRoad, ASaveWrittenWhileTheDataAreReadHoldsEveryCase) {
    DataStepRun h;
    constexpr int kCases = 60000;
    std::string data;
    for (int i = 0; i < kCases; ++i)
        data += std::to_string(i % 7) + " " + (i == 5 ? std::string("*") : std::to_string(i)) + " " +
                std::to_string(i * 0.25) + "\n";
    h.write("d.dat", data);
    h.write("a.sav", "");
    fs::permissions(h.path("a.sav"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    h.write("run.inp",
            "/PROBLEM TITLE IS 'AS READ'.\n/INPUT VARIABLES = 3. FORMAT IS FREE. FILE IS 'd.dat'.\n"
            "/SAVE FILE IS 'a.sav'. NEW. CODE IS A.\n/END\n/FINISH\n");
    h.run();
    const std::string saved = h.read("a.sav");
    // The framed records: a leading marker whose first byte's low two bits
    // give its size less one, the data, a trailing marker whose last byte
    // does the same. A data record is kind 0, the weight, the values.
    int cases = 0;
    for (std::size_t at = 0; at < saved.size();) {
        const std::size_t lead = (static_cast<unsigned char>(saved[at]) & 3u) + 1;
        std::uint32_t v = 0;
        for (std::size_t b = 0; b < lead; ++b)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(saved[at + b])) << (8 * b);
        const std::size_t length = v >> 2;
        ASSERT_LE(at + lead + length, saved.size());
        const char* rec = saved.data() + at + lead;
        std::int32_t kind = -1;
        if (length == 20) std::memcpy(&kind, rec, 4);
        if (kind == 0) {
            float f[4];
            std::memcpy(f, rec + 4, 16);
            const int i = cases++;
            EXPECT_EQ(f[0], 1.0f) << "case " << i;
            EXPECT_EQ(f[1], static_cast<float>(i % 7)) << "case " << i;
            if (i == 5) EXPECT_GT(std::fabs(f[2]), 1e30f);
            else EXPECT_EQ(f[2], static_cast<float>(i)) << "case " << i;
            EXPECT_EQ(f[3], static_cast<float>(i * 0.25)) << "case " << i;
            if (HasFailure()) break;
        }
        std::size_t trail = 1;
        while (trail < 4 && (length + lead) * 4 >= (std::size_t{1} << (8 * trail))) ++trail;
        at += lead + length + trail;
    }
    EXPECT_EQ(cases, kCases) << h.read("run.out");
    struct stat st {};
    ASSERT_EQ(::stat(h.path("a.sav").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    for (const auto& e : fs::directory_iterator(h.path(".")))
        EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << e.path();
}
// A save file whose names hold control bytes (ESC, BS, FF: a damaged or
// foreign file) is read with blanks in their place: the listing, all its
// sections (the variables used, the cases printed, the statistics), and a
// portable file written from it hold no control byte that the same run on
// the sound file does not write.
TEST(SaveRoad, ControlBytesInTheNamesOfAFileReachNoListingNorFile) {
    DataStepRun h;
    h.write("d.dat", "1 2\n3 4\n5 7\n");
    h.write("run.inp",
            "/PROBLEM TITLE IS 'WRITE'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'd.dat'.\n"
            "/VARIABLE NAMES ARE X, Y.\n/SAVE FILE IS 'a.sav'. NEW. CODE IS A.\n/END\n/FINISH\n");
    ASSERT_EQ(h.run(), 0) << h.read("run.out");
    const std::string sound = h.read("a.sav");
    const std::size_t at = sound.find("X       Y");
    ASSERT_NE(at, std::string::npos);
    std::string damaged = sound;
    damaged.replace(at + 1, 3, "\x1b\x08\x0c");
    const auto controls = [](const std::string& text) {
        std::string found;
        for (const char c : text)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f) found += c;
        return found;
    };
    std::string listing[2], port[2];
    for (int i = 0; i < 2; ++i) {
        const std::string out = "out" + std::to_string(i) + ".por";
        h.write("in.sav", i == 0 ? sound : damaged);
        h.write("run.inp",
                "/PROBLEM TITLE IS 'READ'.\n/INPUT FILE IS 'in.sav'. CODE IS A.\n/PRINT CASES=2.\n"
                "/SAVE FILE IS '" +
                    out + "'. NEW. CODE IS B. PORT.\n/END\n/FINISH\n");
        const std::size_t before = h.read("run.out").size();  // the listing grows run by run
        ASSERT_EQ(h.run(), 0) << h.read("run.out");
        listing[i] = h.read("run.out").substr(before);
        port[i] = h.read(out);
    }
    EXPECT_NE(listing[1].find("VARIABLES TO BE USED"), std::string::npos) << listing[1];
    EXPECT_EQ(controls(listing[1]), controls(listing[0])) << listing[1];
    EXPECT_EQ(controls(port[1]), "") << port[1];
    EXPECT_EQ(port[1], port[0]);
}

}  // namespace
