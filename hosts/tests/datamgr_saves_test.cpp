// The data manager's SAVE sentences: each carried out in its order, or
// refused with its reason; never onto the file its READ names (unless the
// person was asked about that very file); a save file another program
// holds is waited for, the console saying so at once. Every READ of a
// command file is carried out, however many there are.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/tests/host_run.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/replaceasked.h"
#include "platform/kit/files/workfile.h"

namespace {

using namespace host_test;

// A portable file of three cases under the code A, made by the package.
std::string portable_file() {
    DataStepRun d;
    d.write("run.inp",
            "/PROBLEM TITLE IS 'SAVE'.\n/INPUT VARIABLES ARE 2. FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.\n"
            "/SAVE FILE IS 'a.por'. NEW. CODE IS A. PORT.\n/END\n/FINISH\n");
    EXPECT_EQ(d.run(), 0) << d.read("run.out");
    return d.read("a.por");
}

constexpr const char* kRead = "READ SFILE IS 'A.POR'. PORT. CODE IS 'A       './\r\n";

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Every SAVE sentence is carried out, in its order; a second READ starts a
// new data set. A SAVE that cannot be carried out is refused where it
// stands and the ones after it are carried out all the same; the run ends
// as a failure.
TEST(DataManagerSaves, EverySaveSentenceIsCarriedOutInOrder) {
    const std::string port = portable_file();
    DataManagerRun x;
    x.write("A.POR", port);
    x.write("ZOLMTRAX.INP", std::string(kRead) +
                                "SAVE SFILE IS 'X.POR'. PORT. CODE = X./\r\n"
                                "SAVE SFILE IS 'Y.SAV'. CODE = Y./\r\n"
                                "SAVE SFILE IS 'Z.POR'. FORMAT IS SPSS./\r\n"
                                "READ SFILE IS 'Y.SAV'. CODE IS 'Y       './\r\n"
                                "SAVE SFILE IS 'W.POR'. PORT. CODE = W./\r\nfinish/\r\n");
    ASSERT_EQ(x.run("XA ZOLMTRAX.INP"), 0) << x.console << x.read("ZOLMTRAX.OUT");
    std::string out = x.read("ZOLMTRAX.OUT");
    for (const char* file : {"X.POR", "Y.SAV", "Z.POR", "W.POR"}) {
        EXPECT_TRUE(fs::exists(x.path(file))) << file << out;
        EXPECT_NE(out.find("FILE. . . IS     " + std::string(file)), std::string::npos) << file << out;
    }
    EXPECT_LT(out.find("X.POR"), out.find("Y.SAV"));
    EXPECT_LT(out.find("Y.SAV"), out.find("Z.POR"));
    EXPECT_EQ(count(out, "3 CASES CONVERTED."), 1u) << out;
    // The second READ found the data set the first SAVE into Y.SAV wrote.
    EXPECT_EQ(count(out, "INPUT FILE\n"), 2u) << out;
    EXPECT_NE(out.find("CODE. . . IS     Y\n"), std::string::npos) << out;

    // A file of another kind in the middle: refused, the others written.
    for (const char* f : {"X.POR", "Y.SAV", "ZOLMTRAX.OUT"}) fs::remove(x.path(f));
    x.write("T.SAV", "a text, not a save file\n");
    x.write("ZOLMTRAX.INP", std::string(kRead) +
                                "SAVE SFILE IS 'X.POR'. PORT. CODE = X./\r\n"
                                "SAVE SFILE IS 'T.SAV'. CODE = T./\r\n"
                                "SAVE SFILE IS 'Y.SAV'. CODE = Y./\r\nfinish/\r\n");
    EXPECT_EQ(x.run("XA ZOLMTRAX.INP"), 4) << x.console;
    out = x.read("ZOLMTRAX.OUT");
    EXPECT_TRUE(fs::exists(x.path("X.POR")));
    EXPECT_TRUE(fs::exists(x.path("Y.SAV"))) << out;
    EXPECT_EQ(x.read("T.SAV"), "a text, not a save file\n");
    const auto refusal = out.find("*** ERROR *** OUTPUT FILE T.SAV IS NOT A SAVE FILE");
    ASSERT_NE(refusal, std::string::npos) << out;
    EXPECT_LT(out.find("FILE. . . IS     T.SAV"), refusal);
    EXPECT_LT(refusal, out.find("FILE. . . IS     Y.SAV"));
    EXPECT_EQ(out.find("CASES CONVERTED."), std::string::npos) << out;
}

// A SAVE onto the file its READ names, by any name that reaches it (its
// own, another case, a hard link, a symbolic link), or onto the run's
// commands or listing, is refused and the file left as it was; the SAVE
// after it is carried out. The person's Yes handed down for that very
// file lets it be replaced.
TEST(DataManagerSaves, SaveOntoItsOwnInputIsRefused) {
    const std::string port = portable_file();
    struct Case {
        const char* name;
        const char* file;  // the file that must stay as it was
    };
    const Case cases[] = {
        {"A.POR", "A.POR"},    {"a.por", "A.POR"},        {"HARD.POR", "A.POR"},
        {"SOFT.POR", "A.POR"}, {"ZOLMTRAX.INP", nullptr}, {"ZOLMTRAX.OUT", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataManagerRun x;
        x.write("A.POR", port);
        fs::create_hard_link(x.path("A.POR"), x.path("HARD.POR"));
        fs::create_symlink("A.POR", x.path("SOFT.POR"));
        x.write("ZOLMTRAX.INP", std::string(kRead) + "SAVE SFILE IS '" + c.name +
                                    "'. PORT. CODE = NEW./\r\nSAVE SFILE IS 'B.POR'. PORT. CODE = B./\r\nfinish/\r\n");
        const std::string commands = x.read("ZOLMTRAX.INP");
        EXPECT_EQ(x.run("XA ZOLMTRAX.INP"), 4) << x.console;
        const std::string out = x.read("ZOLMTRAX.OUT");
        EXPECT_NE(out.find("*** ERROR *** OUTPUT FILE " + std::string(c.name) + " IS A FILE THIS RUN READS OR WRITES" +
                           (c.file ? " (THE FILE OF THE READ SENTENCE)" : "") +
                           ": IT IS LEFT AS IT IS AND NOTHING IS SAVED INTO IT."),
                  std::string::npos)
            << out;
        EXPECT_EQ(x.read("A.POR"), port);
        EXPECT_EQ(x.read("ZOLMTRAX.INP"), commands);
        EXPECT_TRUE(fs::is_symlink(x.path("SOFT.POR")));
        EXPECT_TRUE(fs::exists(x.path("B.POR"))) << out;
    }
    // Asked about: the converter hands down the identity of the file.
    DataManagerRun x;
    x.write("A.POR", port);
    x.write("ZOLMTRAX.INP", std::string(kRead) + "SAVE SFILE IS 'A.POR'. PORT. CODE = NEW./\r\nfinish/\r\n");
    const std::string asked =
        std::string(zolm::kit::kReplaceAskedVariable) + "=" + zolm::kit::file_identity(x.path("A.POR"));
    ASSERT_EQ(x.run("XA ZOLMTRAX.INP", asked), 0) << x.console << x.read("ZOLMTRAX.OUT");
    EXPECT_NE(x.read("A.POR"), port);
    EXPECT_NE(x.read("A.POR").find("NEW"), std::string::npos);
}

// A file its owner made read-only is written by no data manager run,
// whoever runs it: a listing stops the run at its open, saying why, before
// a file is made; a save file that holds data sets is left as it was, the
// run ending as a failure.
TEST(DataManagerSaves, AReadOnlyFileIsNeverWritten) {
    const std::string port = portable_file();
    const auto read_only = [](const fs::path& file) {
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    };
    {
        DataManagerRun x;
        x.write("A.POR", port);
        x.write("ZOLMTRAX.OUT", "old listing\n");
        read_only(x.path("ZOLMTRAX.OUT"));
        x.write("ZOLMTRAX.INP", std::string(kRead) + "SAVE SFILE IS 'X.POR'. PORT. CODE = X./\r\nfinish/\r\n");
        EXPECT_EQ(x.run("XA ZOLMTRAX.INP"), 4) << x.console;
        EXPECT_NE(x.console.find("ZOLMTRAX.OUT: " + std::string(std::strerror(EACCES))), std::string::npos)
            << x.console;
        EXPECT_EQ(x.read("ZOLMTRAX.OUT"), "old listing\n");
        EXPECT_FALSE(fs::exists(x.path("X.POR")));
    }
    DataManagerRun x;
    x.write("A.POR", port);
    x.write("ZOLMTRAX.INP", std::string(kRead) + "SAVE SFILE IS 'Y.SAV'. CODE = Y./\r\nfinish/\r\n");
    ASSERT_EQ(x.run("XA ZOLMTRAX.INP"), 0) << x.console << x.read("ZOLMTRAX.OUT");
    const std::string saved = x.read("Y.SAV");
    read_only(x.path("Y.SAV"));
    x.write("ZOLMTRAX.INP", std::string(kRead) + "SAVE SFILE IS 'Y.SAV'. CODE = Z./\r\nfinish/\r\n");
    EXPECT_EQ(x.run("XA ZOLMTRAX.INP"), 4) << x.console;
    EXPECT_EQ(x.read("Y.SAV"), saved);
    EXPECT_NE(x.read("ZOLMTRAX.OUT").find("read-only"), std::string::npos) << x.read("ZOLMTRAX.OUT");
}

// A SAVE file another program holds is waited for as a run waits for its
// save file: the console says at once whom for and how long, and the file
// is written once it is let go. Every kind of SAVE: a new portable file,
// a save file that holds data sets, an SPSS portable file.
TEST(DataManagerSaves, HeldSaveFileIsWaitedFor) {
    const std::string port = portable_file();
    struct Case {
        const char* file;
        const char* clause;
    };
    const Case cases[] = {
        {"B.POR", "PORT. CODE = B."},
        {"B.SAV", "CODE = B."},
        {"B.SPS", "FORMAT IS SPSS."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DataManagerRun x;
        x.write("A.POR", port);
        // A save file that holds a data set already; the others new.
        if (std::string(c.file) == "B.SAV") {
            ASSERT_EQ(x.convert("'A.POR'. PORT. CODE IS 'A       '.", "'B.SAV'. CODE = OLD."), 0);
        }
        zolm::kit::WorkLock held;
        ASSERT_TRUE(held.take(x.path(c.file)).ok);
        std::thread let_go([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            held.release();
        });
        const int rc = x.convert("'A.POR'. PORT. CODE IS 'A       '.", "'" + std::string(c.file) + "'. " + c.clause);
        let_go.join();
        EXPECT_EQ(rc, 0) << x.console << x.read("ZOLMTRAX.OUT");
        EXPECT_NE(x.console.find("is in use by another program (" + zolm::kit::program_of(::getpid()) + ", process " +
                                 std::to_string(::getpid()) + "): waiting for it at most 300 seconds ..."),
                  std::string::npos)
            << x.console;
        EXPECT_NE(x.read("ZOLMTRAX.OUT").find("3 CASES CONVERTED."), std::string::npos);
        EXPECT_GT(fs::file_size(x.path(c.file)), 0u);
    }
}

// A save file with more than one name (hard links): a SAVE that adds a
// data set writes it into the file itself, so that every name sees it, as
// a run's SAVE does; one that cannot be written whole is taken back, and
// the file keeps its bytes under every name. A SAVE that would replace a
// data set of the same CODE and CONTENT in it is refused in words: never
// two names with different contents.
TEST(DataManagerSaves, AFileOfSeveralNamesKeepsThemAll) {
    const std::string port = portable_file();
    const char* read = "'A.POR'. PORT. CODE IS 'A       '.";
    const struct {
        const char* save;
        const char* limit;  // the shell's file-size limit in blocks of 512 bytes: the old file's
        int rc;
        bool added;
        const char* says;  // in the listing
    } cases[] = {
        {"'b.sav'. CODE = ADDED.", "", 0, true, "3 CASES CONVERTED."},
        {"'b.sav'. CODE = ADDED.", "old", 4, false, "CANNOT BE WRITTEN: File too large: IT IS LEFT AS IT WAS."},
        {"'b.sav'. CODE = FIRST.", "", 4, false, "HAS OTHER NAMES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.save) + " " + c.limit);
        DataManagerRun x;
        x.write("A.POR", port);
        // Three data sets, then a second name.
        for (const char* code : {"FIRST", "SECOND", "THIRD"})
            ASSERT_EQ(x.convert(read, std::string("'a.sav'. CODE = ") + code + "."), 0) << x.read("ZOLMTRAX.OUT");
        fs::create_hard_link(x.path("a.sav"), x.path("b.sav"));
        const std::string before = x.read("a.sav");
        const std::string limit =
            *c.limit ? "ulimit -f " + std::to_string((before.size() + 511) / 512) + ";" : std::string();
        x.write("ZOLMTRAX.INP",
                std::string("READ SFILE IS ") + read + "/\r\nSAVE SFILE IS " + c.save + "/\r\nfinish/\r\n");
        fs::remove(x.path("ZOLMTRAX.OUT"));
        EXPECT_EQ(x.run("XA ZOLMTRAX.INP", "", limit), c.rc) << x.console << x.read("ZOLMTRAX.OUT");
        EXPECT_NE(x.read("ZOLMTRAX.OUT").find(c.says), std::string::npos) << x.read("ZOLMTRAX.OUT");
        EXPECT_TRUE(fs::equivalent(x.path("a.sav"), x.path("b.sav")));
        EXPECT_EQ(fs::hard_link_count(x.path("a.sav")), 2u);
        const std::string after = x.read("a.sav");
        if (c.added) {
            EXPECT_EQ(after.substr(0, before.size() - 78), before.substr(0, before.size() - 78));
            EXPECT_NE(after.find("ADDED   "), std::string::npos);
            // The data set added reads back by either name.
            x.write("ZOLMTRAX.INP",
                    "READ SFILE IS 'a.sav'. CODE IS 'ADDED   './\r\nSAVE SFILE IS 'c.por'. PORT. CODE = "
                    "C./\r\nfinish/\r\n");
            EXPECT_EQ(x.run("XA ZOLMTRAX.INP"), 0) << x.read("ZOLMTRAX.OUT");
            EXPECT_NE(x.read("ZOLMTRAX.OUT").find("3 CASES CONVERTED."), std::string::npos);
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

// The numbers of the case lines of a portable file of the package (after
// its data format).
std::vector<float> portable_values(const std::string& text) {
    std::vector<float> out;
    const auto format = text.find("\n(");
    if (format == std::string::npos) return out;
    std::istringstream numbers(text.substr(text.find('\n', format + 1)));
    for (std::string field; numbers >> field;) out.push_back(std::strtof(field.c_str(), nullptr));
    return out;
}

// Every READ of a command file gives back the work file of the one before
// it: four READ and SAVE pairs from a source of each kind are all carried
// out, each SAVE with every case and value of its READ. Nothing is noted
// of the digits: each value is a single as the package writes it.
TEST(DataManagerSaves, EveryReadOfACommandFileIsCarriedOut) {
    const std::vector<float> values = {45.2f, 12.1824942f, -3.25f, 0.1f, 1e-30f, 2.0f};
    DataStepRun d;
    d.write("v.dat", "45.2 12.1824942\n-3.25 0.1\n1e-30 2\n");
    const std::string step = "/PROBLEM TITLE IS 'T'.\n/INPUT VARIABLES ARE 2. FORMAT IS FREE. FILE IS 'v.dat'.\n";
    d.write("run.inp", step + "/SAVE FILE IS 'a.por'. CODE IS A. NEW. PORT.\n/END\n/FINISH\n");
    ASSERT_EQ(d.run(), 0) << d.read("run.out");
    d.write("run.inp", step + "/SAVE FILE IS 'a.sav'. CODE IS A. NEW.\n/END\n/FINISH\n");
    ASSERT_EQ(d.run(), 0) << d.read("run.out");

    DataManagerRun x;
    x.write("A.POR", d.read("a.por"));
    x.write("A.SAV", d.read("a.sav"));
    ASSERT_EQ(x.convert("'A.POR'. PORT. CODE IS A.", "'A.SPS'. FORMAT IS SPSS."), 0) << x.read("ZOLMTRAX.OUT");
    ASSERT_EQ(x.convert("'A.POR'. PORT. CODE IS A.", "'A.XPT'. FORMAT IS SAS."), 0) << x.read("ZOLMTRAX.OUT");
    for (const char* source :
         {"'A.POR'. PORT. CODE IS A.", "'A.SAV'. CODE IS A.", "'A.SPS'. FORMAT IS SPSS.", "'A.XPT'. FORMAT IS SAS."}) {
        SCOPED_TRACE(source);
        std::string commands;
        for (int i = 1; i <= 4; ++i)
            commands += std::string("READ SFILE IS ") + source + "/\r\nSAVE SFILE IS 'B" + std::to_string(i) +
                        ".POR'. PORT. CODE = B" + std::to_string(i) + "./\r\n";
        x.write("ZOLMTRAX.INP", commands + "finish/\r\n");
        fs::remove(x.path("ZOLMTRAX.OUT"));  // the listing is added to
        EXPECT_EQ(x.run("XA ZOLMTRAX.INP"), 0) << x.console;
        const std::string out = x.read("ZOLMTRAX.OUT");
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
        EXPECT_EQ(out.find("SINGLE PRECISION"), std::string::npos) << out;
        EXPECT_EQ(count(out, "INPUT FILE\n"), 4u) << out;
        EXPECT_NE(out.find("3 CASES CONVERTED."), std::string::npos) << out;
        for (int i = 1; i <= 4; ++i) {
            const std::string file = "B" + std::to_string(i) + ".POR";
            EXPECT_EQ(portable_values(x.read(file)), values) << file;
            fs::remove(x.path(file));
        }
    }
}

// The data manager started without DNEWS (by hand) says so once, in a note,
// and converts; started with it, it says nothing of it.
TEST(DataManagerSaves, MissingNewsDirectoryIsANote) {
    const std::string port = portable_file();
    for (const bool set : {false, true}) {
        DataManagerRun x;
        x.write("A.POR", port);
        x.write("ZOLMTRAX.INP", std::string(kRead) + "SAVE SFILE IS 'B.POR'. PORT. CODE = B./\r\nfinish/\r\n");
        ASSERT_EQ(x.run("XA ZOLMTRAX.INP", set ? "DNEWS=" + testkit::shell_quote(x.path("")) : ""), 0);
        const std::string out = x.read("ZOLMTRAX.OUT");
        EXPECT_EQ(out.find("Fatal"), std::string::npos) << out;
        EXPECT_EQ(count(out, "DNEWS"), set ? 0u : 1u) << out;
        EXPECT_NE(out.find("3 CASES CONVERTED."), std::string::npos) << out;
    }
}

}  // namespace
