#include "menu/mxsetval.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "testkit/files.h"

namespace {

using namespace zolm;

class SettingValues : public ::testing::Test {
protected:
    void SetUp() override {
        reset_library();
        put_text(pcstuff().CWD, "/work/");
        put_text(pcstuff().HOME, "/zolm/");
    }
    void TearDown() override { reset_library(); }
};

TEST_F(SettingValues, DirectoriesAreExpandedAgainstCwdAndEndInASeparator) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"/data", "/data/"},     // no separator at the end: one is added
        {"/data/", "/data/"},    // one already there: kept single
        {"D:\\DATA", "/DATA/"},  // a DOS-style name in this system's form
        {"sub", "/work/sub/"},   // relative: below the current directory
        {"   ", ""},             // blank stays blank
    };
    for (const Case& c : cases) {
        std::string stored = "old";
        EXPECT_TRUE(mx_setting_dir(c.typed, stored)) << c.typed;
        EXPECT_EQ(stored, c.stored) << c.typed;
    }
}

// A folder whose name ends in a backslash keeps it; a DOS-style final
// backslash is this system's separator.
TEST_F(SettingValues, AFolderEndingInABackslashKeepsIt) {
    testkit::TempDir t;
    t.mkdir("draft\\");
    std::string stored;
    EXPECT_TRUE(mx_setting_dir(t.path() + "/draft\\", stored));
    EXPECT_EQ(stored, t.path() + "/draft\\/");
    EXPECT_TRUE(mx_setting_dir("D:\\DATA\\", stored));
    EXPECT_EQ(stored, "/DATA/");
}

// A directory is as long as the system takes, its separator included; a
// longer one is refused and leaves the value as it was.
TEST_F(SettingValues, TooLongADirectoryIsRefusedAndLeavesTheValue) {
    std::string stored = "/old/";
    const std::string deep = "/" + std::string(300, 'a');
    EXPECT_TRUE(mx_setting_dir(deep, stored));
    EXPECT_EQ(stored, deep + "/");
    stored = "/old/";
    const std::string typed = "/" + std::string(4094, 'a');  // 4095 with the separator added: 4096
    EXPECT_FALSE(mx_setting_dir(typed, stored));
    EXPECT_EQ(stored, "/old/");
}

TEST_F(SettingValues, TypesGetALeadingDot) {
    struct Case {
        const char* typed;
        bool ok;
        const char* stored;
    };
    const Case cases[] = {
        {"OUT", true, ".OUT"},
        {".OUT", true, ".OUT"},
        {"  ", true, ""},
        {"OUTX", false, "keep"},
    };
    for (const Case& c : cases) {
        std::string stored = "keep";
        EXPECT_EQ(mx_setting_type(c.typed, stored), c.ok) << c.typed;
        EXPECT_EQ(stored, c.stored) << c.typed;
    }
}

TEST_F(SettingValues, PrinterDeviceStaysADeviceAndAFileIsExpanded) {
    std::string stored;
    EXPECT_TRUE(mx_setting_name("prn", 4, stored));
    EXPECT_EQ(stored, "PRN");
    EXPECT_TRUE(mx_setting_name("LIST.TXT", 48, stored));
    EXPECT_EQ(stored, "/work/LIST.TXT");
    EXPECT_FALSE(mx_setting_name("LIST.TXT", 4, stored)) << "a file name does not fit the 4-character port";
}

TEST_F(SettingValues, ColorsTextReadsBackThroughTheConfigurationReader) {
    const std::array<std::int32_t, 7> standard = {31, 48, 48, 63, 12, 63, 12};
    EXPECT_EQ(mx_colors_text(standard), kStandardColors);
    const std::array<std::int32_t, 7> chosen = {7, 112, 0, 127, 1, 23, 79};
    const std::string text = mx_colors_text(chosen);
    std::array<std::int32_t, 7> back{};
    ASSERT_TRUE(pc_read_colors(text, back, 7));
    EXPECT_EQ(back, chosen);
}

TEST_F(SettingValues, BlankDirectoriesHoldHomeOrCwdAfterStoring) {
    PCSTUFF& s = pcstuff();
    put_text(s.SCRPATH, "");
    put_text(s.INPPATH, "");
    put_text(s.OUTPATH, "/out/");
    put_text(s.PLTPATH, "");
    mx_fill_blank_dirs();
    EXPECT_EQ(trimmed(s.SCRPATH), "/zolm/");
    EXPECT_EQ(trimmed(s.INPPATH), "/work/");
    EXPECT_EQ(trimmed(s.OUTPATH), "/out/");
    EXPECT_EQ(trimmed(s.PLTPATH), "/work/");
}

}  // namespace
