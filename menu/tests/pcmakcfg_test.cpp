#include "menu/pcmakcfg.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <utility>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "sx/tests/sx_test_util.h"

namespace {

using namespace zolm;
using sx_test::read_text_file;
using sx_test::TempFiles;

const kit::DateTime kWhen{.year = 2003, .month = 1, .day = 2, .hour = 4, .minute = 5, .second = 6};

// The settings the file carries.
auto settings() {
    const PCSTUFF& s = pcstuff();
    return std::make_tuple(s.SCRTYPE, s.SCRPATH, s.INPTYPE, s.INPPATH, s.OUTTYPE, s.OUTPATH, s.PLTTYPE, s.PLTPATH,
                           s.PRINTER, pcstufx().DATTYPE, pcstufx().DATPATH, s.COLORS, s.EDITINI, s.PLOTINI, s.SETRUN);
}

class ConfigWriter : public ::testing::Test {
protected:
    void SetUp() override { reset_library(); }
    void TearDown() override { reset_library(); }
};

TEST_F(ConfigWriter, StandardSettingsMatchTheGoldenFileAndReadBack) {
    pc_standard_settings("");
    const auto standard = settings();
    const std::string text = pc_format_config(kWhen);
    EXPECT_EQ(text, read_text_file(std::string(ZOLM_TEST_DATA) + "/ZOLM90.CFG"));
    // Read back over other settings, the reader gives the same record.
    put_text(pcstuff().PRINTER, "LPT1");
    pcstuff().SETRUN = {1, 1, 1, 1, 1, 1, 1, 1};
    put_text(pcstuff().COLORS, " 1       2       3       4       5       6       7");
    EXPECT_FALSE(pc_read_config(text).has_value());
    EXPECT_TRUE(settings() == standard);
}

TEST_F(ConfigWriter, EverySettingReadsBack) {
    pc_standard_settings("/opt/zolm/");
    PCSTUFF& s = pcstuff();
    put_text(s.SCRPATH, "/tmp/scratch/");
    put_text(s.INPPATH, "/home/u/inp/");
    put_text(s.OUTPATH, "/home/u/out/");
    put_text(s.PLTPATH, "/home/u/plt/");
    put_text(pcstufx().DATTYPE, ".DAT");
    put_text(pcstufx().DATPATH, "/home/u/data/");
    put_text(s.COLORS, " 30      49      50      62      13      64      14     ");
    s.SETRUN = {1, 3, 3, 4, 0, 10, -1, 99};
    const auto written = settings();
    const std::string text = pc_format_config(kWhen);
    // A word of two digits fills its columns.
    EXPECT_NE(text.find("SETRUN : 1Input  3Output 3Rmode  4Vmode  0Omode 10Unused-1Unused99Unused\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("DATPATH:/home/u/data/\n"), std::string::npos) << text;
    pc_standard_settings("");
    EXPECT_FALSE(pc_read_config(text).has_value());
    EXPECT_TRUE(settings() == written);
}

// Paths that are the current directory are left out, so the file means the
// directory of each later run; paths elsewhere stay as they are.
TEST_F(ConfigWriter, CurrentDirectoryPathsFollowTheReader) {
    put_text(pcstuff().HOME, "/home/first/");
    pc_standard_settings("/opt/zolm/");
    put_text(pcstuff().SCRPATH, "/tmp/scratch/");
    const std::string text = pc_format_config(kWhen);
    EXPECT_NE(text.find("SCRPATH:/tmp/scratch/\n"), std::string::npos) << text;
    for (const char* tag : {"INPPATH:", "OUTPATH:", "PLTPATH:"}) EXPECT_EQ(text.find(tag), std::string::npos) << text;
    EXPECT_EQ(text.find("/home/first/"), std::string::npos) << text;
    put_text(pcstuff().HOME, "/home/second/");
    pc_standard_settings("/opt/zolm/");
    EXPECT_FALSE(pc_read_config(text).has_value());
    const PCSTUFF& s = pcstuff();
    for (const auto* p : {&s.INPPATH, &s.OUTPATH, &s.PLTPATH}) EXPECT_EQ(trimmed(*p), "/home/second/");
    EXPECT_EQ(trimmed(s.SCRPATH), "/tmp/scratch/");
}

TEST_F(ConfigWriter, FailedWriteLeavesNoPartialFile) {
    pc_standard_settings("");
    TempFiles t({});
    // A directory that does not exist: nothing is written.
    put_text(pcstuff().CFGFILE, t.dir + "/none/ZOLM90.CFG");
    bool error = false;
    PCMAKCFG(1, error);
    EXPECT_TRUE(error);
    EXPECT_FALSE(std::filesystem::exists(t.dir + "/none"));

    // A write that fails part-way (the file-size limit) keeps the old file
    // and leaves nothing beside it.
    const std::string cfg = t.dir + "/ZOLM90.CFG";
    std::ofstream(cfg) << "# old\nPRINTER:LPT2\n";
    put_text(pcstuff().CFGFILE, cfg);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 64;
    auto* previous = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    PCMAKCFG(1, error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, previous);
    EXPECT_TRUE(error);
    EXPECT_EQ(read_text_file(cfg), "# old\nPRINTER:LPT2\n");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(t.dir)) ++files;
    EXPECT_EQ(files, 1);

    PCMAKCFG(1, error);
    EXPECT_FALSE(error);
    EXPECT_NE(read_text_file(cfg).find("PRINTER:PRN\n"), std::string::npos);
}

// What another program changed in the file since this one read it is
// taken over where this program left that setting as it was: a run
// setting, the printer, a path the other set back to the current
// directory (left out of the file); this program's own change stands, and
// a line of no setting of this program's is not taken.
TEST_F(ConfigWriter, TheChangesOfAnotherProgramAreTakenOverWhereThisOneMadeNone) {
    pc_standard_settings("/opt/zolm/");
    put_text(pcstuff().HOME, "/home/u/");
    put_text(pcstuff().INPPATH, "/data/in/");
    const std::string read = pc_format_config(kWhen);
    pcstuff().SETRUN[0] = 1;  // this program's change: Input
    const std::string mine = pc_format_config(kWhen);
    std::string theirs = read;
    const auto replace = [&](const std::string& from, const std::string& to) {
        theirs.replace(theirs.find(from), from.size(), to);
    };
    replace(" 2Output", " 3Output");
    replace(" 2Input ", " 9Input ");  // both changed Input: this program's stands
    replace("PRINTER:PRN", "PRINTER:LPT2");
    replace("INPPATH:/data/in/\n", "BOGUS  :x\n");
    EXPECT_EQ(
        pc_config_changes(read, mine, theirs),
        "INPPATH:HOME:\nPRINTER:LPT2\nSETRUN : 1Input  3Output 2Rmode  2Vmode  0Omode  0Unused 0Unused 0Unused\n");
    EXPECT_EQ(pc_config_changes(read, mine, read), "");
}

// Two programs that save their own change of the shared file at the same
// moment both keep it: the one that writes second reads the file only
// once the first has written it. Many rounds, so that their turns fall
// every way.
TEST_F(ConfigWriter, TwoProgramsSavingAtOnceKeepBothChanges) {
    TempFiles t({});
    const std::string cfg = t.dir + "/ZOLM90.CFG";
    pc_standard_settings("");
    put_text(pcstuff().CFGFILE, cfg);
    const std::string first = pc_format_config(kWhen);
    // Each program changes a run setting of its own: View Mode, Output Mode.
    const std::array<std::pair<std::size_t, std::int32_t>, 2> changes = {{{3, 4}, {4, 3}}};
    for (int round = 0; round < 30; ++round) {
        std::ofstream(cfg, std::ios::trunc) << first;
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> programs;
        for (const auto& [setting, value] : changes) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(go[1]);
                pc_config_as_read();
                pcstuff().SETRUN[setting] = value;
                char c = 0;
                if (::read(go[0], &c, 1) != 0) ::_exit(2);
                ::_exit(pc_write_config().ok ? 0 : 1);
            }
            programs.push_back(child);
        }
        ::close(go[0]);
        ::close(go[1]);  // both start
        for (const pid_t child : programs) {
            int st = 0;
            ::waitpid(child, &st, 0);
            EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
        }
        const std::string now = read_text_file(cfg);
        ASSERT_NE(now.find(" 4Vmode  3Omode "), std::string::npos) << "round " << round << ":\n" << now;
    }
}

}  // namespace
