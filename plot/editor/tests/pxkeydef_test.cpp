#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "plot/editor/pxkeydef.h"
#include "plot/editor/tests/px_fixture.h"
#include "sx/sxscreen.h"

namespace px_test {
namespace {

// Keys given to the plot program's menu functions: Alt-P runs Print,
// F10 Matrix Zoom.
class PxKeyDef : public PxTest {
protected:
    void SetUp() override {
        PxTest::SetUp();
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

}  // namespace
}  // namespace px_test
