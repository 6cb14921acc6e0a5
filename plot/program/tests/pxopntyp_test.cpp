// The data-source choice on the headless screen.
#include <gtest/gtest.h>

#include <string>

#include "flib/runtime/base/records.h"
#include "plot/program/menus/pxopntyp.h"
#include "plot/program/sources/ptrecords.h"
#include "sx/tests/sx_test_util.h"

namespace {

using namespace zolm;

class PxOpnTypTest : public sx_test::SxScreenTest {};

// Each row drives the choice with keys alone. Chartmode on entry decides which choice plain Enter
// takes: false gives kind 1 and true gives kind 2. From kind 1, two Rights reach kind 3 and one
// Left reaches kind 4.
TEST_F(PxOpnTypTest, EachKindGivesItsPatternAndSource) {
    struct Case {
        const char* keys;
        bool chart_on_entry;
        std::int16_t kind;
        const char* pattern;
        std::int16_t source;
    };
    const Case table[] = {
        {"<Enter>", false, 1, "*.PLT", kSourcePlotFile},
        {"<Enter>", true, 2, "*.POR", kSourcePortable},
        {"<Right><Right><Enter>", false, 3, "*.SAV", kSourceSaveFile},
        {"<Left><Enter>", false, 4, "*.DAT", kSourceRawData},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.keys);
        start(c.keys);
        // The flag is set after start() but before the call, because the call reads it to decide
        // the highlighted choice.
        ptflags().Chartmode = c.chart_on_entry;
        std::string pattern;
        std::int16_t kind = 0;
        int function = 0;
        PXOPNTYP(pattern, kind, function);
        // Function 2 marks an accepted choice; Escape gives 1, as the next test shows.
        EXPECT_EQ(function, 2);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(pattern, c.pattern);
        EXPECT_EQ(ptvars().Psource, c.source);
        // On return Chartmode is true for every kind but 1, whatever it was on entry.
        EXPECT_EQ(ptflags().Chartmode, c.kind != 1);
        // A count of zero means every scripted key was consumed, so no key was left over or
        // ignored.
        EXPECT_EQ(backend->left(), 0u);
    }
}

TEST_F(PxOpnTypTest, EscapeLeavesEverythingAsItWas) {
    start("<Right><Esc>");
    // Psource is set to a known value so the test can show that Escape leaves it untouched.
    ptvars().Psource = kSourceNone;
    // Row 20 lies inside the choice box, so comparing it before and after shows the box is taken
    // off the screen again.
    const std::string screen_before = row(20);
    std::string pattern = "keep";
    std::int16_t kind = 0;
    int function = 0;
    PXOPNTYP(pattern, kind, function);
    EXPECT_EQ(function, 1);
    EXPECT_EQ(pattern, "keep");
    EXPECT_EQ(ptvars().Psource, kSourceNone);
    EXPECT_FALSE(ptflags().Chartmode);
    EXPECT_EQ(row(20), screen_before);
}

TEST_F(PxOpnTypTest, TheChoiceIsShownAtTheBottom) {
    start("<Esc>");
    std::string pattern;
    std::int16_t kind = 0;
    int function = 0;
    PXOPNTYP(pattern, kind, function);
    ASSERT_FALSE(backend->waits.empty());
    std::string box;
    // Rows 18 to 23 are joined into one text so each label is searched across the whole box, and a
    // failure prints the box.
    for (int r = 18; r <= 23; ++r) box += row_text(backend->waits[0], r) + "\n";
    for (const char* text :
         {"Select a file type to open--", "ZOLM Plot File", "ZOLM Port File", "ZOLM Save File", "Raw Data File"})
        EXPECT_NE(box.find(text), std::string::npos) << text << "\n" << box;
}

}  // namespace
