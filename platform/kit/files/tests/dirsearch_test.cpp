/*
 * Tests DOS-style wildcard matching and the directory search built on it. dos_match is run on a
 * table of pattern and name pairs, and on one very large pattern that cannot match. find_files is
 * run in a temporary directory that is also the working directory. The checks cover the names
 * returned and their order, folder parts given with a drive letter or backslashes, the on-disk
 * paths and sizes, and whether directories are listed.
 */
#include "platform/kit/files/dirsearch.h"

#include "testkit/files.h"

#include <gtest/gtest.h>

using namespace zolm::kit;
using testkit::ScopedCwd;
using testkit::TempDir;

namespace {

TEST(DosMatch, Table) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.INP", "survey.inp", true},
        {"*.INP", "SURVEY.INP", true},
        {"*.INP", "survey.inp2", false},
        {"*.INP", "survey", false},
        {"*.*", "survey.inp", true},
        {"*.*", "README", true},  // names without a dot too
        {"*", "a.b.c", true},
        {"*.", "README", true},
        {"*.", "survey.inp", false},
        {"NAME.*", "name", true},
        {"NAME.*", "name.dat", true},
        {"NAME.*", "names.dat", false},
        {"ZOLMGRP?.EXE", "zolmgrp1.exe", true},
        {"ZOLMGRP?.EXE", "ZolmGrp8.Exe", true},
        {"ZOLMGRP?.EXE", "zolmgrp12.exe", false},
        {"ZOLMGRP?.EXE", "zolmgrp.exe", true},  // a trailing "?" may match nothing
        {"ZOLM???.OVL", "zolmxa4.ovl", true},
        {"ZOLM???.OVL", "zolm1.ovl", true},
        {"ZOLM???.OVL", "zolmabcd.ovl", false},
        {"ZOLM???.OVL", "zolm.x.ovl", false},  // "?" never matches the dot
        {"A?C", "ABC", true},
        {"A?C", "AC", false},  // a "?" inside a name must match a character
        {"A*C", "ABXC", true},
        {"A*C", "ABXD", false},
        {"*", "", true},
        {"", "x", false},
        {"?", "", true},
        {"data.inp", "DATA.INP", true},
        {"\xe9t\xe9.txt", "\xc9T\xc9.TXT", false},  // only ASCII letters fold
    };
    // The pattern and name go into the failure message, so a broken row can be found in the table.
    for (const Case& c : cases) EXPECT_EQ(dos_match(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

// The name holds no 'b', so the answer is false. The test only finishes in time if the matcher
// gets there without trying every way 2000 stars can split 3000 characters.
TEST(DosMatch, HostilePatternStaysFast) {
    std::string pattern(2000, '*');
    pattern += std::string(1000, 'a') + "b";
    std::string name(3000, 'a');
    EXPECT_FALSE(dos_match(pattern, name));
}

// Keeps the entries' order, so comparing these vectors also checks the order find_files returns.
std::vector<std::string> names(const std::vector<DirEntry>& v) {
    std::vector<std::string> out;
    for (const DirEntry& e : v) out.push_back(e.name);
    return out;
}

TEST(FindFiles, Table) {
    TempDir t;
    for (const char* f : {"zolmgrp1.exe", "ZOLMGRP2.EXE", "zolmgrp9", "zolmxa4.ovl", "ZOLMT21.OVL", "zolm.ovl", "b.inp",
                          "A.INP", "c.Inp", "README", "pgm/Inside.inp"})
        t.put(f);
    // Sub.inp matches "*.inp" but is a directory, so it shows up only when directories are asked
    // for.
    t.mkdir("Sub.inp");
    ScopedCwd cwd(t.path());

    struct Case {
        const char* spec;
        std::vector<std::string> expected;
    };
    // Each expected list is in name order without regard to case, for example A.INP, b.inp, c.Inp.
    const Case cases[] = {
        {"*.INP", {"A.INP", "b.inp", "c.Inp"}},
        {"ZOLMGRP?.EXE", {"zolmgrp1.exe", "ZOLMGRP2.EXE"}},
        {"ZOLM???.OVL", {"zolm.ovl", "ZOLMT21.OVL", "zolmxa4.ovl"}},
        {"readme", {"README"}},
        {"C:PGM\\*.INP", {"Inside.inp"}},
        {"*.XYZ", {}},
        {"NODIR\\*.*", {}},
    };
    // "C:PGM\\*.INP" tests a drive prefix and a backslash folder, matched to "pgm" without regard
    // to case. NODIR shows that a missing folder gives an empty list.
    for (const Case& c : cases) EXPECT_EQ(names(find_files(c.spec)), c.expected) << c.spec;

    auto all = names(find_files("*.*"));
    // The 11 names put include pgm/Inside.inp, which sits in a subfolder, leaving 10 in the top
    // directory.
    EXPECT_EQ(all.size(), 10u);  // files only, README included
    auto with_dirs = find_files("*.inp", true);
    // This is the three .inp files plus the directory Sub.inp, which comes after them.
    ASSERT_EQ(with_dirs.size(), 4u);
    EXPECT_TRUE(with_dirs[3].directory);
    EXPECT_EQ(with_dirs[3].name, "Sub.inp");
}

TEST(FindFiles, PathsCarryTheResolvedDirectory) {
    TempDir t;
    t.put("Prog/zolmab1.ovl", "12345");
    // PROG is found as Prog. The path keeps the spelling on disk, and the size 5 is the length of
    // "12345".
    auto hits = find_files(t.path() + "/PROG/ZOLM???.OVL");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].path, t.path() + "/Prog/zolmab1.ovl");
    EXPECT_EQ(hits[0].size, 5u);
}

// A program directory whose folders hold a backslash, blanks, quotes or a
// wildcard is listed as it stands.
TEST(FindFiles, DirectoriesWithLinuxOnlyNames) {
    TempDir t;
    for (const char* f : {"back\\slash", "my docs/it's", "*star?", "C:drive"}) {
        SCOPED_TRACE(f);
        t.put(std::string(f) + "/zolmgrp1");
        t.put(std::string(f) + "/zolmza1.ovl");
        // The folder name is taken literally, so its backslash, '*', '?' or "C:" is never read as
        // a separator, wildcard or drive.
        const std::string dir = t.path() + "/" + f + "/";
        auto hits = find_files(dir + "ZOLMGRP?");
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].path, dir + "zolmgrp1");
        EXPECT_EQ(names(find_files(dir + "ZOLM???.OVL")), std::vector<std::string>{"zolmza1.ovl"});
    }
}

}  // namespace
