/*
 * Checks the file-name helpers FNSPLIT, GETCWD, FNEXPAND and FULSPEC against tables of inputs and
 * the results expected from them. The FNSPLIT cases need no fixture. The GETCWD and FNEXPAND cases
 * run under InTempDir, so a result built on the working directory can be written as dir_ plus a
 * relative part. The expansion cases cover DOS-style drives and backslashes, blank input, device
 * names, folders with unusual characters and names at the 4095-character limit.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "flib/runtime/base/filenames.h"
#include "testkit/files.h"

using namespace zolm;

namespace {

// Runs a test inside a fresh directory, so relative defaults have a known base.
class InTempDir : public ::testing::Test {
protected:
    // Declared before dir_, so it is built first; member initialisation follows declaration order,
    // and dir_ copies its path.
    testkit::TempCwd cwd_{"zolm-fn"};
    std::string dir_ = cwd_.path();
};

// One FNSPLIT row: the input path, then the expected directory, name and type. Drive is expected
// to be empty for every row, so it has no column.
struct SplitCase {
    const char* path;
    const char* directory;
    const char* name;
    const char* type;
};

TEST(Fnsplit, SplitsDosAndLinuxFileNamesKeepingCase) {
    // Each row shows a rule. A leading drive is dropped and backslashes become slashes. Trailing
    // blanks are trimmed. The type starts at the first dot of the last component, so
    // archive.tar.gz gives .tar.gz. A leading dot makes the whole name a type. In a:b:c only the
    // first colon ends a drive.
    const SplitCase cases[] = {
        {"a:\\x\\y.dat", "/x/", "y", ".dat"},
        {".profile", "", "", ".profile"},
        {"C:\\WORK\\DATA\\", "/WORK/DATA/", "", ""},
        {"Data/Survey.INP      ", "Data/", "Survey", ".INP"},
        {"archive.tar.gz", "", "archive", ".tar.gz"},
        {"dir.d/file", "dir.d/", "file", ""},
        {"/home/user/a long name.txt", "/home/user/", "a long name", ".txt"},
        {"C:", "", "", ""},
        {"", "", "", ""},
        {"a:b:c", "", "b:c", ""},
        {"LongerThanEight.Extension", "", "LongerThanEight", ".Extension"},
    };
    for (const auto& c : cases) {
        // drive starts as junk, so the check below proves FNSPLIT clears it rather than leaving it
        // as it was.
        std::string drive = "junk", dir, name, type;
        FNSPLIT(c.path, drive, dir, name, type);
        EXPECT_EQ(drive, "") << c.path;
        EXPECT_EQ(dir, c.directory) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(type, c.type) << c.path;
    }
}

TEST_F(InTempDir, GetcwdGivesTheDirectoryWithAFinalSeparator) {
    std::string drive = "x", dir;
    // The first argument does not change the directory: with a blank here and C below, dir is the
    // working directory plus a final slash.
    GETCWD(' ', drive, dir);
    EXPECT_EQ(drive, "");
    EXPECT_EQ(dir, dir_ + "/");
    // At the root the separator is not doubled: the expected result is "/", not "//".
    std::filesystem::current_path("/");
    GETCWD('C', drive, dir);
    EXPECT_EQ(dir, "/");
}

TEST_F(InTempDir, FnexpandCompletesTypedNamesFromTheDefaults) {
    struct Case {
        const char* defaults;
        const char* typed;
        std::string result;
    };
    // Defaults without a leading slash resolve against the working directory, so those rows append
    // their relative part to this.
    const std::string cwd = dir_ + "/";
    // Each row pairs defaults (directory, * name, type) with typed text. Typed parts replace the
    // matching default parts, and a typed type keeps its own case. A drive on either side is
    // dropped. A blank typed name returns the defaults as they are, or an empty string when the
    // defaults have no name part. The device names prn, Lpt1, nul and con come back upper-cased
    // and bare, while /nul and prnt are treated as ordinary names.
    const Case cases[] = {
        {"/data/*.INP", "TEST", "/data/TEST.INP"},
        {"/data/*.INP", "SUB\\TEST.DAT", "/data/SUB/TEST.DAT"},
        {"/data/*.INP", "Test.dat", "/data/Test.dat"},
        {"C:\\DATA\\*.INP", "test", "/DATA/test.INP"},
        {"/data/*.INP", "D:TEST", "/data/TEST.INP"},
        {"/data/*.INP", "/tmp/x.dat", "/tmp/x.dat"},
        {"/data/*.INP", "\\tmp\\x", "/tmp/x.INP"},
        {"/data/*.INP", "", "/data/*.INP"},
        {"/data/*.INP", "      ", "/data/*.INP"},
        {"/data/", "", ""},
        {"/data/", "   ", ""},
        {"sub\\*.INP", "TEST", cwd + "sub/TEST.INP"},
        {"*.INP", "x", cwd + "x.INP"},
        {"", "a/b", cwd + "a/b"},
        {"/data/*.INP", "prn", "PRN"},
        {"/data/*.INP", "Lpt1", "LPT1"},
        {"", "nul", "NUL"},
        {"/data/*.INP", "con ", "CON"},
        {"/data/*.INP", "/nul", "/nul.INP"},
        {"/data/*.INP", "prnt", "/data/prnt.INP"},
    };
    for (const auto& c : cases) {
        // result starts as junk so every row shows it is overwritten, even by an empty string.
        std::string result = "junk";
        EXPECT_TRUE(FNEXPAND(c.typed, c.defaults, result)) << c.defaults << " + " << c.typed;
        EXPECT_EQ(result, c.result) << c.defaults << " + " << c.typed;
    }
}

// The configured directories are the working directory by standard: one
// whose folders hold a backslash, a drive-like "C:", blanks, quotes or UTF-8
// letters completes a typed name as it stands, as does a typed name in it.
TEST_F(InTempDir, FnexpandKeepsFoldersWithLinuxOnlyNames) {
    // Each folder name holds characters a DOS-style reader would take as separators, drives or
    // specials. Once the folder exists, FNEXPAND and FNSPLIT keep its name literally.
    for (const char* f : {"back\\slash", "C:drive", "my docs/it's \"here\" #1", "données/Umfrage-Ü", "-x~;$&"}) {
        SCOPED_TRACE(f);
        const std::string dir = dir_ + "/" + f + "/";
        std::filesystem::create_directories(dir);
        std::string result;
        // The defaults are the folder plus a bare type with no * name; the typed name fills the
        // name part.
        EXPECT_TRUE(FNEXPAND("example", dir + ".INP", result));
        EXPECT_EQ(result, dir + "example.INP");
        EXPECT_TRUE(FNEXPAND(dir + "survey.dat", "/data/*.INP", result));
        EXPECT_EQ(result, dir + "survey.dat");
        std::string drive, d, name, type;
        FNSPLIT(dir + "survey.dat", drive, d, name, type);
        EXPECT_EQ(d, dir);
        EXPECT_EQ(name + type, "survey.dat");
    }
    // Letters typed on the screens (CP437) name the UTF-8 folder.
    std::string result;
    // The literal is split after \x82 so the following e is not read as one more hex digit of that
    // escape.
    EXPECT_TRUE(FNEXPAND("r\x82sum\x82",
                         dir_ + "/donn\x82"
                                "es/Umfrage-\x9A/.INP",
                         result));
    EXPECT_EQ(result, dir_ + "/données/Umfrage-Ü/résumé.INP");
    // A folder that does not exist is still read DOS-style.
    EXPECT_TRUE(FNEXPAND("SUB\\TEST", dir_ + "/back\\slash/*.INP", result));
    // Only the typed SUB\TEST is read DOS-style; back\slash in the defaults keeps its backslash.
    EXPECT_EQ(result, dir_ + "/back\\slash/SUB/TEST.INP");
}

// A file name is as long as the system takes; a longer one is refused.
TEST(Fulspec, RefusesAFileNameLongerThanTheSystemTakes) {
    std::string dir = "/data/";
    while (dir.size() < 250) dir += "projects of the department/";
    // The loop stops once dir reaches at least 250 characters. fits is then sized so that dir +
    // fits + ".INP" (4 characters) is exactly 4095 characters, the longest result accepted.
    const std::string fits(4095 - dir.size() - 4, 'n');
    std::string result;
    EXPECT_TRUE(FNEXPAND("run", dir + "*.INP", result));
    EXPECT_EQ(result, dir + "run.INP");
    EXPECT_TRUE(FNEXPAND(fits, dir + "*.INP", result));
    EXPECT_EQ(result, dir + fits + ".INP");
    EXPECT_EQ(result.size(), 4095u);

    result = "junk";
    // One character more makes 4096: FNEXPAND reports failure and clears result instead of
    // returning a cut name.
    EXPECT_FALSE(FNEXPAND(fits + "n", dir + "*.INP", result));
    EXPECT_EQ(result, "");
    result = "junk";
    // FULSPEC, given a 4096-character name with separate directory, name and type defaults,
    // likewise fails and leaves an empty result.
    EXPECT_FALSE(FULSPEC(std::string(4096, 'x'), result, "", "/d/", "*", ".INP"));
    EXPECT_EQ(result, "");
}

}  // namespace
