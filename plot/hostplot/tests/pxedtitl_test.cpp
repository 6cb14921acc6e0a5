// The viewer's title and label form: the labels of every selected plot in
// one list, the title and note of the current plot, paging, reset, cancel
// and the store into the header blocks.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "plot/editor/tests/px_fixture.h"
#include "plot/hostplot/pxedtitl.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"

namespace px_test {
namespace {

class PxEdTitl : public PxTest {
protected:
    void plots(int n) {
        zolm::test::Keep keep;
        keep.plots(n);
        store(keep);
        selection.clear();
        for (int i = 1; i <= n; ++i) selection.push_back(static_cast<std::int16_t>(i));
    }
    int run(const std::string& script) {
        keys(script);
        bind(65, "<Alt-E>");
        bind(30, "<Alt-R>");
        sxscreen().Qchanged = false;
        int key = 0;
        hostplot::PXEDTITL(selection, static_cast<int>(selection.size()), key);
        EXPECT_EQ(backend->left(), 0u) << script;
        return key;
    }
    static void bind(int function, const std::string& name) {
        sxscreen().fkey(function) = static_cast<std::int16_t>(kit::key_code(kit::parse_key_script(name).keys.at(0)));
    }
    bool seen(const std::string& text) const {
        for (std::size_t w = 0; w < backend->waits.size(); ++w)
            if (shown_at(w, text)) return true;
        return false;
    }
    static std::string used(const std::string& s, int n) { return s.substr(0, static_cast<std::size_t>(n)); }
    std::vector<std::int16_t> selection;
};

TEST_F(PxEdTitl, EditedTextsGoIntoTheirPlotsHeaders) {
    plots(3);
    // Plot 1's labels, plot 2's labels passed over, then from the note of
    // plot 2 (Ctrl-End) back to its title; Exit/Save.
    EXPECT_EQ(run("Weight<Enter>Height<Enter><Ctrl-End>A note<Up>New title<Alt-E>"), 65);
    const PXHEADER one = stored(1), two = stored(2), three = stored(3);
    EXPECT_EQ(used(full_text(one.Ylabel), one.Lylab), "Weight");
    EXPECT_EQ(used(full_text(one.Xlabel), one.Lxlab), "Height");
    EXPECT_EQ(trimmed(one.Title), "Plot 1");
    EXPECT_EQ(used(full_text(two.Title), two.Ltitle), "New title");
    EXPECT_EQ(used(full_text(two.Note), two.Lnote), "A note");
    EXPECT_EQ(trimmed(two.Ylabel), "Y axis");
    EXPECT_EQ(trimmed(three.Title), "Plot 3");
    EXPECT_TRUE(sxscreen().Qchanged);
    // The form showed the heading and a line per plot.
    EXPECT_TRUE(shown_at(0, "> Plot  Y-Axis Label              X-Axis Label"));
    EXPECT_TRUE(shown_at(0, ">    1  Y axis                    X axis"));
    EXPECT_TRUE(shown_at(0, "Plot Title:  Plot 1"));
    EXPECT_TRUE(shown_at(0, "      Note:  "));
    EXPECT_TRUE(seen("      Note:  A note"));
    EXPECT_TRUE(seen("Plot Title:  Plot 2"));  // the current line moved on
}

TEST_F(PxEdTitl, EscapeAndResetLeaveTheHeadersAsTheyWere) {
    plots(2);
    for (const char* script : {"Weight<Enter>Height<Esc>", "Weight<Alt-R><Alt-E>"}) {
        const PXHEADER before = stored(1);
        run(script);
        const PXHEADER after = stored(1);
        EXPECT_EQ(after.Ylabel, before.Ylabel) << script;
        EXPECT_EQ(after.Xlabel, before.Xlabel) << script;
        EXPECT_FALSE(sxscreen().Qchanged) << script;
    }
}

// A label longer than the list shows is kept whole, and the list pages
// with PgDn and PgUp.
TEST_F(PxEdTitl, LongLabelsAndPaging) {
    plots(hostplot::kTitleLines + 3);
    PXHEADER h = stored(2);
    const std::string longer(60, 'L');
    h.Xlabel = text<64>(longer);
    h.Lxlab = 60;
    ASSERT_TRUE(write_header_record(2, h));
    // PgDn to the second page, a label for its first plot, PgUp, Exit/Save.
    EXPECT_EQ(run("<PgDn>Second page<PgUp><Alt-E>"), 65);
    EXPECT_TRUE(shown_at(0, "- More PgDn -"));
    EXPECT_FALSE(shown_at(0, "- More PgUp -"));
    EXPECT_TRUE(shown_at(1, "- More PgUp -"));
    EXPECT_TRUE(shown_at(1, std::string(">   ") + std::to_string(hostplot::kTitleLines + 1)));
    const PXHEADER next = stored(hostplot::kTitleLines + 1);
    EXPECT_EQ(used(full_text(next.Ylabel), next.Lylab), "Second page");
    const PXHEADER two = stored(2);
    EXPECT_EQ(two.Lxlab, 60);
    EXPECT_EQ(used(full_text(two.Xlabel), 64), longer + "    ");
}

}  // namespace
}  // namespace px_test
