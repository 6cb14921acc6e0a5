/*
 * Checks PXCVTSIZ both ways: mode 1 writes a length held in inches as text in the given unit, and
 * mode 2 reads typed text back to inches, taking the unit from its suffix. Each case feeds one
 * value, unit and text and compares the outputs with the expected ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "plot/editor/dialogs/pxcvtsiz.h"

namespace {

using namespace zolm;

// A length in each unit's form; points rounded to whole points.
TEST(PxCvtSiz, ValueToText) {
    // Mode 1 case: inches in, unit in, the expected text and its used length.
    struct Case {
        float inches;
        std::int16_t unit;
        const char* text;
        int length;
    } cases[] = {
        {1.0f, kUnitInch, " 1.00IN", 7}, {0.125f, kUnitInch, " 0.13IN", 7},  {1.0f, kUnitCm, "  2.5CM", 7},
        {0.5f, kUnitCm, "  1.3CM", 7},   {10.0f, kUnitCm, " 25.4CM", 7},     {1.0f, kUnitPoint, "  72PT", 6},
        {0.1f, kUnitPoint, "   7PT", 6}, {1000.0f, kUnitInch, "*****IN", 7}, {0.5f, 9, " 0.50IN", 7},
    };
    for (const Case& c : cases) {
        float v = c.inches;
        std::int16_t unit = c.unit;
        std::string text;
        int length = 0;
        bool ok = false;
        PXCVTSIZ(1, v, unit, text, length, ok);
        // Only the first length characters are compared; the text itself is always 10 characters,
        // padded.
        EXPECT_EQ(text.substr(0, static_cast<std::size_t>(length)), c.text) << c.inches << " " << c.unit;
        EXPECT_EQ(text.size(), 10u);
        EXPECT_EQ(length, c.length);
    }
}

// Typed texts: the suffix sets the unit from the second character on,
// a blank text keeps the value, anything else that does not read fails.
TEST(PxCvtSiz, TextToValue) {
    // Mode 2 case: "36PT" read as points is 36 / 72 = 0.5 inches; "5.08" with a centimetre unit is
    // 5.08 / 2.54 = 2 inches.
    struct Case {
        const char* text;
        float old;
        std::int16_t unit;  // in
        bool ok;
        // inches and unit_out are the expected outputs; a failed read leaves the old value and
        // unit.
        float inches;
        std::int16_t unit_out;
    } cases[] = {
        {"2", 1, kUnitInch, true, 2, kUnitInch},
        {"2.54CM", 1, kUnitInch, true, 1.0000000f, kUnitCm},
        {"2.54 cm", 1, kUnitInch, true, 1.0000000f, kUnitCm},
        {"36PT", 1, kUnitCm, true, 0.5f, kUnitPoint},
        {"36", 1, kUnitPoint, true, 0.5f, kUnitPoint},
        {"1.5IN", 1, kUnitPoint, true, 1.5f, kUnitInch},
        {"5.08", 1, kUnitCm, true, 2.0000000f, kUnitCm},
        {"   ", 1, kUnitCm, true, 1, kUnitCm},
        {"   ", 0, kUnitCm, false, 0, kUnitCm},
        {"CM", 1, kUnitInch, false, 1, kUnitInch},
        {"abc", 1, kUnitInch, false, 1, kUnitInch},
        {"1.5PT", 1, kUnitInch, false, 1, kUnitInch},
        {"12345678", 1, kUnitInch, false, 1, kUnitInch},
        {"1e3", 1, kUnitInch, false, 1, kUnitInch},
    };
    for (const Case& c : cases) {
        float v = c.old;
        std::int16_t unit = c.unit;
        std::string text = c.text;
        int length = 0;
        // ok starts opposite to the expected result, so each case proves PXCVTSIZ sets it.
        bool ok = !c.ok;
        PXCVTSIZ(2, v, unit, text, length, ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        // A tolerance of 1e-5 covers float rounding in the unit conversions.
        EXPECT_NEAR(v, c.inches, 1e-5) << c.text;
        EXPECT_EQ(unit, c.unit_out) << c.text;
    }
}

}  // namespace
