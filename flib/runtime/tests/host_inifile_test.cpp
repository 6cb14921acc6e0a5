// The start-up file: its layout when written, reading it back, and the
// message of every phase that can fail.
#include <gtest/gtest.h>

#include "flib/runtime/pcinifil.h"
#include "flib/runtime/reset.h"
#include "flib/runtime/tests/host_support.h"

namespace zolm {
namespace {

using test::HostCapture;
using test::TempCwd;

void setup_record() {
    PCSTUFF& s = pcstuff();
    put_text(s.Initfile, "ZOLMINIT.INI");
    put_text(s.PGMID, "ZA");
    s.RUNMODE = 1;
    s.VIEWMODE = 2;
    s.MENUMODE = 1;
    s.EDITMODE = 0;
    pcunits().ndebug() = 1;
    put_text(s.Xoutfile, "/home/user/ZOLMOUT&.OUT");
}

TEST(HostInitfile, WriteAndReadBack) {
    TempCwd cwd;
    HostCapture cap;
    setup_record();
    put_text(pcstuff().INFILE, "data/run.inp");
    std::int16_t group = 1;
    bool error = true;
    PCINIFIL(1, 1, group, error);
    ASSERT_FALSE(error);
    EXPECT_EQ(cwd.read("ZOLMINIT.INI"),
              "ZA01G01R02V01M00E01D\ndata/run.inp\n/home/user/ZOLMOUT&.OUT" + std::string(41, ' ') + "\n");

    reset_library();
    put_text(pcstuff().Initfile, "ZOLMINIT.INI");
    group = 0;
    PCINIFIL(0, 1, group, error);
    ASSERT_FALSE(error);
    const PCSTUFF& s = pcstuff();
    EXPECT_EQ(group, 1);
    EXPECT_EQ(full_text(s.PGMID), "ZA");
    EXPECT_EQ(trimmed(s.INFILE), "data/run.inp");
    EXPECT_EQ(trimmed(s.OUTFILE), "/home/user/ZOLMOUT&.OUT");
    EXPECT_EQ(s.RUNMODE, 1);
    EXPECT_EQ(s.VIEWMODE, 2);
    EXPECT_EQ(s.MENUMODE, 1);
    EXPECT_EQ(s.EDITMODE, 0);
    EXPECT_EQ(pcunits().ndebug(), 1);
    EXPECT_EQ(cap.console, "");
}

TEST(HostInitfile, BlankInputNameIsOneBlankAndReadsBlank) {
    TempCwd cwd;
    HostCapture cap;
    setup_record();
    put_text(pcstuff().OUTFILE, "out.lst");
    std::int16_t group = 7;
    bool error = true;
    PCINIFIL(1, 1, group, error);
    ASSERT_FALSE(error);
    EXPECT_EQ(cwd.read("ZOLMINIT.INI"), "ZA07G01R02V01M00E01D\n \nout.lst\n");
    PCINIFIL(0, 1, group, error);
    ASSERT_FALSE(error);
    EXPECT_TRUE(is_blank(pcstuff().INFILE));
}

TEST(HostInitfile, ReadsLowerCaseCodeAndDebugLevelAsTheyStand) {
    TempCwd cwd;
    HostCapture cap;
    put_text(pcstuff().Initfile, "ZOLMINIT.INI");
    cwd.write("ZOLMINIT.INI", "\xEF\xBB\xBFxa04G02R03V01M00E04D\r\nin.inp\r\nout.lst\r\n");
    std::int16_t group = 0;
    bool error = true;
    PCINIFIL(0, 1, group, error);
    ASSERT_FALSE(error);
    EXPECT_EQ(full_text(pcstuff().PGMID), "xa");
    EXPECT_EQ(group, 4);
    EXPECT_EQ(pcstuff().VIEWMODE, 3);
    EXPECT_EQ(pcunits().ndebug(), 4);
    EXPECT_EQ(trimmed(pcstuff().OUTFILE), "out.lst");
}

TEST(HostInitfile, EveryFailurePhaseHasItsMessage) {
    struct Case {
        const char* what;
        const char* initfile;
        std::optional<std::string> content;  // nothing: no file; for writing, the number to break
        int mode;
        const char* phase;
    };
    const std::string long_name(65, 'n');
    const Case cases[] = {
        {"missing file", "ZOLMINIT.INI", std::nullopt, 0, "Open/Read "},
        {"letters for digits", "ZOLMINIT.INI", "ZA0xG01R02V01M00E01D\na\nb\n", 0, "Reading   "},
        {"line 3 missing", "ZOLMINIT.INI", "ZA01G01R02V01M00E01D\na\n", 0, "Reading   "},
        {"name too long", "ZOLMINIT.INI", "ZA01G01R02V01M00E01D\n" + long_name + "\nb\n", 0, "Reading   "},
        {"no such directory", "nodir/Z.INI", std::nullopt, 1, "Open/Write"},
        {"number too wide", "ZOLMINIT.INI", std::nullopt, 2, "Writing   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempCwd cwd;
        HostCapture cap;
        setup_record();
        put_text(pcstuff().Initfile, c.initfile);
        if (c.content) cwd.write(c.initfile, *c.content);
        if (c.mode == 2) pcstuff().RUNMODE = 100;
        std::int16_t group = 1;
        bool error = false;
        PCINIFIL(c.mode == 0 ? 0 : 1, 1, group, error);
        EXPECT_TRUE(error);
        EXPECT_EQ(cap.console, std::string("\nUnexpected Fatal error ") + c.phase +
                                   " program startup file: " + c.initfile + "\nPress any key to continue ...\n");
        EXPECT_EQ(cap.keys, 1);
        if (c.mode == 2) {
            EXPECT_FALSE(std::filesystem::exists(cwd.path() / c.initfile));
        }
    }
}

TEST(HostInitfile, FailedReadLeavesTheRecordAlone) {
    TempCwd cwd;
    HostCapture cap;
    setup_record();
    cwd.write("ZOLMINIT.INI", "XB01G01R02V01M00E01D\n" + std::string(70, 'i') + "\nout\n");
    std::int16_t group = 0;
    bool error = false;
    PCINIFIL(0, 1, group, error);
    EXPECT_TRUE(error);
    EXPECT_EQ(full_text(pcstuff().PGMID), "ZA");
}

TEST(HostInitfile, Dump) {
    HostCapture cap;
    setup_record();
    put_text(pcstuff().BUILDDATE, kBuildDate);
    put_text(pcstuff().INFILE, "a.inp");
    PCINIDMP("After PCinifil()...");
    EXPECT_EQ(cap.console, " After PCinifil()...\n  \n From ZOLMINIT.INI...\n PGMID  =ZA\n INFILE =a.inp" +
                               std::string(59, ' ') + "\n OUTFILE=" + std::string(64, ' ') +
                               "\n RUNMODE, VIEWMODE, MENUMODE, EDITMODE =     1     2     1     0\n"
                               " Program Built: 04/09/91\n Press any key...\n");
    EXPECT_EQ(cap.keys, 1);
}

}  // namespace
}  // namespace zolm
