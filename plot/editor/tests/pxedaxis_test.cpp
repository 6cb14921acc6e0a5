#include <gtest/gtest.h>

#include <string>

#include "plot/editor/dialogs/pxedaxis.h"
#include "plot/editor/tests/px_fixture.h"
#include "plot/editor/work/pxglobal.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace px_test {
namespace {

class PxEdAxis : public PxTest {
protected:
    // X 0..10 in steps of 1.25 with 9 labels, Y 0..10 in steps of 2.5
    // with 5 labels; data ranges 0..10.
    void SetUp() override {
        PxTest::SetUp();
        fresh();
    }
    void fresh() {
        axis.fill(0);
        for (int k = 1; k <= 2; ++k) {
            at(2, k) = 10;
            at(6, k) = 10;
        }
        at(3, 1) = 1.25f;
        at(9, 1) = 9;
        at(3, 2) = 2.5f;
        at(9, 2) = 5;
        for (auto& l : labels) l = text<8>("");
        labels[0] = text<8>("zero");
    }
    float& at(int row, int k) { return px_axis_of(axis, row, k); }
    static float& px_axis_of(std::array<float, 30>& a, int row, int k) {
        return a[static_cast<std::size_t>(row - 1 + 15 * (k - 1))];
    }
    std::string label(int n, int k) const {
        const auto& l = labels[static_cast<std::size_t>(n - 1 + 16 * (k - 1))];
        std::string s(l.begin(), l.end());
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    int dialog(const std::string& script) {
        keys(script);
        std::array<std::uint8_t, kit::kImageBytes> screen{};
        int key = 0;
        PXEDAXIS(screen, axis, labels, text<64>("Weight"), 6, text<24>("Height"), 6, key);
        EXPECT_EQ(backend->left(), 0u) << script;
        EXPECT_EQ(sxscreen().Ndialog, 0);
        return key;
    }
    std::array<float, 30> axis{};
    std::array<Text<8>, 32> labels{};
};

// One field as typed: what it changes and the message of a refusal.
TEST_F(PxEdAxis, FieldChecks) {
    struct Case {
        const char* what;
        int j, k;
        bool log;
        const char* text;
        bool error, redraw;
        const char* message;
        float start, end, step;  // the axis after it
    } cases[] = {
        {"X end: step by 8", 2, 1, false, "20", false, true, "", 0, 20, 2.5f},
        {"Y end: step by 4", 2, 2, false, "20", false, true, "", 0, 20, 5},
        {"X start", 1, 1, false, " -6 ", false, true, "", -6, 10, 2},
        {"same value: nothing", 1, 2, false, "0", false, false, "", 0, 10, 2.5f},
        {"step", 3, 1, false, "2", false, true, "", 0, 10, 2},
        {"empty", 1, 1, false, "", true, false, "Invalid Number", 0, 10, 1.25f},
        {"not a number", 2, 1, false, "1O", true, false, "Invalid Number", 0, 10, 1.25f},
        {"no number", 2, 1, false, "nan", true, false, "Invalid Number", 0, 10, 1.25f},
        {"end on start", 2, 1, false, "0", true, false, "Tick mark range cannot be zero", 0, 10, 1.25f},
        {"step against range", 3, 1, false, "-1", true, false, "Sign of Step does not agree with range limits", 0, 10,
         1.25f},
        {"zero step", 3, 2, false, "0", true, false, "Sign of Step does not agree with range limits", 0, 10, 2.5f},
        {"log: fraction", 2, 1, true, "2.5", true, false, "Log Scale requires integral value", 0, 10, 1.25f},
        {"log: step", 3, 1, true, "2", true, false, "Log Scale requires step of +1 or -1", 0, 10, 1.25f},
        {"log: reversed", 1, 1, true, "12", false, true, "", 12, 10, -1},
    };
    for (const Case& c : cases) {
        fresh();
        at(4, c.k) = c.log ? 1 : 0;
        sxscrc().text.clear();
        bool error = !c.error, redraw = !c.redraw;
        PXAXI2(c.text, axis, labels, c.j, c.k, error, redraw);
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(redraw, c.redraw) << c.what;
        EXPECT_EQ(sx_trim(sxscrc().text), c.message) << c.what;
        EXPECT_FLOAT_EQ(at(1, c.k), c.start) << c.what;
        EXPECT_FLOAT_EQ(at(2, c.k), c.end) << c.what;
        EXPECT_FLOAT_EQ(at(3, c.k), c.step) << c.what;
        if (c.redraw && c.j <= 3) {
            EXPECT_GT(at(9, c.k), 0) << c.what;  // labels rebuilt
        }
    }
    // A label typed by hand clears the tick scale factor.
    at(10, 2) = 3;
    bool error = true, redraw = false;
    PXAXI2("abc", axis, labels, 5, 2, error, redraw);
    EXPECT_FALSE(error);
    EXPECT_TRUE(redraw);
    EXPECT_EQ(label(2, 2), "abc");
    EXPECT_EQ(at(10, 2), 0);
}

// Which tick marks carry a label: every n-th of the marks over 16; a zero
// step (a damaged file) divides nothing.
TEST_F(PxEdAxis, LabelEvery) {
    struct Case {
        float start, end, step;
        int every;
    } cases[] = {{0, 10, 1.25f, 1}, {0, 39, 1, 3}, {0, 175, 1, 11}, {0, 10, 0, 0}, {10, 0, -1, 1}};
    for (const Case& c : cases) {
        at(1, 1) = c.start;
        at(2, 1) = c.end;
        at(3, 1) = c.step;
        EXPECT_EQ(px_label_every(axis, 1), c.every) << c.end << " " << c.step;
    }
}

// The dialog: its lines, changes kept on a leaving key, all undone on
// Escape, hidden label fields skipped, refused text edited again.
TEST_F(PxEdAxis, Dialog) {
    at(10, 1) = 2;
    at(2, 2) = 39;
    at(3, 2) = 1;
    // Field 1 (X start) to 2 (X end): 20; then Tab through the fields.
    EXPECT_EQ(dialog("<Tab>20<F3>"), 65);
    EXPECT_FLOAT_EQ(at(2, 1), 20);
    EXPECT_FLOAT_EQ(at(3, 1), 2.5f);
    EXPECT_TRUE(sxscreen().Qchanged);

    fresh();
    at(10, 1) = 2;
    at(2, 2) = 39;
    at(3, 2) = 1;
    EXPECT_EQ(dialog("<Esc>"), 1);
    for (const char* line :
         {"X-Axis: Weight", "Y-Axis: Height", "Tick Scale: [x10^2]", "9 Tick Mark Labels",
          "5 Tick Mark Labels (at every 3-rd tick mark)", " Data Range      : ", " Tick Mark Range  :"})
        EXPECT_TRUE(shown_at(0, line)) << line;

    // Escape after accepted changes leaves everything as it came.
    fresh();
    const auto axisBefore = axis;
    const auto labelsBefore = labels;
    EXPECT_EQ(dialog("<Tab>20<Enter>5<Enter><Down>xy<Esc>"), 1);
    EXPECT_EQ(axis, axisBefore);
    EXPECT_EQ(labels, labelsBefore);

    // Y with 5 labels: Ctrl-End reaches label 5 of Y; a refused value is
    // asked again.
    fresh();
    EXPECT_EQ(dialog("<Ctrl-End>last<Ctrl-Home><Tab>0<Enter>7<F3>"), 65);
    EXPECT_EQ(label(5, 2), "last");
    EXPECT_FLOAT_EQ(at(2, 1), 7);
    EXPECT_TRUE(seen("Tick mark range cannot be zero"));
}

}  // namespace
}  // namespace px_test
