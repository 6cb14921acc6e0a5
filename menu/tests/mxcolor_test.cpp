/*
 * Tests the color picker: the key handler that moves a background/foreground cursor over an
 * 8-by-16 grid, and the MXCOLOR dialog that drives it from scripted keys and returns the chosen
 * attribute with a status.
 */
#include "menu/mxcolor.h"

#include "sx/core/sxkeys.h"
#include "sx/tests/sx_test_util.h"

namespace sx_test {
namespace {

using namespace zolm;

// Background runs 0 to 7 and foreground 0 to 15, as the wrap cases show: Up from 0 lands on 7 and
// Left from 0 on 15. PgUp and PgDn jump background to its ends, Home zeros both, and End sets only
// foreground to 15. Unknown keys return invalid and leave both unchanged.
TEST(ColorKeys, MovesWrapAndJumpInsideTheGrid) {
    struct Case {
        int function;
        int b, f;  // before
        ColorStep step;
        int b_after, f_after;
    };
    const Case cases[] = {
        {fn::kUp, 0, 5, ColorStep::moved, 7, 5},         {fn::kDown, 7, 5, ColorStep::moved, 0, 5},
        {fn::kLeft, 3, 0, ColorStep::moved, 3, 15},      {fn::kRight, 3, 15, ColorStep::moved, 3, 0},
        {fn::kPgUp, 4, 9, ColorStep::moved, 0, 9},       {fn::kPgDn, 4, 9, ColorStep::moved, 7, 9},
        {fn::kHome, 4, 9, ColorStep::moved, 0, 0},       {fn::kEnd, 4, 9, ColorStep::moved, 4, 15},
        {fn::kEnter, 4, 9, ColorStep::accept, 4, 9},     {fn::kEscape, 4, 9, ColorStep::leave, 4, 9},
        {fn::kCtrlHome, 4, 9, ColorStep::invalid, 4, 9}, {0, 4, 9, ColorStep::invalid, 4, 9},
    };
    for (const Case& c : cases) {
        // Copies are needed because mx_color_key updates b and f in place.
        int b = c.b, f = c.f;
        EXPECT_EQ(mx_color_key(c.function, b, f), c.step) << c.function;
        EXPECT_EQ(b, c.b_after) << c.function;
        EXPECT_EQ(f, c.f_after) << c.function;
    }
}

class ColorPicker : public SxScreenTest {
protected:
    void SetUp() override {
        SxScreenTest::SetUp();
        // Windows are defined after the base setup, before each test runs the dialog.
        sx_define_windows();
    }
};

TEST_F(ColorPicker, EnterTakesTheCellAndEscapeKeepsTheAttribute) {
    start("<Right><Down><Enter>");
    std::int32_t attribute = 31;  // background 1, foreground 15
    int status = 0;
    // The attribute packs background*16+foreground, so 31 is 1*16+15. Right wraps f to 0 and Down
    // sets b to 2, giving 2*16+0=32. Enter yields status 2.
    MXCOLOR(attribute, 4, status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(attribute, 32) << "Right wraps to foreground 0, Down goes to background 2";
    ASSERT_FALSE(backend->waits.empty());
    const kit::CellBuffer& first = backend->waits.front();
    EXPECT_NE(row_text(first, 4).find("Use arrow keys to select color for \"Menu Hilight\", then press ENTER"),
              std::string::npos);
    // The cursor cell at background 1, foreground 15, in its own attribute.
    EXPECT_EQ(row_text(first, 7, 8 + 15 * 4, 8 + 15 * 4 + 3), " XX ");
    EXPECT_EQ(first.at(7, 8 + 15 * 4 + 1).attr, 31);
    // Cells sit at row 6+background and column 8+4*foreground, each drawn in its own attribute, so
    // background 0, foreground 2 has attribute 2.
    EXPECT_EQ(first.at(6, 8 + 2 * 4 + 1).attr, 2);

    start("<Down><Esc>");
    // Escape yields status 1 and discards the Down move, so the attribute stays 32.
    MXCOLOR(attribute, 1, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(attribute, 32);
}

}  // namespace
}  // namespace sx_test
