// The curve index: slots of symbol codes, look-ups without parsing, and the
// registration of parsed codes, also when two codes share a slot.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "plot/graphics/pltndx.h"
#include "plot/graphics/tests/gg_fixture.h"

namespace zolm {
namespace {

Text<4> code(const char* s) {
    Text<4> t;
    std::memcpy(t.data(), s, 4);
    return t;
}

class CurveIndex : public gg_test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ggstate().Pencode[4] = 5;
    }
    CurveAttributes index(const char* s, bool parse, std::int16_t highest = 16) {
        return PLTNDX(code(s), symbol, ncurve, highest, parse);
    }
    std::array<std::int16_t, 192> symbol{};
    std::int16_t ncurve = 0;
};

TEST(CurveSlot, FirstCharacterPicksTheSlot) {
    const std::vector<std::pair<char, int>> cases = {{' ', 1},  {'0', 17}, {'A', 34},   {'a', 34},
                                                     {'_', 64}, {'X', 57}, {'\x05', 1}, {'\xc8', 64}};
    for (const auto& [c, slot] : cases) EXPECT_EQ(curve_slot(c), slot) << int(static_cast<unsigned char>(c));
}

TEST_F(CurveIndex, UnregisteredSlotWithoutParsing) {
    EXPECT_EQ(index("A   ", false), (CurveAttributes{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(ncurve, 0);
    EXPECT_EQ(symbol, (std::array<std::int16_t, 192>{}));
}

TEST_F(CurveIndex, ParsingRegistersTheCurve) {
    EXPECT_EQ(index("X2C3", true), (CurveAttributes{2, 0, 5, 12, 5, 3}));
    EXPECT_EQ(symbol[56], 6210);
    EXPECT_EQ(symbol[64 + 56], 5 * 256 + 5);
    EXPECT_EQ(ncurve, 3);
    // Looked up again without parsing, the slot gives the same attributes.
    EXPECT_EQ(index("X   ", false), (CurveAttributes{2, 0, 5, 12, 5, 3}));
    // A curve digit out of range takes the slot's own curve.
    EXPECT_EQ(index("X2CH", true).curve, 3);
    EXPECT_EQ(index("X2C0", true).curve, 3);
}

TEST_F(CurveIndex, ALetterAloneTakesTheNextFreeCurve) {
    ncurve = 2;
    EXPECT_EQ(index("K   ", true), (CurveAttributes{0, 0, 5, 75, 5, 3}));
    EXPECT_EQ(static_cast<std::uint16_t>(symbol[43]), 75 * 512 + 2 * 32);
    EXPECT_EQ(index("K   ", true).curve, 3);  // now the slot's own curve
    EXPECT_EQ(ncurve, 3);
    ncurve = 16;
    EXPECT_EQ(index("M   ", true).curve, 16);  // no curve left: the highest
    EXPECT_EQ(ncurve, 16);
}

TEST_F(CurveIndex, TwoCodesOnOneSlotLeaveItWithoutAttributes) {
    index("X2C3", true);
    symbol[128 + 56] = 4;  // legend numbers are not touched
    EXPECT_EQ(index("X1C2", true).curve, 2);
    EXPECT_EQ(symbol[56], 12 * 512 + 511);
    // From now on every look-up parses the code and leaves the slot alone.
    symbol[64 + 56] = 0x0102;
    EXPECT_EQ(index("X34 ", false), (CurveAttributes{3, 0, 2, 4, 1, 4}));
    EXPECT_EQ(symbol[56], 12 * 512 + 511);
    EXPECT_EQ(symbol[64 + 56], 0x0102);
    EXPECT_EQ(symbol[128 + 56], 4);
    EXPECT_EQ(ncurve, 4);
}

}  // namespace
}  // namespace zolm
