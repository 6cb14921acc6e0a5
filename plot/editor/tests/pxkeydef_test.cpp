#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "flib/runtime/base/reset.h"
#include "plot/editor/dialogs/pxkeydef.h"
#include "plot/editor/tests/px_fixture.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggrecords.h"
#include "sx/core/sxscreen.h"

namespace px_test {
namespace {

// Keys given to the plot program's menu functions: Alt-P runs Print,
// F10 Matrix Zoom.
class PxKeyDef : public PxTest {
protected:
    void SetUp() override {
        PxTest::SetUp();
        fresh_keys();
    }
    void fresh_keys() {
        PXDEFINI();
        auto& s = sxscreen();
        s.fkey(41) = -1;
        s.fkey(49) = -1;
        s.fkey(62) = 825;
        s.fkey(48) = 268;
        s.Qmacmod = false;
    }
    int assign(const std::string& script, int item) {
        keys(script);
        std::array<std::uint8_t, kit::kImageBytes> screen{};
        PXKEYDEF(2, screen, names, codes, static_cast<int>(codes.size()), item);
        EXPECT_EQ(backend->left(), 0u) << script;
        return item;
    }
    std::vector<std::string> names{"Print          ", "Matrix Zoom    ", "Open           "};
    std::vector<int> codes{62, 48, 56};
};

TEST_F(PxKeyDef, ReassignmentAndRefusals) {
    // Print's key to Matrix Zoom: Print is left without a key.
    EXPECT_EQ(assign("<Alt-P><Enter>", 2), 2);
    EXPECT_TRUE(seen("Press the key you want to assign to 'Matrix Zoom'"));
    EXPECT_TRUE(seen("'Alt-P' is already assigned to 'Print'"));
    EXPECT_TRUE(seen("- Press ENTER to re-assign 'Alt-P' to 'Matrix Zoom'"));
    EXPECT_EQ(sxscreen().fkey(48), 825);
    EXPECT_EQ(sxscreen().fkey(62), -1);
    EXPECT_TRUE(sxscreen().Qmacmod);
    // Escape at the conflict goes back to the question; a free key is
    // taken at once; a plain letter runs nothing here and is refused.
    EXPECT_EQ(assign("<Alt-P><Esc>x<Alt-Z>", 3), 3);
    EXPECT_EQ(sxscreen().fkey(56), 844);
    EXPECT_EQ(sxscreen().fkey(48), 825);
    // Escape at the question changes nothing.
    sxscreen().Qmacmod = false;
    EXPECT_EQ(assign("<Esc>", 1), -1);
    EXPECT_EQ(sxscreen().fkey(62), -1);
    EXPECT_FALSE(sxscreen().Qmacmod);

    keys("");
    std::array<std::uint8_t, kit::kImageBytes> screen{};
    int item = 0;
    PXKEYDEF(1, screen, names, codes, 3, item);
    EXPECT_NE(row(2).find("To change a ZOLM PLOT keystroke definition, select the"), std::string::npos) << row(2);
}

// The graphics configuration, which keeps the key table, is marked for
// writing only when a key word changed: every way out by Escape leaves it
// as it was, whatever keys were read on the way.
TEST_F(PxKeyDef, OnlyAKeyGivenMarksTheConfigurationChanged) {
    const struct {
        const char* script;
        int item;
        bool changed;
    } table[] = {
        {"<Esc>", -1, false},              // Escape at once
        {"<Alt-P><Esc><Esc>", -1, false},  // a taken key, then Escape twice
        {"<Alt-P><Enter>", 2, true},       // a taken key given over
        {"<Alt-Z>", 2, true},              // a free key
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.script);
        fresh_keys();
        ggcfgflags().changed = false;
        EXPECT_EQ(assign(c.script, 2), c.item);
        EXPECT_EQ(ggcfgflags().changed, c.changed);
    }
}

// The factory key table: the standard keys of the screen library in words
// 1-21 and 25, the plot program's command keys, and no key anywhere else
// up to word 91 (the macro words included).
TEST(PxDefaultKeys, FactoryTableBindsEachCommandToItsKey) {
    reset_library();
    sxscreen().FKEY.fill(555);
    sxscreen().Macros.fill(555);
    PXDEFINI();
    struct Binding {
        int command;
        const char* key;
        int raw;
    };
    const Binding table[] = {
        {1, "Esc", 427},        {2, "Enter", 413},       {3, "Home", 471},       {4, "Up", 472},
        {5, "PgUp", 473},       {6, "Left", 475},        {7, "Right", 477},      {8, "End", 479},
        {9, "Down", 480},       {10, "PgDn", 481},       {11, "Ins", 482},       {12, "Del", 483},
        {13, "Backspace", 408}, {14, "Ctrl-Enter", 610}, {15, "Ctrl-Home", 519}, {16, "Ctrl-PgUp", 532},
        {17, "Ctrl-Left", 515}, {18, "Ctrl-Right", 516}, {19, "Ctrl-End", 517},  {20, "Ctrl-PgDn", 518},
        {21, "Tab", 409},       {24, "Alt-F10", 313},    {25, "Shift-Tab", 415}, {26, "Ctrl-F1", 294},
        {28, "F1", 259},        {29, "Alt-D", 832},      {30, "Alt-R", 819},     {35, "Alt-K", 837},
        {38, "Alt-H", 835},     {40, "Alt-F5", 308},     {41, "Alt-A", 830},     {42, "Alt-T", 820},
        {43, "Alt-L", 838},     {44, "Alt-C", 846},      {45, "F9", 267},        {46, "Ctrl-F9", 302},
        {47, "Alt-F9", 312},    {48, "F10", 268},        {56, "Alt-O", 824},     {57, "Alt-I", 823},
        {58, "Alt-S", 831},     {61, "Alt-V", 847},      {62, "Alt-P", 825},     {64, "F2", 260},
        {65, "F3", 261},        {66, "F4", 262},         {67, "F5", 263},        {68, "F6", 264},
        {69, "F7", 265},        {70, "F8", 266}};
    std::array<int, 92> expected{};
    expected.fill(-1);
    for (const Binding& b : table) expected[static_cast<std::size_t>(b.command)] = b.raw;
    for (int c = 1; c <= 81; ++c)
        EXPECT_EQ(sxscreen().fkey(c), expected[static_cast<std::size_t>(c)]) << "command " << c;
    for (const Binding& b : table) EXPECT_EQ(sxscreen().fkey(b.command), b.raw) << b.key;
    for (int m = 0; m < 10; ++m) EXPECT_EQ(sxscreen().Macros[static_cast<std::size_t>(m)], -1) << "word " << 82 + m;
    reset_library();
}

}  // namespace
}  // namespace px_test
