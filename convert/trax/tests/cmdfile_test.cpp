// The converter's format tables and the files it hands to the data
// manager: the command file of every road, the checks of what goes into
// it, and the start-up file.
#include "convert/trax/trax_cmdfile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "convert/portwrite/portwrite.h"
#include "convert/portwrite/table_source.h"
#include "convert/trax/trax_formats.h"
#include "convert/trax/trax_listing.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/run/pcinifil.h"
#include "trax_test_support.h"

namespace {

using namespace zolm;
using namespace zolm::convert;
using trax_test::InTempDir;
namespace fs = std::filesystem;

TEST(SourceFormats, TargetRowsAndDefaultExtensions) {
    auto codes = [](std::string_view source) {
        std::string out;
        for (const SourceFormat& f : TargetRows(source)) out += std::string(f.code) + " ";
        return out;
    };
    EXPECT_EQ(codes("ZOLM"), "SAS SPSS ");
    EXPECT_EQ(codes("SAS"), "ZOLM SPSS ");
    EXPECT_EQ(codes("SPSS"), "ZOLM SAS ");
    EXPECT_EQ(codes("WK1"), "ZOLM ");
    EXPECT_EQ(codes("DBF3PLUS"), "ZOLM ");
    for (const SourceFormat& f : source_format_table())
        EXPECT_EQ(is_PackageFormat(f.code),
                  f.code == std::string("ZOLM") || f.code == std::string("SAS") || f.code == std::string("SPSS"));

    const std::string dbase(source_format_table()[1].description);
    const struct {
        const char* name;
        const char* want;
    } cases[] = {
        {"DATA", "DATA.DBF"},       {"..\\DATA", "..\\DATA.DBF"},  // a "." before a separator is no extension
        {"../data", "../data.DBF"}, {"DIR.X\\DATA", "DIR.X\\DATA"}, {"data.txt", "data.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithDefaultExtension(c.name, dbase), c.want) << c.name;
    EXPECT_EQ(WithDefaultExtension("people", source_format_table()[10].description), "people.POR");
}

TEST(CommandFile, EveryRoadHasItsThreeLines) {
    const struct {
        CommandSides sides;
        const char* want;
    } cases[] = {
        {{"SPSS", "IN.POR", "", "ZOLM", "OUT.POR", "ABC"},
         "READ SFILE IS 'IN.POR'. FORMAT IS SPSS./\r\nSAVE SFILE IS 'OUT.POR'. PORT. CODE = ABC     ./\r\nfinish/\r\n"},
        {{"SAS", "A.SAS", "", "ZOLM", "B.POR", "B"},
         "READ SFILE IS 'A.SAS'. FORMAT IS SAS./\r\nSAVE SFILE IS 'B.POR'. PORT. CODE = B       ./\r\nfinish/\r\n"},
        {{"ZOLM", "a.por", "MYDATA  ", "SAS", "b.sas", ""},
         "READ SFILE IS 'a.por'. PORT. CODE IS 'MYDATA  './\r\nSAVE SFILE IS 'b.sas'. FORMAT IS SAS./\r\nfinish/\r\n"},
        {{"ZOLM", "a.por", "PUPILS12", "SPSS", "dir/b.por", ""},
         "READ SFILE IS 'a.por'. PORT. CODE IS 'PUPILS12'./\r\nSAVE SFILE IS 'dir/b.por'. FORMAT IS SPSS./\r\n"
         "finish/\r\n"},
        {{"ZOLM", "it's/a'.por", "IT'S    ", "SAS", "o'b.sas", ""},
         "READ SFILE IS 'it''s/a''.por'. PORT. CODE IS 'IT''S    './\r\nSAVE SFILE IS 'o''b.sas'. FORMAT IS SAS./\r\n"
         "finish/\r\n"},
        {{"ZOLM", "a.por", "IT'S    ", "SAS", "b.sas", ""},
         "READ SFILE IS 'a.por'. PORT. CODE IS 'IT''S    './\r\nSAVE SFILE IS 'b.sas'. FORMAT IS SAS./\r\nfinish/\r\n"},
        {{"SAS", "x.sas", "", "SPSS", "y.por", ""},
         "READ SFILE IS 'x.sas'. FORMAT IS SAS./\r\nSAVE SFILE IS 'y.por'. FORMAT IS SPSS./\r\nfinish/\r\n"},
        {{"SPSS", "y.por", "", "SAS", "x.sas", ""},
         "READ SFILE IS 'y.por'. FORMAT IS SPSS./\r\nSAVE SFILE IS 'x.sas'. FORMAT IS SAS./\r\nfinish/\r\n"},
    };
    InTempDir t;
    // A file found under the name is another's (the user's, or what a
    // converter killed outright left): kept, and the transfer refused; a
    // directory there likewise.
    for (const bool directory : {false, true}) {
        if (directory) fs::create_directory(t.dir() / kCommandFile);
        else t.write(kCommandFile, "the user's own file\r\n");
        CommandFile file;
        const kit::Status refused = file.write(CommandFileText(cases[0].sides));
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.message, kCommandTaken);
        if (!directory) {
            EXPECT_EQ(t.read(kCommandFile), "the user's own file\r\n");
        }
        fs::remove(t.dir() / kCommandFile);
    }
    for (const auto& c : cases) {
        {
            CommandFile file;
            ASSERT_TRUE(file.write(CommandFileText(c.sides)));
            EXPECT_EQ(t.read(kCommandFile), c.want);
        }
        // The file goes with its holder.
        EXPECT_FALSE(fs::exists(t.dir() / kCommandFile));
    }
}

// A command file found when a transfer begins, no converter holding it:
// what a converter killed outright left (made for its owner alone, holding
// a converter's three lines) is swept, at the start and at the transfer;
// a person's command file for a data-manager run by hand is named as such
// and kept; any other file is kept as the user's.
TEST(CommandFile, WhatAKilledConverterLeftIsSweptAHandRunsIsNamed) {
    const std::string converter =
        "READ SFILE IS 'A.POR'. FORMAT IS SPSS./\r\nSAVE SFILE IS 'B.POR'. PORT. CODE = B       ./\r\nfinish/\r\n";
    const std::string by_hand =
        "READ SFILE IS 'A.POR'. FORMAT IS SPSS./\nSAVE SFILE IS 'B.POR'. PORT. CODE = B./\nfinish/\n";
    const struct {
        const char* what;
        std::string bytes;
        fs::perms mode;
        const char* refusal;  // null: swept, and the transfer's file written
    } cases[] = {
        {"a killed converter's", converter, fs::perms::owner_read | fs::perms::owner_write, nullptr},
        {"the same lines readable by all", converter,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read, kCommandByHand},
        {"a hand run's", by_hand, fs::perms::owner_read | fs::perms::owner_write, kCommandByHand},
        {"the user's own", "my notes\r\n", fs::perms::owner_read | fs::perms::owner_write, kCommandTaken},
    };
    InTempDir t;
    const CommandSides sides{"SAS", "x.sas", "", "SPSS", "y.por", ""};
    for (const auto& c : cases) {
        for (const bool at_start : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (at_start ? ", at the start" : ", at the transfer"));
            t.write(kCommandFile, c.bytes);
            fs::permissions(t.dir() / kCommandFile, c.mode);
            if (at_start) {
                EXPECT_EQ(SweepLeftCommandFile(), c.refusal == nullptr);
                EXPECT_EQ(fs::exists(t.dir() / kCommandFile), c.refusal != nullptr);
                fs::remove(t.dir() / kCommandFile);
                continue;
            }
            CommandFile file;
            const kit::Status written = file.write(CommandFileText(sides));
            if (c.refusal == nullptr) {
                EXPECT_TRUE(written) << written.message;
                EXPECT_EQ(t.read(kCommandFile), CommandFileText(sides));
            } else {
                EXPECT_EQ(written.message, c.refusal);
                EXPECT_EQ(t.read(kCommandFile), c.bytes);
            }
            fs::remove(t.dir() / kCommandFile);
        }
    }
}

// A converter's start removes the listing of an earlier session, never
// that of a session still running in the directory, whose conversions
// another session's replace all the same; a session killed outright
// leaves nothing that keeps its listing.
TEST(ListingSession, AStartKeepsTheListingOfALiveSessionOnly) {
    InTempDir t;
    const std::string first = ListingHeading("A.POR", "SPSS", "B.POR", "ZOLM", "\n");
    const std::string second = ListingHeading("C.POR", "SPSS", "D.POR", "ZOLM", "\n");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t live = ::fork();
    ASSERT_GE(live, 0);
    if (live == 0) {
        ::close(ready[0]);
        StartListingSession();
        const char said = WriteListing(first) ? 'y' : 'n';
        if (::write(ready[1], &said, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(said, 'y');
    StartListingSession();
    EXPECT_EQ(t.read(kListingFile), first);
    EXPECT_TRUE(WriteListing(second));
    StartListingSession();
    EXPECT_EQ(t.read(kListingFile), second);
    ::kill(live, SIGKILL);
    ASSERT_EQ(::waitpid(live, nullptr, 0), live);
    StartListingSession();
    EXPECT_FALSE(fs::exists(t.dir() / kListingFile));
    EndListingSession();
}

TEST(CommandFile, NamesAndCodesThatCanStandInASentence) {
    for (const char* name : {"A.POR", "dir/My Data.por", "C:\\X\\B.SAS", "it's.por", "a\"b.por", "a`b.por"})
        EXPECT_TRUE(CommandFileName(name)) << name;
    for (const char* name : {"", "   ", "a\rb", "a\nfinish/", "a\tb"}) EXPECT_FALSE(CommandFileName(name)) << name;
    // Eight characters of any kind, but none that would end the code's
    // text in the command file.
    // Letters of the PC set are one character each.
    for (const char* code : {"A", "ABC     ", "PUPILS12", "x9", "T_DBF", "A-B", "A B", "A.B", "(1)*", "r\x82sultat",
                             "\x82\x82\x82\x82\x82\x82\x82\x82"})
        EXPECT_TRUE(ValidCodeName(code)) << code;
    for (const char* code : {"", "        ", "PUPILS123", " ABC", "A'B", "A/B", "A\tB"})
        EXPECT_FALSE(ValidCodeName(code)) << code;

    const struct {
        const char* target;
        const char* code;
    } defaults[] = {
        {"B.POR", "B       "},
        {"  C:\\DATA\\PEOPLE.POR", "PEOPLE  "},
        {"dir.x/LONGERNAME.POR", "LONGERNA"},
        {"A:CODE", "CODE    "},
        {"sub/", "        "},
        // A name in UTF-8 or as typed on the screen: 8 letters either way.
        {"dir/r\xC3\xA9sultat.por", "r\x82sultat"},
        {"r\x82sultat.por", "r\x82sultat"},
        {"\xC3\xA9t\xC3\xA9s.por", "\x82t\x82s    "},
    };
    for (const auto& d : defaults) EXPECT_EQ(DefaultCodeName(d.target), d.code) << d.target;
}

TEST(CommandFile, SourceAndTargetAreComparedAsFiles) {
    InTempDir t;
    t.write("data.por", "x");
    t.write("other.por", "x");
    fs::create_directory(t.dir() / "sub");
    fs::create_symlink(t.dir() / "data.por", t.dir() / "link.por");
    fs::create_hard_link(t.dir() / "data.por", t.dir() / "sub" / "hard.por");
    EXPECT_TRUE(SameFile("data.por", "DATA.POR"));  // DOS-style look-up
    EXPECT_TRUE(SameFile("data.por", "sub/../data.por"));
    EXPECT_TRUE(SameFile("link.por", "data.por"));
    EXPECT_TRUE(SameFile("C:sub\\HARD.POR", "data.por"));
    EXPECT_FALSE(SameFile("data.por", "other.por"));
    EXPECT_FALSE(SameFile("data.por", "new.por"));
    EXPECT_FALSE(SameFile("new.por", "new.por"));
}

TEST(CommandFile, PortableFileCodeFromTheHeader) {
    InTempDir t;
    TableSource table({{{PortCell::Kind::number, 1, {}}}}, false);
    std::string message;
    ASSERT_EQ(WritePortFile(table, "a.por", "MYDATA", message, nullptr), 1) << message;
    std::string code;
    ASSERT_TRUE(ReadPortCode("A.POR", code));
    EXPECT_EQ(code, "MYDATA  ");
    t.write("short.por", std::string(19, 'x'));
    EXPECT_FALSE(ReadPortCode("short.por", code));
    EXPECT_FALSE(ReadPortCode("none.por", code));
}

TEST(StartupFile, TheDataManagerRunsInBatchWithOutputOff) {
    EXPECT_EQ(StartupFileText(), "XA 4G 2R 3V 1M 0E 1D\r\nZOLMTRAX.INP\r\nZOLMTRAX.OUT\r\n");
    // The data manager's reader takes it: group 4, batch, output off.
    ASSERT_EQ(pc_parse_initfile(StartupFileText()), std::optional<std::int16_t>(4));
    EXPECT_EQ(pcstuff().RUNMODE, 2);
    EXPECT_EQ(pcstuff().VIEWMODE, 3);
}

}  // namespace
