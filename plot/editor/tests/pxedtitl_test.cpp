#include <gtest/gtest.h>

#include <string>

#include "plot/editor/dialogs/pxedtitl.h"
#include "plot/editor/tests/px_draw_fixture.h"
#include "sx/core/sxscreen.h"

namespace px_test {
namespace {

class PxEdTitl : public PxDrawTest {
protected:
    void SetUp() override {
        PxDrawTest::SetUp();
        fresh();
    }
    void fresh() {
        title = text<64>("Weights");
        ltitle = 7;
        xlabel = text<64>("Week");
        lxlab = 4;
        ylabel = text<24>("Kilogram");
        lylab = 8;
        note = text<64>("");
        lnote = 0;
        GGSTATE& g = ggstate();
        g.Titloc = 1;
        g.Sizeflag = 2;
        g.Hchar = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
        g.Vspace = 0.05f;
        g.axsiz(1, 2) = 0.75f;
        sxscreen().Qchanged = false;
    }
    int dialog(const std::string& script) {
        keys(script);
        std::array<std::uint8_t, kit::kImageBytes> screen{};
        int key = 0;
        PXEDTITL(screen, title, ltitle, xlabel, lxlab, ylabel, lylab, note, lnote, key);
        EXPECT_EQ(backend->left(), 0u) << script;
        EXPECT_EQ(sxscreen().Ndialog, 0);
        return key;
    }
    // A device of n colours is current.
    void colours(int n) {
        gkit::DriverSpec s = gg_test::spec("VGA", 0, 999, 799);
        s.pens = n;
        const auto bytes = gkit::MakeDriverImage(s);
        dir.put("c.drv", std::string(bytes.begin(), bytes.end()));
        put_text(ggnames().GGdriver[0], driver_name("c.drv"));
        GGLODDRV(1);
        ASSERT_EQ(px_colour_count(), n);
    }
    int choose(const std::string& script, std::int16_t& colour, std::int32_t& attribute) {
        keys(script);
        sx_kit().define_window(111, 2, 4, 22, 65, 0x30, kit::kFrameSingle);
        int key = 0;
        PXCOLOR(colour, 2, 7, 18, 3, attribute, key);
        EXPECT_EQ(backend->left(), 0u) << script;
        return key;
    }
    Text<64> title, xlabel, note;
    Text<24> ylabel;
    std::int16_t ltitle = 0, lxlab = 0, lylab = 0, lnote = 0;
};

// Texts typed and kept with their used lengths; the title's side moves
// the Y axis when the frame follows the text sizes; Escape keeps all.
TEST_F(PxEdTitl, Dialog) {
    EXPECT_EQ(dialog("Growth<Tab><Tab><Tab><Tab>n = 12  <F3>"), 65);
    EXPECT_EQ(std::string(title.data(), 7), "Growth ");
    EXPECT_EQ(ltitle, 6);
    EXPECT_EQ(lnote, 6);
    EXPECT_EQ(std::string(note.data(), 6), "n = 12");
    EXPECT_TRUE(sxscreen().Qchanged);
    EXPECT_EQ(ggstate().Titloc, 1);
    EXPECT_FLOAT_EQ(ggstate().axsiz(1, 2), 0.75f);  // the side did not change

    // Title moved below: the axis offset grows by the title line.
    fresh();
    EXPECT_EQ(dialog("<Tab><Left><F3>"), 65);
    EXPECT_EQ(ggstate().Titloc, -1);
    EXPECT_FLOAT_EQ(ggstate().axsiz(1, 2), 0.1f + 0.2f + 0.3f + 0.15f + 0.4f + 0.05f);
    fresh();
    ggstate().Sizeflag = 1;
    EXPECT_EQ(dialog("<Tab><Left><F3>"), 65);
    EXPECT_EQ(ggstate().Titloc, -1);
    EXPECT_FLOAT_EQ(ggstate().axsiz(1, 2), 0.75f);

    // Escape after every field was edited.
    fresh();
    EXPECT_EQ(dialog("a<Tab><Left><Tab>b<Tab>c<Tab>d<Esc>"), 1);
    EXPECT_EQ(ltitle, 7);
    EXPECT_EQ(std::string(title.data(), 7), "Weights");
    EXPECT_EQ(std::string(ylabel.data(), 8), "Kilogram");
    EXPECT_EQ(ggstate().Titloc, 1);
    EXPECT_FLOAT_EQ(ggstate().axsiz(1, 2), 0.75f);
    EXPECT_FALSE(sxscreen().Qchanged);

    // A length word past the field shows the whole field; 0 shows nothing.
    fresh();
    title.fill('T');
    ltitle = 70;
    lxlab = 0;
    EXPECT_EQ(dialog("<F3>"), 65);
    EXPECT_TRUE(seen("Title :" + std::string(1, ' ') + std::string(64, 'T')));
    EXPECT_EQ(ltitle, 64);
    EXPECT_EQ(lxlab, 0);
    EXPECT_EQ(std::string(xlabel.data(), 4), "    ");
}

// The colour field: Enter or Space opens the list of the device's colours
// (past 16, a number typed after "Other", checked against the colour
// count); Tab and Escape leave the field without the list; Escape in the
// list, or in the number after "Other", goes back to the field with the
// colour it had.
TEST_F(PxEdTitl, ColourChooser) {
    struct Case {
        int ncol;
        std::int16_t colour;
        const char* keys;
        int key;
        std::int16_t chosen;
        std::int32_t attribute;
        const char* message;
        bool listed;  // the list was shown
    } cases[] = {
        {8, 3, "<Enter><Down><Enter>", 2, 4, 15, "", true},
        {8, 3, "<Space><Down><Enter>", 2, 4, 15, "", true},
        {8, 12, "<Enter><Enter>", 2, 7, 15, "", true},
        {8, 3, "<Tab>", 21, 3, 15, "", false},
        {8, 3, "<Esc>", 1, 3, 15, "", false},
        {8, 3, "<Enter><Down><Esc><Tab>", 21, 3, 15, "", true},
        {8, 3, "<Enter><Esc><Enter><Up><Enter>", 2, 2, 15, "", true},
        {16, 3, "<Enter><Up><Enter>", 2, 2, 2, "", true},
        {256, 3, "<Enter><End><Enter>255<Enter>", 2, 255, 15, "", true},
        {256, 3, "<Enter><End><Enter>256<Enter><Esc><Esc>", 1, 3, 15, "Color number between 1 and255 required.", true},
        {256, 3, "<Enter><End><Enter><Esc><Tab>", 21, 3, 15, "", true},
    };
    for (const Case& c : cases) {
        colours(c.ncol);
        std::int16_t colour = c.colour;
        std::int32_t attribute = 0;
        EXPECT_EQ(choose(c.keys, colour, attribute), c.key) << c.ncol << c.keys;
        EXPECT_EQ(colour, c.chosen) << c.ncol << c.keys;
        EXPECT_EQ(attribute, c.attribute) << c.ncol << c.keys;
        if (*c.message) {
            EXPECT_TRUE(seen(c.message)) << c.keys;
        }
        EXPECT_EQ(seen(c.ncol > 16 ? " Other" : c.ncol == 16 ? " Color 15" : " Color  7"), c.listed) << c.keys;
        EXPECT_FALSE(seen(c.ncol >= 16 ? " Color 16" : " Color  8")) << c.keys;
    }
}

}  // namespace
}  // namespace px_test
