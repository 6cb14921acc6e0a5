// The launcher's output-file question answered only by a key typed on
// seeing it, and a run whose listing has no room to grow told why, through
// the batch driver as a person starts it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/tests/launch_support.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/tests/full_disk.h"
#include "testkit/program_pty.h"

namespace launch_test {
namespace {

// The package's programs for a run of ZA, started from a separate working
// directory that holds the example and an earlier listing.
struct AskedRun : ProgramDir {
    AskedRun() : ProgramDir({"zolm", "zolm90", "zolmmenu", "zolmgrp1", "zolmza1.ovl", "NEWS.FIL"}, {}) {
        fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples/example.inp", fs::path(work.dir) / "example.inp");
        fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples/example.dat", fs::path(work.dir) / "example.dat");
        testkit::write_text(work.dir + "/example.out", kEarlier);
    }
    int zolm(const std::string& args, const std::string& keys) {
        return run_line(prog("zolm") + " " + args, keys, work.dir, "DNEWS='" + dir.dir + "'");
    }
    std::string in_work(const std::string& name) const { return read_text_file(work.dir + "/" + name); }

    static constexpr const char* kEarlier = "an earlier listing that no key typed ahead may empty\n";
    TempFiles work{{}};
};

// A key typed before the question shows (here before the launcher has
// started) answers nothing: the question waits, the old listing is
// byte-identical. A key typed at the question answers it. A script
// without <Wait> is typed ahead whole, through the driver as to the
// launcher alone.
TEST(OutputQuestion, KeysTypedBeforeItShowsNeverAnswerIt) {
    const struct {
        const char* program;
        const char* keys;
        int code;
    } rows[] = {
        {"zolm90", "o<Wait>", 3},   // Overwrite typed ahead: the question still waits
        {"zolm90", "a<Wait>", 3},   // Append to
        {"zolm90", "c<Wait>", 3},   // Cancel
        {"zolm90", "o<Wait>c", 4},  // Cancel typed at the question, after an Overwrite typed ahead
        {"zolm90", "o", 3},         // a script without <Wait>
        {"zolm", "o", 3},          {"zolm", "a", 3}, {"zolm", "<Enter>", 3},  // the highlighted Overwrite
        {"zolm", "xx<Enter>", 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.program) + " " + r.keys);
        AskedRun d;
        EXPECT_EQ(d.run_line(d.prog(r.program) + " ZA IN=example.inp OUT=example.out /B", r.keys, d.work.dir,
                             "DNEWS='" + d.dir.dir + "'"),
                  r.code)
            << d.console;
        EXPECT_EQ(d.in_work("example.out"), AskedRun::kEarlier);
        if (r.code == 3) {
            EXPECT_NE(d.read("dump.txt").find(" already exists."), std::string::npos) << d.read("dump.txt");
        }
    }
}

// On a terminal: the keys typed while the launcher starts are still in the
// terminal when the question shows; none of them answers it.
TEST(OutputQuestion, KeysTypedAheadOnATerminalLeaveTheQuestionWaiting) {
    for (const char* typed : {"o", "a", "c", "\r"}) {
        SCOPED_TRACE(typed);
        AskedRun d;
        testkit::PtyProgram run;
        // The launcher starts only once the key is typed (the file "go"
        // made after it), so the key is typed ahead however loaded the
        // machine.
        if (!run.start(d.work.dir,
                       {"/bin/sh", "-c", "while [ ! -e go ]; do sleep 0.01; done; exec \"$0\" \"$@\"", d.path("zolm90"),
                        "ZA", "IN=example.inp", "OUT=example.out", "/Q"},
                       {"ZOLMCFG", "DNEWS=" + d.dir.dir}))
            GTEST_SKIP() << "no pseudo-terminals";
        run.type(typed);
        testkit::write_text(d.work.dir + "/go", "");
        ASSERT_TRUE(run.wait_for("already exists.")) << run.output();
        ASSERT_TRUE(run.wait_key_wait()) << run.output();
        EXPECT_TRUE(run.running());
        EXPECT_EQ(d.in_work("example.out"), AskedRun::kEarlier);
        run.type("c");  // Cancel, typed at the question
        EXPECT_EQ(run.wait_end(), 4) << run.output();
        EXPECT_EQ(d.in_work("example.out"), AskedRun::kEarlier);
    }
}

// Under a limit on a file's size (as a nearly full disk leaves little
// room): Append runs whenever the old listing is there, its old text kept
// byte for byte whether the run's addition fits (added) or not (taken
// back, the run failing and the driver naming the limit); Overwrite, which
// empties the old listing before the run, is refused while a new listing
// as long as the old one and the margin would not fit, saying what it
// wanted, not that the disk is full.
TEST(OutputQuestion, AppendKeepsTheOldListingAndOverwriteSaysWhatRoomItWants) {
    struct Case {
        const char* answer;
        std::size_t earlier;  // bytes of the old listing
        int exit_code;
        const char* said;  // on the console; nullptr: the run ran
    };
    const Case cases[] = {
        {"a", 20000, 0, nullptr},
        {"a", 65000, 4, nullptr},
        {"o", 2000, 4,
         "zolm90: ZA not run: Output example.out: too little room for a new listing: no file may grow past 65536 "
         "bytes, 66 KB wanted (the old listing's size and 64 KB more): nothing ran, it is unchanged.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " " + std::to_string(c.earlier));
        AskedRun d;
        const std::string earlier(c.earlier, 'x');
        testkit::write_text(d.work.dir + "/example.out", earlier);
        testkit::ProgramRun r;
        r.dir = d.work.dir;
        r.command = d.prog("zolm") + " ZA IN=example.inp OUT=example.out /B";
        r.keys = std::string("<Wait>") + c.answer;
        r.env = "DNEWS='" + d.dir.dir + "'";
        r.unset = {"ZOLMCFG"};
        r.prelude = "trap '' XFSZ; ulimit -f 128;";  // 65536 bytes
        r.keys_file = d.path("keys.txt");
        r.dump_file = d.path("dump.txt");
        r.console_file = d.path("stdout.txt");
        EXPECT_EQ(testkit::run_program(r), c.exit_code) << d.read("stdout.txt");
        const std::string told = d.read("stdout.txt");
        EXPECT_EQ(told.find("the disk is full"), std::string::npos) << told;
        const std::string listing = d.in_work("example.out");
        if (c.said) {
            EXPECT_NE(told.find(c.said), std::string::npos) << told;
            EXPECT_EQ(listing, earlier);
        } else {
            EXPECT_NE(told.find("Running ZA"), std::string::npos) << told;
            EXPECT_EQ(listing.substr(0, earlier.size()), earlier);
            EXPECT_EQ(listing.size() > earlier.size(), c.exit_code == 0) << listing.size();
            // An addition taken back names the limit that stopped it.
            if (c.exit_code != 0) {
                EXPECT_NE(told.find("zolm: ZA ended with exit code 4; nothing was added to its listing " + d.work.dir +
                                    "/example.out: no file may grow past 65536 bytes\n"),
                          std::string::npos)
                    << told;
            }
        }
    }
}

// A start-up file the full disk refuses once Append is typed at the
// question: the launcher shows why and waits for a key, and after the key
// the errors say why again. Without a terminal (a new listing, no
// question) the driver tells the screen's words and no request for a key
// that cannot come. Nothing runs, and the old listing stays.
TEST(OutputQuestion, AStartUpFileTheDiskRefusesIsToldOnTheErrors) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    AskedRun d;
    const std::string disk = d.path("disk");
    fs::create_directories(disk);
    const std::string args = " ZA IN=example.inp OUT=example.out /B";
    const std::string env = "DNEWS='" + d.dir.dir + "'";
    // Room for the instructions, the old listing and the driver's lock
    // file, none for more.
    const int rc = zolm::disktest::on_full_disk(disk, 3 * 4096, [&] {
        fs::copy_file(d.work.dir + "/example.inp", disk + "/example.inp");
        testkit::write_text(disk + "/example.out", AskedRun::kEarlier);
        const int keyed = d.run_line(d.prog("zolm") + args, "<Wait>a<Wait>x<Wait>", disk, env);
        testkit::write_text(d.path("keyed.txt"), std::to_string(keyed) + "\n" + d.console);
        // A new listing, which asks nothing.
        const int alone = d.run_line(
            "env -u ZOLM_SCREEN " + env + " setsid -w " + d.prog("zolm") + " ZA IN=example.inp OUT=new.out /B", "",
            disk);
        testkit::write_text(d.path("alone.txt"), std::to_string(alone) + "\n" + d.console);
        const bool kept = read_text_file(disk + "/example.out") == AskedRun::kEarlier;
        return kept && !fs::exists(disk + "/ZOLMINIT.INI") && !fs::exists(disk + "/new.out") ? 0 : 1;
    });
    if (rc == 77) GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(rc, 0) << "the old listing changed, or a start-up file or a listing was written";
    const std::string why = std::string("cannot write ZOLMINIT.INI: ") + std::strerror(ENOSPC);
    const std::string keyed = d.read("keyed.txt");
    EXPECT_EQ(keyed.substr(0, 2), "4\n") << keyed;
    EXPECT_NE(keyed.find("zolm90: ZA not run: " + why + "\n"), std::string::npos) << keyed;
    EXPECT_EQ(keyed.find("FAILURE"), std::string::npos) << keyed;
    const std::string alone = d.read("alone.txt");
    EXPECT_EQ(alone.substr(0, 2), "4\n") << alone;
    EXPECT_NE(alone.find(why + "\n"), std::string::npos) << alone;
    EXPECT_EQ(alone.find("Press any key"), std::string::npos) << alone;
}

// A batch run without a terminal under a limit on a file's size (ulimit -f,
// in blocks of 512 bytes). The launcher's in-memory screen, which the
// driver reads to tell a refusal, is no file the limit can refuse: the
// driver's own words come first, nothing is said of a screen the person
// never asked for, and nothing is left in the temporary folder. A listing
// the limit cuts is named in the summary, not a bare FAILURE.
TEST(OutputQuestion, AFileSizeLimitNeitherHidesNorAddsToWhatTheDriverSays) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    const struct {
        const char* name;
        int blocks;
        bool earlier;  // an earlier listing is there, so the run is refused
        int code;
        std::string first;  // the first line told, "{dir}" for the working folder
    } rows[] = {
        {"refused", 4, true, 4,
         "zolm: the output file {dir}/example.out already exists, and no answer came to the question whether to "
         "overwrite it"},
        {"listing cut", 4, false, 4, "Running ZA ..."},
        {"room enough", 12, false, 0, "Running ZA ..."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AskedRun d;
        if (!row.earlier) std::filesystem::remove(d.work.dir + "/example.out");
        TempFiles tmp{{}};
        testkit::ProgramRun r;
        r.dir = d.work.dir;
        r.command = "env -u ZOLM_SCREEN DNEWS='" + d.dir.dir + "' TMPDIR='" + tmp.dir + "' setsid -w " +
                    d.prog("zolm") + " ZA IN=example.inp OUT=example.out /Q";
        r.unset = {"ZOLMCFG"};
        r.prelude = "trap '' XFSZ; ulimit -f " + std::to_string(row.blocks) + ";";
        r.keys_file.clear();
        r.dump_file.clear();
        r.console_file = d.path("stdout.txt");
        EXPECT_EQ(testkit::run_program(r), row.code) << d.read("stdout.txt");
        const std::string told = d.read("stdout.txt");
        std::string first = row.first;
        if (const auto at = first.find("{dir}"); at != std::string::npos) first.replace(at, 5, d.work.dir);
        EXPECT_EQ(told.substr(0, first.size()), first) << told;
        EXPECT_EQ(told.find("screen dump"), std::string::npos) << told;
        EXPECT_EQ(told.find(": FAILURE"), std::string::npos) << told;
        if (row.earlier) {
            EXPECT_EQ(d.in_work("example.out"), AskedRun::kEarlier);
        } else if (row.code == 4) {
            EXPECT_NE(told.find("zolm: ZA ended with exit code 4; listing " + d.work.dir +
                                "/example.out: no file may grow past 2048 bytes\n"),
                      std::string::npos)
                << told;
        }
        EXPECT_TRUE(std::filesystem::is_empty(tmp.dir)) << told;
    }
}

}  // namespace
}  // namespace launch_test
