// Data read by a format as a run reads them: a blank inside a number by
// the INPUT paragraph's BLE, on the reader of one core and on the reading
// ahead of several; and a run whose cases outgrow the file-size limit
// named by that cause alone, however many cores it has.
#include <gtest/gtest.h>
#include <sched.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/tests/host_run.h"

namespace {

using namespace host_test;

// The cores this process may run on, and a prelude that keeps a run on
// the first of them.
int cores_to_run_on() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

std::string one_core_prelude() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) return "taskset -c " + std::to_string(c) + " ";
    return "";
}

std::string repeated_lines(const std::string& line, int times) {
    std::string s;
    s.reserve(line.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) s += line;
    return s;
}

// The descriptive-statistics row of variable k in the listing (the first
// table from from on): its
// frequency and the mean after it, or "" when there is no such row.
std::string stats_row_of(const std::string& out, int k, std::size_t from = 0) {
    const std::string name = "X(" + std::to_string(k) + ")";
    const std::string head = "   " + std::to_string(k) + " " + name + " ";
    from = out.find("DESCRIPTIVE STATISTICS", from);
    if (from == std::string::npos) return "";
    for (auto at = out.find(head, from); at != std::string::npos; at = out.find(head, at + 1)) {
        if (at > 0 && out[at - 1] != '\n') continue;
        const auto end = out.find('\n', at);
        std::istringstream row(out.substr(at + head.size(), end - at - head.size()));
        std::string freq, mean;
        if (!(row >> freq) || freq.find_first_not_of("0123456789") != std::string::npos) continue;
        row >> mean;
        return mean.empty() ? freq : freq + " " + mean;
    }
    return "";
}

std::string blanks_problem(const std::string& ble) {
    return "/PROBLEM TITLE IS 'BLANKS'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(F3.0,F4.0,F3.0)'. FILE IS 'd.dat'." + ble +
           "\n/END\n";
}

// "12 " is 120 under mode 4 and 5, 12 under mode 3; "1.5 " is 1.5 but
// under mode 1; "1 2" is 102 under mode 5 only.
TEST(InputBlanksRoad, EachBlankModeReadsAsGiven) {
    struct Case {
        const char* ble;
        const char* x1;  // "" for a bad field
        const char* x2;
        const char* x3;
    };
    const Case cases[] = {
        {"", "", "1.5000", ""},
        {" BLE = 1.", "", "", ""},
        {" BLE = 2.", "", "1.5000", ""},
        {" BLE = 3.", "12.000", "1.5000", ""},
        {" BLE = 4.", "120.00", "1.5000", ""},
        {" BLE = 5.", "120.00", "1.5000", "102.00"},
    };
    for (const Case& c : cases) {
        DataStepRun h;
        h.write("d.dat", repeated_lines("12 1.5 1 2\n", 3));
        h.write("run.inp", blanks_problem(c.ble) + "/FINISH\n");
        h.run();
        const std::string out = h.read("run.out");
        const char* want[] = {c.x1, c.x2, c.x3};
        for (int k = 1; k <= 3; ++k) {
            const std::string bad_row = "++      " + std::to_string(k) + " X(" + std::to_string(k) + ")";
            if (*want[k - 1] != '\0') {
                EXPECT_EQ(stats_row_of(out, k), "3 " + std::string(want[k - 1])) << c.ble << " X(" << k << ")\n" << out;
                EXPECT_EQ(out.find(bad_row), std::string::npos) << c.ble << " X(" << k << ")\n" << out;
            } else {
                EXPECT_NE(out.find(bad_row), std::string::npos) << c.ble << " X(" << k << ")\n" << out;
            }
        }
    }
}

// A BLE holds for its own INPUT paragraph: the next one without it reads
// blanks in mode 2; a mode that does not exist is refused.
TEST(InputBlanksRoad, ModeBelongsToItsParagraph) {
    DataStepRun h;
    h.write("d.dat", repeated_lines("12 1.5 1 2\n", 3));
    h.write("run.inp", blanks_problem(" BLE = 5.") + blanks_problem("") + blanks_problem(" BLE = 6.") + "/FINISH\n");
    EXPECT_EQ(h.run(), 4);
    const std::string out = h.read("run.out");
    const auto second = out.find("PROBLEM TITLE IS", out.find("PROBLEM TITLE IS") + 1);
    ASSERT_NE(second, std::string::npos) << out;
    EXPECT_EQ(stats_row_of(out, 3), "3 102.00") << out;
    EXPECT_EQ(stats_row_of(out, 3, second), "0") << out;
    EXPECT_NE(out.find("***  ERROR  *** BLE MUST BE 1, 2, 3, 4 OR 5."), std::string::npos) << out;
}

// A file of more than 1 MB is read ahead on threads where the run has
// several cores: every mode reads there as on one core.
TEST(InputBlanksRoad, ReadingAheadKeepsTheMode) {
    if (cores_to_run_on() < 2) GTEST_SKIP() << "one core: the reading ahead runs no threads";
    const int cases = 99000;  // 1.09 MB
    struct Case {
        const char* ble;
        const char* line;
        const char* x1;
        const char* x3;
    };
    for (const Case& c : {Case{" BLE = 3.", "12 1.5 1.2\n", "12.000", "1.2000"},
                          Case{" BLE = 5.", "12 1.5 1 2\n", "120.00", "102.00"}}) {
        for (const std::string& cores : {std::string(), one_core_prelude()}) {
            DataStepRun h;
            h.write("d.dat", repeated_lines(c.line, cases));
            h.write("run.inp", blanks_problem(c.ble) + "/FINISH\n");
            EXPECT_EQ(h.run("", "", cores), 0) << c.ble << cores;
            const std::string out = h.read("run.out");
            EXPECT_EQ(stats_row_of(out, 1), std::to_string(cases) + " " + c.x1) << c.ble << cores;
            EXPECT_EQ(stats_row_of(out, 3), std::to_string(cases) + " " + c.x3) << c.ble << cores;
            EXPECT_EQ(out.find("D A T A   E R R O R"), std::string::npos) << c.ble << cores;
        }
    }
}

// The scratch file refused by the file-size limit is the one cause the
// run gives, on one core and on several (where the cases are written on a
// thread of their own and the close finds their last bytes unwritten);
// without a SAVE paragraph nothing is said of saving.
TEST(InputBlanksRoad, ScratchFileOverTheLimitIsTheOnlyCause) {
    std::string line;
    for (int v = 0; v < 5; ++v) line += "   12.25";
    const std::string too_large = std::strerror(EFBIG);
    std::vector<std::string> preludes = {"trap '' XFSZ; ulimit -f 600; " + one_core_prelude()};
    if (cores_to_run_on() >= 2) preludes.push_back("trap '' XFSZ; ulimit -f 600; ");
    for (const std::string& prelude : preludes) {
        DataStepRun h;
        h.write("ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("d.dat", repeated_lines(line + "\n", 36000));  // 1.5 MB
        h.write("run.inp",
                "/PROBLEM TITLE IS 'LIMIT'.\n/INPUT VARIABLES ARE 5. FORMAT IS '(5F8.2)'. FILE IS 'd.dat'.\n"
                "/END\n/FINISH\n");
        EXPECT_EQ(h.run("", "", prelude), 4) << prelude;
        const std::string out = h.read("run.out");
        EXPECT_NE(out.find("***  ERROR  *** THE CASES CANNOT BE KEPT ON THE SCRATCH FILE, SO THE PROBLEM IS NOT RUN."),
                  std::string::npos)
            << prelude << out;
        EXPECT_EQ(out.find("COULD NOT BE CLOSED"), std::string::npos) << prelude << out;
        EXPECT_NE(h.console.find(" The cases could not be kept on the scratch file: writing: " + too_large + "\n"),
                  std::string::npos)
            << prelude << h.console;
        EXPECT_EQ(h.console.find("nothing was saved"), std::string::npos) << prelude << h.console;
    }
}

}  // namespace
