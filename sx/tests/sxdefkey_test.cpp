// Who holds a pressed key, and rebinding it to another menu item.
#include "sx/sxdefkey.h"

#include <vector>

#include "sx/sxmenubar.h"
#include "sx/sxscreen.h"
#include "sx/tests/sx_test_util.h"

namespace sx_test {
namespace {

using Kind = zolm::SxKeyClaim::Kind;

class SxDefKey : public SxScreenTest {
protected:
    void SetUp() override {
        SxScreenTest::SetUp();
        for (const auto& it : sx_menu_items()) functions.push_back(it.function);
    }
    int item_of(int function) const {
        for (std::size_t i = functions.size(); i >= 1; --i)
            if (functions[i - 1] == function) return static_cast<int>(i);
        return 0;
    }
    std::vector<int> functions;
};

TEST_F(SxDefKey, ClaimsAndBindings) {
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
    const int mark = item_of(47);
    ASSERT_GT(mark, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_library();
        SXSCREEN& s = sxscreen();
        s.fkey(72) = 300;
        const auto claim = sx_claim_key(c.function, c.code, functions, 81, 69);
        EXPECT_EQ(claim.kind, c.kind);
        EXPECT_EQ(sx_bind_key(claim, mark, functions), c.kind != Kind::refused);
        EXPECT_EQ(s.fkey(47), c.mark_after);
        EXPECT_EQ(s.Qmacmod, c.kind != Kind::refused);
        if (c.owner_function != 0) {
            EXPECT_EQ(claim.owner, item_of(c.owner_function));
            EXPECT_EQ(s.fkey(c.owner_function), c.owner_after);
        }
    }
}

}  // namespace
}  // namespace sx_test
