/*
 * Checks sx_modal, the modal key loop. The fixture feeds it a scripted key sequence with two
 * callbacks: one draws the collected text on row 3 and counts its calls, the other decides for
 * each key whether to leave, keep the screen or redraw. The tests check how the loop ends, how
 * many draws happen, that every scripted key is used, and what happens to a pending message.
 */
#include "sx/widgets/sxloop.h"

#include "sx/core/sxkeys.h"
#include "sx/core/sxtext.h"
#include "sx/tests/sx_test_util.h"

namespace sx_test {
namespace {

// A loop whose handler collects letters on row 3: "k" keeps the screen
// as it is, Enter (or "q" without the Escape exit) leaves.
class SxLoop : public SxScreenTest {
protected:
    // Outcome of one run: how the loop ended, how many times the draw callback ran, and the
    // collected text, with "#" for each key that carried a function.
    struct Run {
        SxLoopEnd end;
        int draws = 0;
        std::string text;
    };
    Run run(const std::string& keys, SxLoopOptions options = {}) {
        start(keys);
        Run r;
        r.end = sx_modal(
            [&] {
                ++r.draws;
                sx_put(3, 0, r.text + "_", 0x07);
            },
            [&](const SxKey& k) {
                // This test runs before the append, so the leaving key adds nothing and causes no
                // draw. With "ab<Enter>" that gives 3 draws: the first, then one after each
                // letter.
                if (k.function == fn::kEnter || k.character == 'q') return SxStep::leave;
                r.text += static_cast<char>(k.function == 0 ? k.character : '#');
                // A "k" is still added to the text, but keep means the screen is not redrawn.
                return k.character == 'k' ? SxStep::keep : SxStep::redraw;
            },
            options);
        return r;
    }
};

TEST_F(SxLoop, EndsAndRedraws) {
    struct Case {
        std::string keys;
        bool leave_on_escape;
        bool escaped;
        int end_code;
        int draws;
        std::string text;
    } cases[] = {
        {"ab<Enter>", true, false, 413, 3, "ab"},
        {"a<Esc>", true, true, 427, 2, "a"},
        {"<Esc>q", false, false, 'q', 2, "#"},  // Escape goes to the handler
        {"<Left>kk<Enter>", true, false, 413, 2, "#kk"},
    };
    for (const auto& c : cases) {
        const Run r = run(c.keys, {.leave_on_escape = c.leave_on_escape});
        EXPECT_EQ(r.end.escaped, c.escaped) << c.keys;
        EXPECT_EQ(r.end.key.code, c.end_code) << c.keys;
        EXPECT_EQ(r.draws, c.draws) << c.keys;
        EXPECT_EQ(r.text, c.text) << c.keys;
        // The loop has read every scripted key and left none over.
        EXPECT_EQ(backend->left(), 0u) << c.keys;
    }
    // A kept screen is what the next key wait shows.
    run("akk<Enter>");
    ASSERT_EQ(backend->waits.size(), 4u);
    // waits[1] is the wait before the first "k" and waits[3] the one before Enter. Both still show
    // "a_" although the text is "akk", because "k" keeps the screen.
    EXPECT_EQ(row_text(backend->waits[1], 3, 0, 2), "a_ ");
    EXPECT_EQ(row_text(backend->waits[3], 3, 0, 2), "a_ ");
    EXPECT_EQ(row(3, 0, 2), "a_ ");
}

TEST_F(SxLoop, MessageGoesAtTheNextKeyWhenAsked) {
    for (const bool clear : {true, false}) {
        start("x<Enter>");
        sx_define_windows();
        SXERR("Look here");
        int seen = 0;
        sx_modal(nullptr,
                 [&](const SxKey& k) {
                     // Records whether SXERR's warning flag is still set when the first key
                     // reaches the handler: 1 if it is, 2 if it was cleared.
                     if (k.function == 0) seen = sxscreen().Qwarn ? 1 : 2;
                     return k.function == fn::kEnter ? SxStep::leave : SxStep::redraw;
                 },
                 {.clear_message = clear});
        EXPECT_EQ(seen, clear ? 2 : 1);
        EXPECT_EQ(row(0, 1, 9) == "Look here", !clear);
    }
}

}  // namespace
}  // namespace sx_test
