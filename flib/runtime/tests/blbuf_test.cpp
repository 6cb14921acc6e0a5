/*
 * Tests the line buffer's layouts, put routines and writes. Each test checks the records that
 * test::Capture collects, along with the page-line count in pcunits. Columns are 1-based, and the
 * buffer holds 136 of them whatever the line size.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/pcunits.h"
#include "test_support.h"

using namespace zolm;

namespace {

std::string line_text() { return std::string(blbuf().line.data(), blbuf().line.size()); }

}  // namespace

TEST(Blbuf, LayoutsForLineSizes) {
    test::Capture cap;
    pcunits().line_size() = 132;
    BLINIT();
    // Only the first 20 characters of the layout are compared; the layout changes with the line
    // size.
    EXPECT_EQ(std::string(blbuf().layout.data(), 20), "(1H , 16A 8,A 3)    ");
    pcunits().line_size() = 80;
    BLINIT();
    EXPECT_EQ(std::string(blbuf().layout.data(), 20), "(1H ,  9A 8,A 7)    ");
    EXPECT_EQ(line_text(), std::string(136, ' '));
}

TEST(Blbuf, PutRoutinesStayInsideTheLine) {
    test::Capture cap;
    // A move that would pass column 136, or that starts at column 0, is dropped whole rather than
    // clipped.
    BLMVCH("ABCDEFGH", 129, 8);  // ends at column 136
    EXPECT_EQ(line_text().substr(128), "ABCDEFGH");
    BLMVCH("ZZ", 136, 2);  // would end at 137
    BLMVCH("ZZ", 0, 2);
    EXPECT_EQ(line_text().substr(128), "ABCDEFGH");
    EXPECT_EQ(line_text()[0], ' ');
    BLMVCM("-=", 1, 2, 3);
    BLINTG(-42, 10, 4);
    BLIHEX(255, 20, 4);
    BLREAL(3.14159265f, 30, 8, -1);
    BLREAL(2.5f, 40, 6, 2);
    BLDBLE(12345.678, 50, -10, 0);
    BLMVST(std::string_view("xyz"), 2, 70, 2);
    BLMVCM("AB", 130, 2, 4);  // 8 columns from 130 pass 136: dropped
    // Numbers are right-aligned in their fields: -42 fills 11..13 of the field 10..13, and FF
    // fills 22..23 of 20..23. BLMVST takes two characters from the second of "xyz", so "yz" lands
    // in 70..71.
    EXPECT_EQ(line_text().substr(0, 71), "-=-=-=    -42        FF       3.14159    2.50     1.2346E+4          yz");
}

TEST(Blbuf, WritesWithCarriageControlAndCountsLines) {
    test::Capture cap;
    auto& u = pcunits();
    u.line_size() = 132;
    BLINIT();
    u.page_lines() = 10;

    // Trailing blank pieces are left off, yet an empty buffer still writes one piece of eight
    // blanks.
    BLRITE(0, 0);  // an empty buffer: one piece of blanks
    ASSERT_EQ(cap.records.size(), 1u);
    EXPECT_EQ(cap.records[0].cc, ' ');
    EXPECT_EQ(cap.records[0].text, "        ");
    EXPECT_EQ(u.page_lines(), 11);

    cap.records.clear();
    BLMVCH("HEADING", 2, 7);
    // A count of 100 starts a new page with carriage control '1'. The one empty line after it
    // makes the page count restart at 2.
    BLRITE(100, 1);  // new page, one empty line after, count restarts
    EXPECT_EQ(cap.listing(), "1 HEADING\n \n");
    EXPECT_EQ(u.page_lines(), 2);
    EXPECT_EQ(blbuf().layout[3], ' ');

    cap.records.clear();
    BLMVCH("X", 9, 1);
    BLRITE(2, 0);                                           // two empty lines first
    // X in column 9 falls in the second eight-column piece, so the record carries 16 columns. Two
    // blank lines plus this one take the count from 2 to 5.
    EXPECT_EQ(cap.listing(), " \n \n         X       \n");  // whole pieces
    EXPECT_EQ(u.page_lines(), 5);

    cap.records.clear();
    BLMVCH("___", 1, 3);
    BLRITE(-1, 0);  // overprint: no line of its own
    EXPECT_EQ(cap.listing(), "+___     \n");
    EXPECT_EQ(u.page_lines(), 5);
    EXPECT_EQ(blbuf().layout[3], ' ');

    cap.records.clear();
    BLMVCH("T", 1, 1);
    // Writing to a unit other than the listing leaves the page count alone, and the buffer is
    // still blanked afterwards.
    BLWRIT(9, 100, 0);  // another unit: not counted
    EXPECT_EQ(u.page_lines(), 5);
    EXPECT_EQ(cap.records[0].unit, 9);
    EXPECT_EQ(cap.records[0].cc, '1');
    EXPECT_EQ(line_text(), std::string(136, ' '));
}

TEST(Blbuf, Line80ContinuesAndNocrDrops) {
    test::Capture cap;
    auto& u = pcunits();
    u.line_size() = 80;
    BLINIT();
    BLMVCH("A", 1, 1);
    BLMVCH("B", 80, 1);
    BLMVCH("C", 81, 1);
    BLMVCH("D", 136, 1);
    BLRITE(0, 0);
    ASSERT_EQ(cap.records.size(), 2u);
    // At line size 80 the first record holds columns 1..79. Columns 81 on go out as a second
    // record, yet only one line is counted.
    EXPECT_EQ(cap.records[0].text, "A" + std::string(78, ' '));  // column 80 is cut
    EXPECT_EQ(cap.records[1].text, "C" + std::string(54, ' ') + "D");
    EXPECT_EQ(u.page_lines(), 1);

    cap.records.clear();
    BLMVCH("PROMPT?", 1, 7);
    BLMVCH("LOST", 81, 4);
    // BLNOCR drops everything past column 80 and writes the rest as whole pieces.
    BLNOCR(u.listing_unit());
    ASSERT_EQ(cap.records.size(), 1u);
    EXPECT_EQ(cap.records[0].text, "PROMPT? ");
    EXPECT_EQ(u.page_lines(), 2);

    // A tab counts as blank when the pieces are counted.
    cap.records.clear();
    BLMVCH("Z", 1, 1);
    BLMVCH("\t", 20, 1);
    BLRITE(0, 0);
    EXPECT_EQ(cap.records[0].text, "Z       ");
}

TEST(Blbuf, DamagedLayoutsStillWriteTheLine) {
    test::Capture cap;
    std::mt19937 rng(31);
    const char alphabet[] = "(1H ,A0123456789)";
    // Random layout text must still produce at least one record, with output of bounded size, 5000
    // times over.
    for (int k = 0; k < 5000; ++k) {
        for (auto& c : blbuf().layout) c = alphabet[rng() % (sizeof alphabet - 1)];
        BLMVCH("TEXT", 1 + static_cast<std::int32_t>(rng() % 130), 4);
        cap.records.clear();
        BLRITE(0, 0);
        ASSERT_FALSE(cap.records.empty());
        std::string all;
        for (const auto& r : cap.records) all += r.text;
        ASSERT_LE(all.size(), 200000u);
    }
}
