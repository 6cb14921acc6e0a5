// The settings file: what each line sets, where it is found, and that the
// written file reads back to the same record.
#include <gtest/gtest.h>

#include "dataentry/store/kiset.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;
using testkit::read_text;

TEST(Settings, EachLineSetsItsFields) {
    Settings defaults;
    struct Case {
        const char* text;
        void (*expect)(const Settings&);
    };
    const Case cases[] = {
        {"", [](const Settings& s) { EXPECT_EQ(s, Settings{}); }},
        // 13 numbers: the menu normal background keeps its default.
        {"0 2 256 4096 512 8192 768 12288 1024 16384 1280 20480 1536\n",
         [](const Settings& s) {
             EXPECT_EQ(s.bell, 0);
             EXPECT_EQ(s.keys, 2);
             EXPECT_EQ(s.data_select, (ColorPair{256, 4096}));
             EXPECT_EQ(s.menu_select, (ColorPair{1280, 20480}));
             EXPECT_EQ(s.menu_normal, (ColorPair{1536, 0x7000}));
         }},
        // A bad number ends the scan: only the fields before it are set.
        {"0 0 256 x 512\r\nDATA\r\n",
         [](const Settings& s) {
             EXPECT_EQ(s.bell, 0);
             EXPECT_EQ(s.data_select, (ColorPair{256, 0x3000}));
             EXPECT_EQ(s.data_normal, Settings{}.data_normal);
         }},
        // Lines 3 and 4: the first word and its first 4 characters.
        {"1\nname\n  /work/dir  rest\n .TMPX\n",
         [](const Settings& s) {
             EXPECT_EQ(s.workdir, "/work/dir");
             EXPECT_EQ(s.workext, ".TMP");
         }},
        {"1\nname\n\n.W$\n",
         [](const Settings& s) {
             EXPECT_EQ(s.workdir, "");
             EXPECT_EQ(s.workext, ".W$");
         }},
        // Control characters (a stray carriage return) end a word: they
        // never become part of the work directory or the work-file type.
        {"1\nname\n /work/dir\r\r\n.T\x01MP\r\n",
         [](const Settings& s) {
             EXPECT_EQ(s.workdir, "/work/dir");
             EXPECT_EQ(s.workext, ".T");
         }},
        // Line 5 overrides line 1; 31 gives black on blue, 26 light cyan on blue.
        {"1 1 0 0 0 0 0 0 0 0 0 0 0 0\nn\n\n.TMP\n31 26 112 7 94\n",
         [](const Settings& s) {
             EXPECT_EQ(s.title_normal, (ColorPair{0x0000, 0x1000}));
             EXPECT_EQ(s.data_normal, (ColorPair{0x0B00, 0x1000}));
             EXPECT_EQ(s.data_select, (ColorPair{0x0000, 0x7000}));
             EXPECT_EQ(s.menu_normal, (ColorPair{0x0700, 0x0000}));
             EXPECT_EQ(s.title_select, (ColorPair{0x0F00, 0x5000}));
             EXPECT_EQ(s.menu_select, s.title_select);
         }},
        // A line 5 of fewer than five numbers changes nothing.
        {"1\nn\n\n.TMP\n31 26\n", [](const Settings& s) { EXPECT_EQ(s, Settings{}); }},
    };
    for (const auto& c : cases) {
        Settings s = defaults;
        read_settings(c.text, s);
        SCOPED_TRACE(c.text);
        c.expect(s);
    }
}

TEST(Settings, StylesGiveTheirPairs) {
    Settings s;
    setcolors(s, 0x70, 0x17, 0x30, 0x71, 0x5F);
    EXPECT_EQ(attribute(text_style(s, 0)), 0x17);
    EXPECT_EQ(attribute(text_style(s, 1)), 0x30);
    EXPECT_EQ(attribute(text_style(s, 2)), 0x71);
    EXPECT_EQ(attribute(text_style(s, 3)), 0x50);  // position 15 of the foreground table is black
    EXPECT_EQ(attribute(text_style(s, 4)), 0x70);
    EXPECT_EQ(attribute(window_style(s, 1)), 0x71);
    EXPECT_EQ(attribute(window_style(s, 7)), 0x70);
    EXPECT_EQ(colorword(0x1A, 1), 0x0B00);
    EXPECT_EQ(colorword(0x1A, 2), 2);
}

TEST(Settings, FoundInTheWorkingThenTheProgramDirectoryAndWrittenWithAllFiveLines) {
    testkit::TempDir work, program;
    Settings s;
    std::string path;
    loadset(s, path, program.path(), work.path());
    EXPECT_EQ(path, "");
    program.put("KIDEF.DEF", "0\n");
    loadset(s, path, program.path(), work.path());
    EXPECT_EQ(path, program / "KIDEF.DEF");
    EXPECT_EQ(s.bell, 0);

    s.workdir = "/scratch";
    s.workext = ".W";
    s.title_select = s.menu_select = ColorPair{0x0F00, 0x1000};
    ASSERT_TRUE(saveset("Survey", s, work.path()).ok);
    EXPECT_EQ(read_text(work / "kidef.def"),
              "0 1 0 12288 1792 4096 3840 4096 0 28672 3840 4096 0 28672\nSurvey\n/scratch\n.W\n112 23 48 112 30\n");
    Settings back;
    loadset(back, path, program.path(), work.path());
    EXPECT_EQ(path, work / "kidef.def");
    EXPECT_EQ(back, s);
    // Colours that line 5 cannot give are left to line 1.
    s.menu_select = ColorPair{0x0A00, 0x1000};
    ASSERT_TRUE(saveset("Survey", s, work.path()).ok);
    EXPECT_TRUE(read_text(work / "kidef.def").ends_with("\n.W\n\n"));
    loadset(back, path, program.path(), work.path());
    EXPECT_EQ(back, s);

    // A settings file that cannot be written is reported.
    testkit::TempDir other;
    other.mkdir("kidef.def");
    EXPECT_FALSE(saveset("Survey", s, other.path()).ok);
}

}  // namespace
