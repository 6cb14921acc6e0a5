// Quoted texts of every length through the roads a person takes: the
// group host in a batch and in an interactive run (instructions from the
// input file, continuous output on the headless screen), and the data
// manager's command file. A file name or a format is kept whole: the file
// written or read is the one named, in nested folders where the name is
// longer than a folder's name can be; a text that a stored layout holds
// to a width is cut with a note naming the command and the width kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "hosts/tests/host_run.h"

// A namespace of its own: the unity build puts these beside other tests.
namespace text_lengths_road {

using namespace host_test;

const std::vector<std::size_t> kLengths = {63, 64, 65, 200, 4000};

// A relative name of exactly n characters that ends in tail, in nested
// folders of at most 100 characters each.
std::string long_name(std::size_t n, const std::string& tail, char folder = 'a') {
    std::string name;
    for (int k = folder - 'a'; n - name.size() - tail.size() > 100; ++k)
        name += std::string(std::min<std::size_t>(100, n - name.size() - tail.size() - 2),
                            static_cast<char>('a' + k % 26)) +
                "/";
    return name + std::string(n - name.size() - tail.size(), 'z') + tail;
}

// The entries of a folder, folders and files, at its top.
std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> s;
    for (const auto& e : fs::directory_iterator(dir)) s.insert(e.path().filename().string());
    return s;
}

struct Road {
    const char* name;
    const char* modes;  // the start-up file's run line after the program code
};
const Road kRoads[] = {{"batch", "01G02R02V01M00E01D"}, {"interactive", "01G01R02V01M00E01D"}};

// The data-step program of group 1 on one road; each run starts a new
// listing.
struct TextRun : HostRun {
    explicit TextRun(const Road& road) : HostRun("zolmgrp1", {"zolmxd1.ovl"}) {
        write("ZOLM90.CFG", kConfig);
        write("ZOLMINIT.INI", std::string("XD") + road.modes + "\nrun.inp\nrun.out\n");
    }
    int run_text(const std::string& instructions) {
        fs::remove(path("run.out"));
        write("run.inp", instructions);
        return run();
    }
};

std::string problem(const std::string& input, const std::string& rest = "") {
    return "/PROBLEM TITLE IS 'TEXTS'.\n/INPUT VARIABLES ARE 2. " + input + "\n" + rest +
           "/VARIABLE NAMES ARE X, Y.\n/END\n/FINISH\n";
}

const char* kCasesRead = "NUMBER OF CASES READ. . . . . . . . . . . . . .       3";

// INPUT FILE and SAVE FILE of every length: the data are read from the
// file named and the portable file is written under the name given, and
// nothing else appears in the working folder. A name whose whole form is
// longer than 4095 characters is refused with the limit named, a name
// Linux refuses (a folder's name over 255 characters) with the system's
// reason; neither run ends as a success.
TEST(TextLengths, FileNamesAreKeptWhole) {
    for (const Road& road : kRoads) {
        TextRun h(road);
        for (const std::size_t n : kLengths) {
            const std::string in = long_name(n, "in.dat", 'a'), out = long_name(n, "out.por", 'k');
            fs::create_directories(fs::path(h.path(in)).parent_path());
            fs::create_directories(fs::path(h.path(out)).parent_path());
            h.write(in, "   1   2\n   3   5\n   4   4\n");
            auto before = entries(h.path(""));
            before.insert(out.substr(0, out.find('/')));
            const int rc = h.run_text(problem("FORMAT IS '(2F4.0)'. FILE IS '" + in + "'.",
                                              "/SAVE FILE IS '" + out + "'. CODE IS G. NEW. PORT.\n"));
            const std::string listing = h.read("run.out");
            const std::string what = std::string(road.name) + " " + std::to_string(n);
            EXPECT_EQ(rc, 0) << what << h.console;
            EXPECT_NE(listing.find(kCasesRead), std::string::npos) << what << listing.substr(0, 3000);
            EXPECT_NE(listing.find("USER    FILE HAS BEEN COMPLETED.\nFILE NAME IS     " + h.path(out)),
                      std::string::npos)
                << what;
            ASSERT_TRUE(fs::exists(h.path(out))) << what;
            EXPECT_NE(h.read(out).find("G       "), std::string::npos) << what;
            auto after = entries(h.path(""));
            for (const char* own : {"run.out", "run.inp", "ZOLM.LCK", "ZOLM.LOG", "console.txt"}) after.erase(own);
            for (const std::string& e : after) EXPECT_TRUE(before.count(e)) << what << ": " << e;
        }
        // Whole names of 4095 and 4096 characters; the first is taken, the
        // second refused before any file is looked for.
        const std::size_t room = 4095 - h.path("").size();
        for (const std::size_t extra : {0, 1}) {
            const std::string out = long_name(room + extra, "o.por", 'p');
            const int rc = h.run_text(problem("FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.",
                                              "/SAVE FILE IS '" + out + "'. CODE IS G. NEW. PORT.\n"));
            const std::string listing = h.read("run.out");
            EXPECT_EQ(listing.find("FILE NAME IS LONGER THAN 4095 CHARACTERS.") != std::string::npos, extra == 1)
                << road.name << listing.substr(0, 4000);
            // 4095: the folders are not there; 4096: the name is refused.
            EXPECT_NE(rc, 0) << road.name << extra << listing.substr(0, 3000);
        }
        const std::string refused = std::string(300, 'r') + "/out.por";
        EXPECT_EQ(h.run_text(problem("FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.",
                                     "/SAVE FILE IS '" + refused + "'. CODE IS G. NEW. PORT.\n")),
                  4);
        EXPECT_NE(h.read("run.out").find("/out.por: File name too long"), std::string::npos) << h.read("run.out");
    }
}

// The PLOT paragraph's FILE of every length in a batch run of ZA: the
// plots are kept in the file named.
TEST(TextLengths, PlotFileNamesAreKeptWhole) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLM90.CFG", kConfig);
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("ZOLMPLOT.CFG", "");
    for (const std::size_t n : kLengths) {
        const std::string plt = long_name(n, "p.plt", 'g');
        fs::create_directories(fs::path(h.path(plt)).parent_path());
        fs::remove(h.path("run.out"));
        h.write("run.inp", problem("FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.",
                                   "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = '" + plt + "'.\n"));
        EXPECT_EQ(h.run(), 0) << n << h.console;
        const std::string listing = h.read("run.out");
        EXPECT_NE(listing.find("--- Plot   1 has been added to PLOTFILE."), std::string::npos) << n;
        ASSERT_TRUE(fs::exists(h.path(plt))) << n << listing.substr(0, 3000);
        EXPECT_NE(h.read(plt).find("TEXTS"), std::string::npos) << n;
    }
}

// A FORMAT text of every length: FORM grows to hold it and the cases are
// read by it whole. A SAVE paragraph's FORMAT text is kept whole in the
// file's head up to the 800 characters the head holds, and the cases are
// written by it; a longer one is refused with the limit named.
TEST(TextLengths, FormatTextsAreKeptWhole) {
    // "T1," moves back to the first column: the texts differ only in length.
    auto format = [](std::size_t n, const std::string& body) {
        std::string f = "(";
        while (f.size() + 3 + body.size() + 1 <= n) f += "T1,";
        f += std::string(n - f.size() - body.size() - 1, ' ');
        return f + body + ")";
    };
    for (const Road& road : kRoads) {
        TextRun h(road);
        for (const std::size_t n : {63, 64, 65, 200, 799, 800, 801, 4000}) {
            const std::string in = format(n, "F4.0,F4.0"), out = format(n, "2F8.2");
            ASSERT_EQ(in.size(), n);
            fs::remove(h.path("f.dat"));
            const int rc = h.run_text(problem("FORMAT IS '" + in + "'. FILE IS 'run.dat'.",
                                              "/SAVE FILE IS 'f.dat'. NEW. FORMAT IS '" + out + "'. CODE IS F.\n"));
            const std::string what = std::string(road.name) + " " + std::to_string(n);
            const std::string listing = h.read("run.out");
            EXPECT_NE(listing.find(kCasesRead), std::string::npos) << what;
            EXPECT_EQ(listing.find("FORMAT ERROR"), std::string::npos) << what;
            const bool held = n <= 800;
            EXPECT_EQ(rc, held ? 0 : 4) << what;
            EXPECT_EQ(listing.find("OUTPUT FORMAT EXCEEDS 800 CHARACTERS.") == std::string::npos, held) << what;
            ASSERT_EQ(fs::exists(h.path("f.dat")), held) << what;
            if (!held) continue;
            // The format text in the head (in lines of 80 characters), then
            // the cases written by it.
            std::string saved = h.read("f.dat");
            const std::string cases = "    1.00    2.00\n    3.00    5.00\n    4.00    4.00\n";
            ASSERT_GE(saved.size(), cases.size()) << what;
            EXPECT_EQ(saved.substr(saved.size() - cases.size()), cases) << what << saved;
            std::erase(saved, '\n');
            EXPECT_NE(saved.find(out), std::string::npos) << what;
        }
    }
}

// Texts that a stored layout holds to a width: up to the width they are
// taken whole and silently; a longer one is cut to the width with a note
// that names the command and the width, and the run still ends as a
// success.
TEST(TextLengths, FixedLayoutsCutWithANote) {
    struct Layout {
        const char* command;  // as the note names it
        std::size_t width;
        std::string (*instructions)(const std::string& text);
    };
    const Layout layouts[] = {
        {"THE TIT COMMAND OF THE PROB PARAGRAPH", 160,
         [](const std::string& t) {
             return "/PROBLEM TITLE IS '" + t +
                    "'.\n/INPUT VARIABLES ARE 2. FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.\n"
                    "/END\n/FINISH\n";
         }},
        {"THE LABEL COMMAND OF THE INP PARAGRAPH", 40,
         [](const std::string& t) { return problem("FORMAT IS '(2F4.0)'. FILE IS 'run.dat'. LABEL IS '" + t + "'."); }},
        {"THE CODE COMMAND OF THE SAV PARAGRAPH", 8,
         [](const std::string& t) {
             return problem("FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.",
                            "/SAVE FILE IS 's.por'. NEW. PORT. CODE IS '" + t + "'.\n");
         }},
        {"THE LAB COMMAND OF THE SAV PARAGRAPH", 40,
         [](const std::string& t) {
             return problem("FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.",
                            "/SAVE FILE IS 's.por'. NEW. PORT. CODE IS S. LABEL IS '" + t + "'.\n");
         }},
    };
    for (const Road& road : kRoads) {
        TextRun h(road);
        for (const Layout& l : layouts) {
            for (const std::size_t n : {l.width - 1, l.width, l.width + 1, std::size_t{200}, std::size_t{4000}}) {
                std::string text(n, 'W');
                text[0] = 'A';
                const int rc = h.run_text(l.instructions(text));
                const std::string listing = h.read("run.out");
                const std::string what = std::string(road.name) + " " + l.command + " " + std::to_string(n);
                EXPECT_EQ(rc, 0) << what << listing.substr(0, 3000);
                // (" CHARACTERS." may go to the next line of a screen's
                // narrower listing.)
                EXPECT_EQ(listing.find(std::string(l.command) + " TAKES AT MOST " + std::to_string(l.width) + " ") !=
                              std::string::npos,
                          n > l.width)
                    << what << listing.substr(0, 3000);
                EXPECT_NE(listing.find(kCasesRead), std::string::npos) << what;
            }
        }
    }
}

// The data manager's command file: READ and SAVE SFILE names of every
// length, in nested folders, and a CONTROL paragraph's SFILE naming the
// command file; a name over 4095 characters and a CODE over 8 are refused
// with the limit named and exit code 4.
TEST(TextLengths, DataManagerFileNames) {
    TextRun d(kRoads[0]);
    ASSERT_EQ(d.run_text(
                  problem("FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.", "/SAVE FILE IS 'a.por'. CODE IS A. NEW. PORT.\n")),
              0);
    HostRun x("zolmdmpc", {"zolmdmpc1.ovl"});
    x.write("ZOLMINIT.INI", "XA 4G 2R 3V 1M 0E 1D\r\nZOLMTRAX.INP\r\nZOLMTRAX.OUT\r\n");
    auto convert = [&](const std::string& commands) {
        fs::remove(x.path("ZOLMTRAX.OUT"));
        x.write("ZOLMTRAX.INP", commands);
        return x.run("XA ZOLMTRAX.INP");
    };
    for (const std::size_t n : kLengths) {
        const std::string in = long_name(n, "in.por", 'a'), out = long_name(n, "out.sav", 'k'),
                          cmds = long_name(n, "c.inp", 'p');
        for (const std::string& f : {in, out, cmds}) fs::create_directories(fs::path(x.path(f)).parent_path());
        x.write(in, d.read("a.por"));
        x.write(cmds, "READ SFILE IS '" + in + "'. PORT. CODE IS A./\r\nSAVE SFILE IS '" + out +
                          "'. CODE = B./\r\nfinish/\r\n");
        EXPECT_EQ(convert("/CONTROL SFILE = '" + cmds + "'.\r\n/END\r\n"), 0) << n << x.read("ZOLMTRAX.OUT");
        EXPECT_NE(x.read("ZOLMTRAX.OUT").find("3 CASES CONVERTED."), std::string::npos) << n;
        EXPECT_TRUE(fs::exists(x.path(out))) << n;
        fs::remove(x.path(out));
        EXPECT_EQ(convert(x.read(cmds)), 0) << n << x.read("ZOLMTRAX.OUT");
        EXPECT_TRUE(fs::exists(x.path(out))) << n;
    }
    EXPECT_EQ(convert("READ SFILE IS '" + long_name(4096, "in.por") + "'. PORT. CODE IS A./\r\nfinish/\r\n"), 4);
    EXPECT_NE(x.read("ZOLMTRAX.OUT").find("THE FILE NAME IS LONGER THAN 4095 CHARACTERS."), std::string::npos)
        << x.read("ZOLMTRAX.OUT");
    EXPECT_EQ(convert("READ SFILE IS 'a.por'. PORT. CODE IS ABCDEFGHI./\r\nfinish/\r\n"), 4);
    EXPECT_NE(x.read("ZOLMTRAX.OUT").find("THE CODE MUST BE 1 TO 8 PRINTABLE CHARACTERS."), std::string::npos)
        << x.read("ZOLMTRAX.OUT");
}

}  // namespace text_lengths_road
