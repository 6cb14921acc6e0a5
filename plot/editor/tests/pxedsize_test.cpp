#include <gtest/gtest.h>

#include <string>

#include "plot/editor/dialogs/pxcvtsiz.h"
#include "plot/editor/dialogs/pxedsize.h"
#include "plot/editor/tests/px_draw_fixture.h"
#include "sx/core/sxscreen.h"

namespace px_test {
namespace {

// The sizes dialog on a 10 by 8 inch screen of 16 colours.
class PxEdSize : public PxDrawTest {
protected:
    void SetUp() override {
        PxDrawTest::SetUp();
        sxscreen().fkey(46) = 302;  // Ctrl-F9 Set to Default
        sxscreen().fkey(30) = 819;  // Alt-R Reset Fields
    }
    static GGSIZES sizes() {
        GGSIZES r{};
        r.Hchar = {0.1f, 0.2f, 0.3f, 0.24f, 0.2f};
        r.Pencode = {1, 2, 3, 4, 5};
        r.Axsiz = {1, 8, 0.1f, 0.8f, 6, 0.1f};
        r.Xfactor = 0.8f;
        r.FontID = font_id({'S', 'R'});
        r.Sizeflag = 2;
        r.Vspace = 0.05f;
        return r;
    }
    int dialog(const std::string& script, GGSIZES& r, int code = kSizesOfPlot) {
        keys(script);
        std::array<std::uint8_t, kit::kImageBytes> screen{};
        int key = 0;
        PXEDSIZE(screen, r, code, key);
        EXPECT_EQ(backend->left(), 0u) << script;
        EXPECT_EQ(sxscreen().Ndialog, 0);
        return key;
    }
};

TEST_F(PxEdSize, FieldsTypedAndMessages) {
    struct Case {
        const char* what;
        const char* keys;
        int key;
        const char* message;
        float GGSIZES::*plain;  // a value checked, or
        int axsiz;              // an Axsiz index checked (-1 none)
        float expected;
        std::int16_t sizeflag;
    } cases[] = {
        {"tick height in points", "36PT<F3>", 65, "", nullptr, -1, 0, 2},
        {"points must be whole", "7.5PT<Enter><Esc>", 1, "Sizes must be >=0.0", nullptr, -1, 0, 2},
        {"axis offset above 0", "<Shift-Tab><Up><Shift-Tab><Shift-Tab>0<Enter><Esc>", 1, "Sizes must be > 0.0", nullptr,
         3, 0.8f, 2},
        {"axis length may be 0", "<Shift-Tab><Up><Shift-Tab>0<F3>", 65, "", nullptr, 4, 0, 1},
        {"negative tick offset", "<Shift-Tab><Up>-1<Enter><Esc>", 1, "Sizes must be >=0.0", nullptr, 5, 0.1f, 2},
        {"expansion below 10", "<Ctrl-End>9.999<F3>", 65, "", &GGSIZES::Xfactor, -1, 9.999f, 2},
        {"expansion of 10", "<Ctrl-End>10<Enter><Esc>", 1, "Positive Number less than 10 required.", &GGSIZES::Xfactor,
         -1, 0.8f, 2},
        {"empty expansion", "<Ctrl-End><Del><Del><Del><Del><Del><Enter><Esc>", 1, "Positive Number less than 10",
         &GGSIZES::Xfactor, -1, 0.8f, 2},
        {"Vspace from the heights", "<Tab><Tab><Tab>0.27IN<F3>", 65, "", &GGSIZES::Vspace, -1, 0.1f, 2},
        {"Vspace kept while they stay", "<F3>", 65, "", &GGSIZES::Vspace, -1, 0.05f, 2},
        {"reset drops the edits", "<Ctrl-End>5<Enter><Alt-R><F3>", 65, "", &GGSIZES::Xfactor, -1, 0.8f, 2},
    };
    for (const Case& c : cases) {
        GGSIZES r = sizes();
        const GGSIZES before = r;
        EXPECT_EQ(dialog(c.keys, r), c.key) << c.what;
        if (*c.message) {
            EXPECT_TRUE(seen(c.message)) << c.what;
        }
        if (c.plain) {
            EXPECT_FLOAT_EQ(r.*(c.plain), c.expected) << c.what;
        }
        if (c.axsiz >= 0) {
            EXPECT_FLOAT_EQ(r.Axsiz[static_cast<std::size_t>(c.axsiz)], c.expected) << c.what;
        }
        EXPECT_EQ(r.Sizeflag, c.sizeflag) << c.what;
        if (c.key == 1) {
            EXPECT_EQ(pack_ggsizes(r), pack_ggsizes(before)) << c.what;
        }
    }
    GGSIZES r = sizes();
    EXPECT_EQ(dialog("36PT<F3>", r), 65);
    EXPECT_FLOAT_EQ(r.Hchar[0], 0.5f);
    EXPECT_EQ(r.Hunits[0], kUnitPoint);
    r = sizes();
    EXPECT_EQ(dialog("2.54 CM<F3>", r), 65);
    EXPECT_FLOAT_EQ(r.Hchar[0], 1.0f);
    EXPECT_EQ(r.Hunits[0], kUnitCm);
    EXPECT_TRUE(seen("Values for Selected Plot(s)"));
    EXPECT_TRUE(seen("X-axis    25.4CM :") || seen("X-axis  10.00IN :"));
}

// A dialog passed through field by field and accepted as it came leaves
// the plot's settings as they were, though its fields show them rounded.
TEST_F(PxEdSize, AcceptedUnchangedKeepsEverySetting) {
    GGSIZES r = sizes();
    r.Hchar = {4.0f / 43, 8.0f / 43, 8.0f / 43, 8.0f / 43, 8.0f / 43};
    r.Axsiz = {1.3125f, 8.1588f, 0.1667f, 0.9302f, 7.8123f, 0.1860f};
    r.Vspace = 4.0f / 43;
    r.Xfactor = 0.8125f;
    const GGSIZES before = r;
    // Through the heights, colours and frame fields; then the expansion
    // factor (the font field between them opens its list).
    std::string keys;
    for (int f = 1; f < 16; ++f) keys += "<Enter>";
    EXPECT_EQ(dialog(keys + "<F3>", r), 65);
    EXPECT_EQ(dialog("<Ctrl-End><F3>", r), 65);
    EXPECT_EQ(pack_ggsizes(r), pack_ggsizes(before));
}

// Set to Default in the defaults dialog: the device's factory sizes go
// to GGSIZES at once, and Sizeflag is 2 even when the dialog is left with
// Escape.
TEST_F(PxEdSize, FactoryDefaults) {
    GGSIZES& d = ggsizes();
    d = sizes();
    d.Sizeflag = 1;
    EXPECT_EQ(dialog("<Ctrl-F9><Esc>", d, kSizesDefault), 1);
    EXPECT_TRUE(seen("Default Values for All Plots"));
    EXPECT_FLOAT_EQ(d.Hchar[1], 8.0f / 43);
    EXPECT_FLOAT_EQ(d.Hchar[0], 4.0f / 43);
    EXPECT_EQ(d.Pencode[4], 14);
    EXPECT_FLOAT_EQ(d.Xfactor, 0.8f);
    EXPECT_FLOAT_EQ(d.Vspace, 4.0f / 43);
    EXPECT_FLOAT_EQ(d.Axsiz[5], 8.0f / 43);
    EXPECT_FLOAT_EQ(d.Axsiz[0], 7 * 8.0f / 43 + 4.0f / 43);
    EXPECT_EQ(d.Sizeflag, 2);
    // In the plot's dialog the defaults are taken, not made.
    GGSIZES r = sizes();
    r.Sizeflag = 1;
    EXPECT_EQ(dialog("<Ctrl-F9><F3>", r), 65);
    EXPECT_FLOAT_EQ(r.Hchar[1], 8.0f / 43);
    EXPECT_EQ(r.FontID, font_id(ggnames().Fonts[2]));
    EXPECT_EQ(r.Sizeflag, 2);
}

// Up from the first field reaches the font, whose list picks a font
// (Escape in a list leaves the dialog);
// a code not in the list shows the first font.
TEST_F(PxEdSize, FontList) {
    GGSIZES r = sizes();
    EXPECT_EQ(dialog("<Up><Down><Enter><F3>", r), 65);
    EXPECT_EQ(font_code(r.FontID)[0], 'D');
    EXPECT_EQ(font_code(r.FontID)[1], 'R');
    EXPECT_TRUE(seen("Duplex Roman"));
    r.FontID = font_id({'Q', 'Q'});
    EXPECT_EQ(dialog("<Up><Esc>", r), 1);
    EXPECT_TRUE(seen("Bitmap (Raster)"));
    EXPECT_EQ(font_code(r.FontID)[0], 'Q');
}

}  // namespace
}  // namespace px_test
