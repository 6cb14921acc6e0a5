/*
 * Tests GETSEM, which turns a delimited message into listing records. The level picks the banner
 * and start column, continuation lines start at column 17 below level 5, and "C" centres a line
 * while "=" and "-" underline the one before. Long lines wrap at words. ctlerr().highest keeps the
 * highest error level, and bad texts become a single FAILURE record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "msg_support.h"

using namespace zolm;
using Lines = std::vector<std::string>;

namespace {

// Puts s at 1-based column c: col(17, "X") has 16 blanks before the X.
std::string col(int c, const std::string& s) { return std::string(static_cast<std::size_t>(c - 1), ' ') + s; }

TEST(Getsem, BannerAndStartColumnByLevel) {
    struct Case {
        std::int32_t level;
        std::string first;
    };
    // Each banner is 15 characters, so col(2, ...) puts the text at column 17, the same column
    // level 0 uses without a banner. Any negative level prints the note banner, and levels of 5
    // and above start at column 1.
    const Case cases[] = {
        {-1, "*** N O T E ***" + col(2, "TEXT")},
        {-7, "*** N O T E ***" + col(2, "TEXT")},
        {1, "*** WARNING ***" + col(2, "TEXT")},
        {2, "*** MISTAKE ***" + col(2, "TEXT")},
        {3, "***  ERROR  ***" + col(2, "TEXT")},
        {4, "*** FAILURE ***" + col(2, "TEXT")},
        {0, col(17, "TEXT")},
        {5, "TEXT"},
        {9, "TEXT"},
    };
    for (const auto& c : cases) {
        test::Services s;
        GETSEM(c.level, "/ TEXT/ SECOND//");
        // The first character of each record is its carriage control.
        EXPECT_EQ(s.lines(), (Lines{" " + c.first, " " + (c.level < 5 ? col(17, "SECOND") : "SECOND")}))
            << "level " << c.level;
    }
}

TEST(Getsem, HighestLevelBookkeeping) {
    test::Services s;
    GETSEM(-1, "/ NOTE//");
    EXPECT_EQ(ctlerr().highest, 0) << "a note does not raise the level";
    GETSEM(2, "/ A//");
    GETSEM(1, "/ B//");
    EXPECT_EQ(ctlerr().highest, 2);
    GETSEM(0, "/ C//");
    GETSEM(7, "/ D//");
    EXPECT_EQ(ctlerr().highest, 2) << "headings (level 5 and above) do not count as errors";
    // A negative highest stays as it is, even after a FAILURE-level message.
    ctlerr().highest = -3;
    GETSEM(4, "/ E//");
    EXPECT_EQ(ctlerr().highest, -3) << "a skipped problem keeps its negative level";
    // A one-character text is rejected without changing the negative level.
    GETSEM(1, "X");
    EXPECT_EQ(ctlerr().highest, -3) << "nor does a failure of GETSEM change it";
}

TEST(Getsem, CentredLinesAndUnderlines) {
    test::Services s;
    pcunits().line_size() = 80;
    // Available width 80 - 17 = 63; "TITLE" starts at 17 + (63 - 5 + 1) / 2.
    GETSEM(0, "*CTITLE*=* PLAIN TEXT*-**");
    EXPECT_EQ(s.lines(), (Lines{" " + col(46, "TITLE"), " " + col(46, "====="), " " + col(17, "PLAIN TEXT"),
                                " " + col(17, "----- ----")}));
}

TEST(Getsem, LongLinesWrapAtWords) {
    test::Services s;
    pcunits().line_size() = 40;  // 23 characters from column 17
    // Adding " JUMPS" to "THE QUICK BROWN FOX" (19 characters) would exceed 23, so the wrap falls
    // before it. "JUMPS OVER THE LAZY DOG" fills exactly 23.
    GETSEM(1, "/ THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG AGAIN//");
    EXPECT_EQ(s.lines(), (Lines{" *** WARNING ***" + col(2, "THE QUICK BROWN FOX"),
                                " " + col(17, "JUMPS OVER THE LAZY DOG"), " " + col(17, "AGAIN")}));
}

TEST(Getsem, WrapEdgeCases) {
    struct Case {
        const char* text;
        Lines expected;
    };
    // Line size 30 at level 5: 29 characters a line.
    const Case cases[] = {
        // A word longer than the line is cut where the line ends.
        {"/ ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 END//", {" ABCDEFGHIJKLMNOPQRSTUVWXYZ012", " 3456789 END"}},
        // A line that ends exactly at the width goes on after its blank.
        {"/ ABCDEFGHIJKLMNOPQRSTUVWXYZ012 NEXT//", {" ABCDEFGHIJKLMNOPQRSTUVWXYZ012", " NEXT"}},
        // An empty line is still a line.
        {"/ /-/ Y//", {"", "", " Y"}},
        // Any delimiter that is not blank, C or illegal; lower-case c centres.
        {"1 ONE1cMID11", {" ONE", "              MID"}},
    };
    for (const auto& c : cases) {
        test::Services s;
        pcunits().line_size() = 30;
        GETSEM(5, c.text);
        EXPECT_EQ(s.lines(), c.expected) << c.text;
    }
}

TEST(Getsem, BadTextsAreFailures) {
    const std::string bad_first =
        " *** FAILURE ***" + col(2, "IN GETSEM.  FIRST CHARACTER OF STRING IS BLANK, C OR ILLEGAL.");
    const std::string too_long = " *** FAILURE ***" + col(2, "IN GETSEM.  MORE THAN 999 CHARACTERS IN STRING.");
    std::string huge = "/ " + std::string(998, 'A');                    // 1000 characters, no end
    const std::string just_over = "/ " + std::string(996, 'A') + "//";  // 1000 characters
    const std::string just_fits = "/ " + std::string(995, 'A') + "//";  // 999 characters
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {" TEXT//", bad_first},           {"C TEXTCC", bad_first}, {"c TEXTcc", bad_first},
        {"\x01 TEXT\x01\x01", bad_first}, {"", bad_first},         {huge, too_long},
        {"/ NO END", too_long},           {"/ NO END/", too_long}, {just_over, too_long},
    };
    for (const auto& c : cases) {
        test::Services s;
        pcunits().line_size() = 132;
        GETSEM(1, c.text);
        // Every bad text yields exactly one FAILURE record and raises highest to 4, although the
        // level asked for is 1.
        ASSERT_EQ(s.lines().size(), 1u) << c.text.substr(0, 20);
        EXPECT_EQ(s.lines()[0], c.expected) << c.text.substr(0, 20);
        EXPECT_EQ(ctlerr().highest, 4);
    }
    test::Services s;
    GETSEM(1, just_fits);
    EXPECT_EQ(ctlerr().highest, 1) << "a closing pair within 999 characters is fine";
    // The 995 letters wrap over nine records at line size 132.
    EXPECT_EQ(s.lines().size(), 9u);
}

}  // namespace
