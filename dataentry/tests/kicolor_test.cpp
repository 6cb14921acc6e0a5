// The colour form on the headless screen: the foreground steps from black,
// the background steps, the sections reported, and Esc keeping every
// colour.
#include <gtest/gtest.h>

#include "dataentry/screens/kicolor.h"
#include "dataentry/screens/kiwin.h"
#include "dataentry/tests/kiscreen.h"

namespace {

using namespace zolm::ki;

using ColorForm = ki_test::KiScreen;

TEST_F(ColorForm, ForegroundStepsFromBlackThroughFifteenColours) {
    // Data select is black on cyan: black is the last step, so the first
    // Alt-F gives black again, then codes 1..9, 11..15 and black.
    const std::pair<int, int> cases[] = {{1, 0x0000}, {2, 0x0100}, {10, 0x0900}, {11, 0x0B00}, {15, 0x0F00}, {16, 0}};
    for (const auto& [presses, word] : cases) {
        std::string script = "<Down>";
        for (int i = 0; i < presses; ++i) script += "<Alt-F>";
        keys(script + "<Alt-S>");
        Settings s;
        EXPECT_EQ(colorsel(s), kColorData) << presses;
        EXPECT_EQ(s.data_select, (ColorPair{word, 0x3000})) << presses;
    }
}

TEST_F(ColorForm, SectionsAndEscape) {
    // Up from the first item wraps: title normal's background steps from
    // light grey to black, data select's foreground from black to blue.
    keys("<Up><Up><Up><Up><Alt-B><Up><Alt-F><Alt-F>x<Alt-S>");
    Settings s;
    EXPECT_EQ(colorsel(s), kColorTitle | kColorData);
    EXPECT_EQ(s.title_normal, (ColorPair{0x0000, 0x0000}));
    EXPECT_EQ(s.data_select, (ColorPair{0x0100, 0x3000}));
    EXPECT_EQ(bells, 1);

    keys("<Alt-F><Alt-B><Esc>");
    const Settings before = s;
    EXPECT_EQ(colorsel(s), 0);
    EXPECT_EQ(s, before);

    keys("<Alt-S>");
    EXPECT_EQ(colorsel(s), 0);
}

TEST_F(ColorForm, SamplesInTheirOwnColours) {
    keys("<Down><Down><Alt-B>");
    const auto shown = shown_at_end([&] {
        Settings s;
        colorsel(s);
    });
    EXPECT_EQ(shown[4].substr(32, 15), "COLOR SELECTION");
    EXPECT_EQ(shown[6].substr(24, 19), "Normal:  XXXXXXXXXX");
    EXPECT_EQ(shown_attr(6, 33), 0x17);   // data normal
    EXPECT_EQ(shown_attr(7, 33), 0x30);   // data select
    EXPECT_EQ(shown_attr(9, 33), 0x00);   // title normal, its background stepped to black
    EXPECT_EQ(shown_attr(13, 33), 0x57);  // menu select
}

}  // namespace
