// The plot program's command line, on the parser and through the program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plot/program/menus/ptargs.h"

namespace {

using namespace zolm;

TEST(PlotArgs, SwitchesAndTheFileName) {
    struct Case {
        std::vector<std::string> words;
        bool ok;
        std::int32_t ndebug;
        std::string plotfile, bad;
    };
    const std::string w48(kMaxPlotArgument, 'a'), w49(kMaxPlotArgument + 1, 'b');
    const std::vector<Case> table{
        {{}, true, 1, "", ""},
        {{"/t"}, true, 2, "", ""},
        {{"/D"}, true, 4, "", ""},
        {{"/d", "/t"}, true, 2, "", ""},
        {{"/DEBUG"}, true, 4, "", ""},
        {{"My.Plt", "/t"}, true, 2, "My.Plt", ""},
        {{"a.plt", "b.plt"}, false, 1, "a.plt", "b.plt"},
        {{w48}, true, 1, w48, ""},
        {{w49}, false, 1, "", w49},
        {{"/"}, true, 1, "/", ""},
        // A path is the plot file's name, whatever its first letter: only a
        // word with no further "/" is a switch.
        {{"/tmp/x/a.plt"}, true, 1, "/tmp/x/a.plt", ""},
        {{"/dev/shm/a.plt", "/D"}, true, 4, "/dev/shm/a.plt", ""},
        {{"/T", "/Data/p.plt"}, true, 2, "/Data/p.plt", ""},
        {{"/home/a.plt"}, true, 1, "/home/a.plt", ""},
        {{"/t/"}, true, 1, "/t/", ""},
        {{"/tmp/a.plt", "/tmp/b.plt"}, false, 1, "/tmp/a.plt", "/tmp/b.plt"},
    };
    for (const Case& c : table) {
        const PlotArgs a = parse_plot_args(c.words);
        SCOPED_TRACE(c.words.empty() ? "(none)" : c.words[0]);
        EXPECT_EQ(a.ok, c.ok);
        EXPECT_EQ(a.ndebug, c.ndebug);
        EXPECT_EQ(a.plotfile, c.plotfile);
        EXPECT_EQ(a.bad_word, c.bad);
    }
}

// The program refuses a bad command line with the two lines and exit code 4.
TEST(PlotArgs, ProgramRefusesABadCommandLine) {
    const std::string w49(kMaxPlotArgument + 1, 'x');
    for (const std::string& args : {std::string("a.plt b.plt"), w49}) {
        const std::string cmd = std::string(ZOLM_BIN_DIR) + "/zolmplot " + args + " 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        const int status = ::pclose(p);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 4);
        const std::string bad = args == w49 ? w49 : "b.plt";
        EXPECT_EQ(out, "Bad ZOLMPLOT argument: " + bad + "\nUsage: ZOLMPLOT {plotfile} {/T|/D}\n");
    }
}

}  // namespace
