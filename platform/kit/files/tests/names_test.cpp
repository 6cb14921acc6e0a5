#include "platform/kit/files/names.h"

#include "testkit/files.h"

#include <gtest/gtest.h>

using namespace zolm::kit;
using testkit::ScopedCwd;
using testkit::TempDir;

namespace {

struct ResolveCase {
    const char* given;
    const char* expected;  // relative to the test directory; nullptr: not found
};

TEST(ResolveName, TableOfLookups) {
    TempDir t;
    t.put("Data/Survey.INP");
    t.put("data2/sub/x.dat");
    t.put("ZOLM90.CFG");
    t.put("both.txt");
    t.put("BOTH.TXT");
    t.put("back\\slash");  // a Linux name holding a backslash is taken exactly
    ScopedCwd cwd(t.path());

    const ResolveCase cases[] = {
        {"ZOLM90.CFG", "ZOLM90.CFG"},              // exact
        {"zolm90.cfg", "ZOLM90.CFG"},              // without regard to case
        {"DATA/SURVEY.INP", "Data/Survey.INP"},    // every component
        {"data\\survey.inp", "Data/Survey.INP"},   // backslashes
        {"C:\\ZOLMKITNONE\\SURVEY.INP", nullptr},  // drive ignored: from the root
        {"c:data\\Survey.inp", "Data/Survey.INP"},
        {"DATA2\\\\SUB\\X.DAT", "data2/sub/x.dat"},  // doubled separator
        {"./Data/../ZOLM90.cfg", "./Data/../ZOLM90.CFG"},
        {"both.txt", "both.txt"},  // exact wins over a case match
        {"Both.Txt", "BOTH.TXT"},  // first in byte order
        {"back\\slash", "back\\slash"},
        {"DATA", "Data"},  // a directory
        {"missing.inp", nullptr},
        {"DATA\\MISSING\\X", nullptr},
        {"", nullptr},
    };
    for (const ResolveCase& c : cases) {
        auto got = resolve_name(c.given);
        if (c.expected == nullptr) {
            EXPECT_FALSE(got.has_value()) << c.given << " gave " << got.value_or("");
        } else {
            ASSERT_TRUE(got.has_value()) << c.given;
            EXPECT_EQ(*got, c.expected) << c.given;
        }
    }
}

TEST(ResolveName, AbsoluteDosNames) {
    TempDir t;
    t.put("Sub/File.Txt");
    std::string dos = "X:" + t.path() + "\\SUB\\FILE.TXT";
    for (char& c : dos)
        if (c == '/') c = '\\';
    auto got = resolve_name(dos);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, t.path() + "/Sub/File.Txt");
    EXPECT_FALSE(resolve_name(std::string("a\0b", 3)).has_value());
}

TEST(LocalName, NewFilesKeepTheirNameInResolvedDirectories) {
    TempDir t;
    t.put("Out/old.sav");
    ScopedCwd cwd(t.path());
    EXPECT_EQ(local_name("OUT\\NEW.Sav"), "Out/NEW.Sav");  // directory matched, name kept
    EXPECT_EQ(local_name("out/OLD.SAV"), "Out/old.sav");   // an existing file is reused
    EXPECT_EQ(local_name("C:New.Lst"), "New.Lst");         // never upper- or lower-cased
    EXPECT_EQ(local_name("nodir\\x.lst"), "nodir/x.lst");  // missing directory: as given
    EXPECT_FALSE(local_name("").has_value());
    EXPECT_FALSE(local_name(std::string("x\0y", 3)).has_value());
}

// Folders with names DOS never had: a backslash, a drive-like "C:", blanks,
// quotes, shell characters and UTF-8 letters. Each is one folder whose
// files are found, case-matched, written and listed by their own names.
TEST(LocalName, FoldersWithLinuxOnlyNames) {
    TempDir t;
    const char* const folders[] = {"back\\slash", "C:drive", "my docs", "it's \"here\"", "#1 $HOME & ;x",
                                   "-lead",       "tilde~",  "données", "Umfrage-Ü",     "*star?"};
    for (const char* f : folders) {
        SCOPED_TRACE(f);
        const std::string dir = t.path() + "/" + f;
        t.put(std::string(f) + "/Data.Inp");
        EXPECT_EQ(resolve_name(dir + "/data.inp"), dir + "/Data.Inp");
        EXPECT_EQ(local_name(dir + "/data.inp"), dir + "/Data.Inp");
        EXPECT_EQ(local_name(dir + "/new.out"), dir + "/new.out");
        auto split = split_resolved(dir + "/new.out");
        ASSERT_TRUE(split.has_value());
        EXPECT_EQ(split->directory, dir);
        EXPECT_EQ(split->last, "new.out");
    }
    ScopedCwd cwd(t.path());
    EXPECT_EQ(local_name("back\\slash/new.out"), "back\\slash/new.out");
    EXPECT_EQ(local_name("C:drive/Data.inp"), "C:drive/Data.Inp");
}

TEST(HasWildcards, OnlyTheFilesOwnNameIsAPattern) {
    EXPECT_TRUE(has_wildcards("*.INP"));
    EXPECT_TRUE(has_wildcards("/data/SURVEY?.DAT"));
    EXPECT_TRUE(has_wildcards("sub\\*.INP"));
    EXPECT_FALSE(has_wildcards("/home/u/*star?/example.INP"));
    EXPECT_FALSE(has_wildcards("/home/u/a?b/"));
    EXPECT_FALSE(has_wildcards("plain.inp"));
}

// Letters typed on the package's screens are CP437 bytes; the files are
// named in UTF-8.
TEST(LocalName, TypedLettersFindUtf8Names) {
    TempDir t;
    t.put("données/Umfrage-\xC3\x9C.inp");
    ScopedCwd cwd(t.path());
    EXPECT_EQ(typed_to_local("donn\x82"
                             "es"),
              "données");
    EXPECT_EQ(typed_to_local("données \x82"), "données é");  // UTF-8 kept, a CP437 byte beside it
    EXPECT_EQ(resolve_name("donn\x82"
                           "es/umfrage-\x9A.INP"),
              "données/Umfrage-\xC3\x9C.inp");
    EXPECT_EQ(local_name("donn\x82"
                         "es/r\x82sum\x82.out"),
              "données/résumé.out");
    EXPECT_EQ(local_name("\x82t\x82.out"), "été.out");
}

TEST(DeviceName, Table) {
    struct Case {
        const char* name;
        DeviceKind kind;
        const char* device;
    };
    const Case cases[] = {
        {"NUL", DeviceKind::null, "NUL"},
        {"nul", DeviceKind::null, "NUL"},
        {"NUL:", DeviceKind::null, "NUL"},
        {" nul ", DeviceKind::null, "NUL"},
        {"con", DeviceKind::console, "CON"},
        {"CON:", DeviceKind::console, "CON"},
        {"prn", DeviceKind::printer, "PRN"},
        {"Lpt1", DeviceKind::printer, "LPT1"},
        {"LPT4:", DeviceKind::printer, "LPT4"},
        {"COM1", DeviceKind::printer, "COM1"},
        {"com4:", DeviceKind::printer, "COM4"},
        {"AUX", DeviceKind::printer, "AUX"},
        {"LPT5", DeviceKind::none, ""},
        {"LPT", DeviceKind::none, ""},
        {"COM0", DeviceKind::none, ""},
        {"NULL", DeviceKind::none, ""},
        {"nul:.txt", DeviceKind::none, ""},
        {"console", DeviceKind::none, ""},
        {"PRN\\x.dat", DeviceKind::none, ""},  // a directory of that name is no device
        // Names that only start like a device are files.
        {"nul.sav", DeviceKind::none, ""},
        {"con.dat", DeviceKind::none, ""},
        {"prn.txt", DeviceKind::none, ""},
        {"lpt2.lst", DeviceKind::none, ""},
        {"out/CON", DeviceKind::none, ""},
        {"C:\\TEMP\\NUL", DeviceKind::none, ""},
        {"c:aux", DeviceKind::none, ""},
        {"", DeviceKind::none, ""},
    };
    for (const Case& c : cases) {
        DeviceName d = device_name(c.name);
        EXPECT_EQ(d.kind, c.kind) << c.name;
        EXPECT_EQ(d.device, c.device) << c.name;
    }
}

}  // namespace
