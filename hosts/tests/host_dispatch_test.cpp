// Each host's program list and the dispatch of a program code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/pcconsole.h"
#include "hosts/dispatch.h"

namespace zolm::hosts {
namespace {

TEST(HostDispatch, ListsInTestOrder) {
    const std::vector<std::pair<const char*, std::vector<std::string_view>>> expected = {
        {"zolmgrp1", {"ZA", "XD", "XE", "XH", "XJ", "XT", "XW", "YK", "XK", "YN"}},
        {"zolmgrp2", {"XL", "YP", "XP", "YL", "YM", "YS"}},
        {"zolmgrp3", {"ZB", "YF", "YG", "YH", "YJ", "XF", "XG", "XQ", "XR", "XS", "ZC", "XY", "XZ", "YU", "ZG"}},
        {"zolmgrp4", {"XA"}},
        {"zolmgrp5", {"ZD", "YW", "XB"}},
        {"zolmgrp6", {"XU", "YQ", "YR", "YT", "XM", "YE"}},
        {"zolmgrp7", {"YD"}},
        {"zolmgrp8", {"YA", "XN", "YB"}},
        {"zolmdmpc", {"XA"}},
    };
    for (const auto& [name, codes] : expected) {
        const HostDef* h = find_host(name);
        ASSERT_NE(h, nullptr) << name;
        std::vector<std::string_view> listed;
        for (const ProgramDef& p : programs_of(*h)) listed.push_back(p.code);
        EXPECT_EQ(listed, codes) << name;
        // find_program must return the address of the i-th entry of programs_of, not an equal
        // copy, so the test compares pointers.
        for (std::size_t i = 0; i < codes.size(); ++i)
            EXPECT_EQ(find_program(*h, codes[i]), &programs_of(*h)[i]) << name << codes[i];
    }
    // Host names are found without regard to case, so the mixed-case name gives the same entry; a
    // name not in the table gives null.
    EXPECT_EQ(find_host("ZolmDmpc"), find_host("zolmdmpc"));
    EXPECT_EQ(find_host("zolmgrp9"), nullptr);
}

TEST(HostDispatch, ProgramFileNames) {
    EXPECT_EQ(find_program(*find_host("zolmgrp4"), "XA")->file, "ZOLMXA4.OVL");
    EXPECT_EQ(find_program(*find_host("zolmgrp3"), "YU")->file, "ZOLMYU3.OVL");
    EXPECT_EQ(find_program(*find_host("zolmdmpc"), "XA")->file, "ZOLMDMPC1.OVL");
    // A group host runs only its own codes: XL belongs to group 2, so group 8 finds nothing.
    EXPECT_EQ(find_program(*find_host("zolmgrp8"), "XL"), nullptr);
    // Every program of a group host loads "ZOLM" + code + group + ".OVL".
    for (const ProgramDef& p : programs()) {
        // The dmpc host's files break the pattern (XA loads "ZOLMDMPC1.OVL"); for YU of group 3
        // the pattern gives "ZOLMYU3.OVL".
        if (find_host(p.host)->dmpc) continue;
        EXPECT_EQ(p.file, "ZOLM" + std::string(p.code) + std::to_string(p.group) + ".OVL") << p.host << p.code;
    }
}

// The build made every host and every program file of the table in the
// program directory, where the hosts find them without regard to case.
TEST(HostDispatch, TheBuildMadeEveryHostAndProgramFile) {
    // Lower-cases both sides for the comparison; the cast to unsigned char keeps tolower defined
    // for bytes above 127.
    auto lower = [](std::string_view s) {
        std::string l(s);
        std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return std::tolower(c); });
        return l;
    };
    std::set<std::string> made;
    for (const auto& e : std::filesystem::directory_iterator(ZOLM_BIN_DIR))
        made.insert(lower(e.path().filename().string()));
    for (const HostDef& h : hosts()) EXPECT_TRUE(made.count(lower(h.name))) << h.name;
    for (const ProgramDef& p : programs()) EXPECT_TRUE(made.count(lower(p.file))) << p.file;
}

// Each refused code ends the run with status 4 and one console line naming the host in upper case;
// for zolmdmpc the expected line names ZOLMGRP4.
TEST(HostDispatch, CodesNotInTheListAreRefused) {
    struct Case {
        const char* host;
        const char* code;
        const char* line;
    };
    const Case cases[] = {
        {"zolmgrp1", "ZZ", " Program Bug: ZOLMGRP1 cannot run program ZZ\n"},
        {"zolmgrp2", "xl", " Program Bug: ZOLMGRP2 cannot run program xl\n"},  // exact comparison
        {"zolmgrp3", "Y ", " Program Bug: ZOLMGRP3 cannot run program Y \n"},
        {"zolmgrp4", "ZA", " Program Bug: ZOLMGRP4 cannot run program ZA\n"},
        {"zolmgrp5", "XA", " Program Bug: ZOLMGRP5 cannot run program XA\n"},
        {"zolmgrp6", "YD", " Program Bug: ZOLMGRP6 cannot run program YD\n"},
        {"zolmgrp7", "XA", " Program Bug: ZOLMGRP7 cannot run program XA\n"},
        {"zolmgrp8", "XL", " Program Bug: ZOLMGRP8 cannot run program XL\n"},  // group 2's codes too
        {"zolmgrp8", "YM", " Program Bug: ZOLMGRP8 cannot run program YM\n"},
        {"zolmdmpc", "YD", " Program Bug: ZOLMGRP4 cannot run program YD\n"},
    };
    for (const auto& c : cases) {
        std::string console;
        // The reset at the start of each case drops the previous case's console hook and program
        // code. The reset after the loop removes the hook, whose lambda refers to a string that no
        // longer exists.
        reset_library();
        // The hook receives each line without its end, so one is added to match the expected text.
        services().console.line = [&](std::string_view t) {
            console += t;
            console += '\n';
        };
        // The code is stored as given, trailing blank included, as the "Y " case shows.
        put_text(pcstuff().PGMID, c.code);
        std::int32_t status = 0;
        PCRUNPGM(*find_host(c.host), status);
        EXPECT_EQ(status, 4) << c.host << " " << c.code;
        EXPECT_EQ(console, c.line);
    }
    reset_library();
}

// From the cases: no flag gives 1, /d gives 4 and /t gives 2, and /t wins in either order. Only
// the first word counts ("x /d" gives 1), and commas and leading blanks separate words. A flag
// after ten characters is lost ("abcdefghij/d"), while one after eight still counts. An unknown
// flag gives 1.
TEST(HostDispatch, DebugLevelFromTheFirstWord) {
    struct Case {
        const char* args;
        std::int32_t level;
    };
    const Case cases[] = {
        {"", 1},     {"/d", 4},    {"/D", 4},           {"/t", 2},         {"/T", 2},      {"/D/t", 2}, {"/t/D", 2},
        {"x /d", 1}, {",/d,x", 4}, {"abcdefghij/d", 1}, {"abcdefgh/d", 4}, {"   /T  ", 2}, {"/x", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(command_line_level(c.args), c.level) << c.args;
}

}  // namespace
}  // namespace zolm::hosts
