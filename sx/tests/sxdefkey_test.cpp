// Who holds a pressed key, and rebinding it to another menu item.
#include "sx/editor/sxdefkey.h"

#include <vector>

#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxmenubar.h"
#include "sx/tests/sx_test_util.h"

namespace sx_test {
namespace {

using Kind = zolm::SxKeyClaim::Kind;

// Builds the list of menu functions in menu order, so position i-1 in `functions` holds the
// function of item i.
class SxDefKey : public SxScreenTest {
protected:
    void SetUp() override {
        SxScreenTest::SetUp();
        for (const auto& it : sx_menu_items()) functions.push_back(it.function);
    }
    // Scans from the end and returns the 1-based item number of the last entry holding `function`,
    // or 0 when no item has it. For example, with functions {45, 47, 47} item_of(47) gives 3.
    int item_of(int function) const {
        for (std::size_t i = functions.size(); i >= 1; --i)
            if (functions[i - 1] == function) return static_cast<int>(i);
        return 0;
    }
    // Every row of a screen shown when a key was read.
    static std::string all_rows(const kit::CellBuffer& c) {
        std::string s;
        for (int r = 0; r < 25; ++r) s += row_text(c, r) + "\n";
        return s;
    }
    std::vector<int> functions;
};

TEST_F(SxDefKey, ClaimsAndBindings) {
    // Each case claims key `code` for the item holding `function` and binds it to Mark (function
    // 47). `mark_after` is the key Mark holds afterwards, where 850 is the key it keeps when the
    // claim is refused.
    struct Case {
        const char* what;
        int function, code;
        Kind kind;
        int owner_function;  // whose key changes besides Mark's
        int owner_after;
        int mark_after;
    } cases[] = {
        {"a key bound to nothing", -1, 500, Kind::free, 0, 0, 500},
        {"the key of Cut", 45, 846, Kind::taken, 45, -1, 846},
        {"the key of macro 2 (played as key + 2000)", 32, 2300, Kind::taken, 72, 0, 300},
        {"a plain character", 0, 'x', Kind::refused, 0, 0, 850},
        {"a standard key without menu item", 2, 13, Kind::refused, 0, 0, 850},
    };
    // Every case binds to Mark, so the test stops here if no menu item has function 47.
    const int mark = item_of(47);
    ASSERT_GT(mark, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The library is reset for each case so that one case's binding cannot leak into the next.
        // Function 72's key is set to 300 so that code 2300 (300 + 2000) is seen as that macro's
        // key: Mark receives 300 and function 72 drops to 0.
        reset_library();
        SXSCREEN& s = sxscreen();
        s.fkey(72) = 300;
        const auto claim = sx_claim_key(c.function, c.code, functions, 81, 69);
        EXPECT_EQ(claim.kind, c.kind);
        // A bind succeeds, and sets Qmacmod, exactly when the claim was not refused.
        EXPECT_EQ(sx_bind_key(claim, mark, functions), c.kind != Kind::refused);
        EXPECT_EQ(s.fkey(47), c.mark_after);
        EXPECT_EQ(s.Qmacmod, c.kind != Kind::refused);
        // Only cases that name an owner check it; a free key has no owner.
        if (c.owner_function != 0) {
            EXPECT_EQ(claim.owner, item_of(c.owner_function));
            EXPECT_EQ(s.fkey(c.owner_function), c.owner_after);
        }
    }
}

// In the first script, Alt-c hits Cut's key and raises the conflict notice. ESCAPE there asks
// again, and the second Alt-c with ENTER takes the key: Mark gets 846 and Cut is left with -1. Key
// wait 0 shows the question, and wait 1 shows the conflict.
TEST_F(SxDefKey, NewKeyQuestionAndConflict) {
    std::vector<std::string> texts;
    for (const auto& it : sx_menu_items()) texts.push_back(it.text);
    const int mark = item_of(47);
    kit::ScreenImage image{};
    // ESCAPE at the conflict asks again; ENTER there takes the key from Cut.
    start("<Alt-c><Esc><Alt-c><Enter>");
    int item = mark;
    SXDEFKEY(2, image, texts, functions, 81, 69, item);
    EXPECT_EQ(item, mark);
    EXPECT_EQ(sxscreen().fkey(47), 846);
    EXPECT_EQ(sxscreen().fkey(45), -1);
    EXPECT_NE(all_rows(backend->waits.at(0)).find("Press the key you want to assign to 'Mark'"), std::string::npos);
    const std::string conflict = all_rows(backend->waits.at(1));
    EXPECT_NE(conflict.find("' is already assigned to 'Cut'"), std::string::npos) << conflict;
    EXPECT_NE(conflict.find("- Press ESCAPE to select a different key for 'Mark'"), std::string::npos);
    EXPECT_NE(all_rows(backend->waits.at(2)).find("Press ESCAPE to make another selection."), std::string::npos);
    // ESCAPE at the question gives up.
    reset_library();
    start("<Esc>");
    item = mark;
    SXDEFKEY(2, image, texts, functions, 81, 69, item);
    EXPECT_EQ(item, -1);
    EXPECT_EQ(sxscreen().fkey(47), 850);
    EXPECT_FALSE(sxscreen().Qmacmod);
}

// Mode 3 names a keyboard macro before asking for its key. Here the name "Fix" is typed, then
// ESCAPE at the key question goes back to the name, and ESCAPE there returns -1.
TEST_F(SxDefKey, MacroNaming) {
    std::vector<std::string> texts;
    for (const auto& it : sx_menu_items()) texts.push_back(it.text);
    kit::ScreenImage image{};
    // ESCAPE at the key question returns to the name; ESCAPE there drops it.
    start("Fix<Enter><Esc><Esc>");
    int item = 72;
    SXDEFKEY(3, image, texts, functions, 81, 69, item);
    EXPECT_EQ(item, -1);
    EXPECT_NE(all_rows(backend->waits.at(4)).find("Press ESCAPE to re-enter Macro Name."), std::string::npos);
    EXPECT_NE(all_rows(backend->waits.back()).find("Enter Name for this Keyboard Macro:"), std::string::npos);
    // No free slot: the notice only.
    start("");
    item = 0;
    SXDEFKEY(3, image, texts, functions, 81, 69, item);
    EXPECT_NE(row(2).find("At most 10 Keyboard Macros may be defined at one time."), std::string::npos);
}

}  // namespace
}  // namespace sx_test
